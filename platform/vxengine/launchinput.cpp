/*
 * Turns the files of a run into a Plan the engine can play. LoadPlan reads the launch file, which
 * gives the suite name and the option files' paths, then gathers the options, loads the suite,
 * lets PlanBuilder flatten its tree into groups of nodes and loads each script those nodes name.
 * BuildSchedule does the tree step alone, for a suite already in memory. Reading stops at the
 * first problem: its text goes to the error string and the caller gets an empty optional or false.
 * The parsers are strict about counts and record ends, so a file cut short is reported instead of
 * being played in part.
 */
#include "platform/vxengine/launchinput.h"

#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suitefilereader.h"
#include "suite/suiteitemkind.h"
#include "suite/suitetree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vxengine {

namespace {

constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;
// Children accepts depths 0 to 64. The limit is what ends the recursion when a scenario includes
// itself, because each inclusion is expanded again one level deeper.
constexpr int kMaxNesting = 64;
constexpr int kMaxIterations = 1000000;
// Milliseconds: 24 hours.
constexpr qint64 kMaxStartDelayMs = 86400000;

QString Damaged(const QString& path, int line, const QString& why)
{
    return QStringLiteral("The launch file %1 is damaged at line %2: %3.").arg(path).arg(line).arg(why);
}

// Writes out only when the whole text is a number that fits an int; otherwise out keeps its old
// value. The sign is not checked here, so callers test for negative numbers themselves.
bool ToInt(const QString& text, int& out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

} // namespace

// Reads a whole file into memory, with the size tested before the read so that a huge file is
// refused without being loaded. A file of exactly 64 MiB still passes. The error string must not
// be null, since each failure writes to it.
std::optional<QByteArray> ReadInputFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Unable to read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxInputBytes) {
        *error = QStringLiteral("Unable to read %1: the file is larger than 64 MiB").arg(path);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll gives back whatever it got before a failure, so the error state has to be asked for;
    // without this a half-read file would go on to the parser.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Unable to read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

// Reads one record per line: a letter, a semicolon, then fields separated by semicolons. For
// records that fill single members a later one replaces an earlier one, while "s" and "O" records
// add to their lists in file order. The path serves only for messages.
std::optional<LaunchFile> ParseLaunchFile(const QByteArray& bytes, const QString& path, QString* error)
{
    LaunchFile out;
    if (bytes.isEmpty()) {
        *error = QStringLiteral("The launch file %1 is empty.").arg(path);
        return std::nullopt;
    }
    // The final line feed is the sign that the last record was written to its end; a file without
    // it is taken as cut off.
    if (!bytes.endsWith('\n')) {
        *error = QStringLiteral("The launch file %1 is incomplete: its last record is not ended.").arg(path);
        return std::nullopt;
    }
    // The last line feed is taken off before splitting, else the split would yield an empty last
    // line and that would fail as a record without a letter. "l;a;b\nI;x\n" thus gives two lines.
    // An empty line between records is still an error.
    const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
    bool haveLog = false, haveSuite = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1); // the computer-list record ends with CR LF
        // This must come after the carriage return is chopped, which would itself count as a
        // control character. The cast to uchar matters where char is signed: UTF-8 bytes from 0x80
        // up would be negative there and be taken for control characters.
        if (std::any_of(raw.cbegin(), raw.cend(), [](char c) { return uchar(c) < 0x20 && c != '\t'; }))
            return *error = Damaged(path, number, QStringLiteral("a record holds a control character")), std::nullopt;
        const QString line = QString::fromUtf8(raw);
        if (line.size() < 2 || line[1] != QLatin1Char(';'))
            return *error = Damaged(path, number, QStringLiteral("a record must start with a letter and \";\"")),
                   std::nullopt;
        const QChar tag = line[0];
        // The split keeps empty fields, so "p;" has one empty field and not none. The need check
        // below therefore counts fields and says nothing of their content.
        const QStringList f = line.mid(2).split(QLatin1Char(';'));
        // Asks for at least n fields; further ones are let through. It has to run before any
        // f[...] is read, which is why it stands first in the conditions below and the count check
        // follows behind the ||.
        auto need = [&](qsizetype n) {
            if (f.size() >= n)
                return true;
            *error = Damaged(path, number,
                             QStringLiteral("record \"%1\" has %2 field(s), it needs %3").arg(tag).arg(f.size()).arg(n));
            return false;
        };
        auto count = [&](const QString& text, int& v) {
            if (ToInt(text, v) && v >= 0)
                return true;
            *error = Damaged(path, number, QStringLiteral("record \"%1\" holds \"%2\" where a count belongs").arg(tag).arg(text));
            return false;
        };
        switch (tag.unicode()) {
        case 'l':
            if (!need(2))
                return std::nullopt;
            out.logPath = f[0];
            out.logDirectory = f[1];
            haveLog = true;
            break;
        case 'I':
            if (!need(1))
                return std::nullopt;
            out.suiteName = f[0];
            haveSuite = true;
            break;
        case 'p':
            if (!need(1))
                return std::nullopt;
            out.projectFolder = f[0];
            break;
        case 'b':
            if (!need(3))
                return std::nullopt;
            out.build = f[0];
            out.logFolder = f[1];
            out.logName = f[2];
            break;
        case 'u':
            if (!need(1) || !count(f[0], out.resourceUpdateSeconds))
                return std::nullopt;
            break;
        case 's':
            if (!need(6))
                return std::nullopt;
            out.sources << LaunchFile::Source{f[0], f[1], f[2], f[3], f[4], f[5]};
            break;
        case 'o':
            if (!need(2) || !count(f[1], out.execOptionBlocks))
                return std::nullopt;
            out.execOptionsPath = f[0];
            break;
        case 'T':
            if (!need(2) || !count(f[1], out.toolOptionBlocks))
                return std::nullopt;
            out.toolOptionsPath = f[0];
            break;
        case 'f':
            if (!need(2) || !count(f[1], out.configurations))
                return std::nullopt;
            out.configurationsPath = f[0];
            break;
        // The third field announces how many values follow, and the number must match exactly:
        // "O;x;y;2;a;b" has five fields, 3 + 2, and keeps a and b. Unlike the other records, this
        // one may not carry extra fields.
        case 'O': {
            int n = 0;
            if (!need(3) || !count(f[2], n))
                return std::nullopt;
            if (f.size() != 3 + n)
                return *error = Damaged(path, number,
                                        QStringLiteral("record \"O\" announces %1 value(s) and holds %2")
                                            .arg(n)
                                            .arg(f.size() - 3)),
                       std::nullopt;
            out.scripts << LaunchFile::ScriptRecord{f[0], f[1], f.mid(3)};
            break;
        }
        default:
            if (!tag.isLetter())
                return *error = Damaged(path, number, QStringLiteral("a record must start with a letter and \";\"")),
                       std::nullopt;
            break; // records the engine does not use
        }
    }
    // Only the "l" and "I" records are required. When both are absent the message names the log
    // record.
    if (!haveLog || !haveSuite) {
        *error = QStringLiteral("The launch file %1 is incomplete: it has no %2 record.")
                     .arg(path, haveLog ? QStringLiteral("suite (\"I\")") : QStringLiteral("log (\"l\")"));
        return std::nullopt;
    }
    return out;
}

