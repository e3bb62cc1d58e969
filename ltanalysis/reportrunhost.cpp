#include "ltanalysis/reportrunhost.h"

#include "platform/analyzer/usermessage.h"
#include "ltanalysis/framereportrunhost.h"
#include "platform/win/wnd.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Stands in until the application installs its host: no output documents
// are registered in this edition, and no report bar exists.
class CPlainReportRunHost : public IReportRunHost {
public:
    QWidget* MainWindow() override { return CWnd::GetActiveWindowWidget(); }
    // A count, not a flag, so runs may overlap: after two begins and one end it is 1 and reports
    // still count as being generated.
    void BeginReportGeneration() override { ++m_runs; }
    void EndReportGeneration() override
    {
        if (m_runs > 0)
            --m_runs;
    }
    bool IsGeneratingReports() const override { return m_runs > 0; }
    void PostDeleteProgressDialog(QObject* dialog) override
    {
        // The guarded pointer turns null if the dialog dies before the timer fires, for instance
        // with its parent; the delete then does nothing.
        QPointer<QObject> p(dialog);
        QTimer::singleShot(0, [p] { delete p.data(); });
    }
    void PostAutomaticRunEnded() override {}
    int ShowMessage(const QString& text, ReportMessageIcon icon, ReportMessageButtons buttons) override
    {
        // The program's one message-box service, which tests script.
        return ShowReportMessageBox(text, icon, buttons);
    }
    bool OpenReportOutput(int, const QString&) override { return false; }
    void SetReportBarLog(const QString&, const QString&, const QString&) override {}

private:
    int m_runs = 0;
};

CPlainReportRunHost g_plain;
IReportRunHost* g_host = nullptr;

// The analysis layer's own messages (definition file errors) go to the host.
void RouteAnalysisMessages()
{
    SetUserMessageHandler([](const std::string& text, const std::string&, UserMessageIcon icon) {
        // The host is looked up for each message, so one installed later receives the messages
        // that follow.
        ReportRunHost()->ShowMessage(QString::fromStdString(text),
                                     icon == UserMessageIcon::Error         ? ReportMessageIcon::Error
                                     : icon == UserMessageIcon::Exclamation ? ReportMessageIcon::Exclamation
                                     : icon == UserMessageIcon::Information ? ReportMessageIcon::Information
                                                                            : ReportMessageIcon::None);
    });
}

} // namespace

IReportRunHost* ReportRunHost()
{
    // A static initializer runs once, so the handler is set on the first call only.
    static const bool routed = (RouteAnalysisMessages(), true);
    (void)routed;
    return g_host ? g_host : &g_plain;
}

IReportRunHost* SetReportRunHost(IReportRunHost* host)
{
    IReportRunHost* old = ReportRunHost();
    g_host = host;
    return old;
}
