/*
 * Runs the main window of an MDI program: a QMainWindow whose centre is a QMdiArea holding the
 * child frames. Activation arrives from Qt's signal or from MDIActivate and meets in
 * ChildActivated, which records the child in m_pLastActive, tells the views and children, and
 * swaps menu and accelerators. Commands go to the active child first and then to the frame. The
 * Window menu's list, its command ids and the selection dialog share the order that ListedChildren
 * gives, so a position in one means the same window in the others.
 */
#include "platform/win/mdiframewnd.h"

#include "platform/win/cmdui.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/view.h"
#include "platform/win/winapp.h"
#include "resources/resourcestore.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>

namespace {
// Marks the Window menu's entries that list the open windows.
const char* const kWindowListProperty = "cwWindowList";
// Cascading starts again at the top left before a window would be left
// with less than this much of the client area.
constexpr int kCascadeMinWidth = 200, kCascadeMinHeight = 150;
} // namespace

// The listed windows take a block of kListedWindows ids starting at AFX_IDM_FIRST_MDICHILD. The
// range ends are inclusive, hence the - 1, and an id less the first one is the window's index in
// ListedChildren.
BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
    ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
    ON_COMMAND_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + CMDIFrameWnd::kListedWindows - 1, OnWindowListed)
    ON_UPDATE_COMMAND_UI_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + CMDIFrameWnd::kListedWindows - 1,
                               OnUpdateWindowListed)
    ON_COMMAND(CMDIFrameWnd::ID_WINDOW_MORE, OnWindowMore)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

QWidget* CMDIFrameWnd::CreateFrameWidget(CWnd* pParentWnd)
{
    // The cast relies on the base class making a QMainWindow.
    auto* main = static_cast<QMainWindow*>(CFrameWnd::CreateFrameWidget(pParentWnd));
    m_pMdiArea = new QMdiArea(main);
    m_pMdiArea->setObjectName("mdiArea");
    main->setCentralWidget(m_pMdiArea);
    // With main as the context object the connection ends when the main window is destroyed, so
    // the captured this is not called through it afterwards.
    QObject::connect(m_pMdiArea, &QMdiArea::subWindowActivated, main,
                     [this](QMdiSubWindow* sub) { ChildActivated(sub); });
    return main;
}

// Creation order keeps a child's position unchanged when another is activated, which the window
// list depends on. Sub-windows with no CMDIChildWnd behind them are left out.
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const
{
    std::vector<CMDIChildWnd*> out;
    if (!m_pMdiArea)
        return out;
    for (QMdiSubWindow* sub : m_pMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* c = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub)))
            out.push_back(c);
    return out;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    CMDIChildWnd* active = nullptr;
    if (m_pMdiArea)
        active = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(m_pMdiArea->currentSubWindow()));
    // Without a focused top-level window (headless runs) Qt may report none:
    // the child activated last is still the active one.
    if (!active && m_pLastActive) {
        // m_pLastActive is looked up among the present children before it is handed out, and is
        // compared by address only until it is found there.
        const auto children = GetChildFrames();
        if (std::find(children.begin(), children.end(), m_pLastActive) != children.end())
            active = m_pLastActive;
    }
    if (pbMaximized)
        *pbMaximized = active && active->GetSubWindow() && active->GetSubWindow()->isMaximized();
    return active;
}

// Makes pSub's child the active one and tells everyone concerned. Both MDIActivate and Qt's signal
// can report the same change; the second report finds the child already in m_pLastActive and ends
// there.
void CMDIFrameWnd::ChildActivated(QMdiSubWindow* pSub)
{
    if (!pSub)
        return; // the frame itself lost focus; the last child stays active
    auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(pSub));
    if (!child || child == m_pLastActive)
        return;
    CMDIChildWnd* old = m_pLastActive;
    // Stored before the calls below, so that a handler asking for the same child again does not
    // start a second round.
    m_pLastActive = child;
    CView* oldView = old ? old->GetActiveView() : nullptr;
    CView* newView = child->GetActiveView();
    // The old view is told before the new one, and the children hear of it only after the frame's
    // menu and accelerators have been switched.
    if (oldView)
        oldView->OnActivateView(FALSE, newView, oldView);
    if (newView)
        newView->OnActivateView(TRUE, newView, oldView);
    OnUpdateFrameMenu(child);
    if (old)
        old->OnMDIActivate(FALSE, child, old);
    child->OnMDIActivate(TRUE, child, old);
}

