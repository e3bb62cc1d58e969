/*
 * Builds a report as a tree, of test plans with their folders and test cases or of test-input
 * sources with their folders and inputs, and answers lookups on the finished tree.
 * CVexReportTree::Run opens a transaction and runs a TreeRunner, which resolves the measure codes,
 * gathers the facts of each test case and then builds one of the two trees. Both builders add
 * parents before children, count each node by itself, roll the counts up and let Finish turn them
 * into values. Nodes, members and counts share one index, and so do cases and facts; these lists
 * must stay in step.
 */
#include "platform/vex/reporttree.h"

#include "platform/vex/reportruncodes.h"
#include "platform/vex/reportrunmeasures.h"
#include "platform/vex/reportrunsql.h"
#include "platform/vex/vextestinputs.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <map>

namespace vex {

using namespace ReportRunCodes;
using namespace reportsql;

namespace {

using reportmeasure::Counted;
using reportmeasure::Facts;
using reportmeasure::Measure;

// The two code sets overlap, so the kind has to choose: 3 is percent implemented in a distribution
// but warnings in a results distribution or a trend.
Measure MeasureOf(int kind, qint32 code)
{
    return kind == KindDistribution ? reportmeasure::DistributionMeasure(code) : reportmeasure::ResultsMeasure(code);
}

// The counts of one node: its test cases, added up.
struct Counts {
    // Raw sums are kept rather than finished values, so that a parent's percentage comes from its
    // totals: children with 1 of 1 and 0 of 3 implemented give 1 of 4, 25 percent, not the average
    // of 50.
    qint64 planned = 0, implemented = 0, suspect = 0, executed = 0, instances = 0;
    qint64 passed = 0, failed = 0, warnings = 0, informational = 0, unevaluated = 0;
    // Set only by InputTree; in a plan tree both stay 0, and so do the two measures built on them.
    qint64 inputsPlanned = 0, inputsTotal = 0;
    Counts& operator+=(const Counts& o)
    {
        planned += o.planned;
        implemented += o.implemented;
        suspect += o.suspect;
        executed += o.executed;
        instances += o.instances;
        passed += o.passed;
        failed += o.failed;
        warnings += o.warnings;
        informational += o.informational;
        unevaluated += o.unevaluated;
        inputsPlanned += o.inputsPlanned;
        inputsTotal += o.inputsTotal;
        return *this;
    }
};

// Sums are 64-bit but node values are 32-bit; a larger sum shows as the largest qint32 instead of
// wrapping.
qint32 Clamp(qint64 v) { return static_cast<qint32>(std::clamp<qint64>(v, 0, std::numeric_limits<qint32>::max())); }
// Rounds down, so 2 of 3 gives 66; an empty whole gives 0 instead of a division by zero.
qint32 Percent(qint64 part, qint64 whole) { return whole > 0 ? Clamp(part * 100 / whole) : 0; }

// Has to agree with Counted, which picks the leaves behind these numbers. Instances differ by
// design: a test case run five times adds 5 here but is one leaf.
qint32 ValueOf(Measure m, const Counts& c)
{
    using M = Measure;
    switch (m) {
    case M::Planned: return Clamp(c.planned);
    case M::Implemented: return Clamp(c.implemented);
    case M::PercentImplemented: return Percent(c.implemented, c.planned);
    case M::Suspect: return Clamp(c.suspect);
    case M::InputsPlanned: return Clamp(c.inputsPlanned);
    case M::PercentInputsPlanned: return Percent(c.inputsPlanned, c.inputsTotal);
    case M::Executed: return Clamp(c.executed);
    case M::Instances: return Clamp(c.instances);
    case M::PercentExecuted: return Percent(c.executed, c.planned);
    // A test case has a single verdict, so these four groups do not overlap and the sum counts it
    // once.
    case M::WithResults: return Clamp(c.passed + c.failed + c.warnings + c.informational);
    case M::Passed: return Clamp(c.passed);
    case M::Failed: return Clamp(c.failed);
    case M::Warnings: return Clamp(c.warnings);
    case M::Informational: return Clamp(c.informational);
    case M::Completed: return Clamp(c.passed + c.failed + c.warnings);
    case M::Unevaluated: return Clamp(c.unevaluated);
    default: return 0;
    }
}

// What one test case adds to the counts of the nodes that hold it.
Counts CountsOf(const Facts& f)
{
    // A verdict of -1, no results, matches none of the verdict counts; the test case still adds 1
    // to planned.
    Counts c;
    c.planned = 1;
    c.implemented = f.implemented ? 1 : 0;
    c.suspect = f.suspect ? 1 : 0;
    c.executed = f.instances > 0 ? 1 : 0;
    c.instances = f.instances;
    c.passed = f.verdict == 1 ? 1 : 0;
    c.failed = f.verdict == 2 ? 1 : 0;
    c.warnings = f.verdict == 3 ? 1 : 0;
    c.informational = f.verdict == 4 ? 1 : 0;
    c.unevaluated = f.instances > 0 && f.verdict == 0 ? 1 : 0;
    return c;
}


// The keys of the top-level nodes: the chosen ones the project has, each
// once, in the chosen order; all of them, in the project's order, when none
// is chosen. rows maps each key to its place in that order.
QStringList TopKeys(const QStringList& chosen, const QHash<QString, size_t>& rows)
{
    QStringList out;
    if (chosen.isEmpty()) {
        std::vector<std::pair<size_t, QString>> all;
        // QHash iterates in no useful order; sorting on the stored place restores the project's
        // order.
        for (auto it = rows.begin(); it != rows.end(); ++it)
            all.push_back({it.value(), it.key()});
        std::sort(all.begin(), all.end());
        for (const auto& [at, key] : all)
            out << key;
        return out;
    }
    QSet<QString> seen;
    for (const QString& key : chosen)
        if (rows.contains(key) && !seen.contains(key)) {
            seen.insert(key);
            out << key;
        }
    return out;
}

} // namespace

// Carries out a single run. It keeps references to the database and the definition, which must
// outlive it, and its lists of measures, cases and facts only grow, so each run needs a new
// object.
class TreeRunner {
public:
    TreeRunner(VexDb& db, int kind, const CReportRunProperties& p, const std::optional<QStringList>& logKeys,
               const std::function<void(int)>& progress)
        : m_db(db), m_kind(kind), m_p(p), m_progress(progress)
    {
        // Keys that are not numbers are skipped. A null list and an empty one both leave m_logs
        // empty, and then every test case counts as having no results.
        if (logKeys)
            for (const QString& key : *logKeys) {
                bool ok = false;
                const qint64 id = key.toLongLong(&ok);
                if (ok)
                    m_logs << QVariant(id);
            }
    }

