#include "platform/vex/reportrun.h"

#include "platform/vex/reportruncodes.h"
#include "platform/vex/reportrundates.h"
#include "platform/vex/reportrunsums.h"
#include "platform/vex/reportrunmeasures.h"
#include "platform/vex/reportrunsql.h"
#include "platform/vex/vexerror.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <thread>

namespace vex {

using namespace ReportRunCodes;
using namespace reportsql;
using reportmeasure::DistributionMeasure;
using reportmeasure::ResultsMeasure;

namespace {

// Per test case and category: what the measures need to know of it.
struct CaseFacts {
    QString cat;
    qint64 id = 0;
    QString name;
    bool implemented = false;
    bool suspect = false;
    qint64 instances = 0;
    int verdict = -1; // latest interpreted result, -1 without results
    QString key;      // the id as text, made once for every leaf that names it
};

// The leaf naming a test case; its key shared where the facts made one.
VexReportLeaf LeafOf(const CaseFacts& f)
{
    return {f.name, f.key.isEmpty() ? QString::number(f.id) : f.key};
}

// The measures of a category, counted by SQL.
struct Counts {
    qint64 planned = 0, implemented = 0, suspect = 0, executed = 0, instances = 0;
    qint64 passed = 0, failed = 0, warnings = 0, informational = 0, unevaluated = 0;
    qint64 inputsPlanned = 0, inputsTotal = 0;
    qint64 satisfied = 0, notSatisfied = 0, notTested = 0, tested = 0;
    qint64 completed() const { return passed + failed + warnings; }
    qint64 withResults() const { return passed + failed + warnings + informational; }
};

// The five verdict counts of a group (pass, fail, warning, informational,
// none), as SQL columns over the given verdict column and read back in the
// same order.
QString VerdictSums(const QString& verdict)
{
    QStringList sums;
    for (int v : {1, 2, 3, 4, 0})
        sums << QStringLiteral("SUM(CASE WHEN %1 = %2 THEN 1 ELSE 0 END)").arg(verdict).arg(v);
    return sums.join(QStringLiteral(", "));
}

void ReadVerdictCounts(VexQuery& query, int first, Counts& c)
{
    c.passed = query.Int64(first);
    c.failed = query.Int64(first + 1);
    c.warnings = query.Int64(first + 2);
    c.informational = query.Int64(first + 3);
    c.unevaluated = query.Int64(first + 4);
}

qint32 Percent(qint64 part, qint64 whole) { return whole > 0 ? static_cast<qint32>(part * 100 / whole) : 0; }

using reportmeasure::Measure;

qint32 CountOf(Measure m, const Counts& c)
{
    switch (m) {
    case Measure::Planned: return static_cast<qint32>(c.planned);
    case Measure::Implemented: return static_cast<qint32>(c.implemented);
    case Measure::PercentImplemented: return Percent(c.implemented, c.planned);
    case Measure::Suspect: return static_cast<qint32>(c.suspect);
    case Measure::Executed: return static_cast<qint32>(c.executed);
    case Measure::Instances: return static_cast<qint32>(c.instances);
    case Measure::PercentExecuted: return Percent(c.executed, c.planned);
    case Measure::WithResults: return static_cast<qint32>(c.withResults());
    case Measure::Passed: return static_cast<qint32>(c.passed);
    case Measure::Failed: return static_cast<qint32>(c.failed);
    case Measure::Warnings: return static_cast<qint32>(c.warnings);
    case Measure::Stopped: return 0;
    case Measure::Informational: return static_cast<qint32>(c.informational);
    case Measure::Completed: return static_cast<qint32>(c.completed());
    case Measure::Unevaluated: return static_cast<qint32>(c.unevaluated);
    case Measure::InputsPlanned: return static_cast<qint32>(c.inputsPlanned);
    case Measure::PercentInputsPlanned: return Percent(c.inputsPlanned, c.inputsTotal);
    case Measure::Satisfied: return static_cast<qint32>(c.satisfied);
    case Measure::NotSatisfied: return static_cast<qint32>(c.notSatisfied);
    case Measure::NotTested: return static_cast<qint32>(c.notTested);
    case Measure::Tested: return static_cast<qint32>(c.tested);
    default: return 0;
    }
}

// Whether a test case belongs among the leaves of a measure (test-input
// measures list no test cases).
bool CaseCounts(Measure m, const CaseFacts& f)
{
    return reportmeasure::Counted(m, {f.implemented, f.suspect, f.instances, f.verdict});
}

// The counts of each category, made from the facts of its test cases: the
// same numbers MeasureCounts reads, without a second pass over the rows when
// the facts are read anyway.
std::map<QString, Counts> CountsOf(const std::vector<CaseFacts>& facts, bool caseProperties)
{
    QHash<QString, Counts> byCat;
    for (const CaseFacts& f : facts) {
        Counts& c = byCat[f.cat];
        ++c.planned;
        if (caseProperties) {
            c.implemented += f.implemented ? 1 : 0;
            c.suspect += f.suspect ? 1 : 0;
        }
        c.executed += f.instances > 0 ? 1 : 0;
        c.instances += f.instances;
        switch (f.verdict) {
        case 1: ++c.passed; break;
        case 2: ++c.failed; break;
        case 3: ++c.warnings; break;
        case 4: ++c.informational; break;
        case 0: ++c.unevaluated; break;
        default: break;
        }
    }
    std::map<QString, Counts> out;
    for (auto it = byCat.constBegin(); it != byCat.constEnd(); ++it)
        out.emplace(it.key(), it.value());
    return out;
}

// The facts of each category in cats, in the facts' order.
std::vector<std::vector<const CaseFacts*>> FactsByCategory(const std::vector<CaseFacts>& facts,
                                                           const QStringList& cats)
{
    // A value chosen twice is two categories with the same test cases.
    QHash<QString, QList<int>> places;
    for (int k = 0; k < cats.size(); ++k)
        places[cats[k]].append(k);
    std::vector<std::vector<const CaseFacts*>> out(static_cast<size_t>(cats.size()));
    for (const CaseFacts& f : facts)
        if (auto it = places.constFind(f.cat); it != places.constEnd())
            for (int k : *it)
                out[static_cast<size_t>(k)].push_back(&f);
    return out;
}


QString ResultsMeasureName(int code)
{
    static const QHash<int, QString> names = {
        {ResPlanned, "Number Of Test Cases Planned"}, {ResImplemented, "Number Of Test Cases Implemented"},
        {ResSuspect, "Number of Test Cases Suspect"}, {ResSuspicionStatus, "Suspicion Status"},
        {ResExecuted, "Number Of Test Cases Executed"}, {ResInstancesExecuted, "Number Of Test Case Instances Executed"},
        {ResPercentExecuted, "Percentage Of Test Cases Executed"}, {ResWithResults, "Number With Results"},
        {ResPassed, "Number Of Test Cases Passed"}, {ResFailed, "Number Of Test Cases Failed"},
        {ResWarnings, "Number Of Test Case Warnings"}, {ResStopped, "Number Of Test Cases Stopped"},
        {ResInformational, "Number Of Test Cases Informational"}, {ResCompleted, "Number Of Test Cases Completed"},
        {ResUnevaluated, "Number Of Test Cases Unevaluated"}};
    return names.value(code);
}


QString DistributionMeasureName(int code)
{
    static const QHash<int, QString> names = {
        {DistPlanned, "Number Of Test Cases Planned"}, {DistImplemented, "Number Of Test Cases Implemented"},
        {DistPercentImplemented, "Percentage Of Test Cases Implemented"}, {DistSuspect, "Number of Test Cases Suspect"},
        {DistSuspicionStatus, "Suspicion Status"}, {DistInputsPlanned, "Number Of Test Inputs Planned"},
        {DistPercentInputsPlanned, "Percentage  Of Test Inputs Planned"}};
    return names.value(code);
}

// Trend measures by TrendOver and TrendOn, in code order.
Measure TrendMeasure(int over, int on, int code)
{
    using M = Measure;
    static const std::vector<M> buildInput = {M::Satisfied, M::NotSatisfied, M::NotTested, M::Tested};
    static const std::vector<M> buildCase = {M::Executed, M::Passed, M::Failed, M::Warnings,
                                             M::Stopped, M::Informational, M::Completed};
    static const std::vector<M> iterInput = {M::Planned, M::Implemented, M::Satisfied,
                                             M::NotSatisfied, M::NotTested, M::Tested};
    static const std::vector<M> iterCase = {M::Planned, M::Implemented, M::Executed, M::Passed, M::Failed,
                                            M::Warnings, M::Stopped, M::Informational, M::Completed};
    static const std::vector<M> dates = {M::Planned, M::Implemented};
    const std::vector<M>* t = nullptr;
    if (over == TrendBuild)
        t = on == TrendOnTestInput ? &buildInput : &buildCase;
    else if (over == TrendIteration)
        t = on == TrendOnTestInput ? &iterInput : &iterCase;
    else if (over == TrendDate)
        t = &dates;
    if (!t || code < 0 || code >= static_cast<int>(t->size()))
        return M::Unknown;
    return (*t)[static_cast<size_t>(code)];
}

// SQLite: the connections that read the sums, each those of one part of the
// test cases' ids, beside the one that reads the facts.
constexpr int kSqliteSumParts = 3;

// A PostgreSQL run's settings, for its transaction only. The counts join
// and group every test case of the project: the default costs keep tables
// of this size off parallel workers, which halve the time.
constexpr const char* kPostgresSettings[] = {
    "SET LOCAL max_parallel_workers_per_gather = 4", "SET LOCAL parallel_setup_cost = 10",
    "SET LOCAL parallel_tuple_cost = 0.001", "SET LOCAL min_parallel_table_scan_size = 0",
    "SET LOCAL work_mem = '32MB'"};

class Runner {
public:
    Runner(VexDb& db, int kind, const CReportRunProperties& p, const std::optional<QStringList>& logKeys,
           const CVexReportRun::Options& options)
        : m_db(db), m_kind(kind), m_p(p), m_options(options)
    {
        if (logKeys)
            for (const QString& key : *logKeys) {
                bool ok = false;
                const qint64 id = key.toLongLong(&ok);
                if (ok)
                    m_logs << QVariant(id);
            }
        m_hasLogs = logKeys.has_value();
    }