// Works in two passes: the text is first cut into records, then the records are grouped into
// blocks. A block is a header line whose last field is the number of option lines, followed by
// that many name and value pairs; one empty line separates two blocks. An empty file gives an
// empty list, not an error.
std::optional<QList<OptionBlock>> ParseOptionFile(const QByteArray& bytes, const QString& path, QString* error)
{
    // Records first: RFC 4180 fields, a quoted field may hold commas, quotes
    // (doubled) and line feeds.
    struct Record {
        QStringList fields;
        int line = 0;
        // Set for a line with nothing on it, which the second pass needs as the separator of
        // blocks. A line holding only "" is not empty in this sense: it is a record with one empty
        // field.
        bool empty = false;
    };
    QList<Record> records;
    const QString text = QString::fromUtf8(bytes);
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto fail = [&](int at, const QString& why) {
        *error = QStringLiteral("The option file %1 is damaged at line %2: %3.").arg(path).arg(at).arg(why);
        return std::nullopt;
    };
    while (i < n) {
        Record r;
        r.line = line;
        QString field;
        // quoted is true while inside the quotes; wasQuoted stays true after the closing quote
        // until the comma. It lets the code refuse text after the closing quote and limits the
        // apostrophe rule to quoted fields.
        bool quoted = false, wasQuoted = false;
        bool ended = false;
        // Empty lines are recognised only at the start of a record, so an empty line inside a
        // quoted field remains part of that field's text.
        if (text[i] == QLatin1Char('\n') || (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))) {
            i += text[i] == QLatin1Char('\r') ? 2 : 1;
            ++line;
            r.empty = true;
            records << r;
            continue;
        }
        while (i < n && !ended) {
            const QChar c = text[i];
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    // A doubled quote stands for one quote and the field goes on: "a""b" gives
                    // a"b. A single one closes the field.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += c;
                        i += 2;
                        continue;
                    }
                    quoted = false;
                    ++i;
                    continue;
                }
                // Line feeds inside a quoted field are counted too, so that later messages still
                // name the right line of the file.
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
                ++i;
                continue;
            }
            if (c == QLatin1Char('"')) {
                if (!field.isEmpty() || wasQuoted)
                    return fail(line, QStringLiteral("a double quote inside an unquoted field"));
                quoted = wasQuoted = true;
                ++i;
            } else if (c == QLatin1Char(',')) {
                // A quoted field loses one leading apostrophe: "'007" becomes 007, while an
                // unquoted '007 keeps it. The last field of a record does not pass through here,
                // so the same step is repeated after the loop.
                if (wasQuoted && field.startsWith(QLatin1Char('\'')))
                    field.remove(0, 1);
                r.fields << field;
                field.clear();
                wasQuoted = false;
                ++i;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r')) {
                    if (i + 1 >= n || text[i + 1] != QLatin1Char('\n'))
                        return fail(line, QStringLiteral("a carriage return without a line feed"));
                    ++i;
                }
                ++i;
                ++line;
                ended = true;
            } else {
                if (wasQuoted)
                    return fail(line, QStringLiteral("text after a closing double quote"));
                field += c;
                ++i;
            }
        }
        // An open quote swallows the rest of the file, so the current line is the end of the text
        // by now; the record's first line is the useful one to report.
        if (quoted)
            return fail(r.line, QStringLiteral("a quoted field is not closed"));
        if (wasQuoted && field.startsWith(QLatin1Char('\'')))
            field.remove(0, 1);
        // The loop stores a field only at a comma, so the last one is added here. This also covers
        // a file whose last line has no line feed, and a line that ends with a comma, which gets
        // an empty last field.
        r.fields << field;
        records << r;
    }

    QList<OptionBlock> blocks;
    qsizetype at = 0;
    while (at < records.size()) {
        const Record& head = records[at];
        if (head.empty) {
            // An empty line is accepted only with a block before it and a record right after it.
            // One at the start of the file, at its end or next to another empty line is damage.
            if (blocks.isEmpty() || at + 1 >= records.size() || records[at + 1].empty)
                return fail(head.line, QStringLiteral("an empty line outside the space between two blocks"));
            ++at;
            continue;
        }
        int count = 0;
        // The header needs at least one field besides the count: a,x,y,2 gives the header a,x,y
        // and two option lines to come.
        if (head.fields.size() < 2 || !ToInt(head.fields.last(), count) || count < 0)
            return fail(head.line, QStringLiteral("a block must start with its header and the number of its lines"));
        OptionBlock block;
        block.header = head.fields.mid(0, head.fields.size() - 1);
        ++at;
        for (int k = 0; k < count; ++k, ++at) {
            // k is the number of option lines found so far, so a block that announces 3 and is
            // followed by an empty line after the first reports 3 and 1. When the records run out,
            // the last line reached by the first pass is reported.
            if (at >= records.size() || records[at].empty)
                return fail(at < records.size() ? records[at].line : line,
                            QStringLiteral("the block \"%1\" announces %2 line(s) and holds %3")
                                .arg(block.header.join(QLatin1Char(',')))
                                .arg(count)
                                .arg(k));
            const QStringList& f = records[at].fields;
            if (f.size() != 2)
                return fail(records[at].line, QStringLiteral("an option line must hold a name and a value"));
            block.values << qMakePair(f[0], f[1]);
        }
        blocks << block;
        // After the announced lines only the end of the file or an empty line may follow. This
        // catches a count that is too small, which would otherwise make the next option line look
        // like a header.
        if (at < records.size() && !records[at].empty)
            return fail(records[at].line, QStringLiteral("two blocks must be separated by one empty line"));
    }
    return blocks;
}

