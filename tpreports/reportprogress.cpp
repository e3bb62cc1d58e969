/*
 * Wraps the shared progress dialog so that a report run can own it and report to it. Range and
 * position calls made before Create do nothing.
 */
#include "tpreports/reportprogress.h"

#include "ltanalysis/reportsprogressdlg.h"

struct CReportProgress::Impl {
    std::unique_ptr<CReportsProgressDlg> dlg;
};

CReportProgress::CReportProgress() : d(std::make_unique<Impl>()) {}

CReportProgress::~CReportProgress()
{
    // The window is closed before the unique_ptr frees the dialog object.
    if (d->dlg)
        d->dlg->DestroyWindow();
}

bool CReportProgress::Create(QWidget* parent, const QString& caption)
{
    d->dlg = std::make_unique<CReportsProgressDlg>(nullptr);
    if (!d->dlg->Create(parent))
        return false;
    d->dlg->SetWindowTextFromString(caption);
    return true;
}

// The pointer alone is not enough: the dialog object stays held after a failed Create, so the
// dialog is asked too.
bool CReportProgress::IsCreated() const { return d->dlg && d->dlg->IsCreated(); }

void CReportProgress::SetRange(int n)
{
    if (d->dlg)
        d->dlg->SetRange(n);
}

void CReportProgress::SetDisplayRange(int n)
{
    if (d->dlg)
        d->dlg->SetDisplayRange(n);
}

void CReportProgress::SetAnalysisPos(int n)
{
    if (d->dlg)
        d->dlg->SetAnalysisPos(n);
}

void CReportProgress::SetPos(int n)
{
    if (d->dlg)
        d->dlg->SetPos(n);
}

QWidget* CReportProgress::Window() const { return d->dlg.get(); }

CReportsProgressDlg* CReportProgress::Dialog() const { return d->dlg.get(); }