// Chooses a successor when the active child goes away; the loss of an inactive child changes
// nothing here. The child calls this while it is being destroyed, so GetChildFrames may still list
// it and it has to be skipped.
void CMDIFrameWnd::ChildGone(CMDIChildWnd* pChild)
{
    if (m_pLastActive != pChild)
        return;
    m_pLastActive = nullptr;
    // The loop keeps the last match, so the youngest remaining child wins: with A, B and C open,
    // closing C leaves B, and closing A leaves C.
    for (CMDIChildWnd* c : GetChildFrames())
        if (c != pChild)
            m_pLastActive = c;
    // With no child left this passes null, which brings back the default menu and the frame's own
    // accelerators.
    OnUpdateFrameMenu(m_pLastActive);
    if (m_pLastActive)
        m_pLastActive->OnMDIActivate(TRUE, m_pLastActive, nullptr);
}

void CMDIFrameWnd::OnUpdateFrameMenu(CMDIChildWnd* pActive)
{
    // The first call keeps a copy of the frame's own accelerators, since m_accelerators holds the
    // merged table from then on. The frame's table therefore has to be in place before the first
    // child is activated.
    if (!m_ownAcceleratorsSaved) {
        m_ownAccelerators = m_accelerators;
        m_ownAcceleratorsSaved = true;
    }
    CMenu* menu = pActive && pActive->m_pMenuShared && pActive->m_pMenuShared->IsLoaded() ? pActive->m_pMenuShared
                                                                                              : &m_menuDefault;
    if (menu != m_pMenuShown)
        SetMenuBar(menu);
    // Each merge starts from the saved copy, so the keys of an earlier child do not pile up. Where
    // child and frame use the same key, the child's command replaces the frame's.
    auto merged = m_ownAccelerators;
    if (pActive && pActive->m_pAccelShared)
        for (const CAccelDef& a : pActive->m_pAccelShared->entries)
            merged[QKeySequence(a.keys, QKeySequence::PortableText)] = a.id;
    // The accelerators are rebuilt only when the table really differs, as switching between
    // children of one template leaves it the same.
    if (merged != m_accelerators) {
        m_accelerators = merged;
        OnUpdateAccelerators();
    }
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    if (!child || !m_pMdiArea)
        return;
    m_pMdiArea->setActiveSubWindow(child->GetSubWindow());
    // Called directly as well, so that the switch is complete on return even if Qt emits no
    // activation signal.
    ChildActivated(child->GetSubWindow());
}

void CMDIFrameWnd::MDINext()
{
    if (m_pMdiArea)
        m_pMdiArea->activateNextSubWindow();
}

void CMDIFrameWnd::MDICascade()
{
    if (!m_pMdiArea)
        return;
    // QMdiArea's own cascade gives every window one small size, which the
    // log window would then store as its size for the next log.
    QList<QMdiSubWindow*> windows;
    // Stacking order runs from the bottom window to the top one, so raising each in turn leaves
    // the top window on top.
    for (QMdiSubWindow* s : m_pMdiArea->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible() && !s->isMinimized())
            windows << s;
    if (windows.isEmpty())
        return;
    const QRect area = m_pMdiArea->viewport()->rect();
    QStyleOptionTitleBar option;
    option.initFrom(windows.front());
    int step = windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, windows.front());
    if (step <= 0)
        step = 24;
    int k = 0;
    for (QMdiSubWindow* s : windows) {
        // The size is read further down, after the window is restored; otherwise the maximized
        // size would be taken.
        if (s->isMaximized())
            s->showNormal();
        int x = k * step;
        int y = k * step;
        // With a step of 24 and an area of 1000 by 700, the window at 552,552 would have 148 of
        // height left, less than 150, so it starts again at 0,0 and the next follows at 24,24.
        if (area.width() - x < kCascadeMinWidth || area.height() - y < kCascadeMinHeight) {
            k = 0;
            x = y = 0;
        }
        QSize size = s->size();
        // A window keeps its size unless it would pass the area's edge. In an area of 1000 by 700,
        // one of 800 by 600 placed at 120,120 becomes 800 by 580. A window's minimum size wins
        // over the edge.
        size.setWidth(std::max(std::min(size.width(), area.width() - x), s->minimumWidth()));
        size.setHeight(std::max(std::min(size.height(), area.height() - y), s->minimumHeight()));
        s->setGeometry(QRect(QPoint(x, y), size));
        s->raise();
        ++k;
    }
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::ListedChildren() const
{
    std::vector<CMDIChildWnd*> out;
    for (CMDIChildWnd* c : GetChildFrames())
        if (QMdiSubWindow* sub = c->GetSubWindow(); sub && !sub->isHidden())
            out.push_back(c);
    return out;
}