namespace {

// LoadScript joins the name to the script folder, so separators, "." and ".." are refused: they
// would make the path lead elsewhere, and QDir::filePath returns an absolute path as it is.
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// The last test is open-ended: each kind from KindFirstScriptType up counts as a script. Item asks
// this before it tries the other kinds.
bool IsScriptKind(int kind)
{
    return kind == KindScript || kind == KindScript2 || kind == KindScript3 || kind >= KindFirstScriptType;
}

// Walks the suite's item tree and writes the schedule into the plan it was given. Build sets the
// group's state, then Children and Item call each other down the tree, while m_place follows where
// the next item stands. It keeps references only, so suite and plan must outlive it, and the error
// pointer must not be null. After a failure the plan may already hold the groups built before it.
class PlanBuilder
{
  public:
    PlanBuilder(CSuite& suite, Plan& plan, QString* error) : m_suite(suite), m_plan(plan), m_error(error) {}

    bool Build()
    {
        const CItemTree& tree = m_suite.Tree();
        for (TreeItem g = tree.GetChild(m_suite.GroupRoot()); g; g = tree.GetNextSibling(g)) {
            auto* data = dynamic_cast<const GroupItemData*>(tree.GetItemData(g));
            // Both tests are needed: the data must be of the group type, as its fields are read
            // below, and the item's kind must say group as well.
            if (!data || !IsGroupKind(tree.GetItemImage(g)))
                return Fail(QStringLiteral("The suite holds an item \"%1\" outside a group.").arg(tree.GetItemText(g)));
            Group group;
            group.name = data->name.isEmpty() ? tree.GetItemText(g) : data->name;
            group.computerGroup = data->IsComputerGroup();
            if (group.computerGroup)
                group.testers = 1;
            else if (data->percentage >= 0)
                group.testers = uint32_t(std::llround(double(data->percentage) * m_suite.runOptions.lastUserCount / 100000.0));
            else
                group.testers = uint32_t(std::max(0, data->fixedUsers));
            group.root.kind = NodeKind::Sequence;
            group.root.name = group.name;
            // The tester count and the place must be set before Children runs, because transactors
            // read the one and each item advances the other. The counter points to a local of this
            // loop pass, so it is set anew for each group.
            m_groupTesters = group.testers;
            int groupPosition = 0;
            m_place = PlaceContext{0, 0, &groupPosition, false};
            if (!Children(g, group.root, 0))
                return false;
            m_plan.groups.push_back(std::move(group));
        }
        for (const auto& sp : m_suite.syncPoints) {
            SyncPoint point;
            point.name = sp->name;
            // The suite holds seconds and the plan milliseconds. The value is widened before the
            // multiplication, as 3000000 seconds would overflow an int once turned into
            // milliseconds. Negative times count as 0.
            point.timeoutMs = qint64(std::max(0, sp->timeout)) * 1000;
            point.staggered = sp->releaseType == 1;
            // One suite field has two meanings: the shortest wait of a staggered release, or the
            // restart time of the other kind.
            const qint64 first = qint64(std::max(0, sp->restartOrMin)) * 1000;
            (point.staggered ? point.minMs : point.restartMs) = first;
            // The maximum is never below the first value, so a minimum of 5 s with a maximum of 3
            // s gives 5000 ms for both.
            point.maxMs = std::max(first, qint64(std::max(0, sp->maxTime)) * 1000);
            m_plan.syncPoints.push_back(point);
        }
        // A suite seed of 0 becomes 1, so the plan's seed set here is not 0.
        m_plan.seed = m_suite.runOptions.seed != 0 ? uint32_t(m_suite.runOptions.seed) : 1;
        m_plan.suppressDelays = m_suite.runOptions.suppressDelays != 0;
        // A line that does not parse as a shared variable is passed over and does not fail the
        // build.
        for (const QString& line : m_suite.sharedVariables)
            if (std::optional<SharedVariable> variable = ParseSharedVariableLine(line))
                m_plan.sharedVariables.push_back(*variable);
        return true;
    }

