/*
 * Collects what update handlers say about a command and, for actions, applies it at once. DoUpdate
 * sends the object through the target's OnCmdMsg; the handler calls the virtual setters, which
 * record the state and in CActionCmdUI also change the QAction. AfxUpdateActions uses a new object
 * for each action, so no state carries over to the next.
 */
#include "platform/win/cmdui.h"

#include "platform/win/cmdtarget.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }
// Goes through the virtual SetCheck, so a derived class need not override SetRadio as well.
void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(const QString& text)
{
    m_bTextSet = TRUE;
    m_strText = text;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    m_bHandled = FALSE;
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // Without an update handler, the command is enabled exactly when a query finds a command
    // handler. An Enable made during routing that still answered FALSE is left in force.
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

CActionCmdUI::CActionCmdUI(QAction* action) : m_pAction(action) {}

void CActionCmdUI::Enable(BOOL bOn)
{
    CCmdUI::Enable(bOn);
    m_pAction->setEnabled(bOn);
}

void CActionCmdUI::SetCheck(int nCheck)
{
    CCmdUI::SetCheck(nCheck);
    m_pAction->setCheckable(true);
    // An action has only two states, so 2 (indeterminate) shows as checked.
    m_pAction->setChecked(nCheck != 0);
}

void CActionCmdUI::SetText(const QString& text)
{
    CCmdUI::SetText(text);
    m_pAction->setText(text);
}

void AfxUpdateActions(const QList<QAction*>& actions, CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return;
    UINT index = 0;
    for (QAction* a : actions) {
        const QVariant id = a->property("cwCommandId");
        if (id.isValid() && id.toUInt() != 0 && !a->isSeparator() && !a->menu()) {
            CActionCmdUI ui(a);
            ui.m_nID = id.toUInt();
            ui.m_nIndex = index;
            ui.DoUpdate(pTarget, bDisableIfNoHndler);
        }
        // Skipped entries count as well: with item, separator, item, the two items get indexes 0
        // and 2.
        ++index;
    }
}
