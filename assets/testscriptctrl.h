// The test-script control (6510) of the test-script window: the project's
// test script sources with their scripts below them, the source-control
// state of each script, and the commands the control puts into the
// window's Edit and View menus. Source control works on the selected
// script: the program's store keeps the versions of the script's file, and
// the script asset keeps its state ("SourceControlState": 1 under source
// control, 2 checked out; "CheckedOutBy"), so that the datastore checks
// the user's right on test scripts and every client hears of the change.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/wintypes.h"

#include <QString>
#include <QWidget>

class CMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace srcctl {
class CSourceControl;
}

class CTestScriptCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDC_TESTSCRIPT = 6510;
    // The control's own entries: Edit (35612-35636), View (35637-35661) and
    // the context menu's (35662-35686).
    enum Command : UINT {
        ID_FIRST = 35612,
        ID_OPEN = 35612, ID_DELETE = 35613, ID_PROPERTIES = 35614, ID_FIND = 35615, ID_FIND_NEXT = 35616,
        ID_REFRESH = 35637, ID_SHOW_VERSIONS = 35638,
        ID_RUN = 35662,
        ID_LAST = 35686
    };
    // Bits of GetSourceControlState.
    enum StateBit : long {
        CanProperties = 0x01, CanAdd = 0x02, CanCheckOut = 0x04, CanCheckIn = 0x08, CanUndoCheckOut = 0x10,
        CanCompare = 0x20, CanVersionTree = 0x40, CanHistory = 0x80
    };
    // Bits of the script's "SourceControlState" property.
    enum StoredState : int { Controlled = 1, CheckedOut = 2 };
    static constexpr UINT IDS_CONFIRM_DELETE = 6541, IDS_NOT_FOUND = 6542, IDS_FIND_CAPTION = 6543,
                          IDS_HISTORY_CAPTION = 6544, IDS_ELEMENT_PROPERTIES = 6545, IDS_SOURCE_CONTROL_FAILED = 6546,
                          IDS_CHECKED_IN = 6547, IDS_CHECKED_OUT_BY = 6548;

    explicit CTestScriptCtrl(QWidget* parent = nullptr);
    ~CTestScriptCtrl() override;

    long SetProject(const vex::IVexProjectPtr& project);
    long FillEditMenu(CMenu* menu, long reserved);
    long FillViewMenu(CMenu* menu, long reserved);
    long DoCommand(long id);
    long GetSourceControlState() const;
    long AddToSourceControl();
    long CheckIn();
    long CheckOut();
    long UndoCheckOut();
    // The commands the window gives no action of its own: the element's
    // properties and its history.
    void ShowElementProperties();
    void ShowHistory();

    // Reads sources and scripts again, keeping the selected script.
    void Refresh();
    QTreeWidget* Tree() const { return m_pTree; }
    vex::IVexAssetPtr SelectedScript() const;
    bool SelectScript(const QString& name);
    bool ShowsVersions() const { return m_bShowVersions; }
    // The store the control keeps versions in (the project's).
    srcctl::CSourceControl Store() const;

signals:
    // Event 1: the control's menu entries changed.
    void MenusChanged();
    // Event 2: run this script.
    void RunRequested(vex::IVexAssetPtr source, QString script, QString second);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Op { Add, CheckOut, CheckIn, Undo };
    long SourceControl(Op op);
    void OpenSelected();
    void DeleteSelected();
    void PropertiesOfSelected();
    void Find(bool again);
    bool FindFrom(QTreeWidgetItem* after);
    void FillItem(QTreeWidgetItem* item, const vex::IVexAssetPtr& script);
    QString UserName() const;
    bool MayChange() const;

    vex::IVexProjectPtr m_project;
    QTreeWidget* m_pTree = nullptr;
    bool m_bShowVersions = true;
    QString m_strFind;
};
