/*
 * Checks how requests from other tools are screened, answered and carried out. A code and a packed
 * block must first pass CInterToolRequest::FromChannel; the dispatcher then compares the project
 * with the one its handler has open and answers true or false. An open-log request is carried out
 * later from the event loop, so the tests look at the answer first and then pump events until
 * FakeFrame has recorded a call. The last test sends its requests from a second thread through a
 * registered component while this thread keeps its event loop turning.
 */
#include "app/intertooldispatcher.h"
#include "app/intertoolhandler.h"
#include "app/intertoolrequest.h"

#include "platform/vxsys/pelkcasewrightcomponent.h"
#include "platform/vxsys/pelkcomponent.h"
#include "platform/vxsys/pelkipcclient.h"
#include "platform/vxsys/pelkrequestblock.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Fields left out are packed as empty strings. Pack's result is dereferenced at once, so the
// values must be ones it can pack.
QByteArray Block(const QString& project, const QString& f2 = {}, const QString& f3 = {}, const QString& f4 = {})
{
    CPelkRequestBlock block;
    block.fields = {project, f2, f3, f4};
    return *block.Pack();
}

// Records what the dispatcher asks of it. Log openings and suite calls go into separate lists, so
// a test can show that a request of one kind did not set off the other.
struct FakeFrame : CInterToolHandler {
    // Receive accepts a request when its project matches this path exactly.
    QString GetProjectPath() const override { return "/data/Project.cwp"; }
    void OpenTestLogByName(const QString& build, const QString& folder, const QString& log) override
    {
        opened.push_back(build + "|" + folder + "|" + log);
    }
    void OpenSuiteByName(const QString& name) override { calls.push_back("open suite " + name); }
    void OpenSuiteByKey(const QString& key) override { calls.push_back("open suite key " + key); }
    void NewSuiteFromTestScript(const QString& name) override { calls.push_back("from script " + name); }
    void NewSuiteFromTestScriptKey(const QString& key) override { calls.push_back("from script key " + key); }
    void RunSuiteFromDialog(const QString& name) override { calls.push_back("run " + name); }
    void NewSuite() override { calls.push_back("new suite"); }
    // Counting in place of the inherited message keeps a modal box from stopping the tests.
    void ShowProjectMismatch() override { ++mismatches; }
    QStringList opened;
    QStringList calls;
    int mismatches = 0;
};

} // namespace

TEST(InterToolRequest, OnlyTheToolCodesWithAWellFormedBlockAreAccepted)
{
    const QByteArray good = Block("/p", "B", "F", "L");
    // The block must fit in length and in content: one cut to 1043 bytes fails, one with an extra
    // byte fails, and 1044 bytes of 'x' fail although the length alone would do.
    const struct {
        quint32 code;
        QByteArray block;
        bool accepted;
    } cases[] = {
        {200, good, true},
        {201, good, true},
        {202, good, true},
        {203, good, true},
        {204, good, true},
        {300, good, true},
        {199, good, false},
        {205, good, false},
        {301, good, false},
        // The deferred open-log codes are this program's own: from outside
        // they would skip the project check.
        {4300, good, false},
        {4396, good, false},
        {204, good.left(1043), false},
        {204, good + '\0', false},
        {204, QByteArray(), false},
        {204, QByteArray(1044, 'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " with " << c.block.size() << " bytes");
        const auto request = CInterToolRequest::FromChannel(c.code, c.block);
        EXPECT_EQ(request.has_value(), c.accepted);
    }
    const auto request = CInterToolRequest::FromChannel(300, good);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->project, "/p");
    EXPECT_EQ(request->name, "B");
    // The third field has two uses: for suite requests it is the key used when the name is empty,
    // for open-log requests it is the folder.
    EXPECT_EQ(request->key, "F");
    EXPECT_EQ(request->log, "L");
}

// The sender is answered before the log opens; the log opens from the event
// loop afterwards. 204 and 300 behave alike.
TEST(InterToolDispatcher, OpenLogIsAnsweredAtOnceAndCarriedOutAfterwards)
{
    for (quint32 code : {204u, 300u}) {
        SCOPED_TRACE(code);
        // Declared before the dispatcher and so destroyed after it, since the dispatcher works
        // through this pointer from the event loop.
        FakeFrame frame;
        CInterToolDispatcher dispatcher(&frame);
        EXPECT_TRUE(dispatcher.Receive(code, Block("/data/Project.cwp", "Build 1", "Folder", "Log")));
        // No events have been pumped yet, so an entry here would mean that the handler ran inside
        // Receive while the sender was waiting.
        EXPECT_TRUE(frame.opened.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.opened.isEmpty(); }, 5000));
        EXPECT_EQ(frame.opened, QStringList{"Build 1|Folder|Log"});
        EXPECT_EQ(frame.mismatches, 0);
    }
}

