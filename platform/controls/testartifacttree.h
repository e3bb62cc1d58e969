#pragma once
// The test-artifact tree control (control id 35526): one test plan as a tree
// of folders, test cases and configured test cases over CTestPlanTreeModel.
// Its operations carry the numbers the test plan view knows them by (the
// Op enum); its events reach the owner through the handler set with
// SetEventHandler, which answers whether it handled the event.
#include "platform/controls/testplantreemodel.h"
#include "platform/vex/vexserver.h"

#include <QPoint>
#include <QSet>
#include <QWidget>

#include <functional>

class QTreeView;

class CTestArtifactTree : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kControlId = 35526;

    enum Op : int {
        SelectedKeyOp = 3, SetServerOp = 5, SelectedCountOp = 7, DisplayOption11 = 11, SelectedTypeOp = 15,
        SelectedNameOp = 16, RefreshOp = 18, RenameOp = 19, DeleteSelectedOp = 21, FindOp = 25,
        ExpandNodeOp = 26, CollapseNodeOp = 27, ExpandAllOp = 28, CollapseAllOp = 29, SetRootOp = 36,
        DisplayOption40 = 40, DisplayOption42 = 42, StateUpdatedOp = 45, MarkCutOp = 46, ClearCutOp = 47,
        MoveDoneOp = 48, UpdateNodeOp = 49, ShowStatesOp = 50, MultiSelectOp = 52, SelectionOp = 53
    };
    enum Event : int {
        DefaultAction = 1, DeleteRequest = 2, SelectionChanged = 3, ContextMenu = 7
    };
    // Event 1, 2, 3: (type, key or name); event 7 also the screen point.
    using EventHandler = std::function<bool(Event event, const QString& type, const QString& text, QPoint at)>;

    explicit CTestArtifactTree(QWidget* parent = nullptr);
    ~CTestArtifactTree() override;

    void SetEventHandler(EventHandler handler) { m_handler = std::move(handler); }

    QString SelectedKey() const;                                     // 3
    long SetServer(const vex::IVexProjectPtr& project);              // 5
    short SelectedCount() const;                                     // 7
    long SetDisplayOption(int op, long value);                       // 11, 40, 42
    QString SelectedType() const;                                    // 15
    QString SelectedName() const;                                    // 16
    // 18: 0 re-reads the nodes read so far, keeping what is open and
    // selected; 9 reads the whole tree afresh from the plan down.
    long Refresh(short how);
    long StartRename();                                              // 19
    // 21: deletes the selected assets (the top-most of each selected
    // branch) in one change of the datastore, which refuses the whole
    // delete when the user lacks the delete right on any type in it.
    // Throws _com_error.
    long DeleteSelected();
    // 25: selects the next node after the selected one, in tree order and
    // round again from the top, whose name holds text (case ignored),
    // reading closed branches as it goes; 0 when found.
    long FindText(const QString& text);
    long ExpandNode();                                               // 26
    long CollapseNode();                                             // 27
    long ExpandAll();                                                // 28
    long CollapseAll();                                              // 29
    long SetRootAsset(const vex::IVexAssetPtr& asset);               // 36
    long StateUpdated(const QString& key);                           // 45
    long MarkCut();                                                  // 46
    long ClearCut(const QString& key);                               // 47
    long MoveDone();                                                 // 48
    long UpdateNode(const QString& key, const QString& state, const QString& name);   // 49
    long ShowStates(short on);                                       // 50
    bool IsMultiSelect() const;                                      // 52
    // 53: the selected nodes, top to bottom; answers nonzero when they are
    // all of one type.
    long GetSelection(QList<vex::TreeEntry>& selection) const;

    QTreeView* View() const { return m_view; }
    CTestPlanTreeModel* Model() const { return m_model; }
    // Selects the node of key among the nodes read (tests and the view).
    bool SelectKey(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QModelIndex Current() const;
    void Fire(Event e, const QString& type, const QString& text, QPoint at = {});
    void ExpandBelow(const QModelIndex& index);

    CTestPlanTreeModel* m_model;
    QTreeView* m_view;
    EventHandler m_handler;
    long m_options[3] = {0, 0, 0};
};
