/*
 * Opens, locks, saves and closes report output documents, with one base for the graph kinds and
 * the text kinds. OpenOutput reads either the control file of a fresh run or the name list of a
 * stored output, and gives way to a copy that is already open. The documents find each other
 * through a shared list that they join in the constructor and leave in the destructor. bNew and
 * bModified steer the title, the saving and the question on closing, and bNew also decides whether
 * the data file may be deleted. A graph document takes its file lock after the names are known and
 * before it reads the data.
 */
#include "ltanalysis/reportoutputdoc.h"

#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/anareportoptions.h"
#include "ltanalysis/graphdatafilereader.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/saveasdlg.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/durable/durablefile.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/messagebox.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char* const kInvalidDocument = "Document to be opened is invalid";
const char* const kInvalidControl = "Invalid control file";
const char* const kHeldByOther = "This report is being edited by another user. Opening the report Read-Only";
const char* const kLogGone = "The selected test log does not exist anymore.";
const char* const kOutputGone = "The selected report output does not exist anymore.";
const char* const kNoProperties = "This report has not been saved to the repository. Properties do not exist.";
const char* const kSaveChanges = "Save changes to %1?";
const char* const kAccessDenied = "Error creating file: Access Denied";
const char* const kDiskFull = "Error creating file: Disk is full";

// Made on first use, so it exists before the first document registers. The pointers are not owned;
// each document takes its own out again.
QList<CAnaRODocServer*>& Documents()
{
    static QList<CAnaRODocServer*> docs;
    return docs;
}

bool IsGraphKind(int kind)
{
    // Relies on the graph kinds being numbered without a gap from RK_COMPARE to RK_STATUS.
    return kind >= RK_COMPARE && kind <= RK_STATUS;
}

} // namespace

CAnaRODocServer::CAnaRODocServer() { Documents().append(this); }

CAnaRODocServer::~CAnaRODocServer()
{
    Documents().removeAll(this);
    // Closing the descriptor also gives up a lock still held on it.
    if (m_fd >= 0)
        ::close(m_fd);
}

const QList<CAnaRODocServer*>& CAnaRODocServer::OpenDocuments() { return Documents(); }

// Hands out a reference, so the application can install its own function. While none is set,
// SaveModified treats the option as off.
std::function<bool()>& CAnaRODocServer::DisableSaveOnClose()
{
    static std::function<bool()> option;
    return option;
}

// An installed function replaces the name dialog in AskOutputName; an empty one leaves the dialog
// in use.
std::function<std::optional<QString>(const QString&, QWidget*)>& CAnaRODocServer::NameAsker()
{
    static std::function<std::optional<QString>(const QString&, QWidget*)> asker;
    return asker;
}

bool CAnaRODocServer::OpenOutput(const QByteArray& path)
{
    // The one argument carries two forms: a path ending in "ctl" is a control file, anything else
    // a list of fields separated by zero bytes.
    const bool ok = path.endsWith("ctl") ? OpenFromControlFile(QString::fromLocal8Bit(path)) : OpenFromNameList(path);
    if (!ok)
        return false;
    bModified = false;
    strTypeName = KindDisplayName() + QStringLiteral(" Report Output");
    // A fresh output has no stored twin, so only stored ones are compared. False here is no
    // failure: the window of the open copy has come forward instead.
    if (!bNew && ActivateOpenCopy())
        return false;
    ReadLogPaths();
    return true;
}

bool CAnaRODocServer::ReadLogPaths()
{
    auto repo = LoadTestRepository();
    int number = 0;
    auto log = repo ? repo->FindTestLog(strBuildName, strLogFolder, strLogName, number, false) : nullptr;
    // Without the log the two paths keep their earlier values. When the log is found, a property
    // that is not set becomes an empty string.
    if (!log)
        return false;
    strPerfDataPath = repo->LogPath(log, QStringLiteral("PerformanceDataPath")).value_or(QString());
    strAgentLogPath = repo->LogPath(log, QStringLiteral("AgentLogFilesPath")).value_or(QString());
    return true;
}