TEST(InterToolDispatcher, ARequestForAnotherProjectShowsTheMessageAndDoesNothing)
{
    // Three near misses: a lower-case p, a trailing space and an empty path. The comparison
    // neither ignores case nor trims, and an empty project is not a wildcard.
    for (const QString project : {"/data/project.cwp", "/data/Project.cwp ", ""}) {
        SCOPED_TRACE(project.toStdString());
        FakeFrame frame;
        CInterToolDispatcher dispatcher(&frame);
        EXPECT_FALSE(dispatcher.Receive(204, Block(project, "B", "F", "L")));
        EXPECT_FALSE(dispatcher.Receive(200, Block(project, "Suite")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.mismatches == 2; }, 5000));
        // One more turn of the loop gives a handler call queued by mistake the chance to run
        // before the lists are found empty.
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame.opened.isEmpty());
        EXPECT_TRUE(frame.calls.isEmpty());
    }
}

TEST(InterToolDispatcher, SuiteRequestsReachTheirHandlers)
{
    // The first row carries both a name and a key, and the name wins; the second shows that the
    // key counts when the name is empty.
    const struct {
        quint32 code;
        const char* name;
        const char* key;
        const char* expected;
    } cases[] = {
        {200, "Smoke", "K1", "open suite Smoke"},
        {200, "", "K1", "open suite key K1"}, // no name: the key in field 3
        {201, "Login", "K2", "from script Login"},
        {201, "", "K2", "from script key K2"},
        {202, "Smoke", "", "run Smoke"},
        {203, "", "", "new suite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        FakeFrame frame;
        CInterToolDispatcher dispatcher(&frame);
        EXPECT_TRUE(dispatcher.Receive(c.code, Block("/data/Project.cwp", c.name, c.key)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.calls.isEmpty(); }, 5000));
        EXPECT_EQ(frame.calls, QStringList{c.expected});
        EXPECT_TRUE(frame.opened.isEmpty());
    }
}

TEST(InterToolDispatcher, ProjectMismatchMessageIsString741)
{
    // Leaves ShowProjectMismatch as inherited, unlike FakeFrame, so that the real message box
    // appears.
    struct Frame : CInterToolHandler {
        QString GetProjectPath() const override { return "/p"; }
        void OpenTestLogByName(const QString&, const QString&, const QString&) override {}
    } frame;
    CInterToolDispatcher dispatcher(&frame);
    CScriptedMessageBoxes boxes;
    boxes.Expect("The requested project is not the same as the currently open project.  "
                 "Exit Casewright and open the project.");
    EXPECT_FALSE(dispatcher.Receive(202, Block("/q", "Suite")));
    // The refusal has been returned by now; the box is waited for through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.AllShown(); }, 5000));
}

// Through the real channel, as another tool sends it: an open-log request
// opens the log; a malformed block and an internal code change nothing.
TEST(InterToolDispatcher, RequestsThroughTheChannel)
{
    FakeFrame frame;
    CInterToolDispatcher dispatcher(&frame);
    // 77 is the component number that both ways of sending below must name to reach this
    // dispatcher.
    CPelkComponent component(77);
    ASSERT_TRUE(component.Register());
    dispatcher.Attach(component);

    // The sender needs a thread of its own: it blocks until it is answered, and qWaitFor keeps
    // this thread's events running meanwhile. -99 means no answer yet, as 0 is a refusal and 1 an
    // acceptance. The join comes before the return because the thread writes to a local of this
    // lambda.
    auto send = [](quint32 code, const QString& project) {
        std::atomic<int> result = -99;
        std::thread sender([&] {
            result = CPelkCasewrightComponent::SendRequest(code, project, "B", "F", "L", 77);
        });
        (void)QTest::qWaitFor([&] { return result != -99; }, 10000);
        sender.join();
        return result.load();
    };
    EXPECT_EQ(send(4300, "/data/Project.cwp"), 0);
    EXPECT_EQ(send(204, "/data/Project.cwp"), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.opened.isEmpty(); }, 5000));
    EXPECT_EQ(frame.opened, QStringList{"B|F|L"});

    // A short block straight through the channel's client.
    std::atomic<bool> done = false;
    // Not atomic, so it may be read only after the join; the flag done serves just to end the
    // wait.
    std::optional<quint32> answer;
    std::thread sender([&] {
        PelkIpcFrame raw;
        raw.kind = PelkIpcFrame::Request;
        raw.code = 204;
        // The block is packed properly and then cut to 1000 bytes, so its length is what makes it
        // malformed.
        raw.payload = Block("/data/Project.cwp", "B2", "F", "L").left(1000);
        answer = CPelkIpcClient::SendToComponent(77, raw);
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done.load(); }, 10000);
    sender.join();
    EXPECT_EQ(answer, 0u);
    QCoreApplication::processEvents();
    // Still the one log from the accepted request: B2 was not opened.
    EXPECT_EQ(frame.opened.size(), 1);
}