    VexReportResult Run();
    // PostgreSQL: the run's transaction reads one snapshot (repeatable
    // read), which another connection may share.
    void ShareSnapshot() { m_shareSnapshot = true; }

private:
    // Sums read on threads and connections of their own, each into a part
    // of its own; the destructor waits for them and ends the read
    // transaction this connection began for them.
    class SideSums {
    public:
        SideSums() = default;
        SideSums(const SideSums&) = delete;
        SideSums& operator=(const SideSums&) = delete;
        ~SideSums()
        {
            Join();
            if (mainReading) {
                try {
                    mainReading->Execute(QStringLiteral("COMMIT"));
                } catch (...) {
                }
            }
        }
        void Start(std::function<void(SummedResults&)> work)
        {
            auto part = std::make_unique<Part>();
            Part* p = part.get();
            m_parts.push_back(std::move(part));
            p->thread = std::thread([p, work = std::move(work)] {
                try {
                    work(p->sums);
                } catch (...) {
                    p->failed = true;
                }
            });
        }
        // Waits for the work. Where some was started and none failed, appends
        // the parts in the order they were started to into and is true.
        bool Collect(SummedResults& into)
        {
            Join();
            if (m_parts.empty())
                return false;
            for (const auto& part : m_parts)
                if (part->failed)
                    return false;
            for (const auto& part : m_parts)
                into.Append(std::move(part->sums));
            return true;
        }
        VexDb* mainReading = nullptr;

    private:
        struct Part {
            SummedResults sums;
            std::thread thread;
            bool failed = false;
        };
        void Join()
        {
            for (const auto& part : m_parts)
                if (part->thread.joinable())
                    part->thread.join();
        }
        std::vector<std::unique_ptr<Part>> m_parts;
    };

    void Progress(int pos) const
    {
        if (m_options.progress)
            m_options.progress(pos);
    }
    // fc(cid): the test cases the saved query lets through.
    Sql CasesCte();
    // "WITH RECURSIVE fc ..., <name>(cid, cat) AS (...)": the test cases of
    // fc with their categories of field, each pair once. casesChecked: see
    // Membership.
    Sql Head(int field, const QString& name = QStringLiteral("m"), bool casesChecked = false);
    // Extra CTEs a field's membership needs (the ancestors of test plans).
    Sql FieldCtes(int field);
    // SELECT (cid, cat) of the test cases in fc for a distribution field.
    // casesChecked: the caller keeps only the pairs whose cid it finds
    // among the test cases itself, so that where no saved query narrows fc
    // a property field reads its rows without looking each one up in fc.
    Sql Membership(int field, bool casesChecked = false);
    bool HasCaseQuery() const { return !m_p.Text(QString::fromLatin1(kTestCaseQuery)).trimmed().isEmpty(); }
    Sql StackMembership(int stack);
    // ", rs(cid, n, latest) AS (...)": the results of the chosen logs per test
    // case (latest as in vex_log_case, so latest % 8 is the verdict).
    Sql ResultsCte();

    // planningOnly: the number of test cases per category and nothing else;
    // caseProperties false leaves implemented and suspect at 0 and spares
    // their three look-ups per test case.
    std::map<QString, Counts> MeasureCounts(int field, const QStringList& cats, bool inputs,
                                            bool planningOnly = false, bool caseProperties = true);
    // The facts of the test cases of each category, in name order. Without
    // caseProperties implemented and suspect stay false, without results
    // instances stay 0 and the verdict -1: each spares its look-ups per test
    // case where no measure asks for them.
    std::vector<CaseFacts> Facts(int field, const QStringList& cats, bool caseProperties = true,
                                 bool results = true);
    // How many logs were extracted (have summaries) and how many of them are
    // chosen; on PostgreSQL extracted is 0 without the index of the summaries
    // in test-case order.
    struct ChosenLogs {
        qint64 extracted = 0, chosen = 0;
    };
    ChosenLogs CountChosenLogs();
    // The results of the chosen logs per test case, read on db; on SQLite
    // those of the test cases with ids from first to last only.
    void SumResults(VexDb& db, const ChosenLogs& share, SummedResults& summed,
                    qint64 first = std::numeric_limits<qint64>::min(),
                    qint64 last = std::numeric_limits<qint64>::max()) const;
    // The same on other connections and threads, over the state of the
    // database this connection reads; null where that cannot be had.
    std::unique_ptr<SideSums> StartSideSums(const ChosenLogs& share);
    QString LabelOf(int field, const QString& value);
    QString FieldName(int field) const;

    VexReportResult Distribution();
    VexReportResult ResultsDistribution();
    VexReportResult Trend();
    VexReportResult TrendOverBuilds(const QStringList& builds, const std::vector<qint32>& show, int on);
    VexReportResult TrendOverDates(const QStringList& dates, const std::vector<qint32>& show);

    void FillHeader(VexReportResult& r, int field) const
    {
        r.header = m_p.Text(kTitle);
        r.axisText = m_p.Text(kXAxisLabel);
        if (r.axisText.isEmpty())
            r.axisText = FieldName(field);
    }

