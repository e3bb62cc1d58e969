/*
 * Reads listing layouts, a line-based text format, into a CLayout and checks them. Load fetches
 * the bytes through ReadLayoutFile and hands the text to Parse, which splits each line outside a
 * query into words with SplitLayoutWords and its key=value words with OptionsOf. When all lines
 * are read, Parse goes over the sections again, turns their parameter references into placeholders
 * with BindReferences and checks that each name is declared. The first error ends the work, and
 * fail stores its text with the line number where there is one.
 */
#include "platform/print/listinglayout.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace print {

namespace {

// key=value words of a line, after its leading words.
struct Options {
    // Keys are in lower case, values as typed.
    QHash<QString, QString> values;
    QString bad; // a word that is not key=value, or a repeated key
};

// Splits at the first '=', so prompt=a=b gives the key prompt and the value a=b, while =b has no
// key and is bad. Keys are lowered before the test for repeats: Size=A4 size=A3 is refused at the
// second word. The scan stops at the first bad word.
Options OptionsOf(const QStringList& words, int from)
{
    Options o;
    for (int i = from; i < words.size(); ++i) {
        const qsizetype eq = words[i].indexOf(u'=');
        if (eq <= 0) {
            o.bad = words[i];
            return o;
        }
        const QString key = words[i].left(eq).toLower();
        if (o.values.contains(key)) {
            o.bad = words[i];
            return o;
        }
        o.values.insert(key, words[i].mid(eq + 1));
    }
    return o;
}

// Both bounds are allowed values, and out changes only on success, so a default in the caller's
// field survives a refused word.
bool ToInt(const QString& s, int lo, int hi, int& out)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Turns each @{Name} outside quotes and comments into '?' and lists the
// names in order; comments are dropped. A bare '?' is refused: values come from parameters only.
QString BindReferences(const QString& sql, QStringList& names, QString& error)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Each branch consumes a whole token, so quoted text is not searched for references. For
    // example, a = @{From} AND b = '@{X}' becomes a = ? AND b = '@{X}', with From as the only
    // name.
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote stands for one quote inside the text, so 'it''s' is read as
                    // a single text and does not end in the middle.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            if (i >= n) {
                error = QStringLiteral("a quoted text in the query is not closed");
                return {};
            }
            ++i;
            out += sql.mid(start, i - start);
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // Comments are left out of what runs: a '?' in one is no
            // placeholder to anyone.
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += u' ';
            // Stops on the line break, not after it, so the break is copied on the next turn and
            // the following SQL stays on its own line.
            i = stop;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                error = QStringLiteral("a comment in the query is not closed");
                return {};
            }
            out += u' ';
            i = end + 2;
            continue;
        }
        if (c == u'?') {
            // A placeholder without a name would shift each later one against the list of names,
            // which are matched by position.
            error = QStringLiteral("the query has a bare '?': refer to a parameter as @{Name}");
            return {};
        }
        if (c == u'@' && i + 1 < n && sql[i + 1] == u'{') {
            const qsizetype close = sql.indexOf(u'}', i + 2);
            if (close < 0) {
                error = QStringLiteral("a parameter reference @{...} is not closed");
                return {};
            }
            const QString name = sql.mid(i + 2, close - i - 2).trimmed();
            if (name.isEmpty()) {
                error = QStringLiteral("a parameter reference @{} names no parameter");
                return {};
            }
            // A name used twice is listed twice, since each '?' takes a value of its own. Blanks
            // inside the braces are dropped: @{ From } names From.
            names << name;
            out += u'?';
            i = close + 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

// Words end at blanks outside quotes, and a quote may open in the middle of a word: prompt="From
// date" is the one word prompt=From date. On false, words holds only what came before the faulty
// word.
bool SplitLayoutWords(const QString& line, QStringList& words, QString& error)
{
    words.clear();
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString word;
        // Tells an empty quoted text from no word at all, so that title "" has two words.
        bool quotedAny = false;
        while (i < n && !line[i].isSpace()) {
            if (line[i] == u'"') {
                quotedAny = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = line[i];
                    // A backslash is special only before a quote or another backslash, and only
                    // inside quotes: "a\"b" gives a"b, while "C:\dir" keeps its backslash.
                    if (c == u'\\' && i + 1 < n && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
                        word += line[i + 1];
                        i += 2;
                        continue;
                    }
                    if (c == u'"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    word += c;
                    ++i;
                }
                if (!closed) {
                    error = QStringLiteral("a quoted text is not closed");
                    return false;
                }
                // The word goes on after the closing quote until a blank, so "a b"c is one word.
                continue;
            }
            word += line[i++];
        }
        if (!word.isEmpty() || quotedAny)
            words << word;
    }
    return true;
}

