#pragma once
// The texts of the launch window's list: how a progress line is cut into
// list lines, how a compiler message becomes a line, and which lines name a
// script and a line number that a double-click opens in the recorder.

#include <QString>
#include <QStringList>

#include <optional>

namespace launchlines
{

// The widest list line, in characters.
inline constexpr int kLineWidth = 80;

// The list lines of one progress line. Tabs become eight blanks; an empty
// text gives one empty line. Longer texts are cut into pieces of at most 80
// characters, each ending before the last blank or backslash of its 80 (that
// character starts the next piece; a piece without either, or whose only one
// is its first character, keeps all 80). A piece ends before its first
// carriage return or line feed, which is dropped. Empty pieces are left out.
QStringList WrapProgressLine(const QString& text);

// "source(line) Warning: text" (type 20) or "... Error: text" (any other
// type); message number 53 shows line 0; the text ends at its first
// carriage return.
QString CompilerMessageLine(const QString& source, int type, int number, int line, const QString& text);

struct ScriptLine {
    QString script;
    int line = 0;
};

// The script and line a list line names: "x.s(12)", "path: x.s:12" (the
// script follows the last colon and one more character) or "x.rec(7)".
// nullopt when the line has none of the markers, no number follows the
// marker, or the script is not a plain file name (empty, a path, "." or
// "..", or a control character): outside text never becomes a path.
std::optional<ScriptLine> ParseScriptLine(const QString& text);

} // namespace launchlines