  private:
    bool Fail(const QString& text)
    {
        *m_error = text;
        return false;
    }

    // Finds a scenario definition by exact name; the first match in tree order wins. A definition
    // without a name in its data is known by its caption. Null when there is none, which callers
    // turn into an error.
    TreeItem Definition(const QString& name) const
    {
        const CItemTree& tree = m_suite.Tree();
        for (TreeItem s = tree.GetChild(m_suite.ScenarioRoot()); s; s = tree.GetNextSibling(s)) {
            auto* data = dynamic_cast<const ScenarioItemData*>(tree.GetItemData(s));
            const QString defName = data && !data->name.isEmpty() ? data->name : tree.GetItemText(s);
            if (defName == name)
                return s;
        }
        return nullptr;
    }

    // Appends the parent's items to the node in tree order. A child is added only once it is
    // complete with all its own children, so a failure below leaves no half-built node in the
    // list.
    bool Children(TreeItem parent, Node& node, int depth)
    {
        if (depth > kMaxNesting)
            return Fail(QStringLiteral("The suite nests its items more than %1 deep (a scenario that includes itself?).")
                            .arg(kMaxNesting));
        const CItemTree& tree = m_suite.Tree();
        for (TreeItem c = tree.GetChild(parent); c; c = tree.GetNextSibling(c)) {
            Node child;
            if (!Item(c, child, depth + 1))
                return false;
            node.children.push_back(std::move(child));
        }
        return true;
    }