    std::shared_ptr<CVexTreeResult> Run();

private:
    void Progress(int pos) const
    {
        if (m_progress)
            m_progress(pos);
    }
    // "WITH RECURSIVE fc ..., u(uid), rs(cid, n, latest), f(uid, impl,
    // susp, n, latest)": the test cases the saved query lets through with
    // their configured test cases, and the facts of each.
    Sql Head();
    // SQLite: the facts once into a table of the connection, which the
    // later statements look test cases up in by key.
    void Materialize();
    void ReadCases();
    void PlanTree();
    void InputTree();
    qint32 AddNode(VexTreeNode node);
    void Finish(const std::vector<Counts>& counts);
    // Adds every node's counts to its parent's (nodes come after their
    // parents, so one backward pass adds each one up).
    void RollUp(std::vector<Counts>& counts) const
    {
        // The test comes before the decrement: three nodes are visited as 2, 1, 0, and an empty
        // tree is skipped.
        for (size_t at = m_r->m_nodes.size(); at-- > 0;)
            if (const qint32 parent = m_r->m_nodes[at].parent; parent >= 0)
                counts[static_cast<size_t>(parent)] += counts[at];
    }

    VexDb& m_db;
    int m_kind;
    const CReportRunProperties& m_p;
    std::function<void(int)> m_progress;
    QVariantList m_logs;
    std::shared_ptr<CVexTreeResult> m_r;
    // One per entry of m_codes, in the same order; the position is also the measure's bit in a
    // member's measures.
    std::vector<Measure> m_measures;
    // Per case of m_r->m_cases: its facts, its id and asset type.
    std::vector<Facts> m_facts;
    // Position in m_cases by asset id. A link whose test case is not found here lies outside the
    // report.
    QHash<qint64, qint32> m_caseById;
    // Switches Head to its short form, which reads the filled table.
    bool m_materialized = false;
};

void TreeRunner::Materialize()
{
    if (m_db.Kind() != Backend::Sqlite)
        return;
    m_db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS cw_tree_f (uid INTEGER PRIMARY KEY, impl INTEGER NOT "
                                "NULL, susp INTEGER NOT NULL, n BIGINT NOT NULL, latest BIGINT NOT NULL)"));
    // The temporary table lives as long as the connection, so rows of an earlier run would
    // otherwise mix with this one or clash on the primary key.
    m_db.Execute(QStringLiteral("DELETE FROM cw_tree_f"));
    // Head has to be called while m_materialized is still false; its short form would read from
    // the very table being filled.
    Sql q = Head();
    q << QStringLiteral(" INSERT INTO cw_tree_f (uid, impl, susp, n, latest) SELECT uid, impl, susp, n, latest FROM f");
    BoundQuery(m_db, q).Run();
    m_materialized = true;
}

