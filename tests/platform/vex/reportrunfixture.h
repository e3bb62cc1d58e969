/*
 * Generate fills a database with made-up assets through Writer and returns a Project holding the
 * same facts, so a test can compare a report with counts worked out from plain lists. Assets are
 * written first, and the id each gets back goes into the Project and into later rows as parent,
 * link target or case key. One seeded generator drives the random choices, so equal arguments give
 * equal choices. Writer can also build a small project by hand, once the schema has been migrated.
 */
#pragma once
// A generated project for the report counts: test plans with nested folders,
// test cases with every field the reports distribute over, test inputs,
// builds with logs and results. It keeps what it generated, so that tests
// and benchmarks can count the truth without SQL.
#include "platform/vex/vexlogcache.h"
#include "platform/vex/vexdb.h"
#include "platform/vex/vexschema.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <random>
#include <vector>

namespace reportrunfixture {

// The lists hold asset ids in the order their links were written. A test input is listed once at
// most, so counting over the lists gives the same numbers as counting the stored links.
struct Case {
    qint64 id = 0;
    QString name;
    QString createdBy, owner, custom1, custom2, custom3;
    QString autoType; // "" when not automated; "Suite" or a script type key
    bool manual = false;
    bool suspect = false;
    qint64 plan = 0;
    qint64 created = 0;
    QList<qint64> iterations, configurations, inputs;
};

struct Result {
    qint64 id = 0;
    qint64 log = 0;
    qint64 caseId = 0;
    int interpreted = 0;
};

// Plans, sources and builds stand at the position their name gives: plans[1] is "Plan 1". Input
// names repeat between sources and log names between builds, so look those up by id.
struct Project {
    QList<qint64> plans, iterations, configurations, sources, builds, scriptTypes;
    QMap<qint64, qint64> inputSource; // test input -> its source
    QMap<qint64, QString> inputName;
    QMap<qint64, qint64> logBuild;    // log -> its build
    QList<qint64> logs;
    std::vector<Case> cases;
    std::vector<Result> results;
    QStringList users{"alice", "bob", "carol", "dave"};