    // Turns one tree item into a node, according to its kind. Containers call back into Children
    // with the depth they were given, and Children adds one for each level of items.
    bool Item(TreeItem item, Node& node, int depth)
    {
        const CItemTree& tree = m_suite.Tree();
        const int kind = tree.GetItemImage(item);
        const CTreeItemData* data = tree.GetItemData(item);
        const QString text = tree.GetItemText(item);
        // The place is taken before the kind is looked at, so a container records its own position
        // and its contents get later ones or a counter of their own. Positions start at 1; the
        // node's field stops at 65535 while the counter itself goes on.
        node.placeLevel = m_place.level;
        node.placePosition = uint16_t(std::min(++*m_place.counter, 0xFFFF));
        node.placeScenario = m_place.scenario;
        if (IsScriptKind(kind)) {
            auto* s = dynamic_cast<const ScriptItemData*>(data);
            if (!s)
                return Fail(QStringLiteral("The test script item \"%1\" has no settings.").arg(text));
            node.kind = NodeKind::Script;
            node.name = s->name.isEmpty() ? text : s->name;
            node.source = s->source;
            node.count = s->iterations;
            node.weight = s->weight;
            return true;
        }
        // The item only refers to a scenario: its children come from the definition of that name,
        // while count and weight come from the item. Each reference gets its own copy of the
        // definition's items in the plan. An item without data runs once with weight 1.
        if (IsScenarioKind(kind)) {
            auto* s = dynamic_cast<const ScenarioItemData*>(data);
            const QString name = s && !s->name.isEmpty() ? s->name : text;
            const TreeItem def = Definition(name);
            if (!def)
                return Fail(QStringLiteral("Scenario \"%1\" has not been defined.").arg(name));
            node.kind = NodeKind::Sequence;
            node.name = name;
            node.count = s ? s->iterations : 1;
            node.weight = s ? s->weight : 1;
            return BlockChildren(def, node, depth, name);
        }
        if (IsSelectorKind(kind)) {
            auto* s = dynamic_cast<const SelectorItemData*>(data);
            if (!s)
                return Fail(QStringLiteral("The selector \"%1\" has no settings.").arg(text));
            static const NodeKind kinds[] = {NodeKind::Sequence,      NodeKind::NextAvailable, NodeKind::RandomWith,
                                             NodeKind::RandomWithout, NodeKind::BalanceTime,   NodeKind::BalanceFrequency,
                                             NodeKind::Parallel,      NodeKind::Parallel};
            // The type is the index into the table above, so the range must be checked first.
            // Types 6 and 7 both play as Parallel.
            if (s->type < 0 || s->type > 7)
                return Fail(QStringLiteral("The selector \"%1\" has the unknown type %2.").arg(text).arg(s->type));
            node.kind = kinds[s->type];
            node.name = text;
            node.count = s->count;
            node.weight = s->weight;
            // A selector opens a level; its items go on counting where it is.
            const PlaceContext outer = m_place;
            // Only the level changes; the counter pointer stays the same. A selector at position 3
            // with two items gives them 4 and 5, and the item after the selector gets 6, since
            // restoring the outer place does not rewind the shared counter.
            m_place.level = outer.level + 1;
            const bool ok = Children(item, node, depth);
            m_place = outer;
            return ok;
        }
        if (IsTestCaseKind(kind)) {
            // The run preparation put the test case's implementation (its
            // script, or its configured test cases) under it: they play in
            // order, on the test case's level.
            auto* t = dynamic_cast<const TestCaseItemData*>(data);
            node.kind = NodeKind::Sequence;
            node.name = text;
            node.count = t ? std::max(1, int(t->iterations)) : 1;
            node.weight = t ? t->weight : 1;
            return Children(item, node, depth);
        }
        if (kind == KindDelay) {
            auto* d = dynamic_cast<const DelayItemData*>(data);
            // The kind is checked to be 0, 1 or 2 before it is cast to DelayKind below.
            if (!d || d->delayKind < 0 || d->delayKind > 2 || d->seconds < 0)
                return Fail(QStringLiteral("The delay \"%1\" has no valid settings.").arg(text));
            node.kind = NodeKind::Delay;
            node.name = text;
            node.delayKind = DelayKind(d->delayKind);
            node.delaySeconds = d->seconds;
            node.weight = d->weight;
            return true;
        }
        if (kind == KindSyncPoint) {
            node.kind = NodeKind::Sync;
            node.name = text;
            return true;
        }
        if (kind == KindTransactor) {
            auto* t = dynamic_cast<const TransactorItemData*>(data);
            const QString name = t && !t->name.isEmpty() ? t->name : text;
            // Two look-ups follow each other: the item's name leads to the transactor, and the
            // transactor's scenarioName leads to the scenario definition that holds what is
            // played. Either one missing fails the build.
            const CTransactor* def = FindTransactor(m_suite.transactors, name);
            if (!t || !def)
                return Fail(QStringLiteral("The transactor \"%1\" has not been defined.").arg(name));
            const TreeItem scenario = Definition(def->scenarioName);
            if (!scenario)
                return Fail(QStringLiteral("Scenario referenced in transactor \"%1\" has not been defined.").arg(name));
            // The rate is the divisor of the interval below, so 0 must not get through.
            if (def->rate < 1)
                return Fail(QStringLiteral("The transactor \"%1\" has no rate.").arg(name));
            // Units: 2 is a minute, 3 an hour, 4 a day; any other value counts as a second.
            const qint64 unitMs = def->rateUnit == 2 ? 60000 : def->rateUnit == 3 ? 3600000 : def->rateUnit == 4 ? 86400000 : 1000;
            node.kind = NodeKind::Transactor;
            node.name = name;
            node.weight = t->weight;
            // A coordinated rate is the group's total: each tester takes its share.
            node.intervalMs = unitMs * (def->coordinated ? std::max<qint64>(1, m_groupTesters) : 1) / def->rate;
            node.distribution = def->distribution;
            node.rangePercent = std::clamp(def->range, 0, 100);
            // The iterations field has two meanings: a number of runs in stop mode 2, else a
            // duration in seconds.
            if (t->stopMode == 2)
                node.count = t->iterations;
            else
                node.durationMs = qint64(std::max(0, t->iterations)) * 1000;
            node.rate = def->rate;
            node.rateUnit = def->rateUnit;
            node.coordinated = def->coordinated;
            node.perTester = !def->coordinated || def->rateKind != 2; // 2: the total rate
            // The transactor node gets exactly one child, a sequence holding the scenario's items,
            // so one start of the transactor plays the whole scenario.
            Node body;
            body.kind = NodeKind::Sequence;
            body.name = def->scenarioName;
            if (!BlockChildren(scenario, body, depth, def->scenarioName))
                return false;
            node.children.push_back(std::move(body));
            return true;
        }
        if (kind == KindExecutable)
            return Fail(QStringLiteral("The executable \"%1\" cannot be run by the execution engine: it plays "
                                       "virtual-user scripts only.")
                            .arg(text));
        // A kind none of the branches above took stops the build, so an item is not left out of
        // the schedule unnoticed.
        return Fail(QStringLiteral("The item \"%1\" cannot be played: the run preparation has not turned it into "
                                   "scripts.")
                        .arg(text));
    }