    VexDb& m_db;
    int m_kind;
    const CReportRunProperties& m_p;
    const CVexReportRun::Options& m_options;
    QVariantList m_logs;
    bool m_hasLogs = false;
    bool m_shareSnapshot = false;
};

Sql Runner::CasesCte() { return CasesCteOf(m_db, m_p); }

Sql Runner::Head(int field, const QString& name, bool casesChecked)
{
    Sql s;
    s << QStringLiteral("WITH RECURSIVE ");
    // A test case has one value of a property and one row per implementation
    // type (a UNION); only links and the folders of test plans can repeat one.
    const bool repeats = field != FieldCreatedBy && field != FieldOwner && field != FieldCustom1 &&
                         field != FieldCustom2 && field != FieldCustom3 && field != FieldImplementationType;
    s.Append(CasesCte()).Append(FieldCtes(field))
        << QStringLiteral(", ") << name << QStringLiteral("(cid, cat) AS (SELECT ")
        << (repeats ? QStringLiteral("DISTINCT ") : QString()) << QStringLiteral("cid, cat FROM (");
    s.Append(Membership(field, casesChecked)) << QStringLiteral(") x)");
    return s;
}

Sql Runner::FieldCtes(int field)
{
    Sql s;
    if (field == FieldTestPlan)
        s << QStringLiteral(", up(cid, aid, atype) AS (SELECT c.cid, p.id, p.type FROM fc c "
                            "JOIN vex_asset a ON a.id = c.cid JOIN vex_asset p ON p.id = a.parent_id "
                            "UNION SELECT up.cid, p.id, p.type FROM up JOIN vex_asset a ON a.id = up.aid "
                            "JOIN vex_asset p ON p.id = a.parent_id WHERE up.atype <> 'TestPlan')");
    return s;
}

QString Runner::FieldName(int field) const
{
    switch (field) {
    case FieldCreatedBy: return QStringLiteral("Created By");
    case FieldOwner: return QStringLiteral("Owner");
    case FieldIteration: return QStringLiteral("Iteration");
    case FieldConfiguration: return QStringLiteral("Configuration");
    case FieldCustom1: return QStringLiteral("Custom1");
    case FieldCustom2: return QStringLiteral("Custom2");
    case FieldCustom3: return QStringLiteral("Custom3");
    case FieldTestInput: return QStringLiteral("Test Input");
    case FieldTestPlan: return QStringLiteral("Test Plan");
    case FieldImplementationType: return QStringLiteral("Implementation Types");
    default: return QString();
    }
}

Sql Runner::Membership(int field, bool casesChecked)
{
    Sql s;
    const bool direct = casesChecked && !HasCaseQuery();
    switch (field) {
    case FieldCreatedBy:
    case FieldOwner:
    case FieldCustom1:
    case FieldCustom2:
    case FieldCustom3: {
        static const QHash<int, QString> props = {{FieldCreatedBy, "CreatedBy"}, {FieldOwner, "Owner"},
                                                  {FieldCustom1, "Custom1"},     {FieldCustom2, "Custom2"},
                                                  {FieldCustom3, "Custom3"}};
        if (direct)
            s << QStringLiteral("SELECT p.asset_id AS cid, p.value AS cat FROM vex_property p WHERE p.name = ")
              << P(props.value(field));
        else
            s << QStringLiteral("SELECT p.asset_id AS cid, p.value AS cat FROM fc JOIN vex_property p ON p.asset_id = fc.cid "
                                "AND p.name = ") << P(props.value(field));
        break;
    }
    case FieldIteration:
    case FieldConfiguration:
        s << QStringLiteral("SELECT l.from_id AS cid, CAST(l.to_id AS TEXT) AS cat FROM fc JOIN vex_link l "
                            "ON l.from_id = fc.cid AND l.role = ") << P(field == FieldIteration ? QStringLiteral("Iterations") : QStringLiteral("Configurations"));
        break;
    case FieldImplementationType:
        s << QStringLiteral(
            "SELECT fc.cid AS cid, COALESCE(NULLIF(t.value, ''), 'Suite') AS cat FROM fc "
            "JOIN vex_property a ON a.asset_id = fc.cid AND a.name = 'AutoImplementation' AND a.value <> '' "
            "LEFT JOIN vex_property t ON t.asset_id = fc.cid AND t.name = 'AutoImplementationType' "
            "UNION SELECT fc.cid, 'Manual' FROM fc JOIN vex_property m ON m.asset_id = fc.cid "
            "AND m.name = 'ManualImplementation' AND m.value <> '' "
            "UNION SELECT fc.cid, 'None' FROM fc WHERE NOT EXISTS (SELECT 1 FROM vex_property x WHERE "
            "x.asset_id = fc.cid AND x.name IN ('AutoImplementation', 'ManualImplementation') AND x.value <> '')");
        break;
    case FieldTestInput: {
        s << QStringLiteral("SELECT l.from_id AS cid, CAST(ti.parent_id AS TEXT) AS cat FROM fc JOIN vex_link l "
                            "ON l.from_id = fc.cid AND l.role = 'TestInputs' JOIN vex_asset ti ON ti.id = l.to_id "
                            "AND ti.type = 'TestInput' WHERE 1 = 1");
        // Each source's filter narrows which of its test inputs count.
        s.Append(InputSourceFiltersSql(QStringLiteral("ti"), m_p));
        break;
    }
    case FieldTestPlan:
        s << QStringLiteral("SELECT up.cid AS cid, CAST(up.aid AS TEXT) AS cat FROM up WHERE up.atype = 'TestPlan'");
        break;
    default:
        throw CReportRunError("unknown field");
    }
    return s;
}

Sql Runner::StackMembership(int stack)
{
    switch (stack) {
    case StackCreatedBy: return Membership(FieldCreatedBy);
    case StackOwner: return Membership(FieldOwner);
    case StackIteration: return Membership(FieldIteration);
    case StackConfiguration: return Membership(FieldConfiguration);
    case StackCustom1: return Membership(FieldCustom1);
    case StackCustom2: return Membership(FieldCustom2);
    case StackCustom3: return Membership(FieldCustom3);
    case StackImplemented: return Membership(FieldImplementationType);
    case StackAutomatedTypes:
    case StackImplementationTypes: {
        Sql s;
        s << QStringLiteral(
            "SELECT fc.cid AS cid, 'Automated' AS cat FROM fc JOIN vex_property a ON a.asset_id = fc.cid "
            "AND a.name = 'AutoImplementation' AND a.value <> '' "
            "UNION SELECT fc.cid, 'Manual' FROM fc JOIN vex_property m ON m.asset_id = fc.cid "
            "AND m.name = 'ManualImplementation' AND m.value <> '' "
            "UNION SELECT fc.cid, 'None' FROM fc WHERE NOT EXISTS (SELECT 1 FROM vex_property x WHERE "
            "x.asset_id = fc.cid AND x.name IN ('AutoImplementation', 'ManualImplementation') AND x.value <> '')");
        return s;
    }
    case StackImplementedVsNot: {
        Sql s;
        s << QStringLiteral(
            "SELECT fc.cid AS cid, CASE WHEN EXISTS (SELECT 1 FROM vex_property x WHERE x.asset_id = fc.cid AND "
            "x.name IN ('AutoImplementation', 'ManualImplementation') AND x.value <> '') THEN 'Implemented' "
            "ELSE 'Not Implemented' END AS cat FROM fc");
        return s;
    }
    default:
        throw CReportRunError("unknown stack");
    }
}

Sql Runner::ResultsCte()
{
    // The results of the chosen logs per test case, made from the per-log
    // summaries (resultsummary.h), whose numbers add up and whose largest
    // "latest" is the latest result of them all.
    auto sums = [this](const QString& logId) {
        Sql s;
        s << QStringLiteral("SELECT l.case_id, SUM(l.n), MAX(l.latest) FROM vex_log_case l WHERE ") << logId
          << QStringLiteral(" IN (") << PL(m_logs) << QStringLiteral(") GROUP BY l.case_id");
        return s;
    };
    Sql cte;
    cte << QStringLiteral(", rs(cid, n, latest) AS (");
    if (m_db.Kind() == Backend::Sqlite) {
        // In a table of this connection keyed by the test case's id, which the
        // counts look up. "+l.log_id" keeps the walk on the summary's key, in
        // test-case order, so that the grouping needs no sort and the table
        // fills at its end.
        m_db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS cw_report_rs (cid INTEGER PRIMARY KEY, "
                                    "n BIGINT NOT NULL, latest BIGINT NOT NULL)"));
        m_db.Execute(QStringLiteral("DELETE FROM cw_report_rs"));
        if (!m_logs.isEmpty()) {
            Sql s;
            s << QStringLiteral("INSERT INTO cw_report_rs (cid, n, latest) ");
            s.Append(sums(QStringLiteral("+l.log_id")));
            BoundQuery q(m_db, s);
            q.Run();
        }
        cte << QStringLiteral("SELECT cid, n, latest FROM cw_report_rs)");
    } else if (m_logs.isEmpty()) {
        cte << QStringLiteral("SELECT CAST(NULL AS BIGINT), CAST(0 AS BIGINT), CAST(0 AS BIGINT) WHERE 1 = 0)");
    } else {
        // Grouped in the query itself, where the planner can share the work
        // out among parallel workers (a temporary table it cannot).
        cte.Append(sums(QStringLiteral("l.log_id"))) << QStringLiteral(")");
    }
    return cte;
}

std::map<QString, Counts> Runner::MeasureCounts(int field, const QStringList& cats, bool inputs,
                                                bool planningOnly, bool caseProperties)
{
    std::map<QString, Counts> out;
    if (planningOnly) {
        Sql q = Head(field);
        q << QStringLiteral(" SELECT cat, COUNT(*) FROM m WHERE cat IN (")
                                    << PL(TextValues(cats)) << QStringLiteral(") GROUP BY cat");
        BoundQuery query(m_db, q);
        while (query.Next())
            out[query.Text(0)].planned = query.Int64(1);
        return out;
    }
    Sql head = Head(field);
    head.Append(ResultsCte());

    // Each property join finds at most one row (its key is asset and name).
    Sql q = head;
    q << QStringLiteral(" SELECT m.cat, COUNT(*), ")
      << (caseProperties
              ? QStringLiteral("SUM(CASE WHEN COALESCE(pa.value, '') <> '' OR COALESCE(pm.value, '') <> '' THEN 1 "
                               "ELSE 0 END), SUM(CASE WHEN COALESCE(ps.value, '') NOT IN ('', '0') THEN 1 ELSE 0 END), ")
              : QStringLiteral("0, 0, "))
      << QStringLiteral("SUM(CASE WHEN rs.n > 0 THEN 1 ELSE 0 END), SUM(COALESCE(rs.n, 0)), ")
      << VerdictSums(QStringLiteral("(rs.latest % 8)")) << QStringLiteral(" FROM m ");
    if (caseProperties)
        q << QStringLiteral(
            "LEFT JOIN vex_property pa ON pa.asset_id = m.cid AND pa.name = 'AutoImplementation' "
            "LEFT JOIN vex_property pm ON pm.asset_id = m.cid AND pm.name = 'ManualImplementation' "
            "LEFT JOIN vex_property ps ON ps.asset_id = m.cid AND ps.name = 'Suspect' ");
    q << QStringLiteral("LEFT JOIN rs ON rs.cid = m.cid WHERE m.cat IN (")
      << PL(TextValues(cats))
        << QStringLiteral(") GROUP BY m.cat");
    {
        BoundQuery query(m_db, q);
        while (query.Next()) {
            Counts& c = out[query.Text(0)];
            c.planned = query.Int64(1);
            c.implemented = query.Int64(2);
            c.suspect = query.Int64(3);
            c.executed = query.Int64(4);
            c.instances = query.Int64(5);
            ReadVerdictCounts(query, 6, c);
        }
    }
    if (!inputs)
        return out;

    // Test inputs of each category's test cases: tested when one of their
    // test cases has a result, satisfied when tested and none failed.
    Sql qi = head;
    qi << QStringLiteral(
        ", iv(cat, tid, tested, failed) AS (SELECT m.cat, l.to_id, MAX(CASE WHEN rs.n > 0 THEN 1 ELSE 0 END), "
        "MAX(CASE WHEN rs.latest % 8 = 2 THEN 1 ELSE 0 END) FROM m JOIN vex_link l ON l.from_id = m.cid AND "
        "l.role = 'TestInputs' LEFT JOIN rs ON rs.cid = m.cid "
        "WHERE m.cat IN (") << PL(TextValues(cats))
        << QStringLiteral(
               ") GROUP BY m.cat, l.to_id) SELECT cat, COUNT(*), SUM(CASE WHEN tested = 1 AND failed = 0 THEN 1 "
               "ELSE 0 END), SUM(failed), SUM(1 - tested), SUM(tested) FROM iv GROUP BY cat");
    {
        BoundQuery query(m_db, qi);
        while (query.Next()) {
            Counts& c = out[query.Text(0)];
            c.inputsPlanned = query.Int64(1);
            c.satisfied = query.Int64(2);
            c.notSatisfied = query.Int64(3);
            c.notTested = query.Int64(4);
            c.tested = query.Int64(5);
        }
    }
    if (field == FieldTestInput) {
        Sql qt;
        qt << QStringLiteral("SELECT CAST(parent_id AS TEXT), COUNT(*) FROM vex_asset WHERE type = 'TestInput' AND "
                             "CAST(parent_id AS TEXT) IN (") << PL(TextValues(cats))
           << QStringLiteral(") GROUP BY parent_id");
        BoundQuery query(m_db, qt);
        while (query.Next())
            out[query.Text(0)].inputsTotal = query.Int64(1);
    }
    return out;
}

Runner::ChosenLogs Runner::CountChosenLogs()
{
    Sql s;
    s << QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN c.log_id IN (") << PL(m_logs)
      << QStringLiteral(") THEN 1 ELSE 0 END), 0) FROM vex_log_cache c");
    if (m_db.Kind() == Backend::Postgres)
        s << QStringLiteral(" WHERE to_regclass('vex_log_case_sums') IS NOT NULL");
    BoundQuery q(m_db, s);
    return q.Next() ? ChosenLogs{q.Int64(0), q.Int64(1)} : ChosenLogs{};
}

void Runner::SumResults(VexDb& db, const ChosenLogs& share, SummedResults& summed, qint64 first,
                        qint64 last) const
{
    if (db.Kind() == Backend::Sqlite) {
        // SQLite: the summaries themselves, read along the table's key (test
        // case, then log; "+l.log_id" keeps the walk on it) and summed here as
        // they come. Grouped in SQL the same walk takes three times as long,
        // the sums and the grouping costing more than reading the rows. Where
        // most of the extracted logs are chosen, the chosen are picked out
        // here too: SQL's test of each row against the list costs more than
        // reading the rows of the others.
        const bool pickHere = share.chosen * 2 >= share.extracted;
        std::vector<qint64> chosen;
        Sql s;
        s << QStringLiteral("SELECT l.case_id, l.n, l.latest, l.log_id FROM vex_log_case l WHERE l.case_id >= ")
          << P(first) << QStringLiteral(" AND l.case_id <= ") << P(last) << QStringLiteral(" ");
        if (pickHere) {
            for (const QVariant& id : std::as_const(m_logs))
                chosen.push_back(id.toLongLong());
            std::sort(chosen.begin(), chosen.end());
        } else {
            s << QStringLiteral("AND +l.log_id IN (") << PL(m_logs) << QStringLiteral(") ");
        }
        s << QStringLiteral("ORDER BY l.case_id, l.log_id");
        BoundQuery query(db, s);
        while (query.Next())
            if (!pickHere || std::binary_search(chosen.begin(), chosen.end(), query.Int64(3)))
                summed.Accumulate(query.Int64(0), query.Int64(1), query.Int64(2));
        return;
    }
    Sql s;
    s << QStringLiteral("SELECT l.case_id, SUM(l.n), MAX(l.latest) FROM vex_log_case l WHERE l.log_id IN (")
      << PL(m_logs) << QStringLiteral(") GROUP BY l.case_id");
    // PostgreSQL: grouped along the index of the summaries in test-case
    // order (vex_log_case_sums), neither hashed nor sorted. Over many
    // logs every parallel worker meets nearly every test case, so a
    // hash per worker leaves the final grouping to do the work again:
    // two to three times slower. The planner prices the two about the
    // same and picks either, so the walk is asked for. It is the faster
    // whether or not vacuum has marked the table's pages visible to
    // every transaction since the last extract: where it has, the walk
    // reads the index alone; where not, it reads each summary from the
    // table as well, which the extract wrote in test-case order. Only
    // where the chosen logs are a small part of the summaries does a
    // walk over all of them cost more than finding theirs, and the
    // planner chooses.
    const bool walk = share.extracted > 0 && share.chosen * 10 >= share.extracted;
    if (walk)
        db.Execute(QStringLiteral("SET LOCAL enable_hashagg = off; SET LOCAL enable_sort = off"));
    {
        BoundQuery query(db, s);
        while (query.Next())
            summed.Add(query.Int64(0), query.Int64(1), query.Int64(2));
    }
    if (walk)
        db.Execute(QStringLiteral("SET LOCAL enable_hashagg = on; SET LOCAL enable_sort = on"));
}

std::unique_ptr<Runner::SideSums> Runner::StartSideSums(const ChosenLogs& share)
{
    auto side = std::make_unique<SideSums>();
    const auto sibling = [this]() -> std::shared_ptr<VexDb> {
        try {
            return m_db.OpenSibling();
        } catch (const _com_error&) {
            return nullptr;
        }
    };
    if (m_db.Kind() == Backend::Sqlite) {
        // The facts and the sums are read in one read transaction, whichever
        // connection reads the sums. More connections read them at the same
        // time, each the test cases of one part of the ids, where all of them
        // can begin reading while one more holds the write lock: no commit
        // can then come between them, and they read the same state.
        // Where a writer has the lock, this connection reads the sums after
        // the facts rather than wait for it.
        if (m_db.InTransaction())
            return nullptr;
        // The parts' bounds, from the ends of the summaries' key.
        qint64 lowest = 0, highest = -1;
        {
            // Each in a query of its own, as SQLite reads a minimum or maximum from
            // the end of the key only where it is the one aggregate.
            VexQuery q(m_db, QStringLiteral("SELECT (SELECT MIN(case_id) FROM vex_log_case), "
                                            "(SELECT MAX(case_id) FROM vex_log_case)"));
            if (q.Next() && !q.IsNull(0)) {
                lowest = q.Int64(0);
                highest = q.Int64(1);
            }
        }
        const auto beginReading = [](VexDb& on) {
            on.Execute(QStringLiteral("BEGIN"));
            VexQuery q(on, QStringLiteral("SELECT COUNT(*) FROM vex_log_cache"));
            q.Next();
        };
        std::shared_ptr<VexDb> lock = sibling();
        if (lock) {
            lock->SetBusyTimeout(0);
            try {
                lock->Execute(QStringLiteral("BEGIN IMMEDIATE"));
            } catch (const _com_error&) {
                lock.reset();
            }
        }
        side->mainReading = &m_db;
        beginReading(m_db);
        if (!lock)
            return side;
        std::vector<std::shared_ptr<VexDb>> parts;
        for (int k = 0; k < kSqliteSumParts; ++k) {
            parts.push_back(sibling());
            if (!parts.back())
                return side;
        }
        for (const auto& part : parts)
            beginReading(*part);
        lock->Execute(QStringLiteral("ROLLBACK"));
        lock.reset();
        const auto sum = [this, share](std::shared_ptr<VexDb> db, qint64 first, qint64 last) {
            // A failure ends the read with the connection, as the thread ends.
            return [this, share, db = std::move(db), first, last](SummedResults& part) {
                SumResults(*db, share, part, first, last);
                db->Execute(QStringLiteral("COMMIT"));
            };
        };
        // Part k from the k-th bound of the ids on; the first and the last
        // take everything below and above.
        const auto bound = [&](int k) { return lowest + (highest - lowest) / kSqliteSumParts * k; };
        for (int k = 0; k < kSqliteSumParts; ++k)
            side->Start(sum(std::move(parts[size_t(k)]), k == 0 ? std::numeric_limits<qint64>::min() : bound(k),
                            k + 1 == kSqliteSumParts ? std::numeric_limits<qint64>::max() : bound(k + 1) - 1));
        return side;
    }
    // PostgreSQL: the run's transaction reads one snapshot throughout, which
    // the other connection takes up. It connects on its own thread, while
    // this one reads the facts: the exported snapshot lasts as long as this
    // transaction.
    if (!m_shareSnapshot)
        return nullptr;
    VexDb::SiblingOpener open;
    try {
        open = m_db.PrepareSibling();
    } catch (const _com_error&) {
    }
    if (!open)
        return nullptr;
    QString snapshot;
    {
        VexQuery q(m_db, QStringLiteral("SELECT pg_export_snapshot()"));
        if (q.Next())
            snapshot = q.Text(0);
    }
    // A snapshot's name is hexadecimal digits and dashes.
    static const QRegularExpression name(QStringLiteral("^[0-9A-Fa-f-]+$"));
    if (!name.match(snapshot).hasMatch())
        return nullptr;
    side->Start([this, share, snapshot, open = std::move(open)](SummedResults& part) {
        const std::unique_ptr<VexDb> db = open();
        db->Execute(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        db->Execute(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(snapshot));
        for (const char* setting : kPostgresSettings)
            db->Execute(QString::fromLatin1(setting));
        SumResults(*db, share, part);
        db->Execute(QStringLiteral("COMMIT"));
    });
    return side;
}

std::vector<CaseFacts> Runner::Facts(int field, const QStringList& cats, bool caseProperties, bool results)
{
    // The results of the chosen logs per test case, read in one walk of the
    // summaries beside the facts and matched to them here: a join would look
    // each test case up in a table made for it first. Where it can, the walk
    // runs on connections of its own at the same time as the facts' query,
    // over the same state of the database.
    SummedResults summed;
    std::unique_ptr<SideSums> side;
    const bool sums = results && !m_logs.isEmpty();
    ChosenLogs share;
    if (sums) {
        share = CountChosenLogs();
        side = StartSideSums(share);
    }
    // Only test cases are read (a.type): without a saved query the
    // categories need no look-up in fc.
    Sql q = Head(field, QStringLiteral("m"), true);
    // Without caseProperties the columns end with the name.
    q << QStringLiteral(" SELECT m.cat, a.id, a.name")
      << (caseProperties
              ? QStringLiteral(", CASE WHEN COALESCE(pa.value, '') <> '' OR COALESCE(pm.value, '') <> '' THEN 1 ELSE 0 END, "
                               "CASE WHEN COALESCE(ps.value, '') NOT IN ('', '0') THEN 1 ELSE 0 END ")
              : QStringLiteral(" "))
      // Every test case of m is a "Case": named so, the walk runs along the
      // index of test cases by name, in the order asked for, with no sort.
      << QStringLiteral("FROM vex_asset a JOIN m ON m.cid = a.id ");
    if (caseProperties)
        q << QStringLiteral(
            "LEFT JOIN vex_property pa ON pa.asset_id = m.cid AND pa.name = 'AutoImplementation' "
            "LEFT JOIN vex_property pm ON pm.asset_id = m.cid AND pm.name = 'ManualImplementation' "
            "LEFT JOIN vex_property ps ON ps.asset_id = m.cid AND ps.name = 'Suspect' ");
    q << QStringLiteral("WHERE a.type = 'Case' AND m.cat IN (") << PL(TextValues(cats))
      << QStringLiteral(") ORDER BY a.name, a.id");
    std::vector<CaseFacts> out;
    // The categories are few: each test case's shares the text of its
    // category's first.
    QSet<QString> catTexts;
    {
        BoundQuery query(m_db, q);
        while (query.Next()) {
            if (out.empty() && query.RowCount() > 0)
                out.reserve(static_cast<size_t>(query.RowCount()));
            const qint64 id = query.Int64(1);
            auto cat = catTexts.constFind(query.Text(0));
            if (cat == catTexts.constEnd())
                cat = catTexts.insert(query.Text(0));
            out.push_back({*cat, id, query.Text(2), caseProperties && query.Int64(3) != 0,
                           caseProperties && query.Int64(4) != 0, 0, -1, QString::number(id)});
        }
    }
    // Where no other connection read them (none could be had, or it failed),
    // the sums are read here, in the same read transaction.
    if (sums && !(side && side->Collect(summed)))
        SumResults(m_db, share, summed);
    side.reset();
    summed.Index();
    for (CaseFacts& f : out)
        if (const SummedResults::Row* row = summed.Find(f.id)) {
            f.instances = row->n;
            f.verdict = static_cast<int>(row->latest % 8);
        }
    return out;
}

QString Runner::LabelOf(int field, const QString& value)
{
    const bool byKey = field == FieldIteration || field == FieldConfiguration || field == FieldTestInput ||
                       field == FieldTestPlan || field == FieldImplementationType;
    bool numeric = false;
    const qint64 id = value.toLongLong(&numeric);
    if (!byKey || !numeric)
        return value;
    VexQuery q(m_db, QStringLiteral("SELECT name FROM vex_asset WHERE id = ?"));
    q.Bind(id);
    return q.Next() ? q.Text(0) : value;
}

VexReportResult Runner::Run()
{
    Progress(0);
    VexReportResult r;
    switch (m_kind) {
    case KindDistribution:
        r = Distribution();
        break;
    case KindResultsDistribution:
        r = ResultsDistribution();
        break;
    case KindTrend:
        r = Trend();
        break;
    default:
        throw CReportRunError("unknown report kind");
    }
    Progress(100);
    return r;
}

VexReportResult Runner::Distribution()
{
    const int field = m_p.Int(kDistributeOver);
    const QStringList cats = m_p.TextList(kDistributeOverValues);
    const int stack = m_p.Int(kStack);
    VexReportResult r;
    FillHeader(r, field);
    if (cats.isEmpty())
        return r;
    VexReportNodeCollection top;
    for (int k = 0; k < cats.size(); ++k) {
        VexReportNode n;
        n.index = k;
        n.key = cats[k];
        n.name = LabelOf(field, cats[k]);
        top.push_back(std::move(n));
    }

    const bool measures = stack == StackMeasures;
    const bool inputs = measures && field == FieldTestInput;
    std::vector<CaseFacts> facts;
    std::map<QString, Counts> counts;
    // A distribution counts no results; only its measures look at the test
    // cases' implementation and suspicion.
    if (m_options.leaves)
        facts = Facts(field, cats, measures, false);
    // Test-input measures are not facts of a test case: those need the counts
    // read by SQL.
    if (m_options.leaves && !inputs)
        counts = CountsOf(facts, true);
    else
        counts = MeasureCounts(field, cats, inputs, !measures);
    Progress(40);
    for (auto& n : top)
        if (auto it = counts.find(n.key); it != counts.end())
            n.value = static_cast<qint32>(it->second.planned);

    const auto byCat = FactsByCategory(facts, cats);
    for (size_t k = 0; k < byCat.size(); ++k) {
        top[k].leaves.reserve(byCat[k].size());
        for (const CaseFacts* f : byCat[k])
            top[k].leaves.push_back(LeafOf(*f));
    }

    if (measures) {
        const std::vector<qint32> codes = m_p.IntList(kStackValues);
        for (auto& n : top) {
            const Counts c = counts.count(n.key) ? counts.at(n.key) : Counts{};
            for (qint32 code : codes) {
                VexReportNode child;
                child.name = DistributionMeasureName(code);
                child.index = n.index;
                child.value = CountOf(DistributionMeasure(code), c);
                // The count is the number of leaves for most measures; never more.
                child.leaves.reserve(std::min(byCat[static_cast<size_t>(n.index)].size(),
                                              size_t(std::max<qint32>(child.value, 0))));
                for (const CaseFacts* f : byCat[static_cast<size_t>(n.index)])
                    if (CaseCounts(DistributionMeasure(code), *f))
                        child.leaves.push_back(LeafOf(*f));
                n.children.push_back(std::move(child));
            }
        }
    } else if (stack != StackNone) {
        QStringList stackValues = m_p.TextList(kStackValues);
        if (stackValues.isEmpty()) {
            if (stack == StackImplementationTypes || stack == StackAutomatedTypes)
                stackValues = {QStringLiteral("None"), QStringLiteral("Manual"), QStringLiteral("Automated")};
            else if (stack == StackImplementedVsNot)
                stackValues = {QStringLiteral("Implemented"), QStringLiteral("Not Implemented")};
        }
        if (!stackValues.isEmpty()) {
            Sql pairs = Head(field, QStringLiteral("m1"));
            pairs << QStringLiteral(", m2(cid, cat) AS (SELECT DISTINCT cid, cat FROM (");
            pairs.Append(StackMembership(stack)) << QStringLiteral(") y)");
            const QString join = QStringLiteral(" FROM m1 JOIN m2 ON m2.cid = m1.cid ");
            Sql q = pairs;
            q << QStringLiteral(" SELECT m1.cat, m2.cat, COUNT(*)");
            q << join << QStringLiteral("WHERE m1.cat IN (") << PL(TextValues(cats))
              << QStringLiteral(") AND m2.cat IN (") << PL(TextValues(stackValues))
              << QStringLiteral(") GROUP BY m1.cat, m2.cat");
            QHash<QString, qint32> pair;
            {
                BoundQuery query(m_db, q);
                while (query.Next())
                    pair.insert(query.Text(0) + QChar(0) + query.Text(1), static_cast<qint32>(query.Int64(2)));
            }
            const int stackField = stack == StackIteration       ? FieldIteration
                                   : stack == StackConfiguration ? FieldConfiguration
                                   : stack == StackImplemented   ? FieldImplementationType
                                                                 : -1;
            QHash<QString, QList<VexReportLeaf>> stackLeaves;
            if (m_options.leaves) {
                Sql ql = pairs;
                ql << QStringLiteral(" SELECT m1.cat, m2.cat, a.id, a.name") << join
                   << QStringLiteral("JOIN vex_asset a ON a.id = m1.cid WHERE m1.cat IN (") << PL(TextValues(cats))
                    << QStringLiteral(") AND m2.cat IN (") << PL(TextValues(stackValues))
                    << QStringLiteral(") ORDER BY a.name, a.id");
                BoundQuery query(m_db, ql);
                while (query.Next())
                    stackLeaves[query.Text(0) + QChar(0) + query.Text(1)].append(
                        {query.Text(3), QString::number(query.Int64(2))});
            }
            for (auto& n : top)
                for (const QString& sv : stackValues) {
                    VexReportNode child;
                    child.name = stackField >= 0 ? LabelOf(stackField, sv) : sv;
                    child.key = sv;
                    child.index = n.index;
                    child.value = pair.value(n.key + QChar(0) + sv);
                    const auto leaves = stackLeaves.value(n.key + QChar(0) + sv);
                    child.leaves.assign(leaves.begin(), leaves.end());
                    n.children.push_back(std::move(child));
                }
        }
    }
    r.series.push_back(std::move(top));
    return r;
}

VexReportResult Runner::ResultsDistribution()
{
    const int field = m_p.Int(kDistributeOver);
    const QStringList cats = m_p.TextList(kDistributeOverValues);
    VexReportResult r;
    FillHeader(r, field);
    if (cats.isEmpty())
        return r;
    std::vector<qint32> codes;
    for (qint32 code : m_p.IntList(kShowValues))
        if (code != ResNoMeasure && code != ResNone)
            codes.push_back(code);
    const bool caseProperties = std::any_of(codes.begin(), codes.end(), [](qint32 code) {
        const Measure m = ResultsMeasure(code);
        return m == Measure::Implemented || m == Measure::Suspect;
    });
    std::vector<CaseFacts> facts;
    std::map<QString, Counts> counts;
    if (m_options.leaves) {
        facts = Facts(field, cats, caseProperties, true);
        counts = CountsOf(facts, caseProperties);
    } else {
        counts = MeasureCounts(field, cats, false, false, caseProperties);
    }
    Progress(50);
    const auto byCat = FactsByCategory(facts, cats);
    VexReportNodeCollection top;
    for (int k = 0; k < cats.size(); ++k) {
        VexReportNode n;
        n.index = k;
        n.key = cats[k];
        n.name = LabelOf(field, cats[k]);
        const Counts c = counts.count(n.key) ? counts.at(n.key) : Counts{};
        n.value = static_cast<qint32>(c.planned);
        const auto& own = byCat[static_cast<size_t>(k)];
        n.leaves.reserve(own.size());
        for (const CaseFacts* f : own)
            n.leaves.push_back(LeafOf(*f));
        for (qint32 code : codes) {
            VexReportNode child;
            child.name = ResultsMeasureName(code);
            child.index = k;
            child.value = CountOf(ResultsMeasure(code), c);
            // The count is the number of leaves for most measures; never more.
            child.leaves.reserve(std::min(own.size(), size_t(std::max<qint32>(child.value, 0))));
            for (const CaseFacts* f : own)
                if (CaseCounts(ResultsMeasure(code), *f))
                    child.leaves.push_back(LeafOf(*f));
            n.children.push_back(std::move(child));
        }
        top.push_back(std::move(n));
    }
    r.series.push_back(std::move(top));
    return r;
}

VexReportResult Runner::Trend()
{
    const int over = m_p.Int(kTrendOver);
    const int on = m_p.Int(kTrendOn);
    const std::vector<qint32> show = m_p.IntList(kShowValues);
    if (m_p.Get(kTrendOver).metaType().id() != QMetaType::Int)
        throw CReportRunError("the trend has no Trend Over");
    if (over == TrendBuild)
        return TrendOverBuilds(m_p.TextList(kTrendOverValues), show, on);
    if (over == TrendDate) {
        QStringList dates;
        const CVexVariantArray values = m_p.GetList(kTrendOverValues);
        for (const auto& e : values.Entries())
            dates << e.value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
        return TrendOverDates(dates, show);
    }
    // Iterations: the test cases planned for each iteration, measured over
    // the chosen logs.
    const QStringList cats = m_p.TextList(kTrendOverValues);
    VexReportResult r;
    FillHeader(r, FieldIteration);
    std::vector<CaseFacts> facts;
    if (m_options.leaves && !cats.isEmpty())
        facts = Facts(FieldIteration, cats);
    const bool inputs = on == TrendOnTestInput;
    const auto counts = cats.isEmpty()                  ? std::map<QString, Counts>{}
                        : m_options.leaves && !inputs ? CountsOf(facts, true)
                                                      : MeasureCounts(FieldIteration, cats, inputs);
    const auto byCat = FactsByCategory(facts, cats);
    for (qint32 code : show) {
        const Measure m = TrendMeasure(TrendIteration, on, code);
        VexReportNodeCollection series;
        for (int k = 0; k < cats.size(); ++k) {
            VexReportNode n;
            n.index = k;
            n.key = cats[k];
            n.name = LabelOf(FieldIteration, cats[k]);
            n.value = CountOf(m, counts.count(n.key) ? counts.at(n.key) : Counts{});
            for (const CaseFacts* f : byCat[static_cast<size_t>(k)])
                if (CaseCounts(m, *f))
                    n.leaves.push_back(LeafOf(*f));
            series.push_back(std::move(n));
        }
        r.series.push_back(std::move(series));
    }
    return r;
}

VexReportResult Runner::TrendOverBuilds(const QStringList& builds, const std::vector<qint32>& show, int on)
{
    VexReportResult r;
    r.header = m_p.Text(kTitle);
    r.axisText = m_p.Text(kXAxisLabel).isEmpty() ? QStringLiteral("Build") : m_p.Text(kXAxisLabel);
    std::map<QString, Counts> counts;
    QHash<QString, std::vector<CaseFacts>> facts;
    if (!builds.isEmpty() && !m_logs.isEmpty()) {
        // The results per test case and build, keyed for lookup by test case.
        m_db.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS cw_report_rb (cid BIGINT NOT NULL, bkey TEXT NOT "
                                    "NULL, n BIGINT NOT NULL, verdict INTEGER NOT NULL, PRIMARY KEY (cid, bkey))"));
        VexQuery(m_db, QStringLiteral("DELETE FROM cw_report_rb")).Run();
        {
            Sql fill;
            fill << QStringLiteral("INSERT INTO cw_report_rb (cid, bkey, n, verdict) SELECT r.case_id, "
                                   "CAST(f.parent_id AS TEXT), SUM(r.n), MAX(r.latest) % 8 FROM vex_log_case r JOIN "
                                   "vex_asset l ON l.id = r.log_id AND l.type = 'Log' JOIN vex_asset f ON f.id = "
                                   "l.parent_id WHERE r.log_id IN (")
                 << PL(m_logs) << QStringLiteral(") AND CAST(f.parent_id AS TEXT) IN (") << PL(TextValues(builds))
                 << QStringLiteral(") GROUP BY r.case_id, f.parent_id");
            BoundQuery query(m_db, fill);
            query.Run();
        }
        Sql head;
        head << QStringLiteral("WITH RECURSIVE ");
        head.Append(CasesCte())
            << QStringLiteral(", cb(bkey, cid, n, verdict) AS (SELECT rb.bkey, fc.cid, rb.n, rb.verdict FROM fc "
                              "JOIN cw_report_rb rb ON rb.cid = fc.cid)");
        Sql q = head;
        q << QStringLiteral(" SELECT bkey, COUNT(*), ") << VerdictSums(QStringLiteral("verdict"))
          << QStringLiteral(", SUM(n) FROM cb GROUP BY bkey");
        {
            BoundQuery query(m_db, q);
            while (query.Next()) {
                Counts& c = counts[query.Text(0)];
                c.executed = query.Int64(1);
                ReadVerdictCounts(query, 2, c);
                c.instances = query.Int64(7);
            }
        }
        if (on == TrendOnTestInput) {
            Sql qi = head;
            qi << QStringLiteral(
                ", ti(tid) AS (SELECT DISTINCT l.to_id FROM fc JOIN vex_link l ON l.from_id = fc.cid AND l.role = "
                "'TestInputs'), iv(bkey, tid, failed) AS (SELECT cb.bkey, l.to_id, MAX(CASE WHEN cb.verdict = 2 "
                "THEN 1 ELSE 0 END) FROM cb JOIN vex_link l ON l.from_id = cb.cid AND l.role = 'TestInputs' GROUP "
                "BY cb.bkey, l.to_id) SELECT iv.bkey, COUNT(*), SUM(1 - failed), SUM(failed), (SELECT COUNT(*) "
                "FROM ti) FROM iv GROUP BY iv.bkey");
            BoundQuery query(m_db, qi);
            while (query.Next()) {
                Counts& c = counts[query.Text(0)];
                c.tested = query.Int64(1);
                c.satisfied = query.Int64(2);
                c.notSatisfied = query.Int64(3);
                c.inputsTotal = query.Int64(4);
            }
        } else if (m_options.leaves) {
            Sql ql = head;
            ql << QStringLiteral(" SELECT cb.bkey, a.id, a.name, cb.n, cb.verdict FROM cb JOIN vex_asset a ON "
                                 "a.id = cb.cid ORDER BY a.name, a.id");
            BoundQuery query(m_db, ql);
            while (query.Next())
                facts[query.Text(0)].push_back({query.Text(0), query.Int64(1), query.Text(2), false, false,
                                                query.Int64(3), static_cast<int>(query.Int64(4)), {}});
        }
    }
    if (on == TrendOnTestInput) {
        // Inputs never tested in a build: all the test cases' inputs less the tested ones.
        Sql qt;
        qt << QStringLiteral("WITH ");
        qt.Append(CasesCte()) << QStringLiteral(" SELECT COUNT(DISTINCT l.to_id) FROM fc JOIN vex_link l ON "
                                                "l.from_id = fc.cid AND l.role = 'TestInputs'");
        BoundQuery query(m_db, qt);
        const qint64 total = query.Next() ? query.Int64(0) : 0;
        for (const QString& b : builds) {
            Counts& c = counts[b];
            c.notTested = total - c.tested;
        }
    }
    for (qint32 code : show) {
        const Measure m = TrendMeasure(TrendBuild, on, code);
        VexReportNodeCollection series;
        for (int k = 0; k < builds.size(); ++k) {
            VexReportNode n;
            n.index = k;
            n.key = builds[k];
            n.name = LabelOf(FieldTestPlan, builds[k]);
            n.value = CountOf(m, counts.count(n.key) ? counts.at(n.key) : Counts{});
            for (const auto& f : facts.value(n.key))
                if (CaseCounts(m, f))
                    n.leaves.push_back(LeafOf(f));
            series.push_back(std::move(n));
        }
        r.series.push_back(std::move(series));
    }
    return r;
}

VexReportResult Runner::TrendOverDates(const QStringList& dates, const std::vector<qint32>& show)
{
    VexReportResult r;
    r.header = m_p.Text(kTitle);
    r.axisText = m_p.Text(kXAxisLabel).isEmpty() ? QStringLiteral("Date") : m_p.Text(kXAxisLabel);
    const int interval = m_p.Int(kTrendOverInterval);
    // Period k ends where period k+1 starts; the last one a step later.
    std::vector<QDateTime> starts;
    for (const QString& d : dates)
        starts.push_back(QDateTime::fromString(d, Qt::ISODateWithMs));
    std::vector<Counts> counts(starts.size());
    std::vector<std::vector<CaseFacts>> facts(starts.size());
    for (size_t k = 0; k < starts.size(); ++k) {
        const QDateTime end = k + 1 < starts.size() ? starts[k + 1] : ReportRunDates::Step(starts[k], interval);
        const qint64 endMs = end.toMSecsSinceEpoch();
        Sql q;
        q << QStringLiteral("WITH ");
        q.Append(CasesCte())
            << QStringLiteral(", pc(cid, impl) AS (SELECT a.id, CASE WHEN EXISTS (SELECT 1 FROM vex_property x WHERE "
                              "x.asset_id = a.id AND x.name IN ('AutoImplementation', 'ManualImplementation') AND "
                              "x.value <> '') THEN 1 ELSE 0 END FROM fc JOIN vex_asset a ON a.id = fc.cid WHERE "
                              "a.created < ") << P(endMs)
            << QStringLiteral(") SELECT COUNT(*), COALESCE(SUM(impl), 0) FROM pc");
        BoundQuery query(m_db, q);
        if (query.Next()) {
            counts[k].planned = query.Int64(0);
            counts[k].implemented = query.Int64(1);
        }
        if (m_options.leaves) {
            Sql ql;
            ql << QStringLiteral("WITH ");
            ql.Append(CasesCte())
                << QStringLiteral(" SELECT a.id, a.name, CASE WHEN EXISTS (SELECT 1 FROM vex_property x WHERE "
                                  "x.asset_id = a.id AND x.name IN ('AutoImplementation', 'ManualImplementation') "
                                  "AND x.value <> '') THEN 1 ELSE 0 END FROM fc JOIN vex_asset a ON a.id = fc.cid "
                                  "WHERE a.created < ") << P(endMs)
                << QStringLiteral(" ORDER BY a.name, a.id");
            BoundQuery lq(m_db, ql);
            while (lq.Next())
                facts[k].push_back({QString(), lq.Int64(0), lq.Text(1), lq.Int64(2) != 0, false, 0, -1, {}});
        }
    }
    for (qint32 code : show) {
        const Measure m = TrendMeasure(TrendDate, 0, code);
        VexReportNodeCollection series;
        for (size_t k = 0; k < starts.size(); ++k) {
            VexReportNode n;
            n.index = static_cast<qint32>(k);
            n.key = dates[static_cast<int>(k)];
            n.name = starts[k].date().toString(Qt::ISODate);
            n.value = CountOf(m, counts[k]);
            for (const auto& f : facts[k])
                if (CaseCounts(m, f))
                    n.leaves.push_back(LeafOf(f));
            series.push_back(std::move(n));
        }
        r.series.push_back(std::move(series));
    }
    return r;
}

} // namespace

std::vector<CVexReportRun::Condition> CVexReportRun::ParseConditions(const QString& text)
{
    std::vector<Condition> out;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString c = part.trimmed();
        if (c.isEmpty())
            continue;
        static const QStringList ops = {QStringLiteral(" <> "), QStringLiteral(" = "), QStringLiteral(" contains "),
                                        QStringLiteral(" begins ")};
        int at = -1;
        QString op;
        for (const QString& o : ops) {
            const int i = c.indexOf(o, 0, Qt::CaseInsensitive);
            if (i > 0 && (at < 0 || i < at)) {
                at = i;
                op = o.trimmed();
            }
        }
        if (at < 0)
            throw CReportRunError("a filter condition needs a field, an operator and a value");
        out.push_back({c.left(at).trimmed(), op, c.mid(at + op.size() + 2)});
    }
    return out;
}

VexReportResult CVexReportRun::Run(int kind, const CReportRunProperties& props,
                                   const std::optional<QStringList>& logKeys, const Options& options)
{
    Runner runner(m_db, kind, props, logKeys, options);
    if (m_db.Kind() != Backend::Postgres)
        return runner.Run();
    // One snapshot for every statement of the run, where the run begins the
    // transaction (the level can be set only before its first query).
    const bool own = !m_db.InTransaction();
    VexTransaction tx(m_db);
    if (own) {
        m_db.Execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        runner.ShareSnapshot();
    }
    for (const char* setting : kPostgresSettings)
        m_db.Execute(QString::fromLatin1(setting));
    VexReportResult r = runner.Run();
    tx.Commit();
    return r;
}

} // namespace vex