// Returns only the WITH part; the caller appends the SELECT or INSERT that uses it. Building the
// long form already runs statements: it looks up the saved query and, on SQLite with logs chosen,
// fills cw_tree_rs.
Sql TreeRunner::Head()
{
    Sql s;
    if (m_materialized) {
        // The facts in this connection's table, keyed by the test case.
        s << QStringLiteral("WITH RECURSIVE u(uid) AS (SELECT uid FROM cw_tree_f), f(uid, impl, susp, n, latest) AS "
                            "(SELECT uid, impl, susp, n, latest FROM cw_tree_f)");
        return s;
    }
    s << QStringLiteral("WITH RECURSIVE ");
    s.Append(CasesCteOf(m_db, m_p));
    // Configured test cases come in through their parent, so the saved query's conditions are
    // tested on the test case and not on them.
    s << QStringLiteral(", u(uid) AS (SELECT cid FROM fc UNION ALL SELECT c.id FROM vex_asset c WHERE c.type = "
                        "'CCase' AND c.parent_id IN (SELECT cid FROM fc))");
    if (m_logs.isEmpty()) {
        // An empty table with the same columns keeps the joins below unchanged when there are no
        // logs; the casts give the NULL and zeros their types.
        s << QStringLiteral(", rs(cid, n, latest) AS (SELECT CAST(NULL AS BIGINT), CAST(0 AS BIGINT), CAST(0 AS "
                            "BIGINT) WHERE 1 = 0)");
    } else if (m_db.Kind() == Backend::Sqlite) {
        // Summed once into a table keyed by the test case, which the facts
        // look up (SQLite would group again for every test case).
        m_db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS cw_tree_rs (cid INTEGER PRIMARY KEY, n BIGINT NOT "
                                    "NULL, latest BIGINT NOT NULL)"));
        m_db.Execute(QStringLiteral("DELETE FROM cw_tree_rs"));
        Sql fill;
        // The unary plus keeps SQLite from using an index for the log condition; the value itself
        // is unchanged.
        fill << QStringLiteral("INSERT INTO cw_tree_rs (cid, n, latest) SELECT l.case_id, SUM(l.n), MAX(l.latest) FROM "
                               "vex_log_case l WHERE +l.log_id IN (")
             << PL(m_logs) << QStringLiteral(") GROUP BY l.case_id");
        BoundQuery(m_db, fill).Run();
        s << QStringLiteral(", rs(cid, n, latest) AS (SELECT cid, n, latest FROM cw_tree_rs)");
    } else {
        // The per-log summaries (resultsummary.h): their numbers add up and
        // their largest "latest" is the latest result of the chosen logs.
        s << QStringLiteral(", rs(cid, n, latest) AS (SELECT l.case_id, SUM(l.n), MAX(l.latest) FROM vex_log_case l "
                            "WHERE l.log_id IN (")
          << PL(m_logs) << QStringLiteral(") GROUP BY l.case_id)");
    }
    // The three properties of every test case in one pass: implemented when
    // either implementation is set, suspect unless unset or "0". A
    // configured test case is implemented with its test case.
    s << QStringLiteral(
        ", pr(aid, impl, susp) AS (SELECT p.asset_id, MAX(CASE WHEN p.name <> 'Suspect' AND p.value <> '' THEN 1 ELSE "
        "0 END), MAX(CASE WHEN p.name = 'Suspect' AND p.value NOT IN ('', '0') THEN 1 ELSE 0 END) FROM vex_property p "
        "WHERE p.name IN ('AutoImplementation', 'ManualImplementation', 'Suspect') GROUP BY p.asset_id)"
        ", f(uid, impl, susp, n, latest) AS (SELECT u.uid, CASE WHEN COALESCE(pr.impl, 0) = 1 OR COALESCE(qr.impl, 0) = "
        "1 THEN 1 ELSE 0 END, COALESCE(pr.susp, 0), COALESCE(rs.n, 0), COALESCE(rs.latest, -1) FROM u JOIN vex_asset a "
        "ON a.id = u.uid LEFT JOIN pr ON pr.aid = u.uid LEFT JOIN pr qr ON a.type = 'CCase' AND qr.aid = a.parent_id "
        "LEFT JOIN rs ON rs.cid = u.uid)");
    // As an example, a 'CCase' with no implementation of its own, under a test case with
    // ManualImplementation set, gets impl 1 through qr. Suspicion comes from pr alone and is not
    // inherited. A test case without a row in rs gets n 0 and latest -1, which ReadCases takes as
    // no results.
    return s;
}

