/*
 * Keeps numbered text panes as QLabels in the QStatusBar of a frame's QMainWindow. Create must
 * come first and binds to that bar, then SetIndicators builds the panes. The text, info and
 * visibility methods find a pane by its index in m_panes and do nothing for an index outside it.
 */
#include "platform/win/statusbar.h"

#include "platform/win/framewnd.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

BOOL CStatusBar::Create(CFrameWnd* pParentFrame, UINT nID)
{
    auto* main = pParentFrame ? qobject_cast<QMainWindow*>(pParentFrame->GetWidget()) : nullptr;
    if (!main)
        return FALSE;
    // QMainWindow makes the bar at the first request and owns it.
    QStatusBar* bar = main->statusBar();
    Attach(bar, FALSE);
    SetDlgCtrlID(int(nID));
    pParentFrame->m_pStatusBar = this;
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    auto* bar = qobject_cast<QStatusBar*>(GetWidget());
    if (!bar)
        return FALSE;
    // Deleting a label also takes it out of the bar, so the panes can be replaced by calling this
    // again.
    for (Pane& p : m_panes)
        delete p.label;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString("pane%1").arg(i));
        m_panes.push_back(Pane{lpIDArray[i], i == 0 ? SBPS_STRETCH : SBPS_NORMAL, 0, label});
        // Permanent widgets sit at the right and stay in view while QStatusBar shows a temporary
        // message, which can cover pane 0.
        if (i == 0)
            bar->addWidget(label, 1);
        else
            bar->addPermanentWidget(label);
    }
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int nIndex, const QString& text, BOOL)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_panes[size_t(nIndex)].label->setText(text);
    return TRUE;
}

QString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return {};
    return m_panes[size_t(nIndex)].label->text();
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& p = m_panes[size_t(nIndex)];
    p.id = nID;
    p.style = nStyle;
    p.width = cxWidth;
    if (nStyle & SBPS_STRETCH) {
        // Undoes an earlier setFixedWidth, which sets both limits to one value and would keep the
        // pane from stretching.
        p.label->setMinimumWidth(0);
        p.label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else if (cxWidth > 0) {
        p.label->setFixedWidth(cxWidth);
    }
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    const Pane& p = m_panes[size_t(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.width;
}

// Ids may repeat, as with several separators; the lowest index wins.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind)
            return int(i);
    return -1;
}

void CStatusBar::SetPaneVisible(int nIndex, BOOL bVisible)
{
    if (nIndex >= 0 && nIndex < GetCount())
        m_panes[size_t(nIndex)].label->setVisible(bVisible);
}

BOOL CStatusBar::IsPaneVisible(int nIndex) const
{
    // isHidden looks at the label's own state, so a pane can count as visible while the window
    // around it is not shown.
    return nIndex >= 0 && nIndex < GetCount() && !m_panes[size_t(nIndex)].label->isHidden();
}
