/*
 * Builds the objects that connect the suite, report and inter-tool code to one server and one
 * frame, and hands them to process-wide setters. BindSubsystemServices drops the previous set,
 * fills a new BoundServices and keeps it in a function-local static; UnbindSubsystemServices
 * clears the setters and then destroys it. Requests from other tools pass from the dispatcher to
 * CFrameInterToolHandler, which forwards them to the log opener, the schedule opener or the New
 * Suite callbacks.
 */
#include "app/subsystemservices.h"

#include "app/intertooldispatcher.h"
#include "app/intertoolhandler.h"
#include "app/mainframe.h"
#include "app/scheduledocumentopener.h"
#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "platform/vxsys/pelkcomponent.h"
#include "ltanalysis/anareportoptions.h"
#include "ltanalysis/framereportrunhost.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportrundlg.h"
#include "ltanalysis/reportrunhost.h"
#include "suite/suiteenvironment.h"
#include "suite/vexsuitedatastore.h"
#include "suite/winsuiteservices.h"

#include <memory>

namespace {

// Requests of the other tools: the project check compares with the project
// this program logged in to; logs open through the same road as the frame.
class CFrameInterToolHandler : public CInterToolHandler
{
public:
    explicit CFrameInterToolHandler(vex::IVexServerPtr server) : m_server(std::move(server)) {}

    QString GetProjectPath() const override { return m_server ? m_server->ProjectPath() : QString(); }
    void OpenTestLogByName(const QString& build, const QString& logFolder, const QString& log) override
    {
        CTestLogOpener::OpenTestLogByName(build, logFolder, log);
    }
    // A suite the project does not have, or a failing server, is shown: the
    // request came from another tool, and nothing of it must reach the loop.
    void OpenSuiteByName(const QString& name) override
    {
        // The lookup is handed over as a callable so that it runs inside OpenSuite, after the null
        // test of m_server and within the try block.
        OpenSuite([&] { return vexsuitedatastore_detail::FirstByName(m_server, vex::type::Suite, name); });
    }
    void OpenSuiteByKey(const QString& key) override
    {
        OpenSuite([&] { return m_server->AssetByKey(QString::fromLatin1(vex::type::Suite), key); });
    }
    void NewSuite() override
    {
        if (const auto& handler = NewSuiteRequestHandlers().newSuite)
            handler();
    }
    void NewSuiteFromTestScript(const QString& scriptName) override
    {
        if (const auto& handler = NewSuiteRequestHandlers().fromTestScript)
            handler(scriptName);
    }
    void NewSuiteFromTestScriptKey(const QString& scriptKey) override
    {
        // The callback takes a script name, so the key is resolved to one first. When that lookup
        // fails, the error is shown and the callback does not run.
        const auto& handler = NewSuiteRequestHandlers().fromTestScript;
        if (!handler || !m_server)
            return;
        QString name;
        try {
            name = m_server->AssetByKey(QString::fromLatin1(vex::type::Script), scriptKey)->Name();
        } catch (const _com_error& e) {
            if (CZandorApp* app = AfxGetZandorApp())
                app->DisplayComError(e);
            return;
        }
        handler(name);
    }

private:
    template <class F> void OpenSuite(F&& find)
    {
        if (!m_server)
            return;
        try {
            // find() is evaluated before the opener is entered, so a lookup that throws leaves the
            // remembered suite name and the open windows as they were.
            OpenScheduleDocument(find(), TRUE, FALSE);
        } catch (const _com_error& e) {
            if (CZandorApp* app = AfxGetZandorApp())
                app->DisplayComError(e);
        }
    }

    vex::IVexServerPtr m_server;
};

// Owns what the setters point to. Members are destroyed in reverse order, so the dispatcher goes
// before the handler whose raw pointer it was given; keep that order when adding members.
struct BoundServices {
    CWinSuiteMessages suiteMessages;
    CWinSuiteProfile suiteProfile;
    std::unique_ptr<CVexSuiteDatastore> suiteDatastore;
    std::unique_ptr<CFrameReportRunHost> reportRunHost;
    std::unique_ptr<CFrameInterToolHandler> interToolHandler;
    std::unique_ptr<CInterToolDispatcher> interToolDispatcher;
};

std::unique_ptr<BoundServices>& Bound()
{
    // Null until the first bind and again after an unbind. Callers get a reference so that they
    // can replace or reset the pointer in place.
    static std::unique_ptr<BoundServices> bound;
    return bound;
}

} // namespace