    // Where the next item is placed (TesterPlace): its level, the scenario
    // number of the block it is in (0: none), the counter of positions at
    // that level and whether a scenario or transactor holds that counter.
    struct PlaceContext {
        int level = 0;
        uint16_t scenario = 0;
        // Points to an int owned by whoever opened the counting. Copies of the context share it,
        // so putting an outer context back keeps the positions used meanwhile.
        int* counter = nullptr;
        bool inBlock = false;
    };

    // The number of a scenario definition (from 1 in the definitions'
    // order); the number of definitions for a name none has.
    uint16_t ScenarioNumber(const QString& name) const
    {
        const CItemTree& tree = m_suite.Tree();
        int i = 0;
        for (TreeItem s = tree.GetChild(m_suite.ScenarioRoot()); s; s = tree.GetNextSibling(s)) {
            ++i;
            auto* data = dynamic_cast<const ScenarioItemData*>(tree.GetItemData(s));
            const QString defName = data && !data->name.isEmpty() ? data->name : ItemNameOfCaption(tree.GetItemText(s));
            if (defName == name)
                return uint16_t(i);
        }
        return uint16_t(i);
    }

    // The items of a scenario or transactor: a new level whose positions
    // count from the block; a block within a block counts all its items.
    bool BlockChildren(TreeItem parent, Node& node, int depth, const QString& scenarioName)
    {
        const PlaceContext outer = m_place;
        int inner = 0;
        // The new counter is a local of this call, so m_place must be put back before returning,
        // whether Children succeeded or not.
        m_place = PlaceContext{outer.level + 1, ScenarioNumber(scenarioName), &inner, true};
        const bool ok = Children(parent, node, depth);
        m_place = outer;
        // Inside another block the inner items are added to the outer count: a nested scenario at
        // position 2 with three items moves the counter to 5, and the next item gets 6. Directly
        // in a group nothing is added and the next item gets 3.
        if (outer.inBlock)
            *outer.counter += inner;
        return ok;
    }

