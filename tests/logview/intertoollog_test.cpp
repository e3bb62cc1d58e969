// Another tool's request to open a test log, sent with casewright-send over
// the program's channel, as far as the opened window.
#include "logviewfixture.h"

#include "app/intertooldispatcher.h"
#include "app/intertoolhandler.h"
#include "platform/vxsys/pelkcomponent.h"
#include "platform/vxsys/pelkipcclient.h"
#include "platform/vxsys/pelkipcframe.h"
#include "platform/vxsys/pelkrequestblock.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QProcess>
#include <QtCore/qtestsupport_core.h>

#include <atomic>
#include <thread>

using namespace logtest;

namespace {

constexpr int kComponent = 83;

// The frame's side of the requests: the open project and the log opener.
struct LogRequests : CInterToolHandler {
    vex::IVexServerPtr server;
    QString GetProjectPath() const override { return server->ProjectPath(); }
    void OpenTestLogByName(const QString& build, const QString& folder, const QString& log) override
    {
        CTestLogOpener::OpenTestLogByName(build, folder, log);
    }
};

int Send(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(CW_BINARY_DIR "/platform/vxsys/casewright-send"),
            QStringList{"--component", QString::number(kComponent)} + args);
    // The request is answered by this thread's event loop: keep it running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
    return p.exitCode();
}

} // namespace

TEST_F(LogViewTest, CasewrightSendOpensTheLogAndAnotherProjectGetsMessage741)
{
    MakeLog("Build 1", "Default", "L", {{3, "Script"}});
    LogRequests handler;
    handler.server = server;
    CInterToolDispatcher dispatcher(&handler);
    CPelkComponent component(kComponent);
    ASSERT_TRUE(component.Register());
    dispatcher.Attach(component);

    EXPECT_EQ(Send({"204", projectPath, "Build 1", "Default", "L"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenDocuments() == 1; }, 5000));
    auto* doc = dynamic_cast<CLogDoc*>(tmpl->GetDocuments().front());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(FrameOf(doc)->GetWindowText(), "Test Log - L");

    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("The requested project is not the same as the currently open project.  Exit Casewright and "
                     "open the project.");
        EXPECT_EQ(Send({"300", projectPath.toUpper(), "Build 1", "Default", "L"}), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.AllShown(); }, 5000));
    }

    // A block cut short on the wire is refused and opens nothing.
    std::atomic<bool> done = false;
    std::optional<quint32> answer;
    std::thread sender([&] {
        CPelkRequestBlock block;
        block.fields = {projectPath, "Build 1", "Default", "L"};
        PelkIpcFrame raw;
        raw.kind = PelkIpcFrame::Request;
        raw.code = 204;
        raw.payload = block.Pack()->left(1000);
        answer = CPelkIpcClient::SendToComponent(kComponent, raw);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    sender.join();
    EXPECT_EQ(answer, 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenDocuments(), 1u);
    EXPECT_EQ(tmpl->GetDocuments().front(), doc) << "the open window was left alone";
    component.UnRegister();
}
