/*
 * Builds a QToolBar whose actions stand for commands and turns a press into a WM_COMMAND posted to
 * the frame. Creation attaches the bar to this object and registers it with the frame; buttons can
 * be set only after that, since SetButtons fails without an attached QToolBar. Lookups read the
 * ids back from the bar's own actions, so there is no second button list to keep in step.
 */
#include "platform/win/toolbar.h"

#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"
#include "resources/resourcestore.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

BOOL CToolBar::Create(CFrameWnd* pParentFrame, UINT nID, const QString& title)
{
    // A missing frame, or one whose widget is not a QMainWindow, gives a null main here and
    // CreateIn then answers FALSE.
    return CreateIn(pParentFrame, pParentFrame ? qobject_cast<QMainWindow*>(pParentFrame->GetWidget()) : nullptr, nID,
                    title);
}

BOOL CToolBar::CreateIn(CFrameWnd* pParentFrame, QMainWindow* main, UINT nID, const QString& title)
{
    if (!pParentFrame || !main)
        return FALSE;
    auto* bar = new QToolBar(title, main);
    bar->setObjectName(QString("toolbar%1").arg(nID));
    main->addToolBar(bar);
    // Attached before AddControlBar, so the frame receives a bar that already has its widget and
    // control id.
    Attach(bar, TRUE);
    SetDlgCtrlID(int(nID));
    m_pFrame = pParentFrame;
    pParentFrame->AddControlBar(this);
    return TRUE;
}

QToolBar* CToolBar::GetToolBar() const { return qobject_cast<QToolBar*>(GetWidget()); }

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const CToolbarDef* def = CResourceStore::Instance().FindToolbar(nIDResource);
    return def ? SetButtons(def->buttons) : FALSE;
}

BOOL CToolBar::SetButtons(const std::vector<UINT>& ids)
{
    QToolBar* bar = GetToolBar();
    if (!bar)
        return FALSE;
    bar->clear();
    for (UINT id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        // The tooltip is the second part of the command's prompt string.
        const QString prompt = AfxLoadString(id);
        // "Open a file\nOpen" gives "Open"; a prompt without a second part gives an empty tip, and
        // the button then shows its id number.
        const QString tip = prompt.section('\n', 1, 1);
        auto* a = new QAction(tip.isEmpty() ? QString::number(id) : tip, bar);
        a->setProperty("cwCommandId", id);
        a->setToolTip(tip);
        // The handle is captured instead of the frame pointer, so a press after that handle is
        // gone is dropped by PostMessage.
        HWND frame = m_pFrame ? m_pFrame->GetSafeHwnd() : nullptr;
        // Posted, like a menu item's command: the button's own click ends first.
        QObject::connect(a, &QAction::triggered, a, [frame, id] { ::PostMessage(frame, WM_COMMAND, WPARAM(id), 0); });
        bar->addAction(a);
    }
    return TRUE;
}

// Separators are actions too: the ids 10, 0, 20 count as 3, and 20 has index 2.
int CToolBar::GetCount() const { return GetToolBar() ? int(GetToolBar()->actions().size()) : 0; }

UINT CToolBar::GetItemID(int nIndex) const
{
    if (!GetToolBar() || nIndex < 0 || nIndex >= GetCount())
        return 0;
    return CMenu::CommandIdOf(GetToolBar()->actions()[nIndex]);
}

QAction* CToolBar::GetButtonAction(UINT nID) const
{
    if (!GetToolBar())
        return nullptr;
    // With a repeated id the first button wins.
    for (QAction* a : GetToolBar()->actions())
        if (CMenu::CommandIdOf(a) == nID)
            return a;
    return nullptr;
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (GetToolBar())
        AfxUpdateActions(GetToolBar()->actions(), pTarget, bDisableIfNoHndler);
}
