// The virtual-user script format: what parses, what is refused with which
// line, and the compiled form read back.

#include "platform/vxlaunch/vuscript.h"

#include <gtest/gtest.h>

using namespace vuscript;

namespace {

// Turns each problem into "LINE E text" or "LINE W text", in the program's order, so a whole list
// compares at once. Passing both strings to one arg call keeps a percent sign in the problem's
// text from being taken as a place marker.
QStringList Problems(const Program& p)
{
    QStringList out;
    for (const Problem& problem : p.problems)
        out << QStringLiteral("%1 %2 %3").arg(problem.line).arg(problem.error ? "E" : "W", problem.text);
    return out;
}

} // namespace

TEST(VuScript, AScriptOfEveryCommandCompilesAndReadsBack)
{
    // Besides the commands, the text mixes a CRLF ending, a whole-line comment, a trailing
    // comment, a quoted name and a blank line. Ten lines give eight commands, because the first
    // and last hold none.
    const QByteArray text = "# checkout flow\r\n"
                            "think 1.25\n"
                            "transaction begin checkout   # the whole purchase\n"
                            "request GET_/cart duration 120 outcome pass\n"
                            "sync ${GATE}\n"
                            "request \"POST_/pay\" duration 340 outcome fail\n"
                            "verify total expect pass\n"
                            "call pricing quote duration 15\n"
                            "transaction end checkout\n"
                            "\n";
    // Both options are needed: without GATE the sync line is an undefined name, and without
    // pricing the call is refused.
    Options options;
    options.defines.insert(QStringLiteral("GATE"), QStringLiteral("pay_gate"));
    options.libraries << QStringLiteral("pricing");
    const Program p = Parse(text, QStringLiteral("checkout.s"), options);
    ASSERT_FALSE(p.HasErrors()) << Problems(p).join(QLatin1Char('\n')).toStdString();
    // A warning does not count as an error, so the program can still be compiled.
    EXPECT_EQ(Problems(p), QStringList{"5 W sync point 'pay_gate' inside transaction 'checkout' counts the wait in its time"});
    ASSERT_EQ(p.commands.size(), 8);
    EXPECT_EQ(p.commands[0].milliseconds, 1250);
    EXPECT_EQ(p.commands[3].name, QStringLiteral("pay_gate"));
    EXPECT_EQ(p.commands[3].line, 5);

    const QByteArray compiled = CompiledForm(p);
    // After the version and source lines, each command is written with its script line first,
    // which is how the line numbers survive the round trip below.
    EXPECT_TRUE(compiled.startsWith("VUX 1\nSOURCE checkout.s\n2 THINK 1250\n3 TBEGIN checkout\n"
                                    "4 REQ GET_/cart 120 pass\n5 SYNC pay_gate\n"));
    Program back;
    ASSERT_TRUE(ReadCompiledForm(compiled, back));
    ASSERT_EQ(back.commands.size(), p.commands.size());
    for (qsizetype i = 0; i < p.commands.size(); ++i) {
        EXPECT_EQ(back.commands[i].op, p.commands[i].op);
        EXPECT_EQ(back.commands[i].line, p.commands[i].line);
        EXPECT_EQ(back.commands[i].name, p.commands[i].name);
        EXPECT_EQ(back.commands[i].milliseconds, p.commands[i].milliseconds);
        EXPECT_EQ(back.commands[i].outcome, p.commands[i].outcome);
    }
    // The outline keeps transaction starts, sync points and verifies with their lines, and leaves
    // out thinks, requests, calls and transaction ends.
    EXPECT_EQ(Outline(p), QByteArray("transaction checkout 3\nsync pay_gate 5\nverify total 7\n"));

    // A damaged compiled form is refused whole.
    for (const QByteArray& bad : {QByteArray("VUX 2\n"), compiled.left(compiled.size() - 4),
                                  QByteArray(compiled).replace("THINK 1250", "THINK -5")}) {
        // A new Program for each damaged form: had the reader kept the commands it read before the
        // damage, the list would not be empty.
        Program none;
        EXPECT_FALSE(ReadCompiledForm(bad, none));
        EXPECT_TRUE(none.commands.isEmpty());
    }
}

TEST(VuScript, BadLinesAreReportedWithTheirLineNumbers)
{
    struct Case {
        QByteArray text;
        QStringList problems;
    };
    const Case cases[] = {
        {"think\n", {"1 E think takes one time in seconds"}},
        {"think 2.5.1\nthink 90000\n", {"1 E invalid think time '2.5.1'", "2 E invalid think time '90000'"}},
        {"\nfly away\n", {"2 E unknown command 'fly'"}},
        {"request a duration 10 outcome maybe\n", {"1 E invalid outcome 'maybe'"}},
        {"request a duration ten outcome pass\n", {"1 E invalid duration 'ten'"}},
        {"request \"a b\" duration 1 outcome pass\n", {"1 E invalid request name 'a b'"}},
        {"request a duration 1\n", {"1 E request takes: request NAME duration MS outcome pass|fail|error"}},
        {"think 1\ntransaction begin t\nthink 1\n", {"2 E transaction 't' is not ended"}},
        {"transaction end t\n", {"1 E transaction 't' ends but none is open"}},
        {"transaction begin a\ntransaction begin b\ntransaction end a\ntransaction end b\ntransaction end a\n",
         {"3 E transaction 'a' ends while 'b' is open"}},
        {"transaction begin a\ntransaction begin a\ntransaction end a\n",
         {"2 E transaction 'a' is already open (line 1)"}},
        {"transaction begin a\nsync s\ntransaction end a\n",
         {"2 W sync point 's' inside transaction 'a' counts the wait in its time"}},
        {"sync ${NOPE}\n", {"1 E 'NOPE' is not defined"}},
        {"verify v expect maybe\n", {"1 E verify takes: verify NAME expect pass|fail"}},
        {"call lib f duration 1\n", {"1 E library 'lib' is not among the compiler's libraries"}},
        {"request \"open duration 1\n", {"1 E unterminated quoted text"}},
        {"# only a comment\n", {"0 W the script has no commands"}},
        {"\xff\xfe", {"0 E the script is not UTF-8 text"}},
        {QByteArray("think 1\n") + QByteArray(5000, 'x') + "\nthink 2\n", {"2 E line longer than 4096 characters"}},
    };
    for (const Case& c : cases) {
        // Shortened because one case holds a line of 5000 characters.
        SCOPED_TRACE(c.text.left(60).toStdString());
        // No options are passed, so no name is defined and no library listed. Whole lists are
        // compared, so an extra follow-on problem fails the case too.
        EXPECT_EQ(Problems(Parse(c.text, QStringLiteral("t.s"))), c.problems);
    }
}