// Names are compared exactly, upper and lower case included, unlike the key words of the format.
int CLayout::ParameterIndex(const QString& name) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return int(i);
    return -1;
}

bool CLayout::fail(int line, const QString& what)
{
    m_error = line > 0 ? QStringLiteral("Line %1: %2").arg(line).arg(what) : what;
    return false;
}

// On failure bytes is emptied, so no partial content reaches the caller; why may be null.
bool ReadLayoutFile(const QString& path, QByteArray& bytes, QString* why)
{
    const qint64 max = CLayout::kMaxFileBytes;
    auto fail = [&](const QString& what) {
        bytes.clear();
        if (why)
            *why = what;
        return false;
    };
    if (path.startsWith(QLatin1String(":/"))) {
        // A layout shipped inside the program.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("The layout file %1 does not exist.").arg(path));
        // The size is tested before readAll, so an oversized file is not loaded just to be
        // refused.
        if (f.size() > max)
            return fail(QStringLiteral("The layout file %1 is larger than %2 bytes.").arg(path).arg(max));
        bytes = f.readAll();
        return true;
    }
    QString reason;
    switch (durable::ReadBoundedFile(path, max, bytes, &reason)) {
    case durable::ReadResult::Ok:
        return true;
    case durable::ReadResult::Missing:
        return fail(QStringLiteral("The layout file %1 does not exist.").arg(path));
    case durable::ReadResult::NotRegular:
        return fail(QStringLiteral("%1 is not a layout file.").arg(path));
    case durable::ReadResult::TooLarge:
        return fail(QStringLiteral("The layout file %1 is larger than %2 bytes.").arg(path).arg(max));
    default:
        return fail(QStringLiteral("The layout file %1 could not be read: %2").arg(path, reason));
    }
}

bool CopyLayoutFile(const QString& source, const QString& target, QString* why)
{
    if (QFileInfo::exists(target)) {
        if (why)
            *why = QStringLiteral("%1 exists already.").arg(target);
        return false;
    }
    QByteArray bytes;
    // The source is read in full before the target is written, so an unreadable source leaves no
    // new file behind. The text is not parsed: a layout with errors is copied as it is.
    return ReadLayoutFile(source, bytes, why) && durable::WriteFile(target, bytes, why, 0600);
}

bool CLayout::Load(const QString& path)
{
    QByteArray bytes;
    QString why;
    if (!ReadLayoutFile(path, bytes, &why))
        return fail(0, why);
    // A zero byte marks a file that is not plain UTF-8 text, for example ASCII words stored as
    // UTF-16. It is caught here, where the message can name the file instead of a line.
    if (bytes.contains('\0'))
        return fail(0, QStringLiteral("%1 is not a listing layout (it is not text).").arg(path));
    return Parse(QString::fromUtf8(bytes));
}

