#pragma once
// The windows of load-test report outputs. A graphical output shows its
// chart above its table in a splitter (Table, Graph or Both), with the
// output's File, View and Report commands; a text output shows its text
// read-only with Copy, Find, Select All, Print and Save. Each window owns
// its document and opens inside the main frame's MDI area.
#include <QMainWindow>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class CAnaBaseReportOutputDoc;
class CAnaRODocServer;
class CAnaTraceDoc;
class CAnaReportOutputData;
class CChart2D;
class CReportOutputGridView;
class CReportOutputTableModel;
class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QCheckBox;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QSplitter;

// The chart pane of a graphical output: made by the chart layer of the
// outputs when one is installed, otherwise an empty chart window.
struct ReportOutputChartPane {
    QWidget* widget = nullptr;       // the pane, owned by the splitter
    CChart2D* chart = nullptr;       // its chart (printing, copying)
    std::function<void()> fill;      // the first fill from the output data
    std::function<void()> replot;    // refills it after a settings change
    std::function<bool()> hasPointInformation;
    std::function<void()> clearPointInformation;
    std::function<void()> showResource; // Response vs Time only
};
using ReportOutputChartFactory = std::function<ReportOutputChartPane(CAnaBaseReportOutputDoc&, QWidget* parent)>;
ReportOutputChartFactory& ReportOutputChartMaker();
// The settings sheet of an output ("Report Output Settings"); true on OK.
// Settings stays disabled while none is installed.
std::function<bool(CAnaReportOutputData&, QWidget* parent)>& ReportOutputSettingsSheet();

// Common to both windows: placement inside the MDI area and closing.
class CReportOutputWindowBase : public QMainWindow {
    Q_OBJECT
public:
    QMdiSubWindow* SubWindow() const;
    // Closes through the document's File > Close (it may ask to save).
    void CloseFrame();
    // Puts the window into the main frame's MDI area (or on its own).
    void ShowInMainFrame();

protected:
    explicit CReportOutputWindowBase(CAnaRODocServer& doc);
    void closeEvent(QCloseEvent* e) override;
    void AddFileCommands(QMenu* file, bool graphical);
    virtual void OnFilePrint() = 0;
public:
    void UpdateCommands();

protected:
    virtual void UpdateOwnCommands() {}

    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;

private:
    CAnaRODocServer& m_docBase;
    bool m_closing = false;
};

class CAnaBaseReportOutputFrame : public CReportOutputWindowBase {
    Q_OBJECT
public:
    static constexpr int kMinTableHeight = 20;

    // Takes the document (opened already); null when the window cannot be made.
    static CAnaBaseReportOutputFrame* Create(std::unique_ptr<CAnaBaseReportOutputDoc> doc);
    ~CAnaBaseReportOutputFrame() override;

    CAnaBaseReportOutputDoc* Document() const { return m_doc.get(); }
    QSplitter* Splitter() const { return m_splitter; }
    CReportOutputGridView* Table() const { return m_table; }
    CReportOutputTableModel* TableModel() const { return m_model; }
    CChart2D* Chart() const { return m_pane.chart; }
    QWidget* ChartPane() const { return m_pane.widget; }
    QLabel* ResourceStatus() const { return m_resourceStatus; }

    // Commands (View > Table/Graph/Both, Report > ...).
    void OnViewLayout(unsigned command);
    void OnCopy();
    void OnClearPointInfo();
    void OnSettings();
    void OnFilePrint() override;
    // Prints as File > Print does, without the print dialog (to a PDF printer).
    int PrintTo(QPrinter& printer);
    // The "Report" context menu for the pane that holds the point.
    void ShowReportMenu(const QPoint& globalPos, bool chartPane);
    QMenu* BuildReportMenu(bool chartPane);
    // Table-layout splitting of the pane heights (the chart above).
    static void SplitHeights(unsigned command, int& top, int& bottom);
    // Pane heights of a frame created height pixels high.
    static void InitialHeights(int height, int& top, int& bottom);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void UpdateOwnCommands() override;

private:
    explicit CAnaBaseReportOutputFrame(std::unique_ptr<CAnaBaseReportOutputDoc> doc);
    void ApplyLayoutToSplitter();
    void Replot();

    std::unique_ptr<CAnaBaseReportOutputDoc> m_doc;
    QSplitter* m_splitter = nullptr;
    CReportOutputTableModel* m_model = nullptr;
    CReportOutputGridView* m_table = nullptr;
    ReportOutputChartPane m_pane;
    QLabel* m_resourceStatus = nullptr;
    QAction* m_viewTable = nullptr;
    QAction* m_viewGraph = nullptr;
    QAction* m_viewBoth = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_clearInfo = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_showResource = nullptr;
    bool m_clientCreated = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class CAnaTraceFrame : public CReportOutputWindowBase {
    Q_OBJECT
public:
    static CAnaTraceFrame* Create(std::unique_ptr<CAnaTraceDoc> doc);
    ~CAnaTraceFrame() override;

    CAnaTraceDoc* Document() const { return m_doc.get(); }
    QPlainTextEdit* TextView() const { return m_text; }
    QDialog* FindDialog() const { return m_find; }

    void OnFind();
    // Finds the next occurrence after the caret; false (after a message) when none.
    bool FindNext(const QString& text, bool matchCase, bool wholeWord);
    void OnSelectAll();
    void OnCopy();
    void OnFilePrint() override;
    // Prints the text, or the selection only; answers the pages printed.
    int PrintTo(QPrinter& printer, bool selectionOnly);
    // Pages of lines text lines at linesPerPage.
    static int PageCount(int lines, int linesPerPage);

private:
    explicit CAnaTraceFrame(std::unique_ptr<CAnaTraceDoc> doc);

    std::unique_ptr<CAnaTraceDoc> m_doc;
    QPlainTextEdit* m_text = nullptr;
    QPointer<QDialog> m_find;
    QLineEdit* m_findText = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeWord = nullptr;
};
