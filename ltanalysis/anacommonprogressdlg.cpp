#include "ltanalysis/anacommonprogressdlg.h"

#include "ltanalysis/reportoutputwindow.h"
#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/reportkinds.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
bool HasData(const OptString& path)
{
    if (!path)
        return false;
    QFileInfo fi(QString::fromStdString(*path));
    return fi.isFile() && fi.size() > 0;
}
} // namespace

CAnaCommonProgressDlg::CAnaCommonProgressDlg(const CLoadTestReportDef& definition,
                                             std::unique_ptr<CAnaReportOutput> record, bool automatic,
                                             QWidget* parent)
    : QDialog(parent), m_definition(definition), m_record(std::move(record)), m_automatic(automatic)
{
    setObjectName(QStringLiteral("AnaCommonProgressDlg"));
    setWindowTitle(QStringLiteral("Progress Dialog"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("4004"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    auto* row = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    row->addStretch();
    row->addWidget(m_cancel);
    row->addStretch();
    layout->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &CAnaCommonProgressDlg::Cancel);
    m_params.pDefinition = &m_definition;
    m_params.pOutput = m_record.get();
}

CAnaCommonProgressDlg::~CAnaCommonProgressDlg()
{
    // Deleted before its worker ended (the application going down): stop the
    // analyzer and wait for it; the thread object never outlives its thread.
    if (m_worker.joinable()) {
        m_params.bCancel = 1;
        m_worker.join();
    }
    EndGeneration();
}

void CAnaCommonProgressDlg::EndGeneration()
{
    if (m_generating) {
        m_generating = false;
        ReportRunHost()->EndReportGeneration();
    }
}

void CAnaCommonProgressDlg::Start()
{
    m_params.Reset();
    const int type = m_definition.nType;
    setWindowTitle(QStringLiteral("Running") + QString::fromStdString(AnaTypeCaptionSuffix(type)));
    // The main frame must not close while the analysis runs: the flag is held
    // until the run has finished, not only while the window is made, and for
    // automatic runs as well.
    ReportRunHost()->BeginReportGeneration();
    m_generating = true;
    m_cancel->setEnabled(true);
    m_worker = std::thread([this] { RunAnalyzer(&m_params); });
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CAnaCommonProgressDlg::OnTimer);
    m_timer->start(kTimerMs);
    show();
}

void CAnaCommonProgressDlg::Cancel()
{
    m_params.bCancel = 1;
    m_cancel->setEnabled(false);
}

void CAnaCommonProgressDlg::reject()
{
    if (!m_finished)
        Cancel();
}

void CAnaCommonProgressDlg::closeEvent(QCloseEvent* e)
{
    // The dialog closes when the worker ends, never on request.
    if (!m_finished) {
        Cancel();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void CAnaCommonProgressDlg::OnTimer()
{
    if (m_params.bDone.load(std::memory_order_acquire) != 1) {
        m_bar->setValue(m_params.nProgress.load(std::memory_order_relaxed));
        return;
    }
    Finish();
}

void CAnaCommonProgressDlg::DeleteRunFiles()
{
    // Only files inside the run's own working folder are deleted, whatever
    // paths the analyzer left in the record.
    if (!m_record->szWorkDir)
        return;
    const QString dir = QFileInfo(QString::fromStdString(*m_record->szWorkDir)).canonicalFilePath();
    for (OptString* path : {&m_record->szControlFile, &m_record->szGrpFile, &m_record->szOutFile}) {
        if (!*path)
            continue;
        QFileInfo fi(QString::fromStdString(**path));
        if (!dir.isEmpty() && fi.exists() && QFileInfo(fi.absolutePath()).canonicalFilePath() == dir)
            QFile::remove(fi.absoluteFilePath());
        path->reset();
    }
    if (!dir.isEmpty())
        QDir().rmdir(dir);
}

void CAnaCommonProgressDlg::Finish()
{
    m_timer->stop();
    // bDone is the worker's last store: it has returned or is returning now.
    if (m_worker.joinable())
        m_worker.join();
    IReportRunHost* host = ReportRunHost();
    if (m_automatic)
        host->PostAutomaticRunEnded();
    const int type = m_definition.nType;
    if (m_params.nResult == 0) {
        m_bar->setValue(m_params.nProgress);
        if (m_params.szMessage[0])
            host->ShowMessage(QStringLiteral("Warning:\n%1").arg(QString::fromLocal8Bit(m_params.szMessage)),
                              ReportMessageIcon::None);
        hide();
        const bool text = IsTextReportKind(ReportKindFromAnaType(type));
        const OptString& file = text ? m_record->szOutFile : m_record->szGrpFile;
        if (type >= 0 && type <= 6 && HasData(file) && m_record->szControlFile)
            m_opened = host->OpenReportOutput(type, QString::fromStdString(*m_record->szControlFile));
        if (!m_automatic) {
            // An output that no window shows is kept in the repository
            // rather than thrown away.
            std::optional<QString> kept;
            if (!m_opened && type >= 0 && type <= 6 && HasData(file) && m_record->szControlFile)
                kept = KeepUnshownReportOutput(QString::fromStdString(*m_record->szControlFile));
            if (kept) {
                DeleteRunFiles();
                host->ShowMessage(*kept, ReportMessageIcon::Information);
            } else if (!m_opened) {
                DeleteRunFiles();
                host->ShowMessage(QStringLiteral("No report output was generated. \nEither no relevant data was "
                                                 "logged during this run\nor it was all filtered out by the report "
                                                 "option settings."),
                                  ReportMessageIcon::Exclamation);
            }
            host->SetReportBarLog(QString::fromStdString(m_record->szBuildName.value_or("")),
                                  QString::fromStdString(m_record->szLogFolder.value_or("")),
                                  QString::fromStdString(m_record->szLogName.value_or("")));
        }
    } else {
        hide();
        // A failed or cancelled run leaves nothing behind.
        DeleteRunFiles();
        if (!m_params.bCancel)
            host->ShowMessage(QString::fromLocal8Bit(m_params.szMessage), ReportMessageIcon::Exclamation);
    }
    m_finished = true;
    EndGeneration();
    emit finished();
    host->PostDeleteProgressDialog(this);
}
