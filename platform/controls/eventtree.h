#pragma once
// The log-event details tree (control 35535, "Detail Display"): the events of
// one log as a tree with columns, read lazily (a node's children when it
// opens), with uniform row heights, so its cost follows what is on screen.
//
// Operations (the host's dispatch ids in brackets):
//   LocateEvent(event) [3]         selects the event, opening its ancestors;
//                                  true when it is in the log
//   SetOptions(a, b) [5]           kept; no effect in this control
//   SetColumn(position, key, width) [6]  position -1 is the tree column
//                                  (column id 0), position p is column id p+1;
//                                  keys: 0 event type, 1 date and time,
//                                  2 result, 3 failure reason, 4 computer,
//                                  5 script name, 6 script line, 7 defects,
//                                  10 event id; width 0 hides the column
//   LoadLog(log, project, app) [8]
//   GetColumnWidth(columnId) [9]   0 for a hidden or absent column
//   RefreshEvent(what) [10]        re-reads the selected event
//   GetSelectedEvent() [11]        null when none
//   Clear() [12]
//   Print(printer) [13-16]         the rows as shown (open nodes only),
//                                  read in full first;
//                                  PrintDialog/PrintPreview/PrintToPdf wrap it
//   ExpandAll() [17]               opens every node, lazily: the rows on
//                                  screen open as they come into view
//                                  (scrolling, resizing, rows read), so a
//                                  huge log reads only what is shown;
//                                  CollapseAll() [18] ends it
// Events: 1 doubleClicked(typeName, name), 8 rightClicked(x, y, event) with
// global coordinates (event null over empty space), 9 selectionChanged(event).
#include "platform/controls/logeventmodel.h"

#include <QWidget>

class QPrinter;
class QTreeView;

class CEventTree : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kControlId = 35535;

    explicit CEventTree(QWidget* parent = nullptr);
    ~CEventTree() override;

    bool LocateEvent(const vex::IVexLogEventPtr& event);
    long SetOptions(long first, long second);
    long SetColumn(short position, short key, short width);
    // The application object is kept for the host; the tree does not call it.
    long LoadLog(const vex::IVexLogPtr& log, const vex::IVexProjectPtr& project,
                 QObject* application = nullptr);
    short GetColumnWidth(short columnId) const;
    long RefreshEvent(short what);
    vex::IVexLogEventPtr GetSelectedEvent() const;
    bool Clear();
    long ExpandAll();
    long CollapseAll();
    // Names of the defects linked to an event, shown in the defect column (key 7).
    void SetDefectLookup(std::function<QString(const vex::IVexLogEventPtr&)> lookup)
    {
        m_model->SetDefectLookup(std::move(lookup));
    }

    int Print(QPrinter& printer) const;
    bool PrintDialog();
    bool PrintPreview();
    bool PrintToPdf(const QString& path) const;

    QTreeView* View() const { return m_view; }
    CLogEventModel* Model() const { return m_model; }
    bool IsExpandingAll() const { return m_expandAll; }
    // Opens (Expand All) and reads on the nodes whose rows are on screen at
    // once, rather than on the next turn of the event loop.
    void FillViewport();

signals:
    void doubleClicked(const QString& typeName, const QString& name);
    void rightClicked(int x, int y, const vex::IVexLogEventPtr& event);
    void selectionChanged(const vex::IVexLogEventPtr& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyWidth(int column, int width);
    void ScheduleFill();

    CLogEventModel* m_model;
    QTreeView* m_view;
    vex::IVexProjectPtr m_project;
    QObject* m_application = nullptr;
    std::vector<int> m_widths;   // column id -> width as set or last seen
    long m_options[2] = {0, 0};
    bool m_expandAll = false;
    bool m_fillPending = false;
    bool m_filling = false;
};