// Finds the Window menu by its contents, not its title: the first popup of the menu bar with a
// command from ID_WINDOW_NEW to ID_WINDOW_NEW + 0x0F directly in it.
QMenu* CMDIFrameWnd::GetWindowMenuPopup() const
{
    if (!m_pMenuShown || !m_pMenuShown->GetQMenu())
        return nullptr;
    for (QAction* top : m_pMenuShown->GetQMenu()->actions()) {
        QMenu* popup = top->menu();
        if (!popup)
            continue;
        for (QAction* a : popup->actions()) {
            const UINT id = CMenu::CommandIdOf(a);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_NEW + 0x0F)
                return popup;
        }
    }
    return nullptr;
}

void CMDIFrameWnd::UpdateWindowList(QMenu* pPopup)
{
    // Takes out the entries of the previous run, separator included, by their mark. actions()
    // returns a list of its own, so removing from the popup does not disturb the loop.
    for (QAction* a : pPopup->actions())
        if (a->property(kWindowListProperty).toBool()) {
            pPopup->removeAction(a);
            delete a;
        }
    const std::vector<CMDIChildWnd*> children = ListedChildren();
    if (children.empty())
        return;
    pPopup->addSeparator()->setProperty(kWindowListProperty, true);
    pPopup->setToolTipsVisible(true);
    const CMDIChildWnd* active = MDIGetActive();
    const int listed = std::min<int>(int(children.size()), kListedWindows);
    for (int i = 0; i < listed; ++i) {
        QMdiSubWindow* sub = children[size_t(i)]->GetSubWindow();
        QString title = sub->windowTitle();
        // A single ampersand would become a mnemonic: "R&D" is written as "R&&D" to show as typed.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The first window gets the text "&1 title" and the first id of the block. The title is
        // filled in last, so a percent sign in it is not taken for a placeholder.
        QAction* a = CMenu::MakeItem(pPopup, AFX_IDM_FIRST_MDICHILD + UINT(i),
                                     QStringLiteral("&%1 %2").arg(i + 1).arg(title),
                                     children[size_t(i)] == active ? MF_CHECKED : MF_UNCHECKED);
        a->setCheckable(true);
        a->setChecked(children[size_t(i)] == active);
        a->setProperty(kWindowListProperty, true);
        // Windows of the same title are told apart by what they show.
        a->setToolTip(sub->toolTip());
        a->setStatusTip(sub->toolTip());
        pPopup->addAction(a);
    }
    // Windows past the block of ids can be reached only through the dialog behind this entry.
    if (children.size() > size_t(kListedWindows)) {
        QAction* more = CMenu::MakeItem(pPopup, ID_WINDOW_MORE, QObject::tr("&More Windows..."), MF_STRING);
        more->setProperty(kWindowListProperty, true);
        pPopup->addAction(more);
    }
}

void CMDIFrameWnd::OnWindowMore()
{
    const std::vector<CMDIChildWnd*> children = ListedChildren();
    if (children.empty())
        return;
    QDialog dialog(GetWidget());
    dialog.setObjectName(QStringLiteral("selectWindow"));
    dialog.setWindowTitle(QObject::tr("Select Window"));
    auto* list = new QListWidget(&dialog);
    const CMDIChildWnd* active = MDIGetActive();
    // One row for each child in the same order, so a row number is also an index into children.
    for (CMDIChildWnd* c : children) {
        auto* item = new QListWidgetItem(c->GetSubWindow()->windowTitle(), list);
        item->setToolTip(c->GetSubWindow()->toolTip());
        if (c == active)
            list->setCurrentItem(item);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QObject::tr("&Select Window:"), &dialog);
    label->setBuddy(list);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    const QPointer<QWidget> self(GetWidget());
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    // The list was taken when the dialog opened: a window closed meanwhile
    // is no longer a child.
    const int row = list->currentRow();
    const std::vector<CMDIChildWnd*> now = ListedChildren();
    // No selection gives row -1. The pointers in children may be stale by now, so the chosen one
    // is only compared with the present list before it is used.
    if (row < 0 || size_t(row) >= children.size() ||
        std::find(now.begin(), now.end(), children[size_t(row)]) == now.end())
        return;
    CMDIChildWnd* child = children[size_t(row)];
    if (QMdiSubWindow* sub = child->GetSubWindow(); sub && sub->isMinimized())
        sub->showNormal();
    MDIActivate(child);
}

