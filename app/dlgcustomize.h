// The Customize sheet of the toolbars: a "Toolbars" page (show or hide each
// toolbar, create and delete user toolbars) and a "Commands" page (the
// command groups; a group's buttons can be added to or removed from a
// toolbar). It has a Close button only: changes apply at once.
#pragma once

#include "platform/win/wintypes.h"

#include <QDialog>
#include <QString>

#include <vector>

class CToolBarManager;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

class CDlgCustomize : public QDialog {
public:
    struct Group {
        UINT nameString;
        std::vector<UINT> buttons; // 0 is a separator
    };
    // The command page's groups, in order.
    static const std::vector<Group>& Groups();

    CDlgCustomize(CToolBarManager* pManager, QWidget* pParent);

    QTabWidget* Tabs() const { return m_pTabs; }
    QListWidget* ToolbarList() const { return m_pBars; }
    QLineEdit* NewNameEdit() const { return m_pNewName; }
    QListWidget* GroupList() const { return m_pGroups; }
    QListWidget* CommandList() const { return m_pCommands; }
    QComboBox* TargetBar() const { return m_pTarget; }

    void OnNewToolbar();
    void OnDeleteToolbar();
    void OnAddCommand();
    void OnRemoveCommand();

private:
    void FillToolbars();
    void FillCommands(int group);
    UINT SelectedBar() const;
    UINT SelectedCommand() const;

    CToolBarManager* m_pManager;
    QTabWidget* m_pTabs = nullptr;
    QListWidget* m_pBars = nullptr;
    QLineEdit* m_pNewName = nullptr;
    QListWidget* m_pGroups = nullptr;
    QListWidget* m_pCommands = nullptr;
    QComboBox* m_pTarget = nullptr;
    bool m_bFilling = false;
};
