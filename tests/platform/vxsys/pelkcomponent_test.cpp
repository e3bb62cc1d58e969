#include "platform/vxsys/pelkcomponent.h"

#include "platform/vxsys/pelkcasewrightcomponent.h"
#include "platform/vxsys/pelkipcclient.h"
#include "platform/vxsys/pelkrequestblock.h"
#include "platform/vxsys/pelksys.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs a program while this thread keeps serving its channels, and answers
// its exit code (-1 when it did not end in time).
int RunServing(const QString& program, const QStringList& args)
{
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return -1;
    if (!finished.wait(20000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

TEST(PelkComponent, SecondInstanceFindsTheFirstAndRaisesItsWindow)
{
    CPelkComponent first(CPelkComponent::Casewright);
    ASSERT_FALSE(first.BringWindowToTop(false)) << "no instance runs yet";
    ASSERT_TRUE(first.Register(1, 1));
    int raised = 0;
    first.SetWindow([&] { ++raised; });

    EXPECT_EQ(RunServing(CW_VXSYS_HELPER, {"10"}), 0);
    EXPECT_EQ(raised, 1);

    // Once the first instance has gone, a new start runs on its own.
    PelkSys_UnRegisterComponent(CPelkComponent::Casewright);
    EXPECT_FALSE(first.IsRegistered());
    EXPECT_EQ(RunServing(CW_VXSYS_HELPER, {"10"}), 1);
    EXPECT_EQ(raised, 1);
}

TEST(PelkComponent, RegistrationIsRefusedWhileAnotherInstanceHoldsIt)
{
    CPelkComponent first(41);
    CPelkComponent second(41);
    ASSERT_TRUE(first.Register());
    EXPECT_FALSE(second.Register());
    EXPECT_TRUE(FindPelkWindow(41));
    first.UnRegister();
    EXPECT_FALSE(FindPelkWindow(41));
    EXPECT_TRUE(second.Register());
}

// An instance that crashed leaves its socket file behind; it must not keep
// every later start from registering.
// The info request is answered with the component's id, whatever its code.
TEST(PelkComponent, InfoRequestIsAnsweredWithTheComponentId)
{
    CPelkComponent component(CPelkComponent::Casewright);
    ASSERT_TRUE(component.Register());
    std::optional<quint32> answer;
    std::atomic<bool> done = false;
    std::thread client([&] {
        PelkIpcFrame frame;
        frame.kind = PelkIpcFrame::Info;
        frame.code = 12345;
        answer = CPelkIpcClient::SendToComponent(CPelkComponent::Casewright, frame, 10000);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    client.join();
    EXPECT_EQ(answer, 10u);
}

TEST(PelkComponent, StaleSocketOfAnEndedInstanceIsReplaced)
{
    const QString path = PelkComponentSocketPath(42);
    ASSERT_FALSE(path.isEmpty());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));

    CPelkComponent component(42);
    EXPECT_TRUE(component.Register());
    EXPECT_TRUE(FindPelkWindow(42));
}

// The program asking itself (a log it created is to be opened): handled on
// the spot, since a blocking send to its own thread could not be answered.
TEST(PelkComponent, RequestToAComponentOfThisProcessIsHandledDirectly)
{
    CPelkComponent component(48);
    ASSERT_TRUE(component.Register());
    QString gotLog;
    component.SetRequestHandler([&](quint32, const QByteArray& block) {
        gotLog = CPelkRequestBlock::Unpack(block)->fields[3];
        return true;
    });
    EXPECT_EQ(CPelkCasewrightComponent::SendRequest(204, "/p", "B", "F", "L", 48), 1);
    EXPECT_EQ(gotLog, "L");
}

// An instance that is killed leaves its lock and socket behind: while it
// lived no one else could register; once it is gone the next start can.
TEST(PelkComponent, RegistrationOfAKilledInstanceIsTakenOver)
{
    QProcess holder;
    QSignalSpy output(&holder, &QProcess::readyReadStandardOutput);
    holder.start(CW_VXSYS_HELPER, {"46", "hold"});
    ASSERT_TRUE(holder.waitForStarted(10000));
    ASSERT_TRUE(output.wait(20000));
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "ready");

    CPelkComponent second(46);
    EXPECT_FALSE(second.Register()) << "the holder runs";
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(QFile::exists(PelkComponentSocketPath(46)));
    EXPECT_TRUE(second.Register());
}

TEST(PelkComponent, RuntimeFolderFallsBackWhenTheUsersOneIsUnusable)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/nonexistent/runtime");
    const QString dir = PelkRuntimeDir();
    qputenv("XDG_RUNTIME_DIR", saved);
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_FALSE(dir.startsWith("/nonexistent"));
    EXPECT_EQ(QFile::permissions(dir) & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
              0);
}

TEST(PelkComponent, SocketFolderAndFileAreOwnerOnly)
{
    CPelkComponent component(43);
    ASSERT_TRUE(component.Register());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(PelkRuntimeDir()) & others, 0);
    EXPECT_EQ(QFile::permissions(PelkComponentSocketPath(43)) & others, 0);
}

