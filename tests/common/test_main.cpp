// Common main of every test program: a headless QApplication, a private
// runtime and configuration folder, then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>

// The window layer's message-box service looks for this hook: with it, any
// message box that a test did not script fails that test and is answered at
// once, instead of waiting for a click.
extern "C" void cw_test_failure_hook(const char* what)
{
    ADD_FAILURE() << what;
}

// Test programs may hash passwords with the weakest settings
// (CASEWRIGHT_PWHASH=min) to keep their runs short; the shipped programs
// lack this hook and refuse them.
extern "C" int cw_allow_weak_password_hash()
{
    return 1;
}

int main(int argc, char** argv)
{
    // gtest_discover_tests runs this at build time with no display: default
    // to the offscreen platform unless the caller chose one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    const QByteArray runtime = (home.path() + "/runtime").toLocal8Bit();
    const QByteArray config = (home.path() + "/config").toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QDir().mkpath(QString::fromLocal8Bit(config));
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    setenv("XDG_CONFIG_HOME", config.constData(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // Windows that a test destroyed without running the event loop again
    // left their widgets to be deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
