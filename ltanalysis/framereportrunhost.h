#pragma once
// The run host of the application's main frame: the reports flag is the
// frame's counter, a finished progress dialog reaches the frame as message
// 0x465 (the frame deletes it), an automatic run's end as 0x41F with 16, and
// boxes go through the program's message-box service. What opens outputs
// and feeds the report bar is handed in, since no output template is
// registered in this edition.
#include "ltanalysis/reportrunhost.h"

#include <functional>

class CWnd;

class CFrameReportRunHost : public IReportRunHost {
public:
    static constexpr unsigned kDeleteProgressDialog = 0x465;
    static constexpr unsigned kAutomaticRunEnded = 0x41F;

    // reportsFlag: the frame's reports-being-generated counter.
    CFrameReportRunHost(CWnd* frame, std::function<int&()> reportsFlag);

    std::function<bool(int anaType, const QString& controlFile)> openOutput;
    std::function<bool(int kind, const QByteArray& packedNames)> openStoredOutput;
    std::function<void(const QString&, const QString&, const QString&)> setReportBarLog;

    QWidget* MainWindow() override;
    void BeginReportGeneration() override;
    void EndReportGeneration() override;
    bool IsGeneratingReports() const override;
    void PostDeleteProgressDialog(QObject* dialog) override;
    void PostAutomaticRunEnded() override;
    int ShowMessage(const QString& text, ReportMessageIcon icon, ReportMessageButtons buttons) override;
    bool OpenReportOutput(int anaType, const QString& controlFile) override;
    bool OpenStoredReportOutput(int kind, const QByteArray& packedNames) override;
    // Without handlers of their own, outputs open in the report output
    // windows when the program registers them.
    bool CanOpenStoredReportOutput() const override;
    void SetReportBarLog(const QString& build, const QString& logFolder, const QString& log) override;

private:
    CWnd* m_frame;
    std::function<int&()> m_flag;
};

// The message-box service's answer for a report message (shared with the plain host).
int ShowReportMessageBox(const QString& text, ReportMessageIcon icon, ReportMessageButtons buttons);