TEST(PelkComponent, AvailabilityComesFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("vxsys.ini");
    qputenv("CASEWRIGHT_VXSYS_INI", QFile::encodeName(ini));
    EXPECT_TRUE(CPelkComponent::IsAvailable(CPelkComponent::Casewright));
    EXPECT_FALSE(CPelkComponent::IsAvailable(CPelkComponent::AdminTool));

    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Components]\n7=true\n10=false\n");
    file.close();
    EXPECT_TRUE(CPelkComponent::IsAvailable(CPelkComponent::AdminTool));
    EXPECT_FALSE(CPelkComponent::IsAvailable(CPelkComponent::Casewright));
    qunsetenv("CASEWRIGHT_VXSYS_INI");
}

// casewright-send end to end: its fields reach the registered instance's
// request handler as one block, and its exit status follows the answer.
TEST(PelkComponent, CasewrightSendDeliversARequestBlock)
{
    CPelkComponent component(44);
    ASSERT_TRUE(component.Register());
    quint32 gotCode = 0;
    std::optional<CPelkRequestBlock> got;
    component.SetRequestHandler([&](quint32 code, const QByteArray& block) {
        gotCode = code;
        got = CPelkRequestBlock::Unpack(block);
        return code == 204;
    });

    const QStringList args{"--component", "44", "204", "/p/Project One.cwp", "Build 1", "Folder", "Log ü"};
    EXPECT_EQ(RunServing(CW_SEND_PROGRAM, args), 0);
    EXPECT_EQ(gotCode, 204u);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->fields[0], "/p/Project One.cwp");
    EXPECT_EQ(got->fields[1], "Build 1");
    EXPECT_EQ(got->fields[2], "Folder");
    EXPECT_EQ(got->fields[3], "Log ü");

    EXPECT_EQ(RunServing(CW_SEND_PROGRAM, {"--component", "44", "4300", "/p"}), 1) << "refused by the handler";
    EXPECT_EQ(RunServing(CW_SEND_PROGRAM, {"--component", "45", "204", "/p"}), 2) << "nobody listens";
    EXPECT_EQ(RunServing(CW_SEND_PROGRAM, {"--component", "44", "204", QString(261, 'x')}), 64);
    EXPECT_EQ(RunServing(CW_SEND_PROGRAM, {"open"}), 64);
}

// The administration tool is our own program: it is installed when it lies
// in the executables folder, and that is what starts it; the settings still
// decide over both.
TEST(PelkComponent, AdminToolIsAvailableWhenItsProgramIsInstalled)
{
    QTemporaryDir home, settings;
    const QString ini = settings.filePath("vxsys.ini");
    qputenv("CASEWRIGHT_VXSYS_INI", QFile::encodeName(ini));
    qputenv("VELT_VXHOME", QFile::encodeName(home.path()));
    EXPECT_FALSE(CPelkComponent::IsAvailable(CPelkComponent::AdminTool));
    EXPECT_TRUE(CPelkComponent::ProgramOf(CPelkComponent::AdminTool).isEmpty());

    const QString program = home.filePath("casewright-adminui");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    EXPECT_FALSE(CPelkComponent::IsAvailable(CPelkComponent::AdminTool)) << "not executable";
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(CPelkComponent::IsAvailable(CPelkComponent::AdminTool));
    EXPECT_EQ(CPelkComponent::ProgramOf(CPelkComponent::AdminTool), QFileInfo(program).absoluteFilePath());
    EXPECT_FALSE(CPelkComponent::IsAvailable(CPelkComponent::GuiRecorder));

    QFile settingsFile(ini);
    ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.write("[Components]\n7=false\n[Programs]\n7=/opt/other/admin\n");
    settingsFile.close();
    EXPECT_FALSE(CPelkComponent::IsAvailable(CPelkComponent::AdminTool));
    EXPECT_EQ(CPelkComponent::ProgramOf(CPelkComponent::AdminTool), "/opt/other/admin");
    qunsetenv("VELT_VXHOME");
    qunsetenv("CASEWRIGHT_VXSYS_INI");
}
