// Update state of one command (enable, check, text) as its update handler
// sets it. Menus, toolbar buttons and accelerators each use a CCmdUI of their
// own kind, so one update handler serves all three.
#pragma once

#include "platform/win/wintypes.h"

#include <QList>
#include <QString>

class CCmdTarget;
class QAction;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bHandled = FALSE; // an update handler ran

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const QString& text);

    // Asks pTarget's routing for an update handler. When none ran and
    // bDisableIfNoHndler is set, a command without any handler is disabled.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // What the handler set; a CCmdUI of the base kind only records.
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bTextSet = FALSE;
    QString m_strText;
};

// Runs pTarget's update handlers for every action that carries a command
// id (menu items, toolbar buttons).
void AfxUpdateActions(const QList<QAction*>& actions, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

// Applies the update state to a menu item or toolbar button.
class CActionCmdUI : public CCmdUI {
public:
    explicit CActionCmdUI(QAction* action);
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(const QString& text) override;

private:
    QAction* m_pAction;
};
