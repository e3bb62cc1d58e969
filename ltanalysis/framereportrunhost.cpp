/*
 * Lets report runs work with the main frame without depending on it. A missing frame, counter or
 * handler is tolerated by the member that would use it, which then does nothing, answers null or
 * false, or takes another route. Handlers that open outputs come before the registered report
 * output windows.
 */
#include "ltanalysis/framereportrunhost.h"

#include "ltanalysis/reportoutputwindow.h"

#include "platform/win/messagebox.h"
#include "platform/win/wnd.h"

int ShowReportMessageBox(const QString& text, ReportMessageIcon icon, ReportMessageButtons buttons)
{
    UINT type = buttons == ReportMessageButtons::YesNo ? MB_YESNO : MB_OK;
    switch (icon) {
    case ReportMessageIcon::Error: type |= MB_ICONERROR; break;
    case ReportMessageIcon::Exclamation: type |= MB_ICONEXCLAMATION; break;
    case ReportMessageIcon::Question: type |= MB_ICONQUESTION; break;
    case ReportMessageIcon::Information: type |= MB_ICONINFORMATION; break;
    case ReportMessageIcon::None: break;
    }
    const int r = AfxMessageBox(text, type);
    // Any result but Yes or No counts as OK, the only button of the MB_OK box.
    return r == IDYES ? kReportAnswerYes : r == IDNO ? kReportAnswerNo : kReportAnswerOk;
}

CFrameReportRunHost::CFrameReportRunHost(CWnd* frame, std::function<int&()> reportsFlag)
    : m_frame(frame), m_flag(std::move(reportsFlag))
{
}

QWidget* CFrameReportRunHost::MainWindow()
{
    return m_frame ? m_frame->GetWidget() : nullptr;
}

void CFrameReportRunHost::BeginReportGeneration()
{
    // m_flag returns a reference, so this raises the owner's counter and not a copy.
    if (m_flag)
        ++m_flag();
}

void CFrameReportRunHost::EndReportGeneration()
{
    // Stops at zero: an End without a Begin would otherwise leave -1, which IsGeneratingReports
    // takes for a running report.
    if (m_flag && m_flag() > 0)
        --m_flag();
}

bool CFrameReportRunHost::IsGeneratingReports() const
{
    return m_flag && m_flag() != 0;
}

// Takes over the dialog, so the caller must not use it afterwards. With a window the deletion
// waits for the posted message; without one it happens here.
void CFrameReportRunHost::PostDeleteProgressDialog(QObject* dialog)
{
    if (m_frame && m_frame->GetSafeHwnd())
        m_frame->PostMessage(kDeleteProgressDialog, reinterpret_cast<WPARAM>(dialog), 0);
    else
        delete dialog;
}

void CFrameReportRunHost::PostAutomaticRunEnded()
{
    if (m_frame && m_frame->GetSafeHwnd())
        m_frame->PostMessage(kAutomaticRunEnded, 16, 0);
}

int CFrameReportRunHost::ShowMessage(const QString& text, ReportMessageIcon icon, ReportMessageButtons buttons)
{
    return ShowReportMessageBox(text, icon, buttons);
}

bool CFrameReportRunHost::OpenReportOutput(int anaType, const QString& controlFile)
{
    // A handler's answer is final, even false; the windows are tried only when no handler is set.
    // anaType reaches the handler alone.
    if (openOutput)
        return openOutput(anaType, controlFile);
    return ReportOutputWindowsRegistered() && OpenReportOutputWindow(controlFile.toLocal8Bit());
}

bool CFrameReportRunHost::OpenStoredReportOutput(int kind, const QByteArray& packedNames)
{
    if (openStoredOutput)
        return openStoredOutput(kind, packedNames);
    return ReportOutputWindowsRegistered() && OpenReportOutputWindow(packedNames);
}

// Mirrors the two routes of OpenStoredReportOutput, so a change to one must be made in both.
bool CFrameReportRunHost::CanOpenStoredReportOutput() const
{
    return bool(openStoredOutput) || ReportOutputWindowsRegistered();
}

void CFrameReportRunHost::SetReportBarLog(const QString& build, const QString& logFolder, const QString& log)
{
    if (setReportBarLog)
        setReportBarLog(build, logFolder, log);
}
