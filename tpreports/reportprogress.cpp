#include "tpreports/reportprogress.h"

#include <QWidget>

#if __has_include("ltanalysis/reportsprogressdlg.h")
#include "ltanalysis/reportsprogressdlg.h"
#define CW_HAVE_REPORTS_PROGRESS_DLG 1
#else
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#endif

struct CReportProgress::Impl {
#ifdef CW_HAVE_REPORTS_PROGRESS_DLG
    std::unique_ptr<CReportsProgressDlg> dlg;
#else
    // Stand-in until the shared progress dialog is available: the same two
    // bars in a plain window.
    std::unique_ptr<QWidget> dlg;
    QProgressBar* analysis = nullptr;
    QProgressBar* display = nullptr;
    int displayPos = 0;
#endif
};

CReportProgress::CReportProgress() : d(std::make_unique<Impl>()) {}

CReportProgress::~CReportProgress()
{
#ifdef CW_HAVE_REPORTS_PROGRESS_DLG
    if (d->dlg)
        d->dlg->DestroyWindow();
#endif
}

bool CReportProgress::Create(QWidget* parent, const QString& caption)
{
#ifdef CW_HAVE_REPORTS_PROGRESS_DLG
    d->dlg = std::make_unique<CReportsProgressDlg>(nullptr);
    if (!d->dlg->Create(parent))
        return false;
    d->dlg->SetWindowTextFromString(caption);
    return true;
#else
    d->dlg = std::make_unique<QWidget>(parent, Qt::Dialog);
    d->dlg->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(d->dlg.get());
    layout->addWidget(new QLabel(QStringLiteral("Analyzing Data")));
    layout->addWidget(d->analysis = new QProgressBar);
    layout->addWidget(new QLabel(QStringLiteral("Generating Display")));
    layout->addWidget(d->display = new QProgressBar);
    d->analysis->setRange(0, 0);
    d->display->setRange(0, 0);
    d->dlg->show();
    return true;
#endif
}

bool CReportProgress::IsCreated() const { return d->dlg != nullptr; }

void CReportProgress::SetRange(int n)
{
#ifdef CW_HAVE_REPORTS_PROGRESS_DLG
    if (d->dlg)
        d->dlg->SetRange(n);
#else
    if (d->analysis)
        d->analysis->setRange(0, static_cast<quint16>(n));
#endif
}

void CReportProgress::SetDisplayRange(int n)
{
#ifdef CW_HAVE_REPORTS_PROGRESS_DLG
    if (d->dlg)
        d->dlg->SetDisplayRange(n);
#else
    if (d->display)
        d->display->setRange(0, static_cast<quint16>(n));
#endif
}

void CReportProgress::SetAnalysisPos(int n)
{
#ifdef CW_HAVE_REPORTS_PROGRESS_DLG
    if (d->dlg)
        d->dlg->SetAnalysisPos(n);
#else
    if (d->analysis)
        d->analysis->setValue(n);
#endif
}

void CReportProgress::SetPos(int n)
{
#ifdef CW_HAVE_REPORTS_PROGRESS_DLG
    if (d->dlg)
        d->dlg->SetPos(n);
#else
    if (!d->display)
        return;
    d->displayPos = n == -1 ? d->displayPos + 1 : n;
    d->display->setValue(d->displayPos);
#endif
}

QWidget* CReportProgress::Window() const { return d->dlg.get(); }