bool CAnaRODocServer::OpenFromControlFile(const QString& path)
{
    if (path.isEmpty()) {
        AfxMessageBox(QString::fromLatin1(kInvalidDocument), MB_OK);
        return false;
    }
    CAnaReportOutput record;
    record.szControlFile = path.toStdString();
    if (!record.ReadControlFile()) {
        AfxMessageBox(QString::fromLatin1(kInvalidControl), MB_OK);
        return false;
    }
    // The control file is used once: it is removed as soon as it has been read, even if its
    // contents are turned down further on.
    QFile::remove(path);
    strBuildName = QString::fromStdString(record.szBuildName.value_or(""));
    strLogFolder = QString::fromStdString(record.szLogFolder.value_or(""));
    strLogName = QString::fromStdString(record.szLogName.value_or(""));
    nAnaType = record.nType;
    nReportKind = ReportKindFromAnaType(nAnaType);
    // Needs the three names set above, and has to run before strPerfDataPath is used for the
    // automatic name below.
    ReadLogPaths();
    const QString outFile = QString::fromStdString(record.szOutFile.value_or(""));
    // A text report is its output file, while a graph report is its graph data file.
    if (IsTextReportKind(nReportKind)) {
        strDataFile = outFile;
    } else {
        strDataFile = QString::fromStdString(record.szGrpFile.value_or(""));
        // The run's text beside the graph data is not part of the output.
        if (!outFile.isEmpty() && outFile != strDataFile)
            QFile::remove(outFile);
        // Only the last part of the base's path is kept: "a/b/Base 1" gives "Base 1".
        if (nReportKind == RK_COMPARE)
            strCompareBase = QString::fromStdString(record.szReportOutput.value_or("")).section(u'/', -1);
    }
    // An unknown type or a missing file name is turned down here, after both branches have had
    // their say.
    if (nReportKind <= 0 || strDataFile.isEmpty()) {
        AfxMessageBox(QString::fromLatin1(kInvalidControl), MB_OK);
        return false;
    }
    // The automatic names count in the log's data folder.
    QString folder = strPerfDataPath;
    // Without a log data folder the names are counted where the data file lies.
    if (folder.isEmpty())
        folder = QFileInfo(strDataFile).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    strOutputName = NextAutoNumberName(folder, nAnaType);
    // Marks the output as not yet stored: the title gets a star, closing asks to save, and the
    // data file may be deleted if the user declines.
    bNew = true;
    return true;
}

bool CAnaRODocServer::OpenFromNameList(const QByteArray& list)
{
    // The fields are data file, output type name, build, log folder, log and output name; a
    // Compare output can add its base as a seventh. Six fields need at least five zero bytes.
    const QList<QByteArray> parts = list.split('\0');
    if (list.isEmpty() || parts.size() < 6) {
        AfxMessageBox(QString::fromLatin1(kInvalidDocument), MB_OK);
        return false;
    }
    strDataFile = QString::fromUtf8(parts[0]);
    nReportKind = ReportKindFromOutputTypeName(parts[1].toStdString());
    // Here the type is derived from the kind, the reverse of the way taken for a control file.
    nAnaType = AnaTypeFromReportKind(nReportKind);
    strBuildName = QString::fromUtf8(parts[2]);
    strLogFolder = QString::fromUtf8(parts[3]);
    strLogName = QString::fromUtf8(parts[4]);
    strOutputName = QString::fromUtf8(parts[5]);
    if (nReportKind == RK_COMPARE && parts.size() > 6)
        strCompareBase = QString::fromUtf8(parts[6]);
    if (nReportKind <= 0 || strDataFile.isEmpty()) {
        AfxMessageBox(QString::fromLatin1(kInvalidDocument), MB_OK);
        return false;
    }
    bNew = false;
    return true;
}

