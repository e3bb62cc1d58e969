/*
 * Turns the text of a virtual-user script into a list of commands, and carries that list to and
 * from a line-based text form. Parse decodes the text and feeds it line by line to Parser, which
 * splits words, fills in defines and lets the keyword choose a handler that adds a command or a
 * problem to the Program. Open transactions are remembered between lines, so lines must come in
 * order and Finish last. A bad line does not end the parse: a Program may hold both commands and
 * errors, and HasErrors tells whether it is fit for CompiledForm and Outline. ReadCompiledForm is
 * the inverse of CompiledForm.
 */
#include "platform/vxlaunch/vuscript.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <cmath>
#include <optional>

namespace vuscript {

namespace {

// The pattern allows no blank and no line break, which is what lets CompiledForm write names
// unescaped between single blanks. Widening it would break the split in ReadCompiledForm.
const QRegularExpression& NamePattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.:/\\-\\[\\]]+$"));
    return re;
}

// Splits a line into words: blanks separate, "..." quotes a word (with \" and
// \\ inside), # outside quotes starts a comment. False with *why on a bad line.
bool SplitWords(const QString& line, QStringList& words, QString* why)
{
    words.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        const QChar c = line[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('#'))
            break;
        QString word;
        if (c == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = line[i];
                // A backslash escapes only a quote or another backslash; before anything else it
                // is an ordinary character. Quoted a\"b gives a"b, while quoted a\b stays a\b.
                if (d == QLatin1Char('\\') && i + 1 < n &&
                    (line[i + 1] == QLatin1Char('"') || line[i + 1] == QLatin1Char('\\'))) {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (d == QLatin1Char('"')) {
                    closed = true;
                    ++i;
                    break;
                }
                word += d;
                ++i;
            }
            if (!closed) {
                *why = QStringLiteral("unterminated quoted text");
                return false;
            }
            // Refused so that no word leaves this function empty. An empty word can then arise
            // only from a define with an empty value.
            if (word.isEmpty()) {
                *why = QStringLiteral("empty quoted text");
                return false;
            }
        } else {
            // A bare word also ends at "#", so a#b gives the word a and the rest is a comment. A
            // quote in the middle of a bare word is an ordinary character.
            while (i < n && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t') &&
                   line[i] != QLatin1Char('#'))
                word += line[i++];
        }
        // No blank is needed after a closing quote: "a"b gives the two words a and b.
        words << word;
    }
    return true;
}