void CMDIFrameWnd::OnInitMenuPopup(QMenu* pPopup)
{
    // The list is rebuilt each time the Window menu opens, before the base class handles the popup
    // with its new entries.
    if (pPopup && pPopup == GetWindowMenuPopup())
        UpdateWindowList(pPopup);
    CFrameWnd::OnInitMenuPopup(pPopup);
}

void CMDIFrameWnd::OnWindowListed(UINT nID)
{
    const std::vector<CMDIChildWnd*> children = ListedChildren();
    const size_t index = nID - AFX_IDM_FIRST_MDICHILD;
    // The list is fetched anew here, so an id from a menu built earlier can lie past its end when
    // windows have closed since.
    if (index >= children.size())
        return;
    CMDIChildWnd* child = children[index];
    // A minimized window is unfolded first, so that choosing it brings its contents into view.
    if (QMdiSubWindow* sub = child->GetSubWindow(); sub && sub->isMinimized())
        sub->showNormal();
    MDIActivate(child);
}

void CMDIFrameWnd::OnUpdateWindowListed(CCmdUI* pCmdUI)
{
    const std::vector<CMDIChildWnd*> children = ListedChildren();
    const size_t index = pCmdUI->m_nID - AFX_IDM_FIRST_MDICHILD;
    pCmdUI->Enable(index < children.size());
    pCmdUI->SetCheck(index < children.size() && children[index] == MDIGetActive() ? 1 : 0);
}

// Gives the visible windows equal rows when bHorizontal is set, otherwise equal columns; minimized
// ones are left alone.
void CMDIFrameWnd::MDITile(BOOL bHorizontal)
{
    if (!m_pMdiArea)
        return;
    // QMdiArea tiles in a grid; lay the windows out in rows or columns.
    const auto subs = m_pMdiArea->subWindowList(QMdiArea::StackingOrder);
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* s : subs)
        if (s->isVisible() && !s->isMinimized())
            visible << s;
    if (visible.isEmpty())
        return;
    const QRect area = m_pMdiArea->viewport()->rect();
    const int n = int(visible.size());
    for (int i = 0; i < n; ++i) {
        visible[i]->showNormal();
        // Multiplying before dividing spreads the rounding: three rows in a height of 700 start at
        // 0, 233 and 466, each 233 high, with one pixel left at the bottom.
        if (bHorizontal)
            visible[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            visible[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

void CMDIFrameWnd::OnWindowCascade() { MDICascade(); }
void CMDIFrameWnd::OnWindowTileHorz() { MDITile(TRUE); }
void CMDIFrameWnd::OnWindowTileVert() { MDITile(FALSE); }

// Without an active child the frame itself is the answer, so the result is not null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* c = MDIGetActive();
    return c ? static_cast<CFrameWnd*>(c) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* c = MDIGetActive();
    return c ? c->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

// The active child gets the first chance at a command; the frame's own handlers run only when the
// child does not take it.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIChildWnd* c = MDIGetActive(); c && c->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    CFrameWnd::OnIdleUpdateCmdUI();
    // The active child's own toolbars follow its commands too.
    if (CMDIChildWnd* child = MDIGetActive())
        child->OnIdleUpdateCmdUI();
}

// Shows a plain widget as a sub-window of the main MDI area. When the main window has no such
// area, the widget is shown as it stands and the answer is null.
QMdiSubWindow* AfxShowInMainMdiArea(QWidget* window)
{
    CWinApp* app = AfxGetApp();
    auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    QMdiArea* area = main ? main->GetMdiArea() : nullptr;
    if (!area) {
        window->show();
        return nullptr;
    }
    auto* sub = new QMdiSubWindow;
    // Closing the sub-window deletes it, together with the widget it holds.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(window);
    sub->setWindowTitle(window->windowTitle());
    area->addSubWindow(sub);
    sub->resize(window->size());
    sub->show();
    area->setActiveSubWindow(sub);
    return sub;
}
