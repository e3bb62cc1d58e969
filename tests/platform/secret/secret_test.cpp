/*
 * Checks that secrets held in strings, in the environment and in argv are overwritten with zeros
 * where they lie, not merely released. The wiping tests keep a second way to the same memory, such
 * as a sharing copy, a raw pointer or the caller's array, and read the zeros through it
 * afterwards. The argument test and the guard test also read process-wide dump settings, which
 * must be off while a secret is held and restored after it.
 */
#include "platform/secret/secret.h"
#include "platform/win/winapp.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

TEST(Secret, WipeReachesEveryCopySharingTheBuffer)
{
    QString text = QString::fromUtf8("hunter2-secret");
    const QString copy = text; // Qt shares the buffer: clearing one alone would leave it in the heap
    secret::Wipe(text);
    EXPECT_TRUE(text.isEmpty());
    // The copy keeps its 14 characters and all of them read as zero, so the wipe wrote through the
    // shared buffer instead of detaching first.
    EXPECT_EQ(copy, QString(14, QChar(0)));

    QByteArray bytes = QByteArray("hunter2");
    const QByteArray bytesCopy = bytes;
    secret::Wipe(bytes);
    EXPECT_EQ(bytesCopy, QByteArray(7, '\0'));

    // Read-only static text is left alone, not written to.
    QString literal = QStringLiteral("not a secret");
    secret::Wipe(literal);
    EXPECT_TRUE(literal.isEmpty());
    EXPECT_EQ(QStringLiteral("not a secret").size(), 12);
}

TEST(Secret, TakeEnvironmentWipesTheTextInTheEnvironmentBlock)
{
    ::setenv("CW_SECRET_TEST", "s3cret", 1);
    // Fetched before the variable is taken, because afterwards getenv no longer leads to these
    // bytes.
    const char* entry = std::getenv("CW_SECRET_TEST");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(secret::TakeEnvironment("CW_SECRET_TEST"), std::optional<QString>(QStringLiteral("s3cret")));
    EXPECT_EQ(std::getenv("CW_SECRET_TEST"), nullptr);
    EXPECT_EQ(std::string(entry, 6), std::string(6, '\0'));
    EXPECT_EQ(secret::TakeEnvironment("CW_SECRET_TEST"), std::nullopt);
}

class SecretApp : public CWinApp {
public:
    BOOL IsSecretSwitch(const QString& name) const override { return name == QLatin1String("password"); }
};

TEST(Secret, TheSecretArgumentIsOverwrittenInArgvAndWipedAfterUse)
{
    // These are writable arrays rather than pointers to literals, since TakeArguments overwrites
    // the value in place.
    char program[] = "casewright", user[] = "/user", name[] = "admin", password[] = "/password", value[] = "s3cret",
         path[] = "/p/x.cwp";
    char* argv[] = {program, user, name, password, value, path, nullptr};
    SecretApp app;
    // The count of 6 includes the program name but not the closing null. The result drops the
    // program name, so the value at argv[4] becomes m_argv[3].
    app.m_argv = app.TakeArguments(6, argv);
    EXPECT_EQ(app.m_argv, QStringList({"/user", "admin", "/password", "s3cret", "/p/x.cwp"}));
    EXPECT_EQ(std::string(value, 6), std::string(6, '\0'));
    EXPECT_STREQ(name, "admin");
    EXPECT_STREQ(path, "/p/x.cwp");
    // Held without core dumps until the program has used it.
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    const QString held = app.m_argv[3];
    app.ReleaseSecretArguments();
    EXPECT_EQ(held, QString(6, QChar(0)));
    EXPECT_EQ(app.m_argv.value(4), QStringLiteral("/p/x.cwp"));
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
}

TEST(Secret, NoCoreDumpsWhileAnyGuardLivesThenTheOldSettings)
{
    rlimit before{};
    ::getrlimit(RLIMIT_CORE, &before);
    const int dumpableBefore = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    auto coreLimit = [] {
        rlimit now{};
        ::getrlimit(RLIMIT_CORE, &now);
        return now.rlim_cur;
    };
    {
        secret::NoCoreDumps outer;
        {
            // The guards nest: the end of the inner one must not restore anything while the outer
            // one lives.
            secret::NoCoreDumps inner;
            EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
            EXPECT_EQ(coreLimit(), rlim_t(0));
        }
        EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0) << "the outer guard still holds";
        EXPECT_EQ(coreLimit(), rlim_t(0));
    }
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), dumpableBefore);
    EXPECT_EQ(coreLimit(), before.rlim_cur);
}

} // namespace