QString CAnaRODocServer::KindDisplayName() const { return QString::fromStdString(ReportKindDisplayName(nReportKind)); }

QString CAnaRODocServer::Title() const
{
    // A changed output "Run 2" that is open read-only ends in " - Run 2* (Read Only)".
    QString t = strTypeName + QStringLiteral(" - ") + strOutputName;
    if (bNew || bModified)
        t += u'*';
    if (bReadOnly)
        t += QStringLiteral(" (Read Only)");
    return t;
}

void CAnaRODocServer::UpdateTitle() { emit titleChanged(Title()); }

void CAnaRODocServer::SetModified(bool modified)
{
    bModified = modified;
    UpdateTitle();
}

// Answers 0 when no open document matches in name, kind and log, 1 when the match is this stored
// document itself and 2 when it is another one. If this document is new, meeting itself counts as
// 0. The first match in the order of opening decides.
int CAnaRODocServer::IsOutputOpen(const QString& name, int kind, const QString& build, const QString& folder,
                                  const QString& log) const
{
    for (CAnaRODocServer* d : Documents()) {
        if (d->strOutputName != name || d->nReportKind != kind || d->strBuildName != build ||
            d->strLogFolder != folder || d->strLogName != log)
            continue;
        if (d == this)
            return bNew ? 0 : 1;
        return 2;
    }
    return 0;
}

bool CAnaRODocServer::ActivateOpenCopy() const
{
    if (bNew)
        return false;
    for (CAnaRODocServer* d : Documents()) {
        // New documents are passed over, since their automatic names do not stand for a stored
        // output.
        if (d == this || d->bNew || d->strOutputName != strOutputName || d->nReportKind != nReportKind ||
            d->strBuildName != strBuildName || d->strLogFolder != strLogFolder || d->strLogName != strLogName)
            continue;
        // Compare outputs of the same name but with different bases are different outputs.
        if (nReportKind == RK_COMPARE && d->strCompareBase != strCompareBase)
            continue;
        if (QWidget* w = d->Window()) {
            // When the view sits inside a frame, the frame is brought forward. showNormal also
            // undoes a minimized state.
            QWidget* top = w->parentWidget() ? w->parentWidget() : w;
            top->showNormal();
            top->raise();
            top->activateWindow();
        }
        // A match counts even when its document has no window to show.
        return true;
    }
    return false;
}

// Takes or gives up an exclusive lock on the data file and answers whether the wish was met.
// Giving up always succeeds, also when nothing is held, so the destructor and DeleteNewDataFile
// can ask for it without checking first.
bool CAnaRODocServer::LockOutputFile(bool take)
{
    auto repo = LoadTestRepository();
    // Only warns that the log or the stored output is gone; the attempt to lock goes on
    // regardless. A new output has no asset yet, so its log is looked up instead.
    auto checkReservation = [&] {
        int number = 0;
        if (!repo)
            return;
        if (bNew) {
            if (!repo->FindTestLog(strBuildName, strLogFolder, strLogName, number, false))
                AfxMessageBox(QString::fromLatin1(kLogGone), MB_OK | MB_ICONEXCLAMATION);
        } else if (!CReportOutputStore(repo).FindReportOutputAsset(strBuildName, strLogFolder, strLogName,
                                                                   strOutputName, nReportKind, number, false)) {
            AfxMessageBox(QString::fromLatin1(kOutputGone), MB_OK | MB_ICONEXCLAMATION);
        }
    };
    if (!take) {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
            m_fd = -1;
        }
        bLocked = false;
        return true;
    }
    // Needed because flock belongs to one opening of a file: opening it again here would collide
    // with this document's own lock.
    if (bLocked)
        return true;
    checkReservation();
    // Existing files only: a lock never creates what it guards.
    const int fd = ::open(QFile::encodeName(strDataFile).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes a lock held elsewhere fail at once instead of stopping the program until it is
    // released.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor has to stay open, since the lock lasts only as long as it does.
    m_fd = fd;
    bLocked = true;
    return true;
}

