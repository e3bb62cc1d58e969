/*
 * Lays a QTabBar over a stacked page area and turns tab changes into messages to the parent
 * window. Create must succeed before tabs can be added; from then on the tab index links the bar
 * to m_tabWindows, which holds one handle per tab. A change of the current tab, by the user or
 * through ActivateTab, runs through OnCurrentChanged, which shows the page and then tells the
 * parent.
 */
#include "platform/toolkit/tabwnd.h"

#include "platform/win/panewnd.h"

#include <QVBoxLayout>

#include <algorithm>

C3DTabWnd::C3DTabWnd() = default;
C3DTabWnd::~C3DTabWnd()
{
    // The widgets may outlive this object for a moment (their deletion
    // waits for the event loop): they must not call back into it.
    if (m_pTabBar)
        QObject::disconnect(m_pTabBar, nullptr, nullptr, nullptr);
}

BOOL C3DTabWnd::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Refuses a second Create, and a parent without a widget, since the box is built as that
    // widget's child.
    if (GetSafeHwnd() || !pParentWnd || !pParentWnd->GetWidget())
        return FALSE;
    auto* box = new QWidget(pParentWnd->GetWidget());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QTabBar(box);
    bar->setObjectName(QStringLiteral("tabBar"));
    bar->setExpanding(false);
    bar->setDrawBase(true);
    bar->setUsesScrollButtons(true);
    auto* pages = new QWidget(box);
    auto* stack = new QStackedLayout(pages);
    stack->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(pages, 1);
    // The members are set only after Attach succeeds, so on failure deleting the box is enough:
    // the bar, the pages and the layouts are its children.
    if (!Attach(box, TRUE)) {
        delete box;
        return FALSE;
    }
    m_pTabBar = bar;
    m_pPages = stack;
    m_hParent = pParentWnd->GetSafeHwnd();
    SetDlgCtrlID(int(nID));
    QObject::connect(bar, &QTabBar::currentChanged, box, [this](int i) { OnCurrentChanged(i); });
    QObject::connect(bar, &QTabBar::tabBarClicked, box, [this](int i) { OnTabClicked(i); });
    AfxSetClientWidget(pParentWnd->GetWidget(), box);
    box->setVisible((dwStyle & WS_VISIBLE) != 0);
    return TRUE;
}

QWidget* C3DTabWnd::GetPageArea() const { return m_pPages ? m_pPages->parentWidget() : nullptr; }

int C3DTabWnd::AddTab(CWnd* pWnd, const QString& label, const QIcon& icon)
{
    if (!m_pTabBar)
        return -1;
    // A window shared by several tabs goes into the stack only once.
    if (pWnd && pWnd->GetWidget() && m_pPages->indexOf(pWnd->GetWidget()) < 0)
        m_pPages->addWidget(pWnd->GetWidget());
    // The handle is stored before addTab because the first tab of an empty bar becomes current
    // inside that call, and ShowPageOf then looks up entry 0. A tab without a window still takes a
    // null entry, which keeps both lists in step. m_bAdding holds back the message to the parent
    // meanwhile.
    m_tabWindows.push_back(pWnd ? pWnd->GetSafeHwnd() : nullptr);
    m_bAdding = true;
    const int index = m_pTabBar->addTab(icon, label);
    m_bAdding = false;
    return index;
}

void C3DTabWnd::ActivateTab(int nIndex)
{
    if (!m_pTabBar || nIndex < 0 || nIndex >= m_pTabBar->count())
        return;
    // Qt emits currentChanged only when the index really changes, so for the tab already current
    // the page is shown and the parent told directly.
    if (nIndex != m_pTabBar->currentIndex()) {
        m_pTabBar->setCurrentIndex(nIndex); // shows and tells through currentChanged
        return;
    }
    ShowPageOf(nIndex);
    Notify(TWM_TABSELECTED, nIndex);
}

int C3DTabWnd::GetActiveTab() const { return m_pTabBar ? m_pTabBar->currentIndex() : -1; }

int C3DTabWnd::GetTabCount() const { return m_pTabBar ? m_pTabBar->count() : 0; }

BOOL C3DTabWnd::GetTabInfo(int nIndex, QString& label, CWnd*& pWnd) const
{
    if (!m_pTabBar || nIndex < 0 || nIndex >= m_pTabBar->count())
        return FALSE;
    label = m_pTabBar->tabText(nIndex);
    const HWND h = m_tabWindows[size_t(nIndex)];
    pWnd = h ? CWnd::FromHandle(h) : nullptr;
    return TRUE;
}

std::vector<CWnd*> C3DTabWnd::GetTabWindows() const
{
    std::vector<CWnd*> out;
    for (HWND h : m_tabWindows)
        if (CWnd* w = h ? CWnd::FromHandle(h) : nullptr; w && std::find(out.begin(), out.end(), w) == out.end())
            out.push_back(w);
    return out;
}

void C3DTabWnd::OnCurrentChanged(int nIndex)
{
    if (nIndex < 0)
        return;
    ShowPageOf(nIndex);
    if (!m_bAdding)
        Notify(TWM_TABSELECTED, nIndex);
}

void C3DTabWnd::OnTabClicked(int nIndex)
{
    // A click on the tab already shown: its window is told again.
    if (nIndex >= 0 && nIndex == m_pTabBar->currentIndex())
        Notify(TWM_TABRESELECTED, nIndex);
}

void C3DTabWnd::ShowPageOf(int nIndex)
{
    // Handles are looked up again at each use, so a tab without a window simply leaves the present
    // page showing.
    const HWND h = nIndex >= 0 && size_t(nIndex) < m_tabWindows.size() ? m_tabWindows[size_t(nIndex)] : nullptr;
    CWnd* w = h ? CWnd::FromHandle(h) : nullptr;
    if (w && w->GetWidget() && m_pPages->indexOf(w->GetWidget()) >= 0)
        m_pPages->setCurrentWidget(w->GetWidget());
}

void C3DTabWnd::Notify(UINT message, int nIndex)
{
    if (CWnd* parent = m_hParent ? CWnd::FromHandle(m_hParent) : nullptr)
        parent->SendMessage(message, WPARAM(nIndex), 0);
}