// Fills m_cases, m_facts and m_caseById together. The name order set here is reused later:
// children and the members of a test input follow it without sorting by name again.
void TreeRunner::ReadCases()
{
    // The case table and every test case's facts, in name order.
    Sql q = Head();
    q << QStringLiteral(" SELECT a.id, a.type, a.name, a.parent_id, f.impl, f.susp, f.n, f.latest FROM f JOIN "
                        "vex_asset a ON a.id = f.uid ORDER BY a.name, a.id");
    BoundQuery query(m_db, q);
    while (query.Next()) {
        const qint64 id = query.Int64(0);
        VexTreeCase c;
        c.key = QString::number(id);
        c.configured = query.Text(1) == QLatin1String("CCase");
        c.name = query.Text(2);
        c.parentKey = query.IsNull(3) ? QString() : QString::number(query.Int64(3));
        Facts f;
        f.implemented = query.Int64(4) != 0;
        f.suspect = query.Int64(5) != 0;
        f.instances = query.Int64(6);
        const qint64 latest = query.Int64(7);
        // The remainder by 8 is the verdict: a latest of 42 is 5 * 8 + 2 and gives verdict 2,
        // failed.
        f.verdict = latest < 0 ? -1 : static_cast<int>(latest % 8);
        // Must come before the push_back, while the size is still the index the case is about to
        // get.
        m_caseById.insert(id, static_cast<qint32>(m_r->m_cases.size()));
        m_r->m_cases.push_back(std::move(c));
        m_facts.push_back(f);
    }
}

// The parent must already be in the list. Siblings keep the order of the calls, and the empty
// member entry added here keeps m_members as long as m_nodes.
qint32 TreeRunner::AddNode(VexTreeNode node)
{
    const qint32 at = static_cast<qint32>(m_r->m_nodes.size());
    if (node.parent >= 0)
        m_r->m_nodes[static_cast<size_t>(node.parent)].children.push_back(at);
    else
        m_r->m_top.push_back(at);
    // The owner is part of the lookup because a key alone can repeat: two sources may both have a
    // folder "/a".
    m_r->m_byKey.insert(CVexTreeResult::LookupKey(node.key, node.ownerKey), at);
    m_r->m_nodes.push_back(std::move(node));
    m_r->m_members.emplace_back();
    return at;
}