void BindSubsystemServices(CMainFrame* frame, const vex::IVexServerPtr& server)
{
    // Without this, rebinding with a null frame or server would leave some setters pointing into
    // the old set after the move at the end has destroyed it.
    UnbindSubsystemServices();
    auto bound = std::make_unique<BoundServices>();

    CSuiteEnvironment::SetMessages(&bound->suiteMessages);
    CSuiteEnvironment::SetProfile(&bound->suiteProfile);
    if (server) {
        bound->suiteDatastore = std::make_unique<CVexSuiteDatastore>(server);
        CSuiteEnvironment::SetDatastore(bound->suiteDatastore.get());
        SetLoadTestRepository(std::make_shared<CLoadTestRepository>(server));
    }
    if (frame) {
        // Every load-test run counts itself in the frame's reports flag, so
        // the frame refuses to close while one is under way.
        bound->reportRunHost = std::make_unique<CFrameReportRunHost>(
            frame, [frame]() -> int& { return frame->m_nReportsFlag; });
        // The setter gets a raw pointer, and the callbacks set up in this block capture the raw
        // frame, so an unbind has to come before the frame is destroyed.
        SetReportRunHost(bound->reportRunHost.get());
        // An interactive run leaves its log on the report bar, which the run
        // and log dialogs start from.
        bound->reportRunHost->setReportBarLog = [frame](const QString& b, const QString& f, const QString& l) {
            if (!frame->GetWidget() || !frame->m_wndReportBar.GetWidget())
                return;
            frame->m_wndReportBar.SetLog(b, f, l);
            frame->m_wndReportBar.SaveLog();
        };
        SetShowReportBarAfterOpen([frame] {
            CReportBar& bar = frame->m_wndReportBar;
            if (frame->m_reportOptions.m_nAutoReportBarDisplay && bar.GetWidget() && !bar.IsShown())
                bar.HandleCommand(CReportBar::ID_VIEW_REPORT_BAR);
        });
        SetReportBarLogSource([frame] {
            CReportBar& bar = frame->m_wndReportBar;
            return ReportBarLogNames{bar.m_strBuild, bar.m_strLogFolder, bar.m_strLog,
                                     frame->GetWidget() != nullptr && bar.GetWidget() != nullptr};
        });
        frame->m_reportOptions.Load();
        frame->m_wndReportBar.LoadLog();
    }
    if (CZandorApp* app = AfxGetZandorApp()) {
        bound->interToolHandler = std::make_unique<CFrameInterToolHandler>(server);
        bound->interToolDispatcher = std::make_unique<CInterToolDispatcher>(bound->interToolHandler.get());
        bound->interToolDispatcher->Attach(app->GetComponent());
    }
    // Moving the unique_ptr does not move the object it owns, so the addresses handed out above
    // stay valid.
    Bound() = std::move(bound);
}

void UnbindSubsystemServices()
{
    auto& bound = Bound();
    if (!bound)
        return;
    // The component lets go of its request handler first, so no request can arrive while the rest
    // is taken apart.
    if (bound->interToolDispatcher)
        if (CZandorApp* app = AfxGetZandorApp())
            app->GetComponent().SetRequestHandler({});
    SetReportBarLogSource(nullptr);
    SetShowReportBarAfterOpen(nullptr);
    SetReportRunHost(nullptr);
    SetLoadTestRepository(nullptr);
    CSuiteEnvironment::SetDatastore(nullptr);
    CSuiteEnvironment::SetProfile(nullptr);
    CSuiteEnvironment::SetMessages(nullptr);
    // Comes last, because the setters cleared above held raw pointers to members of this object.
    bound.reset();
}