void CAnaRODocServer::LockOrReadOnly()
{
    // A document opened read-only by request takes no lock, so it does not keep others from
    // editing.
    if (bOpenReadOnly) {
        bReadOnly = true;
    } else if (!LockOutputFile(true)) {
        AfxMessageBox(QString::fromLatin1(kHeldByOther), MB_OK);
        bReadOnly = true;
    } else {
        bReadOnly = false;
    }
}

void CAnaRODocServer::TakeLock()
{
    // Does without the message of LockOrReadOnly and does not look at bOpenReadOnly.
    bReadOnly = !LockOutputFile(true);
}

bool CAnaRODocServer::UserMayChange()
{
    auto repo = LoadTestRepository();
    if (!repo || !repo->Server())
        return false;
    try {
        // RequireRight reports a missing right by throwing, which is turned into a plain false
        // here. No repository or no server also means no.
        vex::RequireRight(*repo->Server(), QStringLiteral("LTCompareRO"), vex::right::Change);
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

// Moves the document over to its stored file and name. The title is not announced here; SaveOutput
// does that once the store has returned.
void CAnaRODocServer::SavedAs(const QString& dataFile, const QString& name)
{
    strDataFile = dataFile;
    strOutputName = name;
    bNew = false;
    bModified = false;
    bReadOnly = false;
}

std::optional<QString> CAnaRODocServer::AskOutputName(const QString& current)
{
    // Either way an empty optional means that the user cancelled.
    if (NameAsker())
        return NameAsker()(current, m_window);
    CSaveAsDlg dlg(CSaveAsDlg::kTemplate, 40, current, m_window);
    if (dlg.DoModal() != QDialog::Accepted)
        return std::nullopt;
    return dlg.GetName();
}

int CAnaRODocServer::SaveOutput(bool saveAs)
{
    auto repo = LoadTestRepository();
    if (!repo)
        return CReportOutputStore::NotSaved;
    // Nothing to write counts as Saved, so SaveModified may go on closing. A new output is written
    // even when nothing in it was changed.
    if (!saveAs && !bModified && !bNew)
        return CReportOutputStore::Saved;
    const int result = CReportOutputStore(repo).SaveOutput(*this, saveAs);
    // Sent whatever the result, since the name or the star may have changed.
    UpdateTitle();
    return result;
}

void CAnaRODocServer::DeleteNewDataFile()
{
    // A stored output's data file belongs to the repository and is left alone.
    if (!bNew || strDataFile.isEmpty())
        return;
    // Released before the removal, so that the document does not keep the removed file open.
    LockOutputFile(false);
    // Only a file inside the project is ever removed on the run's behalf.
    auto repo = LoadTestRepository();
    const QString privateRoot = PrivateRunFolderRoot();
    // The added slash stops a mere common beginning from matching: with the root "/runs", the file
    // "/runs2/a" does not count as inside.
    const bool inPrivateRuns = !privateRoot.isEmpty() &&
                               QFileInfo(strDataFile).absoluteFilePath().startsWith(privateRoot + u'/');
    if (repo && !repo->InsideProject(strDataFile) && !inPrivateRuns)
        return;
    // The rmdir that follows removes only an empty folder, so the folder stays while other files
    // are in it.
    QFile::remove(strDataFile);
    // The run's working folder goes with its last file.
    QDir().rmdir(QFileInfo(strDataFile).absolutePath());
}

// Answers whether the document may close. An unchanged stored output closes at once; the others
// ask, unless the option to close without saving applies.
bool CAnaRODocServer::SaveModified()
{
    if (!bModified) {
        if (!bNew)
            return true;
        // The first call fetches the installed function and tests that there is one, the second
        // runs it. This is reached only for unchanged outputs, so one that is new and also
        // modified still asks.
        if (DisableSaveOnClose() && DisableSaveOnClose()()) {
            DeleteNewDataFile();
            return true;
        }
    }
    const int answer = AfxMessageBox(QString::fromLatin1(kSaveChanges).arg(strOutputName),
                                     MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        return SaveOutput(false) == CReportOutputStore::Saved;
    // After No, a new output loses its data file. For a stored one this call does nothing, so only
    // the changes in memory are dropped.
    DeleteNewDataFile();
    return true;
}

void CAnaRODocServer::ShowProperties(QWidget* owner)
{
    // Properties belong to the repository asset, which a new output does not have yet.
    if (bNew) {
        AfxMessageBox(QString::fromLatin1(kNoProperties), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto repo = LoadTestRepository();
    int number = 0;
    auto asset = repo ? CReportOutputStore(repo).FindReportOutputAsset(strBuildName, strLogFolder, strLogName,
                                                                         strOutputName, nReportKind, number, false)
                      : nullptr;
    if (!asset) {
        AfxMessageBox(QString::fromLatin1(kNoProperties), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    try {
        CVexAssetEditor::ShowProperties(owner, QString(), asset, repo->Server());
    } catch (const _com_error& e) {
        ShowDatastoreError(e.Number(), QStringLiteral("report output"), strOutputName);
    }
}

// ---------------------------------------------------------------------------

CAnaBaseReportOutputDoc::CAnaBaseReportOutputDoc() = default;

// Gives the lock up here; the base destructor then finds no descriptor left to close.
CAnaBaseReportOutputDoc::~CAnaBaseReportOutputDoc() { LockOutputFile(false); }

bool CAnaBaseReportOutputDoc::OnOpenDocument(const QByteArray& path, QWidget* parent)
{
    if (!OpenOutput(path))
        return false;
    // Checked before the lock, so a text report opened by this class is turned down without
    // touching its file.
    if (!IsGraphKind(nReportKind)) {
        AfxMessageBox(QString::fromLatin1(kInvalidDocument), MB_OK);
        return false;
    }
    LockOrReadOnly();
    if (!ReadGraphDataFile(strDataFile, m_data, parent))
        return false;
    // The data file stores the view it was last given, and the document opens in it.
    SetViewMode(m_data.nGraphStyle);
    // The Response kind overlays the run's computer resources.
    if (nReportKind == RK_RESPONSE) {
        // Made even without an agent log folder, so an opened Response document has a resource
        // object, only with no computers loaded from the log.
        m_resources = std::make_unique<CAnaResourceGraph>();
        if (!strAgentLogPath.isEmpty())
            m_resources->LoadComputers(strAgentLogPath);
    }
    ShowReportBarAfterOpen();
    return true;
}

void CAnaBaseReportOutputDoc::SetViewModeFromCommand(unsigned id)
{
    // Any id other than table or graph means both views.
    m_nViewMode = id == ID_VIEW_TABLE ? TableOnly : id == ID_VIEW_GRAPH ? GraphOnly : Both;
    m_nViewCommand = id == ID_VIEW_TABLE || id == ID_VIEW_GRAPH ? id : ID_VIEW_BOTH;
    // Kept in the graph data as well, so that WriteGraphData stores the current view with the
    // output.
    m_data.nGraphStyle = m_nViewMode;
    emit viewModeChanged(m_nViewMode);
}

void CAnaBaseReportOutputDoc::SetViewMode(int mode)
{
    // Going through the command id keeps m_nViewMode and m_nViewCommand in step, and an unknown
    // mode becomes Both.
    SetViewModeFromCommand(mode == TableOnly ? ID_VIEW_TABLE : mode == GraphOnly ? ID_VIEW_GRAPH : ID_VIEW_BOTH);
}

bool CAnaBaseReportOutputDoc::WriteGraphData(const QString& path)
{
    // Written from memory, so the chosen view goes along, and not copied from the data file.
    return m_data.WriteFile(QFile::encodeName(path).toStdString());
}

QString CsvField(const QString& value)
{
    // Quotes are needed only around a comma, a quote or a line break. The field a,b becomes "a,b",
    // and 5" disk becomes "5"" disk" because inner quotes are doubled.
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool CAnaBaseReportOutputDoc::ExportCsv(const QString& path, QString* reason) const
{
    if (!m_table) {
        if (reason)
            *reason = QStringLiteral("The report output has no table.");
        return false;
    }
    durable::DurableFile file(path);
    if (!file.Open(0644)) {
        if (reason)
            *reason = file.ErrorString();
        return false;
    }
    const int rows = m_table->rowCount(), columns = m_table->columnCount();
    QByteArray chunk;
    for (int r = 0; r < rows; ++r) {
        QString line;
        // Column 0 is left out, and a comma goes before each column from 2 on, so a line has
        // neither a leading nor a trailing one.
        for (int c = 1; c < columns; ++c) {
            if (c > 1)
                line += u',';
            // The display role gives the text as the table shows it, not the raw value.
            line += CsvField(m_table->index(r, c).data(Qt::DisplayRole).toString());
        }
        line += QStringLiteral("\r\n");
        chunk += line.toUtf8();
        // Text is handed to the file whenever more than 65536 bytes have gathered, so a long table
        // is not held in memory twice. The rest follows after the loop.
        if (chunk.size() > (1 << 16)) {
            file.Write(chunk);
            chunk.clear();
        }
    }
    file.Write(chunk);
    // The export counts as done only when Commit succeeds; its error text becomes the reason.
    if (!file.Commit()) {
        if (reason)
            *reason = file.ErrorString();
        return false;
    }
    return true;
}

void CAnaBaseReportOutputDoc::OnFileExport(QWidget* parent)
{
    QFileDialog dlg(parent, QString(), strOutputName + QStringLiteral(".csv"),
                    QStringLiteral("CSV (Comma delimited) (*.csv)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    // Turned off, this option makes the dialog ask before an existing file is replaced.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString path = dlg.selectedFiles().first();
    QString reason;
    if (ExportCsv(path, &reason))
        return;
    // ExportCsv gives its reason only as text, so the cause is recognized by looking for the
    // system's own message for each error number in it.
    auto says = [&](int error) { return reason.contains(QString::fromLocal8Bit(std::strerror(error))); };
    if (says(EACCES) || says(EPERM) || says(EROFS))
        AfxMessageBox(QString::fromLatin1(kAccessDenied), MB_OK);
    else if (says(ENOSPC) || says(EDQUOT))
        AfxMessageBox(QString::fromLatin1(kDiskFull), MB_OK);
    else
        AfxMessageBox(QStringLiteral("Error creating file: %1").arg(reason), MB_OK);
}

// ---------------------------------------------------------------------------

bool CAnaTraceDoc::OnOpenDocument(const QByteArray& path)
{
    if (!OpenOutput(path))
        return false;
    // The counterpart of the graph document's check: kinds without a text output are turned down.
    if (!IsTextReportKind(nReportKind)) {
        AfxMessageBox(QString::fromLatin1(kInvalidDocument), MB_OK);
        return false;
    }
    QFile file(strDataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(QStringLiteral("%1 was not found.").arg(QStringLiteral("The Report Output \"%1\"").arg(strOutputName)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Checked before reading, because readAll takes the whole file into memory.
    if (file.size() > kMaxTextBytes) {
        AfxMessageBox(QStringLiteral("The Report Output \"%1\" is too large to show.").arg(strOutputName),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Bytes that are not valid UTF-8 become replacement characters, so m_text is for showing and
    // not for writing back.
    m_text = QString::fromUtf8(file.readAll());
    UpdateTitle();
    return true;
}

bool CAnaTraceDoc::WriteGraphData(const QString& path)
{
    // Copies the bytes of the data file and not m_text, so the stored output is the same as the
    // run wrote it.
    QFile source(strDataFile);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    return durable::WriteFile(path, source.readAll());
}
