/*
 * Formats text for progress display and reads script positions back out of message lines. Wrapping
 * and message building stand alone; the parser combines a bounded number reader with a file name
 * check and gives a result only when both succeed.
 */
#include "launch/launchlines.h"

namespace launchlines
{

QStringList WrapProgressLine(const QString& input)
{
    QString text = input;
    text.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' ')));
    // Empty input still gives one empty line, whereas input of line breaks alone gives an empty
    // list.
    if (text.isEmpty())
        return {QString()};
    QStringList pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype rest = text.size() - start;
        qsizetype length = rest;
        if (rest > kLineWidth) {
            length = kLineWidth;
            const QStringView chunk = QStringView(text).mid(start, kLineWidth);
            const qsizetype cut = std::max(chunk.lastIndexOf(QLatin1Char(' ')), chunk.lastIndexOf(QLatin1Char('\\')));
            // A cut at 0 would make an empty piece and never advance, so the full width is taken
            // instead. The space or backslash at the cut starts the next piece.
            if (cut > 0)
                length = cut;
        }
        qsizetype next = start + length;
        const QStringView piece = QStringView(text).mid(start, length);
        qsizetype lineEnd = -1;
        for (qsizetype i = 0; i < piece.size(); ++i)
            if (piece[i] == QLatin1Char('\r') || piece[i] == QLatin1Char('\n')) {
                lineEnd = i;
                break;
            }
        if (lineEnd >= 0) {
            length = lineEnd;
            // Skips one break character. For CR LF the LF then yields an empty piece, which is
            // dropped, as blank lines are.
            next = start + lineEnd + 1;
        }
        if (length > 0)
            pieces << text.mid(start, length);
        start = next;
    }
    return pieces;
}

QString CompilerMessageLine(const QString& source, int type, int number, int line, const QString& text)
{
    if (number == 53)
        line = 0;
    QString message = text;
    if (const qsizetype cr = message.indexOf(QLatin1Char('\r')); cr >= 0)
        message.truncate(cr);
    // Label and message go into one arg call, so a "%1" inside the message is not replaced.
    return QStringLiteral("%1(%2) %3: %4")
        .arg(source)
        .arg(line)
        .arg(type == 20 ? QStringLiteral("Warning") : QStringLiteral("Error"), message);
}

namespace
{

// Nine digits at most keep the value within int (999999999); further digits are ignored, so
// "1234567890" gives 123456789. The check below 128 refuses non-ASCII digits, which isDigit
// accepts.
std::optional<int> LeadingNumber(QStringView text)
{
    qsizetype digits = 0;
    while (digits < text.size() && digits < 9 && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    if (digits == 0)
        return std::nullopt;
    return text.left(digits).toInt();
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > 259)
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

std::optional<ScriptLine> ParseScriptLine(const QString& text)
{
    ScriptLine found;
    std::optional<int> number;
    qsizetype at = text.indexOf(QLatin1String(".s("));
    if (at < 0)
        at = text.indexOf(QLatin1String(".s:"));
    if (at >= 0) {
        number = LeadingNumber(QStringView(text).mid(at + 3));
        found.script = text.left(at);
        if (const qsizetype colon = found.script.lastIndexOf(QLatin1Char(':')); colon >= 0)
            found.script = found.script.mid(colon + 2);
    } else if ((at = text.indexOf(QLatin1String(".rec("))) >= 0) {
        number = LeadingNumber(QStringView(text).mid(at + 5));
        found.script = text.left(at);
    } else {
        return std::nullopt;
    }
    if (!number || !IsPlainFileName(found.script))
        return std::nullopt;
    found.line = *number;
    return found;
}

} // namespace launchlines
