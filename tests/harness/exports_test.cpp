// The programs' export table: the log-event record's copy assignment and
// nothing else, and the assignment itself.
#include "ltanalysis/logevent.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The global symbols a program defines in its dynamic symbol table, as nm
// lists them; lower-case letters other than the unique-global 'u' are
// local entries that no other module can bind to.
QStringList ExportedSymbols(const QString& program, QString* error)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), program});
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        *error = QString::fromLocal8Bit(nm.readAllStandardError());
        return {};
    }
    QStringList exported;
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() < 3)
            continue;
        const QChar kind = parts[1].at(0);
        if (kind.isLower() && kind != u'u')
            continue;
        // What a sanitizer build's runtime adds to every program.
        const QString& name = parts[2];
        if (name.startsWith(QLatin1String("__asan")) || name.startsWith(QLatin1String("__ubsan")) ||
            name.startsWith(QLatin1String("__lsan")) || name.startsWith(QLatin1String("__tsan")) ||
            name.startsWith(QLatin1String("__sanitizer")))
            continue;
        exported << name;
    }
    return exported;
}

class ProgramExports : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramExports, OnlyTheLogEventAssignment)
{
    QString error;
    const QStringList exported = ExportedSymbols(QStringLiteral(CW_BINARY_DIR) + QLatin1String(GetParam()), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(exported, QStringList{QStringLiteral("_ZN9CLogEventaSERKS_")}) << exported.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramExports,
                         ::testing::Values("/app/casewright", "/harness/casewright-harness"));

// No program carries a run path: every library it needs is a system one, and
// a build tree's run path padded with empty entries made the loader look
// for them in the current folder first.
TEST(ProgramRunPaths, NoneAtAll)
{
    for (const char* program : {"/app/casewright", "/app/libcasewright-program.so", "/app/casewright-adminui",
                                "/harness/casewright-harness"}) {
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(CW_BINARY_DIR) + QLatin1String(program)});
        ASSERT_TRUE(readelf.waitForFinished(60000));
        ASSERT_EQ(readelf.exitCode(), 0) << program;
        const QByteArray dynamic = readelf.readAllStandardOutput();
        EXPECT_TRUE(dynamic.contains("(NEEDED)")) << program;
        EXPECT_FALSE(dynamic.contains("(RUNPATH)") || dynamic.contains("(RPATH)")) << program;
    }
}

// The shipped program's library, which its executable loads: its entry only.
TEST(ProgramLibraryExports, OnlyTheEntry)
{
    QString error;
    const QStringList exported =
        ExportedSymbols(QStringLiteral(CW_BINARY_DIR "/app/libcasewright-program.so"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(exported, QStringList{QStringLiteral("CasewrightProgramMain")}) << exported.join(u' ').toStdString();
}

TEST(LogEvent, AssignmentCopiesTheThreeFieldsAndReturnsItself)
{
    struct Case {
        CLogEvent source;
    };
    const Case cases[] = {{{1, 2, 3}}, {{0, 0, 0}}, {{INT32_MIN, -1, INT32_MAX}}};
    for (const Case& c : cases) {
        CLogEvent target(7, 8, 9);
        CLogEvent& result = (target = c.source);
        EXPECT_EQ(&result, &target);
        EXPECT_EQ(target.m_nFirst, c.source.m_nFirst);
        EXPECT_EQ(target.m_nSecond, c.source.m_nSecond);
        EXPECT_EQ(target.m_nThird, c.source.m_nThird);
    }
    // Assigning a record to itself leaves it as it was.
    CLogEvent self(-5, 6, -7);
    CLogEvent& alias = self;
    self = alias;
    EXPECT_EQ(self.m_nFirst, -5);
    EXPECT_EQ(self.m_nSecond, 6);
    EXPECT_EQ(self.m_nThird, -7);
}

} // namespace