// Works in three steps: sort folders and test cases under their parent's id, walk down from the
// chosen plans adding nodes, then count. Anything not reachable from a chosen plan gets no node.
void TreeRunner::PlanTree()
{
    // The plans and their folders, then the test cases below them.
    const QStringList chosen = m_p.TextList(kDistributeOverValues);
    struct Row {
        qint64 id, parent;
        QString type, name;
    };
    std::vector<Row> rows;
    {
        VexQuery q(m_db, QStringLiteral("SELECT id, type, name, parent_id FROM vex_asset WHERE type IN ('TestPlan', "
                                        "'CaseF') ORDER BY name, id"));
        while (q.Next())
            rows.push_back({q.Int64(0), q.IsNull(3) ? 0 : q.Int64(3), q.Text(1), q.Text(2)});
    }
    // Children in order: folders, test cases, configured test cases, each by name.
    QHash<qint64, std::vector<std::pair<int, qint32>>> below; // parent -> (row or -(case+1))
    // A pair holds either a row index and -1 for a folder, or -1 and a case index for a test case.
    // Folders are entered first and both sources are sorted by name, which gives the order of the
    // children.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].type == QLatin1String("CaseF") && rows[i].parent)
            below[rows[i].parent].push_back({static_cast<int>(i), -1});
    for (size_t c = 0; c < m_r->m_cases.size(); ++c) {
        const VexTreeCase& tc = m_r->m_cases[c];
        if (!tc.configured)
            below[tc.parentKey.toLongLong()].push_back({-1, static_cast<qint32>(c)});
    }
    // Kept apart from the folders' contents, because configured test cases hang below their test
    // case.
    QHash<qint64, std::vector<qint32>> configured;
    for (size_t c = 0; c < m_r->m_cases.size(); ++c)
        if (m_r->m_cases[c].configured)
            configured[m_r->m_cases[c].parentKey.toLongLong()].push_back(static_cast<qint32>(c));

    QHash<qint64, qint32> nodeOfAsset;
    std::vector<qint32> plans;
    {
        QHash<QString, size_t> planRow;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].type == QLatin1String("TestPlan"))
                planRow.insert(QString::number(rows[i].id), i);
        for (const QString& key : TopKeys(chosen, planRow)) {
            const Row& r = rows[planRow.value(key)];
            VexTreeNode n;
            n.name = r.name;
            n.key = key;
            n.ownerKey = key;
            n.assetType = QStringLiteral("TestPlan");
            // The size before the push is this plan's place among the plans shown, starting at 0.
            n.index = static_cast<qint32>(plans.size());
            const qint32 at = AddNode(std::move(n));
            nodeOfAsset.insert(r.id, at);
            plans.push_back(at);
        }
    }
    // Depth first from each plan, so that a node's children follow it.
    std::function<void(qint64, qint32)> walk = [&](qint64 assetId, qint32 nodeAt) {
        // Copied, since AddNode may move m_nodes and leave a reference dangling.
        const QString owner = m_r->m_nodes[static_cast<size_t>(nodeAt)].ownerKey;
        for (const auto& [row, c] : below.value(assetId)) {
            VexTreeNode n;
            n.ownerKey = owner;
            n.parent = nodeAt;
            if (row >= 0) {
                const Row& r = rows[static_cast<size_t>(row)];
                n.name = r.name;
                n.key = QString::number(r.id);
                n.assetType = QStringLiteral("CaseF");
                const qint32 at = AddNode(std::move(n));
                nodeOfAsset.insert(r.id, at);
                // Goes down before the next sibling is added, so a whole subtree lies together in
                // m_nodes.
                walk(r.id, at);
                continue;
            }
            const VexTreeCase& tc = m_r->m_cases[static_cast<size_t>(c)];
            n.name = tc.name;
            n.key = tc.key;
            n.assetType = QStringLiteral("Case");
            const qint32 at = AddNode(std::move(n));
            nodeOfAsset.insert(tc.key.toLongLong(), at);
            // The measure bits start at 0 and are set once the counting is done.
            m_r->m_members[static_cast<size_t>(at)].push_back({c, 0});
            for (qint32 cc : configured.value(tc.key.toLongLong())) {
                const VexTreeCase& ccase = m_r->m_cases[static_cast<size_t>(cc)];
                VexTreeNode k;
                k.name = ccase.name;
                k.key = ccase.key;
                k.ownerKey = owner;
                k.parent = at;
                k.assetType = QStringLiteral("CCase");
                const qint32 kat = AddNode(std::move(k));
                nodeOfAsset.insert(ccase.key.toLongLong(), kat);
                m_r->m_members[static_cast<size_t>(kat)].push_back({cc, 0});
            }
        }
    };
    // All plans are in m_nodes before the first walk, so they take the first places and their
    // order does not depend on what lies below them.
    for (qint32 plan : plans)
        walk(m_r->m_nodes[static_cast<size_t>(plan)].key.toLongLong(), plan);
    Progress(50);

    // Each test case and configured test case counts for itself; a node
    // holds what its children hold (nodes come after their parents).
    std::vector<Counts> counts(m_r->m_nodes.size());
    // A test case has one parent and so one node here, and the roll-up counts it once. A test case
    // with two configured ones adds 3 to planned.
    for (size_t at = 0; at < m_r->m_members.size(); ++at)
        for (const auto& member : m_r->m_members[at])
            counts[at] += CountsOf(m_facts[static_cast<size_t>(member.unit)]);
    RollUp(counts);
    Progress(80);
    // The test inputs that cause each suspicion. The report's test cases
    // and their suspicion are known by now: the statement reads the links
    // alone, and the rows of other test cases are passed over.
    {
        // SuspectInputs is searched for the id within double quotes, so input 12 does not match an
        // entry "112". The inner join drops links that are not listed there.
        VexQuery query(m_db, QStringLiteral(
                                 "SELECT l.from_id, ti.id, ti.name, ti.parent_id FROM vex_link l JOIN vex_property sp "
                                 "ON sp.asset_id = l.from_id AND sp.name = 'SuspectInputs' AND sp.value LIKE ('%\"' "
                                 "|| CAST(l.to_id AS TEXT) || '\"%') JOIN vex_asset ti ON ti.id = l.to_id WHERE "
                                 "l.role = 'TestInputs' ORDER BY l.from_id, l.ordinal, ti.id"));
        while (query.Next()) {
            // Being listed in SuspectInputs is not enough: the test case's own Suspect property
            // must be set too.
            const auto unit = m_caseById.constFind(query.Int64(0));
            if (unit == m_caseById.constEnd() || !m_facts[static_cast<size_t>(*unit)].suspect)
                continue;
            m_r->m_causing[QString::number(query.Int64(0))].push_back(
                {query.Text(2), QString::number(query.Int64(1)),
                 query.IsNull(3) ? QString() : QString::number(query.Int64(3)), 0});
        }
    }
    // Records which measures count each member, for Leaves to read. With the measures passed and
    // failed, a test case of verdict 2 gets only bit 1. The mask has 32 bits, so later measures
    // get values but no leaves.
    for (size_t at = 0; at < m_r->m_members.size(); ++at)
        for (auto& member : m_r->m_members[at])
            for (size_t m = 0; m < m_measures.size() && m < 32; ++m)
                if (Counted(m_measures[m], m_facts[static_cast<size_t>(member.unit)]))
                    member.measures |= 1u << m;
    Finish(counts);
}

