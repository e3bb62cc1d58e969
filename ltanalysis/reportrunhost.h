#pragma once
// What an analyzer run needs of the application around it: the main window,
// the reports-being-generated flag, the deletion of a finished progress
// dialog (message 0x465), the automatic-run notice (0x41F), the message-box
// service, the output documents and the report bar. The application installs
// its own host; without one a plain host stands in.
#include <QByteArray>
#include <QString>

class QWidget;
class QObject;

enum class ReportMessageIcon { None, Information, Exclamation, Question, Error };
enum class ReportMessageButtons { Ok, YesNo };
constexpr int kReportAnswerOk = 1, kReportAnswerYes = 6, kReportAnswerNo = 7;

class IReportRunHost {
public:
    virtual ~IReportRunHost() = default;
    virtual QWidget* MainWindow() = 0;
    // Held by each run from its start to its end; the main frame refuses to
    // close while any run holds it.
    virtual void BeginReportGeneration() = 0;
    virtual void EndReportGeneration() = 0;
    virtual bool IsGeneratingReports() const = 0;
    // Message 0x465: the main frame deletes the object later, on its own turn.
    virtual void PostDeleteProgressDialog(QObject* dialog) = 0;
    // Message 0x41F with 16: an automatic run ended or could not start.
    virtual void PostAutomaticRunEnded() = 0;
    virtual int ShowMessage(const QString& text, ReportMessageIcon icon,
                            ReportMessageButtons buttons = ReportMessageButtons::Ok) = 0;
    // Opens a finished output through the document kind of its analyzer type,
    // given its control file; true when a document opened.
    virtual bool OpenReportOutput(int anaType, const QString& controlFile) = 0;
    // Opens a stored output through the output template of its report kind,
    // given its packed name list (data file, type word, build, log folder,
    // log, name, each ended by a NUL); true when a document opened.
    virtual bool OpenStoredReportOutput(int kind, const QByteArray& packedNames)
    {
        (void)kind;
        (void)packedNames;
        return false;
    }
    // Whether OpenStoredReportOutput can open anything at all: commands that
    // would only call it stay disabled otherwise.
    virtual bool CanOpenStoredReportOutput() const { return false; }
    virtual void SetReportBarLog(const QString& build, const QString& logFolder, const QString& log) = 0;
};

// The host in force (never null).
IReportRunHost* ReportRunHost();
// Installs a host (null restores the plain one); returns the one replaced.
IReportRunHost* SetReportRunHost(IReportRunHost* host);