// Replaces ${NAME} by its define; false with *why for an unknown name.
bool Substitute(QString& word, const Options& options, QString* why)
{
    static const QRegularExpression ref(QStringLiteral("\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    // Most of the work is skipped for a word without a reference, which is left as it is.
    if (!word.contains(QLatin1String("${")))
        return true;
    QString out;
    qsizetype pos = 0;
    auto it = ref.globalMatch(word);
    while (it.hasNext()) {
        const auto m = it.next();
        out += word.mid(pos, m.capturedStart() - pos);
        const QString name = m.captured(1);
        const auto found = options.defines.constFind(name);
        if (found == options.defines.constEnd()) {
            *why = QStringLiteral("'%1' is not defined").arg(name);
            return false;
        }
        // The value is appended as it stands and not searched again, so a define cannot refer to
        // another define.
        out += *found;
        pos = m.capturedEnd();
    }
    out += word.mid(pos);
    // Catches what the pattern did not match, such as ${1x} or an unclosed ${A, and also a "${"
    // brought in by a define's value.
    if (out.contains(QLatin1String("${"))) {
        *why = QStringLiteral("malformed reference in '%1'").arg(word);
        return false;
    }
    // Assigned only now, so a failure leaves the word unchanged and the message above can quote it
    // as written.
    word = out;
    return true;
}

// Seconds as a decimal ("2", "0.25") to milliseconds, or nullopt.
std::optional<qint64> Seconds(const QString& text)
{
    // At most six digits before the point and three after it, so the sum below stays far inside 64
    // bits. A sign, an exponent or a bare ".5" is refused.
    static const QRegularExpression re(QStringLiteral("^\\d{1,6}(\\.\\d{1,3})?$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const qint64 whole = text.left(dot < 0 ? text.size() : dot).toLongLong();
    qint64 frac = 0;
    if (dot >= 0) {
        QString f = text.mid(dot + 1);
        // Padding to three digits turns the fraction into whole milliseconds without floating
        // point, so nothing is rounded: "2.5" has the fraction "5", which becomes "500", and the
        // result is 2000 + 500 = 2500.
        while (f.size() < 3)
            f += QLatin1Char('0');
        frac = f.toLongLong();
    }
    const qint64 ms = whole * 1000 + frac;
    if (ms > kMaxMilliseconds)
        return std::nullopt;
    return ms;
}

std::optional<qint64> Milliseconds(const QString& text)
{
    // Nine digits always fit in 64 bits, so the conversion cannot fail and only the upper limit is
    // left to test.
    static const QRegularExpression re(QStringLiteral("^\\d{1,9}$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const qint64 ms = text.toLongLong();
    if (ms > kMaxMilliseconds)
        return std::nullopt;
    return ms;
}

// Checks one line at a time against the transactions still open. A handler either adds one command
// or records one error, never both; a warning may come along with a command. The Program and the
// Options are held by reference and must outlive the parser.
class Parser
{
  public:
    Parser(Program& program, const Options& options) : m_program(program), m_options(options) {}

    void Line(int number, const QString& text)
    {
        // Set before anything can fail, because Error, Warning and Add all stamp this number on
        // what they record.
        m_line = number;
        QStringList words;
        QString why;
        if (!SplitWords(text, words, &why))
            return Error(why);
        if (words.isEmpty())
            return;
        // Defines are filled in after the split, so a value with blanks, quotes or "#" stays
        // inside its one word. The keyword itself may come from a define too.
        for (QString& w : words)
            if (!Substitute(w, m_options, &why))
                return Error(why);
        const QString keyword = words.takeFirst();
        if (keyword == QLatin1String("think"))
            return Think(words);
        if (keyword == QLatin1String("request"))
            return Request(words);
        if (keyword == QLatin1String("transaction"))
            return Transaction(words);
        if (keyword == QLatin1String("sync"))
            return Named(Op::Sync, QStringLiteral("sync"), words);
        if (keyword == QLatin1String("verify"))
            return Verify(words);
        if (keyword == QLatin1String("call"))
            return Call(words);
        Error(QStringLiteral("unknown command '%1'").arg(keyword));
    }

    // To be called once after the last line, as only then is it known which transactions were
    // never ended. Each one is reported at the line of its begin.
    void Finish()
    {
        for (const Open& open : m_open)
            m_program.problems << Problem{open.line, true,
                                          QStringLiteral("transaction '%1' is not ended").arg(open.name)};
        if (m_program.commands.isEmpty() && !m_program.HasErrors())
            m_program.problems << Problem{0, false, QStringLiteral("the script has no commands")};
    }

  private:
    // A transaction that has begun and not ended, with the line of its begin for later messages.
    struct Open {
        QString name;
        int line;
    };

    // Records the problem and does not throw. It returns void so that a handler can write "return
    // Error(...)" and leave at once.
    void Error(const QString& text) { m_program.problems << Problem{m_line, true, text}; }
    void Warning(const QString& text) { m_program.problems << Problem{m_line, false, text}; }

    // Reports the bad name itself, so callers just return on false. An empty name fails as well,
    // since the pattern asks for at least one character.
    bool CheckName(const QString& what, const QString& name)
    {
        if (name.size() > 128 || !NamePattern().match(name).hasMatch()) {
            Error(QStringLiteral("invalid %1 name '%2'").arg(what, name));
            return false;
        }
        return true;
    }

    void Add(Command c)
    {
        c.line = m_line;
        m_program.commands << c;
    }

    void Think(const QStringList& w)
    {
        if (w.size() != 1)
            return Error(QStringLiteral("think takes one time in seconds"));
        const auto ms = Seconds(w[0]);
        if (!ms)
            return Error(QStringLiteral("invalid think time '%1'").arg(w[0]));
        Command c;
        c.op = Op::Think;
        c.milliseconds = *ms;
        Add(c);
    }

    // request NAME duration MS outcome pass|fail|error
    void Request(const QStringList& w)
    {
        // The word count is tested first because the other tests index into the list. In "request
        // login duration 250 outcome pass" the keyword is already gone, so w[0] is login, w[2] is
        // 250 and w[4] is pass.
        if (w.size() != 5 || w[1] != QLatin1String("duration") || w[3] != QLatin1String("outcome"))
            return Error(QStringLiteral("request takes: request NAME duration MS outcome pass|fail|error"));
        if (!CheckName(QStringLiteral("request"), w[0]))
            return;
        const auto ms = Milliseconds(w[2]);
        if (!ms)
            return Error(QStringLiteral("invalid duration '%1'").arg(w[2]));
        if (w[4] != QLatin1String("pass") && w[4] != QLatin1String("fail") && w[4] != QLatin1String("error"))
            return Error(QStringLiteral("invalid outcome '%1'").arg(w[4]));
        Command c;
        c.op = Op::Request;
        c.name = w[0];
        c.milliseconds = *ms;
        c.outcome = w[4];
        Add(c);
    }

    void Transaction(const QStringList& w)
    {
        if (w.size() != 2 || (w[0] != QLatin1String("begin") && w[0] != QLatin1String("end")))
            return Error(QStringLiteral("transaction takes: transaction begin|end NAME"));
        if (!CheckName(QStringLiteral("transaction"), w[1]))
            return;
        Command c;
        c.name = w[1];
        if (w[0] == QLatin1String("begin")) {
            // All open transactions are searched, not just the innermost: begin A, begin B, begin
            // A is refused. Once A has ended, its name may be used again.
            for (const Open& open : m_open)
                if (open.name == w[1])
                    return Error(QStringLiteral("transaction '%1' is already open (line %2)")
                                     .arg(w[1])
                                     .arg(open.line));
            m_open << Open{w[1], m_line};
            c.op = Op::TransactionBegin;
        } else {
            // Has to come before the next test, as last() must not be called on an empty list.
            if (m_open.isEmpty())
                return Error(QStringLiteral("transaction '%1' ends but none is open").arg(w[1]));
            // Transactions must close in reverse order. After begin A, begin B, an "end A" is
            // refused and the list stays as it was, so a following end B and end A still match.
            if (m_open.last().name != w[1])
                return Error(QStringLiteral("transaction '%1' ends while '%2' is open")
                                 .arg(w[1], m_open.last().name));
            m_open.removeLast();
            c.op = Op::TransactionEnd;
        }
        Add(c);
    }

    void Named(Op op, const QString& what, const QStringList& w)
    {
        if (w.size() != 1)
            return Error(QStringLiteral("%1 takes one name").arg(what));
        if (!CheckName(what, w[0]))
            return;
        // Only a warning: the command is still added below. The innermost open transaction is the
        // one named, although the wait falls within the outer ones as well.
        if (op == Op::Sync && !m_open.isEmpty())
            Warning(QStringLiteral("sync point '%1' inside transaction '%2' counts the wait in its time")
                        .arg(w[0], m_open.last().name));
        Command c;
        c.op = op;
        c.name = w[0];
        Add(c);
    }

    // verify NAME expect pass|fail
    void Verify(const QStringList& w)
    {
        if (w.size() != 3 || w[1] != QLatin1String("expect") ||
            (w[2] != QLatin1String("pass") && w[2] != QLatin1String("fail")))
            return Error(QStringLiteral("verify takes: verify NAME expect pass|fail"));
        if (!CheckName(QStringLiteral("verification point"), w[0]))
            return;
        Command c;
        c.op = Op::Verify;
        c.name = w[0];
        c.outcome = w[2];
        Add(c);
    }

    // call LIBRARY FUNCTION duration MS
    void Call(const QStringList& w)
    {
        if (w.size() != 4 || w[2] != QLatin1String("duration"))
            return Error(QStringLiteral("call takes: call LIBRARY FUNCTION duration MS"));
        // The second name is checked only if the first one is good, so a line with two bad names
        // gives one error.
        if (!CheckName(QStringLiteral("library"), w[0]) || !CheckName(QStringLiteral("function"), w[1]))
            return;
        // The library must match an entry of the options exactly, including case.
        if (!m_options.libraries.contains(w[0]))
            return Error(QStringLiteral("library '%1' is not among the compiler's libraries").arg(w[0]));
        const auto ms = Milliseconds(w[3]);
        if (!ms)
            return Error(QStringLiteral("invalid duration '%1'").arg(w[3]));
        Command c;
        c.op = Op::Call;
        c.library = w[0];
        c.name = w[1];
        c.milliseconds = *ms;
        Add(c);
    }

    Program& m_program;
    const Options& m_options;
    // Used as a stack: the last entry is the innermost open transaction.
    QList<Open> m_open;
    int m_line = 0;
};

// These words are part of the compiled form. ReadCompiledForm compares with the same literals, so
// a change here needs the same change there.
const char* OpName(Op op)
{
    switch (op) {
    case Op::Think:
        return "THINK";
    case Op::Request:
        return "REQ";
    case Op::TransactionBegin:
        return "TBEGIN";
    case Op::TransactionEnd:
        return "TEND";
    case Op::Sync:
        return "SYNC";
    case Op::Verify:
        return "VERIFY";
    case Op::Call:
        return "CALL";
    }
    return "?";
}

} // namespace

bool Program::HasErrors() const
{
    for (const Problem& p : problems)
        if (p.error)
            return true;
    return false;
}

Program Parse(const QByteArray& text, const QString& sourceName, const Options& options)
{
    Program program;
    program.sourceName = sourceName;
    if (text.size() > kMaxScriptBytes) {
        program.problems << Problem{0, true, QStringLiteral("the script is larger than 16 MiB")};
        return program;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is stored in a QString, so this has to stay a QString
    // and come before hasError is asked.
    const QString decoded = utf8.decode(text);
    if (utf8.hasError()) {
        program.problems << Problem{0, true, QStringLiteral("the script is not UTF-8 text")};
        return program;
    }
    Parser parser(program, options);
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Done before the length test, so a CRLF line end does not count towards the limit.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Lines count from 1, which leaves 0 for problems of the whole script. The empty piece
        // after a final newline is counted but holds no words and is ignored.
        const int number = int(i + 1);
        if (line.size() > kMaxLineLength) {
            program.problems << Problem{number, true, QStringLiteral("line longer than 4096 characters")};
            // The parser never sees a skipped line. If it held a transaction's begin, the matching
            // end is reported as well.
            continue;
        }
        if (line.contains(QChar(0))) {
            program.problems << Problem{number, true, QStringLiteral("line holds a NUL character")};
            continue;
        }
        parser.Line(number, line);
    }
    parser.Finish();
    return program;
}

QByteArray CompiledForm(const Program& program)
{
    QByteArray out = "VUX 1\n";
    // The source name is a file name and may hold blanks or other characters that names in a
    // script cannot, hence the encoding.
    out += "SOURCE " + QUrl::toPercentEncoding(program.sourceName) + '\n';
    for (const Command& c : program.commands) {
        out += QByteArray::number(c.line) + ' ' + OpName(c.op);
        switch (c.op) {
        case Op::Think:
            out += ' ' + QByteArray::number(c.milliseconds);
            break;
        case Op::Request:
            out += ' ' + c.name.toUtf8() + ' ' + QByteArray::number(c.milliseconds) + ' ' + c.outcome.toUtf8();
            break;
        case Op::Verify:
            out += ' ' + c.name.toUtf8() + ' ' + c.outcome.toUtf8();
            break;
        case Op::Call:
            out += ' ' + c.library.toUtf8() + ' ' + c.name.toUtf8() + ' ' + QByteArray::number(c.milliseconds);
            break;
        // The transaction and sync commands carry nothing but a name.
        default:
            out += ' ' + c.name.toUtf8();
        }
        out += '\n';
    }
    // The count lets the reader notice lost or added command lines.
    out += "END " + QByteArray::number(program.commands.size()) + '\n';
    return out;
}

QByteArray Outline(const Program& program)
{
    QByteArray out;
    QStringList seen;
    for (const Command& c : program.commands) {
        const char* kind = c.op == Op::TransactionBegin ? "transaction"
                           : c.op == Op::Sync           ? "sync"
                           : c.op == Op::Verify         ? "verify"
                                                        : nullptr;
        if (!kind)
            continue;
        // The kind is part of the key, so a sync point and a transaction of the same name are both
        // listed.
        const QString key = QLatin1String(kind) + QLatin1Char(' ') + c.name;
        if (seen.contains(key))
            continue;
        seen << key;
        out += key.toUtf8() + ' ' + QByteArray::number(c.line) + '\n';
    }
    return out;
}

// Fills a Program of its own and hands it over only at the end, so the caller's program is
// unchanged when the answer is false.
bool ReadCompiledForm(const QByteArray& bytes, Program& program)
{
    Program read;
    const QList<QByteArray> lines = bytes.split('\n');
    // Four pieces is the least a valid text can give: version, source, "END 0" and the empty piece
    // after the final newline. A text cut off before that newline fails here.
    if (lines.size() < 4 || lines[0] != "VUX 1" || !lines[1].startsWith("SOURCE ") || !lines.last().isEmpty())
        return false;
    read.sourceName = QUrl::fromPercentEncoding(lines[1].mid(7));
    const QByteArray end = lines[lines.size() - 2];
    // Runs over what lies between the two leading lines and the END line, which is the last but
    // one piece.
    for (qsizetype i = 2; i < lines.size() - 2; ++i) {
        // The split keeps empty fields, so a doubled blank raises the field count and the exact
        // counts tested below refuse the line.
        const QList<QByteArray> f = lines[i].split(' ');
        if (f.size() < 2)
            return false;
        Command c;
        bool ok = false;
        c.line = f[0].toInt(&ok);
        if (!ok)
            return false;
        const QByteArray& op = f[1];
        // Shares ok with the line number above and applies the range the parser allows, from 0 to
        // kMaxMilliseconds.
        auto number = [&](const QByteArray& t, qint64& v) {
            v = t.toLongLong(&ok);
            return ok && v >= 0 && v <= kMaxMilliseconds;
        };
        if (op == "THINK" && f.size() == 3) {
            c.op = Op::Think;
            if (!number(f[2], c.milliseconds))
                return false;
        } else if (op == "REQ" && f.size() == 5) {
            c.op = Op::Request;
            c.name = QString::fromUtf8(f[2]);
            c.outcome = QString::fromUtf8(f[4]);
            if (!number(f[3], c.milliseconds))
                return false;
        } else if (op == "VERIFY" && f.size() == 4) {
            c.op = Op::Verify;
            c.name = QString::fromUtf8(f[2]);
            c.outcome = QString::fromUtf8(f[3]);
        } else if (op == "CALL" && f.size() == 5) {
            c.op = Op::Call;
            c.library = QString::fromUtf8(f[2]);
            c.name = QString::fromUtf8(f[3]);
            if (!number(f[4], c.milliseconds))
                return false;
        } else if ((op == "TBEGIN" || op == "TEND" || op == "SYNC") && f.size() == 3) {
            c.op = op == "TBEGIN" ? Op::TransactionBegin : op == "TEND" ? Op::TransactionEnd : Op::Sync;
            c.name = QString::fromUtf8(f[2]);
        } else {
            // An unknown word or a wrong number of fields refuses the whole text; no line is
            // skipped.
            return false;
        }
        read.commands << c;
    }
    // Compared as text with the commands actually read: two command lines followed by "END 3" are
    // refused.
    if (end != "END " + QByteArray::number(read.commands.size()))
        return false;
    program = std::move(read);
    return true;
}

} // namespace vuscript