// Adds the chosen sources, then their folders and test inputs, and counts the linked test cases at
// each input. Unlike in a plan tree, one test case can stand under several nodes.
void TreeRunner::InputTree()
{
    const QStringList chosen = m_p.TextList(kDistributeOverValues);
    // The sources, connected when their test-input type is known.
    struct Source {
        qint64 id;
        QString name, type, icon;
    };
    std::vector<Source> sources;
    QSet<QString> types;
    // Type names are compared in lower case, both the built-in ones and those the project defines.
    for (const char* t : testinputs::kBuiltInTypes)
        types.insert(QString::fromLatin1(t).toLower());
    {
        VexQuery q(m_db, QStringLiteral("SELECT name FROM vex_asset WHERE type = 'TestInputType'"));
        while (q.Next())
            types.insert(q.Text(0).toLower());
    }
    {
        VexQuery q(m_db, QStringLiteral("SELECT s.id, s.name, COALESCE(tp.value, ''), COALESCE(ip.value, '') FROM "
                                        "vex_asset s LEFT JOIN vex_property tp ON tp.asset_id = s.id AND tp.name = "
                                        "'Type' LEFT JOIN vex_property ip ON ip.asset_id = s.id AND ip.name = "
                                        "'IconFile' WHERE s.type = 'TestInputSource' ORDER BY s.name, s.id"));
        while (q.Next())
            sources.push_back({q.Int64(0), q.Text(1), q.Text(2), q.Text(3)});
    }
    QHash<QString, size_t> sourceRow;
    for (size_t i = 0; i < sources.size(); ++i)
        sourceRow.insert(QString::number(sources[i].id), i);
    QHash<qint64, qint32> sourceNode;
    for (const QString& key : TopKeys(chosen, sourceRow)) {
        const Source& s = sources[sourceRow.value(key)];
        VexTreeNode n;
        n.name = s.name;
        n.key = key;
        n.ownerKey = key;
        n.assetType = QStringLiteral("TestInputSource");
        n.iconFile = s.icon;
        // The place among the sources shown, or -1 for a source whose type is neither built in nor
        // defined in the project.
        n.index = types.contains(s.type.toLower()) ? static_cast<qint32>(m_r->m_top.size()) : -1;
        m_r->m_sourceIcons.insert(key, s.icon);
        // Holds chosen sources only, so inputs of other sources are dropped when looked up here.
        sourceNode.insert(s.id, AddNode(std::move(n)));
    }

    // The test inputs each source's filter lets through, by folder and name.
    struct Input {
        qint64 id, source;
        QString name, folder;
    };
    std::vector<Input> inputs;
    {
        Sql q;
        q << QStringLiteral("SELECT ti.id, ti.parent_id, ti.name, COALESCE(fp.value, '') FROM vex_asset ti LEFT JOIN "
                            "vex_property fp ON fp.asset_id = ti.id AND fp.name = 'Folder' WHERE ti.type = "
                            "'TestInput' AND ti.parent_id IS NOT NULL");
        // The alias must be the one the SELECT gives the test-input rows.
        q.Append(InputSourceFiltersSql(QStringLiteral("ti"), m_p));
        q << QStringLiteral(" ORDER BY ti.name, ti.id");
        BoundQuery query(m_db, q);
        while (query.Next())
            inputs.push_back({query.Int64(0), query.Int64(1), query.Text(2), query.Text(3)});
    }
    // Per source: its folders (paths), then the inputs of each folder.
    std::map<qint64, std::map<QString, std::vector<size_t>>> bySource;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (sourceNode.contains(inputs[i].source)) {
            QString folder = inputs[i].folder;
            // Brings spellings of one path together: "/a//b/" and "a/b" both become "a/b". An
            // empty path puts the input directly under its source.
            folder = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
            bySource[inputs[i].source][folder].push_back(i);
        }
    QHash<qint64, qint32> inputNode;
    for (const auto& [source, folders] : bySource) {
        const qint32 top = sourceNode.value(source);
        // Owner and icon are copies, because adding nodes below may move m_nodes.
        const QString owner = m_r->m_nodes[static_cast<size_t>(top)].key;
        const QString icon = m_r->m_nodes[static_cast<size_t>(top)].iconFile;
        // Starts empty for each source, so equal paths in two sources become two folders.
        QHash<QString, qint32> folderNode;
        std::function<qint32(const QString&)> folderOf = [&](const QString& path) -> qint32 {
            if (path.isEmpty())
                return top;
            if (const auto it = folderNode.constFind(path); it != folderNode.constEnd())
                return *it;
            const int cut = path.lastIndexOf(QLatin1Char('/'));
            // Creates missing ancestors first: "a/b" makes "a" and then "a/b", even if no input
            // lies in "a" itself. RollUp depends on parents coming first.
            const qint32 parent = folderOf(cut < 0 ? QString() : path.left(cut));
            VexTreeNode n;
            n.name = path.mid(cut + 1);
            // A folder is no asset: its key is its path, after a '/' that no
            // asset key holds.
            n.key = QLatin1Char('/') + path;
            n.ownerKey = owner;
            n.parent = parent;
            n.assetType = QStringLiteral("TestInputFolder");
            const qint32 at = AddNode(std::move(n));
            folderNode.insert(path, at);
            return at;
        };
        // Paths come sorted, with the empty one first and "a" before "a/b", so inputs placed
        // directly in a folder precede its subfolders.
        for (const auto& [path, list] : folders) {
            const qint32 parent = folderOf(path);
            for (size_t i : list) {
                VexTreeNode n;
                n.name = inputs[i].name;
                n.key = QString::number(inputs[i].id);
                n.ownerKey = owner;
                n.parent = parent;
                n.assetType = QStringLiteral("TestInput");
                n.iconFile = icon;
                inputNode.insert(inputs[i].id, AddNode(std::move(n)));
            }
        }
    }
    Progress(40);

    // Sized only now that every node exists; no node may be added after this.
    std::vector<Counts> counts(m_r->m_nodes.size());
    // The test cases behind each test input, with the suspicion of the link:
    // suspect when the linking asset lists the test input among its suspect
    // ones. Links of test cases outside the report are passed over.
    {
        // The outer join keeps links of assets without SuspectInputs; they count as not suspect.
        VexQuery query(m_db, QStringLiteral(
                                 "SELECT l.to_id, l.from_id, CASE WHEN sp.value LIKE ('%\"' || CAST(l.to_id AS TEXT) "
                                 "|| '\"%') THEN 1 ELSE 0 END FROM vex_link l LEFT JOIN vex_property sp ON "
                                 "sp.asset_id = l.from_id AND sp.name = 'SuspectInputs' WHERE l.role = 'TestInputs'"));
        std::vector<std::vector<std::pair<qint32, bool>>> links(m_r->m_nodes.size());
        while (query.Next()) {
            const auto node = inputNode.constFind(query.Int64(0));
            const auto unit = m_caseById.constFind(query.Int64(1));
            if (node == inputNode.constEnd() || unit == m_caseById.constEnd())
                continue;
            links[static_cast<size_t>(*node)].push_back({*unit, query.Int64(2) != 0});
        }
        // In the order of the case table (by name).
        for (size_t at = 0; at < links.size(); ++at) {
            auto& list = links[at];
            // Pairs sort by case index first, and that index follows the name order of m_cases.
            std::sort(list.begin(), list.end());
            for (const auto& [unit, suspect] : list) {
                // A copy, because suspicion here belongs to the link: a test case suspect through
                // input 12 only is not suspect under input 15.
                Facts f = m_facts[static_cast<size_t>(unit)];
                f.suspect = suspect;
                // A test case linked to two inputs of a folder adds 2 to the folder's planned
                // count, while Leaves lists it once.
                counts[at] += CountsOf(f);
                CVexTreeResult::Member member{unit, 0};
                for (size_t m = 0; m < m_measures.size() && m < 32; ++m)
                    if (Counted(m_measures[m], f))
                        member.measures |= 1u << m;
                m_r->m_members[at].push_back(member);
            }
        }
    }
    // Runs after the links are counted and before the roll-up. A folder of 4 inputs, 3 of them
    // with a test case, then sums to 3 planned of 4, or 75 percent.
    for (const qint32 at : inputNode) {
        Counts& c = counts[static_cast<size_t>(at)];
        c.inputsPlanned = c.planned > 0 ? 1 : 0;
        c.inputsTotal = 1;
    }
    // Folders and sources hold what their test inputs count.
    RollUp(counts);
    Finish(counts);
}