// Works in two passes: line by line, with inQuery and section as the state, then over the finished
// sections. Earlier content is dropped first. After a failure the fields hold whatever was read up
// to the error, so use them only when the result is true.
bool CLayout::Parse(const QString& text)
{
    *this = CLayout();
    const QStringList lines = text.split(u'\n');
    LayoutSection* section = nullptr;
    bool inQuery = false;
    // Remembers where the query opened, so that a missing "end" is reported there and not at the
    // last line of the file.
    int queryLine = 0;
    for (int li = 0; li < lines.size(); ++li) {
        const int lineNo = li + 1;
        QString line = lines[li];
        // Splitting at line feeds leaves the carriage return of a CRLF file at the end of the
        // line.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.size() > kMaxLineChars)
            return fail(lineNo, QStringLiteral("the line is longer than %1 characters").arg(kMaxLineChars));
        const QString trimmed = line.trimmed();
        // Query lines are taken before the tests for blanks and '#', so both reach the SQL
        // unchanged. A line holding only "end", in any case, closes the query; the END of a CASE
        // expression must therefore share its line with other text.
        if (inQuery) {
            if (trimmed.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
                inQuery = false;
                continue;
            }
            if (section->query.size() + line.size() + 1 > kMaxQueryChars)
                return fail(lineNo, QStringLiteral("the query is longer than %1 characters").arg(kMaxQueryChars));
            section->query += line + u'\n';
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        QStringList w;
        QString why;
        if (!SplitLayoutWords(trimmed, w, why))
            return fail(lineNo, why);
        const QString key = w.value(0).toLower();
        // The version doubles as the mark that the opening line was read. This works because ToInt
        // accepts nothing below 1. Blank lines and comments may come before it.
        if (version == 0) {
            if (key != QLatin1String("listing-layout") || w.size() != 2 || !ToInt(w[1], 1, 999, version))
                return fail(lineNo, QStringLiteral("a listing layout starts with \"listing-layout <version>\""));
            continue;
        }
        if (key == QLatin1String("title")) {
            if (w.size() != 2)
                return fail(lineNo, QStringLiteral("title takes one text (quote it when it has blanks)"));
            title = w[1];
        } else if (key == QLatin1String("page")) {
            const Options o = OptionsOf(w, 1);
            if (!o.bad.isEmpty())
                return fail(lineNo, QStringLiteral("\"%1\" is not an option of page").arg(o.bad));
            // A QHash has no fixed order, so no option may depend on another having been handled
            // first. With two faulty options, either may be the one reported.
            for (auto it = o.values.begin(); it != o.values.end(); ++it) {
                const QString v = it.value().toLower();
                if (it.key() == QLatin1String("size")) {
                    if (v == QLatin1String("a4")) page.size = LayoutPage::A4;
                    else if (v == QLatin1String("letter")) page.size = LayoutPage::Letter;
                    else if (v == QLatin1String("legal")) page.size = LayoutPage::Legal;
                    else if (v == QLatin1String("a3")) page.size = LayoutPage::A3;
                    else return fail(lineNo, QStringLiteral("page size is A4, Letter, Legal or A3, not \"%1\"").arg(it.value()));
                } else if (it.key() == QLatin1String("orientation")) {
                    if (v == QLatin1String("portrait")) page.landscape = false;
                    else if (v == QLatin1String("landscape")) page.landscape = true;
                    else return fail(lineNo, QStringLiteral("orientation is portrait or landscape"));
                } else if (it.key() == QLatin1String("margin")) {
                    if (!ToInt(it.value(), 0, 50, page.marginMm))
                        return fail(lineNo, QStringLiteral("margin is a whole number of millimetres from 0 to 50"));
                } else {
                    return fail(lineNo, QStringLiteral("\"%1\" is not an option of page").arg(it.key()));
                }
            }
        } else if (key == QLatin1String("parameter")) {
            // A word with '=' here is an option whose name was forgotten, as in "parameter
            // type=date".
            if (w.size() < 2 || w[1].isEmpty() || w[1].contains(u'='))
                return fail(lineNo, QStringLiteral("parameter takes a name first"));
            // A closing brace in a name would end its @{Name} reference too early.
            if (w[1].size() > kMaxNameChars || w[1].contains(u'{') || w[1].contains(u'}'))
                return fail(lineNo, QStringLiteral("the parameter name is too long or holds braces"));
            if (ParameterIndex(w[1]) >= 0)
                return fail(lineNo, QStringLiteral("parameter \"%1\" is declared twice").arg(w[1]));
            if (int(parameters.size()) >= kMaxParameters)
                return fail(lineNo, QStringLiteral("a layout has at most %1 parameters").arg(kMaxParameters));
            LayoutParameter p;
            p.name = w[1];
            const Options o = OptionsOf(w, 2);
            if (!o.bad.isEmpty())
                return fail(lineNo, QStringLiteral("\"%1\" is not an option of parameter").arg(o.bad));
            for (auto it = o.values.begin(); it != o.values.end(); ++it) {
                const QString v = it.value().toLower();
                if (it.key() == QLatin1String("type")) {
                    if (v == QLatin1String("text")) p.valueType = 4;
                    else if (v == QLatin1String("number")) p.valueType = 1;
                    else if (v == QLatin1String("date")) p.valueType = 2;
                    else if (v == QLatin1String("boolean")) p.valueType = 3;
                    else return fail(lineNo, QStringLiteral("parameter type is text, number, date or boolean"));
                } else if (it.key() == QLatin1String("prompt")) {
                    p.prompt = it.value();
                } else if (it.key() == QLatin1String("default")) {
                    // Kept as typed; Parse does not compare it with the parameter's type.
                    p.defaultValue = it.value();
                } else {
                    return fail(lineNo, QStringLiteral("\"%1\" is not an option of parameter").arg(it.key()));
                }
            }
            parameters.push_back(p);
        } else if (key == QLatin1String("section")) {
            if (w.size() != 2)
                return fail(lineNo, QStringLiteral("section takes one heading (quote it when it has blanks)"));
            if (int(sections.size()) >= kMaxSections)
                return fail(lineNo, QStringLiteral("a layout has at most %1 sections").arg(kMaxSections));
            sections.push_back(LayoutSection());
            // Set again after each push_back, because growing the list can move its elements. The
            // lines that follow fill this section until the next "section".
            section = &sections.back();
            section->heading = w[1];
            // Kept for the second pass, which has no current line to report.
            section->line = lineNo;
        } else if (!section) {
            // Everything tested below may use section without a null check. Title, page and
            // parameter are handled above and may stand anywhere, even after a section.
            return fail(lineNo, QStringLiteral("\"%1\" belongs in a section").arg(w.value(0)));
        } else if (key == QLatin1String("query")) {
            if (w.size() != 1)
                return fail(lineNo, QStringLiteral("query stands alone on its line; the SQL follows, then \"end\""));
            if (!section->query.isEmpty())
                return fail(lineNo, QStringLiteral("the section has a query already"));
            inQuery = true;
            queryLine = lineNo;
        } else if (key == QLatin1String("column")) {
            if (w.size() < 2 || w[1].contains(u'='))
                return fail(lineNo, QStringLiteral("column takes a heading first"));
            if (int(section->columns.size()) >= kMaxColumns)
                return fail(lineNo, QStringLiteral("a section has at most %1 columns").arg(kMaxColumns));
            LayoutColumn c;
            c.heading = w[1];
            const Options o = OptionsOf(w, 2);
            if (!o.bad.isEmpty())
                return fail(lineNo, QStringLiteral("\"%1\" is not an option of column").arg(o.bad));
            for (auto it = o.values.begin(); it != o.values.end(); ++it) {
                const QString v = it.value().toLower();
                if (it.key() == QLatin1String("width")) {
                    if (!ToInt(it.value(), 1, 100, c.widthPercent))
                        return fail(lineNo, QStringLiteral("column width is a percentage from 1 to 100"));
                } else if (it.key() == QLatin1String("format")) {
                    if (v == QLatin1String("text")) c.format = LayoutColumn::Text;
                    else if (v == QLatin1String("number")) c.format = LayoutColumn::Number;
                    else if (v == QLatin1String("date")) c.format = LayoutColumn::Date;
                    else if (v == QLatin1String("datetime")) c.format = LayoutColumn::DateTime;
                    else return fail(lineNo, QStringLiteral("column format is text, number, date or datetime"));
                } else if (it.key() == QLatin1String("align")) {
                    if (v == QLatin1String("left")) c.align = LayoutColumn::Left;
                    else if (v == QLatin1String("right")) c.align = LayoutColumn::Right;
                    else if (v == QLatin1String("center")) c.align = LayoutColumn::Center;
                    else return fail(lineNo, QStringLiteral("column align is left, right or center"));
                } else {
                    return fail(lineNo, QStringLiteral("\"%1\" is not an option of column").arg(it.key()));
                }
            }
            // Decided after the loop because format and align come in any order: format=number
            // alone goes right, while format=number align=left stays left.
            if (c.format == LayoutColumn::Number && !o.values.contains(QStringLiteral("align")))
                c.align = LayoutColumn::Right;
            section->columns.push_back(c);
        } else if (key == QLatin1String("group")) {
            if (w.size() != 2)
                return fail(lineNo, QStringLiteral("group takes the heading of one column"));
            // Only columns declared so far are searched, so "group" has to follow its column. If
            // two share the heading, the last one wins. The result is an index, so the order of
            // columns must not change afterwards.
            int found = -1;
            for (size_t i = 0; i < section->columns.size(); ++i)
                if (section->columns[i].heading == w[1])
                    found = int(i);
            if (found < 0)
                return fail(lineNo, QStringLiteral("group names \"%1\", which is no column above").arg(w[1]));
            section->groupColumn = found;
        } else if (key == QLatin1String("totals")) {
            if (w.size() != 1)
                return fail(lineNo, QStringLiteral("totals takes nothing"));
            section->totals = true;
        } else if (key == QLatin1String("limit")) {
            if (w.size() != 2 || !ToInt(w[1], 1, kMaxLimit, section->limit))
                return fail(lineNo, QStringLiteral("limit is a number of rows from 1 to %1").arg(kMaxLimit));
        } else {
            return fail(lineNo, QStringLiteral("\"%1\" is not a word of a listing layout").arg(w.value(0)));
        }
    }
    // Reached with version 0 only when the text is empty or holds nothing but blank lines and
    // comments; any other first line has failed above.
    if (version == 0)
        return fail(0, QStringLiteral("The file is not a listing layout (it does not start with \"listing-layout\")."));
    if (inQuery)
        return fail(queryLine, QStringLiteral("the query has no \"end\""));
    if (sections.empty())
        return fail(0, QStringLiteral("The layout has no section."));
    // Waits until all lines are read, so a section may refer to a parameter declared further down.
    for (LayoutSection& s : sections) {
        // Trimmed, because a query of blank lines still holds line breaks and would not be empty.
        if (s.query.trimmed().isEmpty())
            return fail(s.line, QStringLiteral("section \"%1\" has no query").arg(s.heading));
        if (s.columns.empty())
            return fail(s.line, QStringLiteral("section \"%1\" has no column").arg(s.heading));
        QString why;
        // Failure is told by why, not by an empty result. The original query is kept beside the
        // bound one, and bindOrder lists the parameter for each '?' from left to right.
        s.boundQuery = BindReferences(s.query, s.bindOrder, why);
        if (!why.isEmpty())
            return fail(s.line, QStringLiteral("section \"%1\": %2").arg(s.heading, why));
        // After this loop each name in bindOrder has an index in parameters, so a later lookup
        // does not give -1 as long as neither list changes.
        for (const QString& name : s.bindOrder)
            if (ParameterIndex(name) < 0)
                return fail(s.line, QStringLiteral("section \"%1\" refers to @{%2}, which is no parameter").arg(s.heading, name));
    }
    return true;
}

} // namespace print
