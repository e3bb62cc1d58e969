#pragma once
// The test-case results grid (control 35534, "Grid Display"): the results of
// one log in a table that reads the datastore a page at a time, so its cost
// follows what is on screen, not the size of the log.
//
// Operations (the host's dispatch ids in brackets):
//   LoadLog(project, log, app) [3] log may be null: an empty grid
//   AfterLoad() [1]                selects the first row
//   GetSelectedTestCaseId() [5]    test case key of the selected row, "" when none
//   PromoteAll() [6], UnpromoteAll() [7]   every result the filter shows
//   SetResultFilter(class, value) [8]      toggles: class 2 actual, 3 interpreted
//                                          (1 pass, 2 fail, 3 warning, 4 other);
//                                          class 5 value 1 hides equivalent results
//   SaveResults(closing) [9]       stores promotion changes; a failure is shown
//                                  through the control prompt and answered as
//                                  its HRESULT, the changes stay
//   IsModified() [10]
//   SortBy(key) [11]               1 name, 2 actual, 3 interpreted, 4 promotion
//   PromoteSelected() [12], UnpromoteSelected() [13], IsSelectedPromoted() [14]
//   GetRowCount() [15]             rows the filter shows
//   GetSelectedResult() [16]       the selected result object, null when none
//   RefreshRow(what) [17]          re-reads the rows from the datastore
//   Print(printer) [18-21]         every page, or the selected rows when the
//                                  printer's range is "selection";
//                                  PrintDialog/PrintPreview/PrintToPdf wrap it
// Event 1 is the signal rightClicked(rowIndicator, column, x, y): the row
// indicator is the 1-based row under the mouse (0 for none), the column is
// 0 for the row header and 1..6 for the data columns, x and y are global.
// Status results are HRESULTs: 0 for done.
#include "platform/controls/caseresultmodel.h"

#include <QWidget>

class QPrinter;
class QTableView;

class CResultsGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kControlId = 35534;

    explicit CResultsGrid(QWidget* parent = nullptr);

    // The application object is kept for the host; the grid does not call it.
    long LoadLog(const vex::IVexProjectPtr& project, const vex::IVexLogPtr& log,
                 QObject* application = nullptr);
    long AfterLoad();
    QString GetSelectedTestCaseId() const;
    long PromoteAll();
    long UnpromoteAll();
    long SetResultFilter(short resultClass, long value);
    long SaveResults(bool closing);
    bool IsModified() const;
    long SortBy(short key);
    long PromoteSelected();
    long UnpromoteSelected();
    bool IsSelectedPromoted() const;
    short GetRowCount() const;
    vex::IVexCaseResultPtr GetSelectedResult() const;
    long RefreshRow(short what);

    // Printing: the row selection is printed when the printer asks for it.
    int Print(QPrinter& printer) const;
    bool PrintDialog();
    bool PrintPreview();
    bool PrintToPdf(const QString& path) const;

    // The rows as a count that does not stop at 32767 (GetRowCount does).
    long RowCount() const;
    // -1 when no row is selected.
    long SelectedRow() const;
    void SelectRow(long row);
    QTableView* View() const { return m_view; }
    CCaseResultModel* Model() const { return m_model; }

signals:
    void rightClicked(int rowIndicator, int column, int x, int y);
    void selectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long Promote(bool promoted);
    void OnHeaderClicked(int section);

    vex::IVexProjectPtr m_project;
    QObject* m_application = nullptr;
    CCaseResultModel* m_model;
    QTableView* m_view;
};