// Needs counts that are already rolled up, since percentages cannot be added afterwards. The
// values are laid out by measure first, then by node.
void TreeRunner::Finish(const std::vector<Counts>& counts)
{
    m_r->m_values.assign(m_measures.size(), std::vector<qint32>(m_r->m_nodes.size(), 0));
    for (size_t m = 0; m < m_measures.size(); ++m)
        for (size_t at = 0; at < counts.size(); ++at)
            m_r->m_values[m][at] = ValueOf(m_measures[m], counts[at]);
}

// The order matters: the measures must be known before a tree sets member bits, and the facts must
// be in place before the cases are read.
std::shared_ptr<CVexTreeResult> TreeRunner::Run()
{
    Progress(0);
    m_r = std::make_shared<CVexTreeResult>();
    // Every other "DistributeOver" value gives the tree of test plans.
    m_r->m_inputTree = m_p.Int(kDistributeOver) == FieldTestInput;
    if (m_kind == KindDistribution) {
        // With any other stack the codes stay empty: the nodes are still built, but they carry no
        // values.
        if (m_p.Int(kStack) == StackMeasures)
            m_r->m_codes = m_p.IntList(kStackValues);
    } else if (m_kind == KindResultsDistribution || m_kind == KindTrend) {
        m_r->m_codes = m_p.IntList(kShowValues);
    } else {
        throw CReportRunError("unknown report kind");
    }
    // An unknown code still gets an entry, so values keep the positions of m_codes; its value is
    // 0.
    for (qint32 code : m_r->m_codes)
        m_measures.push_back(MeasureOf(m_kind, code));
    Materialize();
    ReadCases();
    Progress(20);
    if (m_r->m_inputTree)
        InputTree();
    else
        PlanTree();
    Progress(100);
    return m_r;
}

