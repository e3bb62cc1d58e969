// The launch window's texts: how progress lines wrap, how compiler messages
// read, and which lines a double-click opens in the recorder.
#include "launch/launchlines.h"

#include <gtest/gtest.h>

using namespace launchlines;

namespace
{
QString Repeat(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

// Keeps the order of the pieces, so a comparison checks where each cut falls and not only how many
// there are.
std::vector<int> Lengths(const QStringList& pieces)
{
    std::vector<int> lengths;
    for (const QString& p : pieces)
        lengths.push_back(int(p.size()));
    return lengths;
}
} // namespace

TEST(LaunchLines, ProgressLinesWrapAtBlanksAndBackslashesWithinEightyCharacters)
{
    struct Case {
        const char* what;
        QString text;
        QStringList pieces;
    };
    const QString a80 = Repeat('a', 80);
    // A cut character is kept and opens the next piece. With 70 letters, a blank and 20 more, the
    // cut falls at index 70 and leaves pieces of 70 and 21. In the backslash case the blank is at
    // index 30 and the backslash at 61, so the first piece has 61 characters. Cutting at a blank
    // at index 0 would give an empty piece, so that line is cut at 80 instead.
    const Case cases[] = {
        {"empty text: one empty line", QString(), {QString()}},
        {"short line as it is", QStringLiteral("Checking Suite..."), {QStringLiteral("Checking Suite...")}},
        {"exactly 80", a80, {a80}},
        {"a tab becomes eight blanks", QStringLiteral("\tx"), {QStringLiteral("        x")}},
        {"the last blank starts the next piece", Repeat('a', 70) + QStringLiteral(" ") + Repeat('b', 20),
         {Repeat('a', 70), QStringLiteral(" ") + Repeat('b', 20)}},
        {"a later backslash wins over a blank", Repeat('a', 30) + QStringLiteral(" ") + Repeat('b', 30) +
                                                    QStringLiteral("\\") + Repeat('c', 30),
         {Repeat('a', 30) + QStringLiteral(" ") + Repeat('b', 30), QStringLiteral("\\") + Repeat('c', 30)}},
        {"a blank as the first character keeps all 80", QStringLiteral(" ") + Repeat('a', 99),
         {QStringLiteral(" ") + Repeat('a', 79), Repeat('a', 20)}},
        {"a line feed ends a piece and is dropped", QStringLiteral("one\ntwo"),
         {QStringLiteral("one"), QStringLiteral("two")}},
        {"a carriage return at the start leaves no empty piece", QStringLiteral("\rtext"), {QStringLiteral("text")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrapProgressLine(c.text), c.pieces);
    }
    // 200 characters without a blank: 80, 80 and 40.
    EXPECT_EQ(Lengths(WrapProgressLine(Repeat('x', 200))), (std::vector<int>{80, 80, 40}));
    // Nothing is lost: the pieces of a long path put together give it back.
    QString path;
    // Ten names of 8 characters and twenty of 9 make 260, so at least four pieces are needed.
    for (int i = 0; i < 30; ++i)
        path += QStringLiteral("\\folder%1").arg(i);
    const QStringList pieces = WrapProgressLine(path);
    EXPECT_EQ(pieces.join(QString()), path);
    for (const QString& p : pieces)
        EXPECT_LE(p.size(), 80);
}

TEST(LaunchLines, CompilerMessagesNameTheSourceLineAndKind)
{
    // The second argument picks the word: 20 gives Warning, 30 gives Error.
    EXPECT_EQ(CompilerMessageLine(QStringLiteral("Login"), 20, 7, 12, QStringLiteral("unused variable")),
              QStringLiteral("Login(12) Warning: unused variable"));
    // Only the text before the first line break is kept, so one message stays one line in the
    // window.
    EXPECT_EQ(CompilerMessageLine(QStringLiteral("Login"), 30, 7, 12, QStringLiteral("syntax\r\nmore")),
              QStringLiteral("Login(12) Error: syntax"));
    // The line passed is 12 but 0 is shown. The second and third arguments both differ from the
    // calls above, so this case alone doesn't tell which of them drops the line.
    EXPECT_EQ(CompilerMessageLine(QStringLiteral("Login"), 99, 53, 12, QStringLiteral("no line")),
              QStringLiteral("Login(0) Error: no line"));
}

TEST(LaunchLines, ScriptLinesNameAPlainScriptAndALine)
{
    // In rows that open nothing, script and line are fillers and are not compared.
    struct Case {
        const char* text;
        bool opens;
        const char* script;
        int line;
    };
    // The number may stand in brackets or after a colon, and the name comes back without its
    // extension. In the second row the path before the blank is passed over and only "login" is
    // taken, whereas a separator inside the name itself refuses the line.
    const Case cases[] = {
        {"x.s(12) Error: syntax", true, "x", 12},
        {"C:\\work\\project: login.s:40 warning", true, "login", 40},
        {"shop.rec(7)", true, "shop", 7},
        {"no marker here", false, "", 0},
        {"x.s() without a number", false, "", 0},
        // Outside text never becomes a path.
        {"../etc/passwd.s(1)", false, "", 0},
        {"a\\b.rec(3)", false, "", 0},
        {".s(5)", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto found = ParseScriptLine(QString::fromUtf8(c.text));
        // Has to be an ASSERT: it ends the test on a mismatch, so found is known to hold a value
        // wherever it is dereferenced below.
        ASSERT_EQ(found.has_value(), c.opens);
        if (c.opens) {
            EXPECT_EQ(found->script, QString::fromUtf8(c.script));
            EXPECT_EQ(found->line, c.line);
        }
    }
}
