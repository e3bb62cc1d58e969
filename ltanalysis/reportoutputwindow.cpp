/*
 * Opens a report output in the window suited to its kind, or stores a finished run's output
 * without any window. The source bytes are either a control file path or a packed name list, and
 * the kind read from them selects the trace document and frame or the chart ones. A document is
 * opened first and handed to its frame afterwards, so a failed open creates no window. The unshown
 * route uses the same save as the windows, with the name dialog replaced by an automatic answer.
 */
#include "ltanalysis/reportoutputwindow.h"

#include "ltanalysis/reportoutputdoc.h"
#include "ltanalysis/reportoutputframe.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/durable/durablefile.h"
#include "platform/win/winapp.h"
#include "platform/win/wnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool& Registered()
{
    static bool registered = false;
    return registered;
}

// The report kind a source names: the control file's analyzer type, or the
// type word of a packed name list.
int KindOfSource(const QByteArray& source)
{
    // A packed list ends in a NUL, so it can't be taken for a control file even when the output's
    // name ends in "ctl". Kind 0 means the control file couldn't be read or the list has no second
    // entry.
    if (source.endsWith("ctl")) {
        CAnaReportOutput record;
        record.szControlFile = QString::fromLocal8Bit(source).toStdString();
        return record.ReadControlFile() ? ReportKindFromAnaType(record.nType) : 0;
    }
    const QList<QByteArray> parts = source.split('\0');
    return parts.size() > 1 ? ReportKindFromOutputTypeName(parts[1].toStdString()) : 0;
}

QWidget* MainWidget()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr;
}

// A run's output that no window shows, stored as it stands.
class CUnshownOutput : public CAnaRODocServer {
public:
    // With no window there are no edits to write out, so the run's data file is copied byte for
    // byte. An unreadable source gives false, which the save reports as a failed write.
    bool WriteGraphData(const QString& path) override
    {
        QFile source(strDataFile);
        return source.open(QIODevice::ReadOnly) && durable::WriteFile(path, source.readAll());
    }
    // The automatic name, once: nothing is asked of the person.
    std::optional<QString> AskOutputName(const QString& current) override
    {
        // A second question means the automatic name was refused. Answering it with the same name
        // again could keep the save loop going forever, so the second answer is a cancel.
        if (m_asked)
            return std::nullopt;
        m_asked = true;
        return current;
    }

private:
    bool m_asked = false;
};

} // namespace

bool ReportOutputWindowsRegistered() { return Registered(); }

void RegisterReportOutputWindows(bool registered) { Registered() = registered; }

bool OpenReportOutputWindow(const QByteArray& source, bool readOnly)
{
    const int kind = KindOfSource(source);
    if (IsTextReportKind(kind)) {
        auto doc = std::make_unique<CAnaTraceDoc>();
        doc->bOpenReadOnly = readOnly;
        if (!doc->OnOpenDocument(source))
            return false;
        return CAnaTraceFrame::Create(std::move(doc)) != nullptr;
    }
    auto doc = std::make_unique<CAnaBaseReportOutputDoc>();
    doc->bOpenReadOnly = readOnly;
    if (!doc->OnOpenDocument(source, MainWidget()))
        return false;
    return CAnaBaseReportOutputFrame::Create(std::move(doc)) != nullptr;
}

std::optional<QString> KeepUnshownReportOutput(const QString& controlFile)
{
    CUnshownOutput doc;
    if (!doc.OpenOutput(controlFile.toLocal8Bit()))
        return std::nullopt;
    // Remembered before the save, which moves the document on to the stored file.
    const QString runFile = doc.strDataFile;
    if (doc.SaveOutput(false) != CReportOutputStore::Saved) {
        // The run's file stays where the run left it; the caller removes it.
        return std::nullopt;
    }
    // The save has removed the run's data file, and rmdir takes away its folder if nothing else is
    // left in it; a folder that still has files stays.
    QDir().rmdir(QFileInfo(runFile).absolutePath());
    // A save ends by taking the lock on the stored file, and no window will hold this output open.
    doc.ReleaseLock();
    return QStringLiteral("The report output was stored as \"%1\" under the test log %2 > %3 > %4.")
        .arg(doc.strOutputName, doc.strBuildName, doc.strLogFolder, doc.strLogName);
}