// An index out of range gives 0, which cannot be told from a real count of 0.
qint32 CVexTreeResult::Value(int measure, int node) const
{
    if (measure < 0 || measure >= static_cast<int>(m_values.size()) || node < 0 ||
        node >= static_cast<int>(m_nodes.size()))
        return 0;
    return m_values[static_cast<size_t>(measure)][static_cast<size_t>(node)];
}

// Gives -1 when no node has this key under this owner.
int CVexTreeResult::NodeOf(const QString& key, const QString& ownerKey) const
{
    return m_byKey.value(LookupKey(key, ownerKey), -1);
}

std::vector<int> CVexTreeResult::ChildrenOf(const QString& key, const QString& ownerKey) const
{
    // Two empty keys stand for the root and give the top-level nodes. An unknown key gives an
    // empty list, as does a node without children.
    if (key.isEmpty() && ownerKey.isEmpty())
        return {m_top.begin(), m_top.end()};
    const int at = NodeOf(key, ownerKey);
    if (at < 0)
        return {};
    const auto& c = m_nodes[static_cast<size_t>(at)].children;
    return {c.begin(), c.end()};
}

// Collects the test cases behind one value from the node and everything below it. Measures from 32
// on have no bit, and shifting by 32 would be undefined, so they return nothing.
std::vector<VexReportLeaf> CVexTreeResult::Leaves(int measure, int node) const
{
    std::vector<VexReportLeaf> out;
    if (measure < 0 || measure >= 32 || measure >= MeasureCount() || node < 0 ||
        node >= static_cast<int>(m_nodes.size()))
        return out;
    const quint32 bit = 1u << measure;
    // Lists a test case once even when it stands under several test inputs of this subtree.
    QSet<qint32> seen;
    std::vector<qint32> stack{node};
    while (!stack.empty()) {
        const qint32 at = stack.back();
        stack.pop_back();
        for (const Member& m : m_members[static_cast<size_t>(at)])
            if ((m.measures & bit) && !seen.contains(m.unit)) {
                seen.insert(m.unit);
                const VexTreeCase& c = m_cases[static_cast<size_t>(m.unit)];
                out.push_back({c.name, c.key});
            }
        const auto& children = m_nodes[static_cast<size_t>(at)].children;
        // Pushed in reverse so that the first child is popped first and the leaves follow the
        // order of the tree.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

CVexTreeResultPtr CVexReportTree::Run(int kind, const CReportRunProperties& props,
                                      const std::optional<QStringList>& logKeys,
                                      const std::function<void(int)>& progress)
{
    TreeRunner runner(m_db, kind, props, logKeys, progress);
    // One snapshot of the project for all statements of the run.
    VexTransaction tx(m_db);
    // SET LOCAL lasts until the transaction ends, so it has to come after the transaction is
    // opened and before the run.
    if (m_db.Kind() == Backend::Postgres) {
        // The joins over every test case are estimated far above what they
        // return, which would compile them to machine code first: longer
        // than they run. Sorts keep to memory. For this run only.
        m_db.Execute(QStringLiteral("SET LOCAL jit = off"));
        m_db.Execute(QStringLiteral("SET LOCAL work_mem = '32MB'"));
    }
    auto r = runner.Run();
    tx.Commit();
    return r;
}

} // namespace vex