    // Either kind of implementation is enough, and a test case with both still counts once.
    bool implemented(const Case& c) const { return !c.autoType.isEmpty() || c.manual; }
};

// Holds only a reference, so the database must outlive the writer.
class Writer {
public:
    explicit Writer(vex::VexDb& db) : m_db(db) {}
    // A parent of 0 means none and is bound as NULL. The created time also fills modified. The new
    // id is in the row that RETURNING yields, so Next must come before Int64.
    qint64 Asset(const QString& type, const QString& name, qint64 parent, qint64 created = 0)
    {
        vex::VexQuery q(m_db, QStringLiteral("INSERT INTO vex_asset (type, name, parent_id, created, modified) "
                                             "VALUES (?, ?, ?, ?, ?) RETURNING id"));
        q.Bind(type).Bind(name).Bind(parent ? QVariant(parent) : QVariant()).Bind(created).Bind(created);
        q.Next();
        return q.Int64(0);
    }
    void Property(qint64 asset, const QString& name, const QString& value)
    {
        vex::VexQuery q(m_db, QStringLiteral("INSERT INTO vex_property (asset_id, name, vtype, value) VALUES (?, ?, 3, ?)"));
        q.Bind(asset).Bind(name).Bind(value).Run();
    }
    void Link(qint64 from, const QString& role, qint64 to, qint64 ordinal)
    {
        vex::VexQuery q(m_db, QStringLiteral("INSERT INTO vex_link (from_id, role, to_id, ordinal) VALUES (?, ?, ?, ?)"));
        q.Bind(from).Bind(role).Bind(to).Bind(ordinal).Run();
    }
    // The verdict goes into both actual and interpreted. The case id is stored as text, so a
    // comparison with case_key needs the same conversion.
    qint64 Result(qint64 log, const QString& name, qint64 caseId, int interpreted, qint64 event)
    {
        vex::VexQuery q(m_db, QStringLiteral("INSERT INTO vex_result (log_id, name, sort_name, case_key, event_id, actual, "
                                             "interpreted, promoted, at, comments) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, '') "
                                             "RETURNING id"));
        q.Bind(log).Bind(name).Bind(name).Bind(QString::number(caseId)).Bind(event).Bind(interpreted).Bind(interpreted);
        q.Next();
        return q.Int64(0);
    }

private:
    vex::VexDb& m_db;
};

// Base of the creation times: 1 January 2008 UTC; case i is created i hours later.
inline qint64 BaseMs() { return QDateTime(QDate(2008, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch(); }

// Cases must be above zero whenever resultsPerLog is, because each result draws its test case with
// pick(cases). With 40 results per log and the default two logs, the two builds give 2 * 2 * 40 =
// 160 results.
inline Project Generate(vex::VexDb& db, int cases, int resultsPerLog, unsigned seed = 7, int logsPerBuild = 2)
{
    vex::MigrateSchema(db);
    Project p;
    Writer w(db);
    std::mt19937 rng(seed);
    // Takes the engine's output modulo n, because the standard fixes that sequence but not the
    // results of its distributions. n must be positive. An extra or moved call shifts every later
    // choice for the same seed.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    vex::VexTransaction tx(db);
    for (int i = 0; i < 3; ++i)
        p.iterations << w.Asset("Iteration", QStringLiteral("Iteration %1").arg(i), 0);
    for (int i = 0; i < 2; ++i)
        p.configurations << w.Asset("Configuration", QStringLiteral("Config %1").arg(i), 0);
    for (int i = 0; i < 2; ++i)
        p.scriptTypes << w.Asset("TestScriptType", QStringLiteral("Type %1").arg(i), 0);
    // Gets two entries per plan, even where both are the same folder; the choice of a test case's
    // plan below depends on this.
    QList<qint64> folders;
    for (int i = 0; i < 2; ++i) {
        const qint64 plan = w.Asset("TestPlan", QStringLiteral("Plan %1").arg(i), 0);
        p.plans << plan;
        const qint64 f = w.Asset("CaseF", QStringLiteral("Folder"), plan);
        folders << f;
        // The second plan's cases sit two folders down.
        folders << (i == 1 ? w.Asset("CaseF", QStringLiteral("Inner"), f) : f);
    }
    // Other assets carry the test cases' properties too (every asset says
    // who made it); no report counts them.
    for (const qint64 other : {p.plans[0], folders[0], p.iterations[0]}) {
        w.Property(other, "CreatedBy", p.users[0]);
        w.Property(other, "Owner", p.users[0]);
        w.Property(other, "Custom1", QStringLiteral("c1-0"));
    }
    QList<qint64> inputs;
    for (int s = 0; s < 2; ++s) {
        const qint64 src = w.Asset("TestInputSource", QStringLiteral("Source %1").arg(s), 0);
        p.sources << src;
        for (int t = 0; t < 4; ++t) {
            const QString name = QStringLiteral("%1 input %2").arg(t % 2 ? "alpha" : "beta").arg(t);
            const qint64 in = w.Asset("TestInput", name, src);
            p.inputSource[in] = src;
            p.inputName[in] = name;
            inputs << in;
        }
    }
    for (int i = 0; i < cases; ++i) {
        Case c;
        // The entries are plan 0's folder twice, then plan 1's folder and its inner one. Halving
        // the index gives the plan: 1 / 2 = 0 and 3 / 2 = 1.
        const int folder = pick(folders.size());
        c.plan = p.plans[folder / 2];
        c.name = QStringLiteral("Case %1").arg(i, 6, 10, QLatin1Char('0'));
        // The index is widened first, since a day is 86,400,000 ms and a 32-bit product would
        // overflow from i = 25.
        c.created = BaseMs() + qint64(i) * 3600 * 1000 * 24;
        c.id = w.Asset("Case", c.name, folders[folder], c.created);
        c.createdBy = p.users[pick(4)];
        c.owner = p.users[pick(4)];
        c.custom1 = QStringLiteral("c1-%1").arg(pick(3));
        c.custom2 = QStringLiteral("c2-%1").arg(pick(2));
        c.custom3 = QStringLiteral("c3-%1").arg(pick(5));
        w.Property(c.id, "CreatedBy", c.createdBy);
        w.Property(c.id, "Owner", c.owner);
        w.Property(c.id, "Custom1", c.custom1);
        w.Property(c.id, "Custom2", c.custom2);
        w.Property(c.id, "Custom3", c.custom3);
        // Values 2 and 3 leave the test case without automation, so about half have none.
        switch (pick(4)) {
        case 0:
            c.autoType = QStringLiteral("Suite");
            break;
        case 1:
            c.autoType = QString::number(p.scriptTypes[pick(2)]);
            break;
        default:
            break;
        }
        // Without automation both properties are absent, not stored empty.
        if (!c.autoType.isEmpty()) {
            w.Property(c.id, "AutoImplementation", QStringLiteral("impl of ") + c.name);
            w.Property(c.id, "AutoImplementationType", c.autoType);
        }
        c.manual = pick(3) == 0;
        if (c.manual)
            w.Property(c.id, "ManualImplementation", QStringLiteral("steps"));
        c.suspect = pick(5) == 0;
        w.Property(c.id, "Suspect", c.suspect ? "1" : "0");
        for (int k = 0; k < p.iterations.size(); ++k)
            if (pick(2) == 0) {
                c.iterations << p.iterations[k];
                w.Link(c.id, "Iterations", p.iterations[k], k);
            }
        for (int k = 0; k < p.configurations.size(); ++k)
            if (pick(2) == 0) {
                c.configurations << p.configurations[k];
                w.Link(c.id, "Configurations", p.configurations[k], k);
            }
        // Draws at most two test inputs. When the second repeats the first it is dropped, leaving
        // one link instead of a doubled count.
        for (int k = 0, n = pick(3); k < n; ++k) {
            const qint64 in = inputs[pick(inputs.size())];
            if (!c.inputs.contains(in)) {
                c.inputs << in;
                w.Link(c.id, "TestInputs", in, k);
            }
        }
        p.cases.push_back(c);
    }
    for (int b = 0; b < 2; ++b) {
        const qint64 build = w.Asset("Build", QStringLiteral("Build %1").arg(b), 0);
        p.builds << build;
        const qint64 folder = w.Asset("LogFolder", "Default", build);
        for (int l = 0; l < logsPerBuild; ++l) {
            const qint64 log = w.Asset("Log", QStringLiteral("Log %1").arg(l), folder);
            p.logs << log;
            p.logBuild[log] = build;
            for (int r = 0; r < resultsPerLog; ++r) {
                // Drawn with replacement, so a test case may have several results in one log and
                // none in another.
                const Case& c = p.cases[static_cast<size_t>(pick(cases))];
                const int verdict = pick(5);
                const qint64 id = w.Result(log, c.name, c.id, verdict, r + 1);
                p.results.push_back({id, log, c.id, verdict});
            }
            // Comes after the log's last result is inserted, and inside the same transaction.
            vex::ExtractLog(db, log, 0);
        }
    }
    tx.Commit();
    return p;
}

} // namespace reportrunfixture