    CSuite& m_suite;
    Plan& m_plan;
    QString* m_error;
    uint32_t m_groupTesters = 1;
    // Gives m_place a counter to point to before Build has set one for a group, so the pointer is
    // not null from the start.
    int m_noPosition = 0;
    PlaceContext m_place{0, 0, &m_noPosition, false};
};

// Gathers script name to source over the whole node tree. A script used many times appears once
// and is loaded once; if its uses name different sources, the one visited last stays.
void CollectScripts(const Node& node, QHash<QString, QString>& sources)
{
    if (node.kind == NodeKind::Script)
        sources.insert(node.name, node.source);
    for (const Node& c : node.children)
        CollectScripts(c, sources);
}

// Reads one script: its compiled form, else its source.
bool LoadScript(const QString& folder, const QString& name, vuscript::Program& program, QString* error)
{
    if (!IsPlainName(name)) {
        *error = QStringLiteral("The test script name \"%1\" is not a file name.").arg(name);
        return false;
    }
    const QDir dir(folder);
    const QString compiled = dir.filePath(QStringLiteral("win32/%1.vux").arg(name));
    const QString source = dir.filePath(name + QStringLiteral(".s"));
    // The compiled form wins whenever it exists. If it cannot be read, that is an error and the
    // source is not tried instead, so a run does not quietly play something else.
    if (QFileInfo::exists(compiled)) {
        const auto bytes = ReadInputFile(compiled, error);
        if (!bytes)
            return false;
        if (!vuscript::ReadCompiledForm(*bytes, program)) {
            *error = QStringLiteral("The compiled test script %1 is damaged: compile it again.").arg(compiled);
            return false;
        }
        return true;
    }
    if (QFileInfo::exists(source)) {
        const auto bytes = ReadInputFile(source, error);
        if (!bytes)
            return false;
        program = vuscript::Parse(*bytes, name);
        // Only problems marked as errors refuse the script, and the first of them is reported; the
        // others let it load.
        for (const vuscript::Problem& p : program.problems)
            if (p.error) {
                *error = QStringLiteral("%1(%2): %3").arg(source).arg(p.line).arg(p.text);
                return false;
            }
        return true;
    }
    *error = QStringLiteral("The test script \"%1\" was not found in %2: the engine plays virtual-user scripts only.")
                 .arg(name, folder);
    return false;
}

// Checks and stores one option. Only Iterations and StartDelay have an effect; other names are
// accepted and change nothing. The target is written only after the value passed its range check.
bool ApplyOption(const QString& file, const QString& script, const QPair<QString, QString>& option,
                 ScriptOptions& into, QString* error)
{
    bool ok = false;
    if (option.first == QLatin1String("Iterations")) {
        const int v = option.second.trimmed().toInt(&ok);
        if (!ok || v < 1 || v > kMaxIterations) {
            *error = QStringLiteral("%1: the option Iterations of %2 must be a number from 1 to %3, not \"%4\".")
                         .arg(file, script)
                         .arg(kMaxIterations)
                         .arg(option.second);
            return false;
        }
        into.iterations = v;
    } else if (option.first == QLatin1String("StartDelay")) {
        const qint64 v = option.second.trimmed().toLongLong(&ok);
        if (!ok || v < 0 || v > kMaxStartDelayMs) {
            *error = QStringLiteral("%1: the option StartDelay of %2 must be milliseconds from 0 to %3, not \"%4\".")
                         .arg(file, script)
                         .arg(kMaxStartDelayMs)
                         .arg(option.second);
            return false;
        }
        into.startDelayMs = v;
    }
    return true;
}

// The launch file names its option files; they must lie beside it.
bool BesideLaunchFile(const QString& launchFile, const QString& path, QString* error)
{
    const QString folder = QFileInfo(launchFile).absolutePath();
    if (QFileInfo(path).absolutePath() != folder) {
        *error = QStringLiteral("The launch file %1 names the option file %2 outside its run folder.").arg(launchFile, path);
        return false;
    }
    return true;
}

} // namespace

