/*
 * Takes an analyzer run from a report name or a definition to a running progress dialog.
 * RunNamedReportOnLog loads the definition and calls RunReportOnLog, which turns a test log into a
 * run record with its input file and work folder. StartAnalyzerRun then checks that record,
 * supplies a folder if it has none and hands it to the dialog. The record is moved along this path
 * and ends up owned by the dialog, while the definition is passed by reference and copied there.
 */
#include "ltanalysis/analyzerrun.h"

#include "ltanalysis/anacommonprogressdlg.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/reportkinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kFailedRun = "This test log belongs to a failed/aborted run.\\Performance Testing reports cannot be "
                               "run against this test log.\nUse File->Open Test Log to examine this test log.";

// A fresh folder of its own for the files of one run.
std::optional<std::string> MakeRunFolder(const QString& parent)
{
    if (parent.isEmpty() || !QDir().mkpath(parent))
        return std::nullopt;
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer, and
    // the real folder name is known only after the call.
    QByteArray templ = QDir(parent).filePath(QStringLiteral("run-XXXXXX")).toLocal8Bit();
    if (!::mkdtemp(templ.data()))
        return std::nullopt;
    return templ.toStdString();
}
} // namespace

QString PrivateRunFolderRoot()
{
    const QString root = QDir::temp().filePath(QStringLiteral("casewright-runs-%1").arg(::geteuid()));
    const QByteArray path = QFile::encodeName(root);
    // EEXIST is accepted because the folder may remain from an earlier run; the lstat check below
    // decides whether it can be used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Someone may have made the name first: use it only when it is our own
    // folder that nobody else may enter.
    struct stat st {};
    // lstat looks at a link itself, so a link fails S_ISDIR even when it points to a folder. The
    // mask 077 covers the group and other bits: 0700 leaves 0 and passes, 0750 leaves 050 and is
    // refused.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return root;
}

bool MasterLogFileHasData(const QString& path)
{
    QFileInfo fi(path);
    return !path.isEmpty() && fi.isFile() && fi.isReadable() && fi.size() > 0;
}

std::unique_ptr<CLoadTestReportDef> LoadReportDefinition(const QString& name, int anaType)
{
    auto def = std::make_unique<CLoadTestReportDef>(anaType);
    const int kind = ReportKindFromAnaType(anaType);
    auto repo = LoadTestRepository();
    std::optional<QString> path;
    if (repo) {
        if (auto asset = repo->FindReportAsset(name, kind))
            path = repo->GetAssetFilePath(asset->Name(), kind);
        else
            ReportRunHost()->ShowMessage(
                QStringLiteral("The selected report does not exist.\nUsing default settings."), ReportMessageIcon::None);
    }
    if (path) {
        // Read into a scratch copy: a file that cannot be read leaves the
        // defaults whole instead of half a definition.
        CLoadTestReportDef read(anaType);
        // A readable file that holds another report type is ignored too, so the definition keeps
        // the type asked for.
        if (read.Read(path->toStdString()) && read.nType == anaType)
            *def = read;
        def->szReportName = name.toStdString();
    }
    def->bOwnedByRun = 1;
    return def;
}

int RunNamedReportOnLog(const QString& name, int anaType, const QString& build, const QString& logFolder,
                        const QString& log)
{
    if (anaType == ANA_COMPARE)
        return -1;
    auto def = LoadReportDefinition(name, anaType);
    return RunReportOnLog(*def, build, logFolder, log, false) ? 0 : -1;
}

bool RunReportOnLog(const CLoadTestReportDef& definition, const QString& build, const QString& logFolder,
                    const QString& log, bool automatic)
{
    auto record = std::make_unique<CAnaReportOutput>();
    record->nType = definition.nType;
    auto repo = LoadTestRepository();
    int number = 0;
    // With no repository the log counts as not found and the same message is shown.
    auto logAsset = repo ? repo->FindTestLog(build, logFolder, log, number, false) : nullptr;
    if (!logAsset) {
        ReportRunHost()->ShowMessage(QStringLiteral("The selected test log does not exist anymore."),
                                     ReportMessageIcon::Exclamation);
        return false;
    }
    // Paths come from the datastore: only those inside the project's folders are used.
    if (auto master = repo->LogPath(logAsset, QStringLiteral("MasterLogFilePath")))
        record->szInputPath = master->toStdString();
    QString dataFolder = repo->LogPath(logAsset, QStringLiteral("PerformanceDataPath")).value_or(QString());
    if (dataFolder.isEmpty() && record->szInputPath)
        dataFolder = QFileInfo(QString::fromStdString(*record->szInputPath)).absolutePath();
    // A folder outside the project, or one where no run folder can be made, leaves szWorkDir
    // empty; StartAnalyzerRun then makes a private one.
    if (!dataFolder.isEmpty() && repo->InsideProject(dataFolder))
        record->szWorkDir = MakeRunFolder(dataFolder);
    record->szBuildName = build.toStdString();
    record->szLogFolder = logFolder.toStdString();
    record->szLogName = log.toStdString();
    return StartAnalyzerRun(definition, std::move(record), automatic) != nullptr;
}

CAnaCommonProgressDlg* StartAnalyzerRun(const CLoadTestReportDef& definition, std::unique_ptr<CAnaReportOutput> record,
                                        bool automatic)
{
    if (!record)
        return nullptr;
    IReportRunHost* host = ReportRunHost();
    record->nType = definition.nType;
    // Compare reads Performance outputs, not the master log.
    const QString input = QString::fromStdString(record->szInputPath.value_or(""));
    if (!MasterLogFileHasData(input)) {
        if (automatic)
            host->PostAutomaticRunEnded();
        host->ShowMessage(QString::fromLatin1(kFailedRun), ReportMessageIcon::Exclamation);
        return nullptr;
    }
    if (!record->szWorkDir) {
        // An empty root makes MakeRunFolder fail as well, so the check below covers both failures.
        record->szWorkDir = MakeRunFolder(PrivateRunFolderRoot());
        if (!record->szWorkDir) {
            host->ShowMessage(QStringLiteral("The report output folder cannot be created."), ReportMessageIcon::Exclamation);
            return nullptr;
        }
    }
    // The record is empty after the move and must not be used below. The caller does not own the
    // returned dialog, which is a child of the main window.
    auto* dlg = new CAnaCommonProgressDlg(definition, std::move(record), automatic, host->MainWindow());
    dlg->Start();
    return dlg;
}
