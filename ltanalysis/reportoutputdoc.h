#pragma once
// The documents of load-test report outputs. An output is one analyzer
// run's result: a data file, the test log it was run on, a kind and a name.
// It opens right after a run from the run's control file (new, living only in
// the run's working files) or from the repository through a packed name list
// (stored as a report output asset under its log). While open, the document
// holds a lock on its data file; a second user gets a read-only copy.
//
// CAnaRODocServer is the repository side every output shares: names, lock,
// title, save, properties. CAnaBaseReportOutputDoc adds the graph data, the
// layout (table, graph, both) and the CSV export of the graphical kinds;
// CAnaTraceDoc the text of the text kinds.
#include "ltanalysis/anaresourcegraph.h"
#include "ltanalysis/reportoutputstore.h"
#include "platform/analyzer/anareportoutputdata.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

class CAnaRODocServer : public QObject, public IReportOutputDocument {
    Q_OBJECT
public:
    CAnaRODocServer();
    ~CAnaRODocServer() override;

    QString strAgentLogPath;  // the log's "AgentLogFilesPath"
    QString strPerfDataPath;  // the log's "PerformanceDataPath"
    QString strOutputName;
    QString strDataFile;
    QString strBuildName, strLogFolder, strLogName;
    QString strCompareBase;   // Compare Performance: the base output's name
    QString strTypeName;      // "Performance Report Output" ...
    int nReportKind = -1;
    int nAnaType = -1;
    bool bNew = false;
    bool bModified = false;
    bool bLocked = false;
    bool bReadOnly = false;
    // Opens without taking the lock, read-only (set before opening).
    bool bOpenReadOnly = false;

    // Opens from a control file (a path ending in "ctl") or a packed name
    // list; false after its message when it cannot, or silently when the same
    // stored output is open already (that window comes to the front).
    bool OpenOutput(const QByteArray& path);
    // Takes or releases the data file's lock; taking fails when another
    // user (another process) holds it.
    bool LockOutputFile(bool take);
    // Takes the lock, or says that another user holds it and turns the
    // document read-only.
    void LockOrReadOnly();

    QString Title() const;
    virtual void UpdateTitle();
    void SetModified(bool modified);
    bool ActivateOpenCopy() const;

    // Whether the user may save and change the layout ("LTCompareRO" right).
    static bool UserMayChange();
    bool CanSave() const { return UserMayChange() && (bModified || bNew) && !bReadOnly; }
    // File > Save (save-as asks for a name): 1 saved, 2 not saved.
    int SaveOutput(bool saveAs);
    // The closing question; true when the document may close. A new
    // output that is closed without saving has its data file deleted.
    bool SaveModified();
    // File > Properties: the asset editor on the stored output.
    void ShowProperties(QWidget* owner);

    // The window showing the document (brought to the front by a second open).
    void SetWindow(QWidget* w) { m_window = w; }
    QWidget* Window() const { return m_window; }

    // The open documents, newest last.
    static const QList<CAnaRODocServer*>& OpenDocuments();
    // Whether closing a never-changed new output deletes it without asking
    // (the Reports option "Disable save on closing Report Outputs").
    static std::function<bool()>& DisableSaveOnClose();
    // The name dialog the save uses (tests answer it).
    static std::function<std::optional<QString>(const QString& current, QWidget* parent)>& NameAsker();

    // IReportOutputDocument.
    int Kind() const override { return nReportKind; }
    QString OutputName() const override { return strOutputName; }
    bool IsNewOutput() const override { return bNew; }
    bool IsModified() const override { return bModified; }
    QString DataFile() const override { return strDataFile; }
    QString BuildName() const override { return strBuildName; }
    QString LogFolderName() const override { return strLogFolder; }
    QString LogName() const override { return strLogName; }
    QString BaseName() const override { return strCompareBase; }
    int IsOutputOpen(const QString& name, int kind, const QString& build, const QString& folder,
                     const QString& log) const override;
    QString KindDisplayName() const override;
    void ReleaseLock() override { LockOutputFile(false); }
    void TakeLock() override;
    void SavedAs(const QString& dataFile, const QString& name) override;
    std::optional<QString> AskOutputName(const QString& current) override;

signals:
    void titleChanged(const QString& title);

protected:
    // Deletes the data file of a never-saved output (inside its log's data
    // folder or the run's folder only).
    void DeleteNewDataFile();

private:
    bool OpenFromControlFile(const QString& path);
    bool OpenFromNameList(const QByteArray& list);
    bool ReadLogPaths();

    int m_fd = -1;
    QPointer<QWidget> m_window;
};

// The graphical kinds: Compare Performance, Performance, Response vs Time
// and Command Status.
class CAnaBaseReportOutputDoc : public CAnaRODocServer {
    Q_OBJECT
public:
    enum Layout { TableOnly = 0, GraphOnly = 1, Both = 2 };
    static constexpr unsigned ID_VIEW_TABLE = 35065, ID_VIEW_GRAPH = 35066, ID_VIEW_BOTH = 35067;

    CAnaBaseReportOutputDoc();
    ~CAnaBaseReportOutputDoc() override;

    // Opens the output, locks it (read-only when another user holds it) and
    // reads its graph data; false when it cannot be shown.
    bool OnOpenDocument(const QByteArray& path, QWidget* parent);

    CAnaReportOutputData& Data() { return m_data; }
    const CAnaReportOutputData& Data() const { return m_data; }

    // Response vs Time: the computers' resource counters of the run (null
    // for the other kinds).
    CAnaResourceGraph* Resources() const { return m_resources.get(); }

    int ViewMode() const { return m_nViewMode; }
    unsigned ViewCommand() const { return m_nViewCommand; }
    void SetViewModeFromCommand(unsigned id);
    void SetViewMode(int mode);

    bool WriteGraphData(const QString& path) override;

    // The table the CSV export writes (the table view's model).
    void SetTableModel(QAbstractItemModel* model) { m_table = model; }
    QAbstractItemModel* TableModel() const { return m_table; }
    // Writes the table as CSV (RFC 4180): every row, the row-header column
    // left out, a value holding a comma, quote or line break quoted. False
    // and reason set when the file cannot be written.
    bool ExportCsv(const QString& path, QString* reason = nullptr) const;
    // File > Export to File: asks for the file, writes it, says what failed.
    void OnFileExport(QWidget* parent);

signals:
    void viewModeChanged(int mode);

private:
    CAnaReportOutputData m_data;
    std::unique_ptr<CAnaResourceGraph> m_resources;
    int m_nViewMode = Both;
    unsigned m_nViewCommand = ID_VIEW_BOTH;
    QPointer<QAbstractItemModel> m_table;
};

// The text kinds: Command Usage, Command Data and Command Trace.
class CAnaTraceDoc : public CAnaRODocServer {
    Q_OBJECT
public:
    // Text files above this are refused rather than read into memory.
    static constexpr qint64 kMaxTextBytes = 64ll << 20;

    bool OnOpenDocument(const QByteArray& path);
    const QString& Text() const { return m_text; }
    // Copies the text output's file to path (through the durable writer).
    bool WriteGraphData(const QString& path) override;

private:
    QString m_text;
};

// One CSV field, quoted when it must be (RFC 4180).
QString CsvField(const QString& value);