// Gives the complete plan, or an empty optional with the reason in the error string. The two last
// parameters may be null and are written only once everything has succeeded.
std::optional<Plan> LoadPlan(const RunInput& input, QString* error, QString* resolvedMasterLog, LaunchFile* launchOut)
{
    // Stands in when the caller wants no message, so the code and helpers below can write to the
    // error without testing it.
    QString scratch;
    if (!error)
        error = &scratch;
    const auto launchBytes = ReadInputFile(input.launchFilePath, error);
    if (!launchBytes)
        return std::nullopt;
    const auto launch = ParseLaunchFile(*launchBytes, input.launchFilePath, error);
    if (!launch)
        return std::nullopt;

    // Options by script (a blocks), by source (s blocks) and by type (t blocks).
    QHash<QString, QList<QPair<QString, QString>>> scriptBlocks, sourceBlocks;
    QList<QPair<QString, QString>> typeValues;
    if (!launch->execOptionsPath.isEmpty()) {
        if (!BesideLaunchFile(input.launchFilePath, launch->execOptionsPath, error))
            return std::nullopt;
        const auto bytes = ReadInputFile(launch->execOptionsPath, error);
        if (!bytes)
            return std::nullopt;
        const auto blocks = ParseOptionFile(*bytes, launch->execOptionsPath, error);
        if (!blocks)
            return std::nullopt;
        // The launch file announces how many blocks the option file has. A difference means that
        // the two do not belong together or that blocks were lost, which the parser alone cannot
        // see.
        if (blocks->size() != launch->execOptionBlocks) {
            *error = QStringLiteral("The option file %1 holds %2 block(s); the launch file announces %3.")
                         .arg(launch->execOptionsPath)
                         .arg(blocks->size())
                         .arg(launch->execOptionBlocks);
            return std::nullopt;
        }
        for (const OptionBlock& b : *blocks) {
            const QString kind = b.header.value(0);
            // The key joins source and script name with a zero character, so that "ab" with "c"
            // and "a" with "bc" stay different. Blocks with the same key are appended in file
            // order.
            if (kind == QLatin1String("a") && b.header.size() == 3)
                scriptBlocks[b.header[1] + QChar(0) + b.header[2]] += b.values;
            else if (kind == QLatin1String("s") && b.header.size() == 2)
                sourceBlocks[b.header[1]] += b.values;
            else if (kind == QLatin1String("t") && b.header.size() == 2)
                typeValues += b.values;
            else {
                *error = QStringLiteral("The option file %1 holds a block \"%2\" of no known kind.")
                             .arg(launch->execOptionsPath, b.header.join(QLatin1Char(',')));
                return std::nullopt;
            }
        }
    }
    if (!launch->toolOptionsPath.isEmpty()) {
        if (!BesideLaunchFile(input.launchFilePath, launch->toolOptionsPath, error))
            return std::nullopt;
        // This file is only checked for its form; none of its values goes into the plan.
        const auto bytes = ReadInputFile(launch->toolOptionsPath, error);
        if (!bytes || !ParseOptionFile(*bytes, launch->toolOptionsPath, error))
            return std::nullopt;
    }

    const auto suiteBytes = ReadInputFile(input.suiteFilePath, error);
    if (!suiteBytes)
        return std::nullopt;
    CSuite suite;
    suite.SetFilePath(input.suiteFilePath);
    if (suite.FileState().LoadFromBytes(*suiteBytes) != 1) {
        *error = QStringLiteral("The suite file %1 is not the correct format.").arg(input.suiteFilePath);
        return std::nullopt;
    }
    Plan plan;
    plan.suiteName = launch->suiteName;
    if (!PlanBuilder(suite, plan, error).Build())
        return std::nullopt;

    QHash<QString, QString> sources;
    for (const Group& g : plan.groups)
        CollectScripts(g.root, sources);
    // The hash has no fixed order, so with several faulty scripts it may vary which one is
    // reported.
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        vuscript::Program program;
        if (!LoadScript(input.scriptFolder, it.key(), program, error))
            return std::nullopt;
        plan.scripts.insert(it.key(), program);
        ScriptOptions options;
        const QString file = launch->execOptionsPath;
        // Goes from general to specific, later values replacing earlier ones: Iterations 2 from a
        // "t" block and 5 from the script's own "a" block give 5. An invalid value fails the load
        // even if a later one would replace it. Looking up a missing key adds an empty list, which
        // applies nothing; the pointers stay valid because each leads into a different container.
        for (const auto* values : {&typeValues, &sourceBlocks[it.value()], &scriptBlocks[it.value() + QChar(0) + it.key()]})
            for (const auto& option : *values)
                if (!ApplyOption(file, it.key(), option, options, error))
                    return std::nullopt;
        plan.scriptOptions.insert(it.key(), options);
    }

    // The path given with the run comes first, then master.log in the directory of the "l" record,
    // then master.log beside the launch file.
    if (resolvedMasterLog) {
        if (!input.masterLogPath.isEmpty())
            *resolvedMasterLog = input.masterLogPath;
        else if (!launch->logDirectory.isEmpty())
            *resolvedMasterLog = QDir(launch->logDirectory).filePath(QStringLiteral("master.log"));
        else
            *resolvedMasterLog = QFileInfo(input.launchFilePath).absoluteDir().filePath(QStringLiteral("master.log"));
    }
    if (launchOut)
        *launchOut = *launch;
    return plan;
}

} // namespace vxengine

namespace vxengine {

// Fills in the groups, sync points, seed, delay setting and shared variables only; scripts and
// their options are left to the caller. A null error is replaced here because PlanBuilder writes
// to it without a test.
bool BuildSchedule(CSuite& suite, Plan& plan, QString* error)
{
    QString ignored;
    return PlanBuilder(suite, plan, error ? error : &ignored).Build();
}

} // namespace vxengine
