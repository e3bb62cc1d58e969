/*
 * Writes chosen assets, or chosen test case results, as a parcel. Write opens the file, puts down
 * the header, lets WriteAncestors and WriteAsset emit the assets from the top down, then adds the
 * end record and commits. One Output travels through all these calls and holds the file, the
 * record count and the ids given so far. The order matters to the reader, which accepts a parent
 * or a log only if it stands earlier in the file.
 */
#include "platform/vexui/parcelwriter.h"

#include "platform/durable/durablefile.h"
#include "platform/vexui/parcelformat.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace {
// Child types written below an asset of a type.
QStringList ChildTypesOf(const QString& type)
{
    // WriteAsset follows this table downwards, so a child type that is not listed for its parent
    // is left out of the parcel. CaseFolder lists itself because folders nest.
    if (type == QLatin1String(vex::type::Build))
        return {vex::type::LogFolder};
    if (type == QLatin1String(vex::type::LogFolder))
        return {vex::type::Log};
    if (type == QLatin1String(vex::type::Log))
        return {"LTStatusRO", "LTPerformanceRO", "LTResponseRO", "LTUsageRO", "LTCompareRO", "LTAnalogRO", "LTTraceRO"};
    if (type == QLatin1String(vex::type::TestPlan))
        return {vex::type::CaseFolder};
    if (type == QLatin1String(vex::type::CaseFolder))
        return {vex::type::CaseFolder, vex::type::Case};
    if (type == QLatin1String(vex::type::Case))
        return {vex::type::ConfiguredCase};
    if (type == QLatin1String(vex::type::TestInputSource))
        return {vex::type::TestInput};
    if (type == QLatin1String(vex::type::SuiteFolder))
        return {vex::type::Suite};
    return {};
}

// An invalid time is written as empty text, which the reader parses back into an invalid time.
QString Time(const QDateTime& t) { return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString(); }
} // namespace

struct CParcelWriter::Output
{
    durable::DurableFile file;
    explicit Output(const QString& path) : file(path) {}
    qint64 records = 0;
    qint64 nextId = 0;
    // Says both that an asset is already written and under which id its children refer to it.
    QHash<QString, qint64> ids;   // datastore key -> parcel id
    std::function<bool(qint64)> progress;

    // Used directly for the header and the end record, which must not be counted; everything else
    // goes through Record.
    void Line(const QJsonObject& object)
    {
        QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
        line.append('\n');
        if (!file.Write(line))
            vex::ThrowError(vex::err::General, QObject::tr("The parcel could not be written: %1").arg(file.ErrorString()));
    }
    void Record(const QJsonObject& object)
    {
        Line(object);
        ++records;
        // The callback is asked once per 4096 records, and an answer of false ends the export by
        // an exception.
        if (progress && records % 4096 == 0 && !progress(records))
            vex::ThrowError(vex::err::General, QObject::tr("The export was cancelled."));
    }
};

CParcelWriter::CParcelWriter(vex::IVexProjectPtr project) : m_project(std::move(project)) {}

vex::IVexLogPtr CParcelWriter::LogOfResult(const QString& key) const
{
    // A source log that has been set wins without a search. Otherwise the logs are tried in turn,
    // and a lookup that throws means the result is not in that log.
    if (m_sourceLog)
        return m_sourceLog;
    const auto logs = m_project->AllAssets(vex::type::Log);
    for (long i = 1; i <= logs->Count(); ++i) {
        const auto log = m_project->AsLog(logs->Item(i));
        try {
            log->CaseResultByKey(key);
            return log;
        } catch (const _com_error&) {
        }
    }
    vex::ThrowError(vex::err::NotFound, QObject::tr("No test log holds the test case result %1.").arg(key));
}

// Collects the parents up to the root, then writes those not yet in the parcel, without their
// other children. For a log in folder F of build B, in a new parcel, the chain is B, F: B gets id
// 1 with parent 0, F gets id 2 with parent 1, and 2 is returned. An asset without parents gives 0,
// the project level.
qint64 CParcelWriter::WriteAncestors(Output& out, const vex::IVexAssetPtr& asset)
{
    std::vector<vex::IVexAssetPtr> chain;
    for (auto p = asset->Parent(); p; p = p->Parent()) {
        // A damaged tree whose parents come back round must not be walked for ever.
        if (chain.size() >= size_t(vex::kMaxTreeDepth))
            vex::ThrowError(vex::err::General, QObject::tr("The parents of %1 form a cycle.").arg(asset->Name()));
        chain.insert(chain.begin(), p);
    }
    qint64 parent = 0;
    for (const auto& a : chain) {
        if (!out.ids.contains(a->Key()))
            WriteAsset(out, a, parent, false);
        parent = out.ids.value(a->Key());
    }
    return parent;
}

void CParcelWriter::WriteAsset(Output& out, const vex::IVexAssetPtr& asset, qint64 parent, bool withChildren)
{
    if (out.ids.contains(asset->Key()))
        return;   // already written, with a key given twice or an ancestor given too
    const qint64 id = ++out.nextId;
    // Entered before the children are written, since they need this id as their parent.
    out.ids.insert(asset->Key(), id);
    QJsonObject props;
    for (const QString& name : asset->PropertyNames())
        props.insert(name, QJsonValue::fromVariant(asset->Property(name)));
    out.Record({{"rec", "asset"}, {"id", id}, {"parent", parent}, {"type", asset->Type()},
                {"name", asset->Name()}, {"props", props}});
    if (!withChildren)
        return;
    // Comes after the log's own record, because the reader refuses an event whose log it has not
    // met.
    if (asset->Type() == QLatin1String(vex::type::Log))
        WriteLogContents(out, m_project->AsLog(asset), id);
    for (const QString& type : ChildTypesOf(asset->Type())) {
        const auto children = asset->Children(type);
        for (long i = 1; i <= children->Count(); ++i)
            WriteAsset(out, children->Item(i), id, true);
    }
}

void CParcelWriter::WriteLogContents(Output& out, const vex::IVexLogPtr& log, qint64 id)
{
    // Events in tree order, without holding the tree: a stack of open lists.
    struct Level
    {
        vex::IVexLogEventCollectionPtr events;
        long next;
        qint64 parent;
    };
    // Each level remembers its next position, counted from 1, and the event its list hangs under.
    // For event 1 with children 2 and 3, followed by event 4, the output is 1, 2, 3, 4.
    std::vector<Level> stack{{log->TopEvents(), 1, 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next > level.events->Count()) {
            stack.pop_back();
            continue;
        }
        const auto e = level.events->Item(level.next++);
        const qint64 parent = level.parent;
        QJsonArray props;
        for (long p = 1; p <= e->PropertyCount(); ++p) {
            const auto prop = e->PropertyItem(p);
            props.append(QJsonArray{prop.first, QJsonValue::fromVariant(prop.second)});
        }
        out.Record({{"rec", "event"}, {"asset", id}, {"id", e->Id()}, {"parent", parent},
                    {"typeCode", e->TypeCode()}, {"typeName", e->TypeName()}, {"name", e->Name()},
                    {"result", e->Result()}, {"reason", e->FailureReason()},
                    {"description", e->FailureDescription()}, {"start", Time(e->StartTime())},
                    {"end", Time(e->EndTime())}, {"props", props}});
        // The position was advanced above, so this list resumes at the next sibling once the
        // children are done. The push may move the levels in memory, so the level reference must
        // not be used after it.
        if (e->ChildCount() > 0)
            stack.push_back({e->Children(), 1, e->Id()});
    }
    const auto results = log->CaseResults();
    for (long i = 1; i <= results->Count(); ++i) {
        const vex::CaseResultRecord r = results->Item(i)->Record();
        out.Record({{"rec", "result"}, {"asset", id}, {"name", r.name}, {"testCaseKey", r.testCaseKey},
                    {"eventId", r.eventId}, {"actual", r.actualResult}, {"interpreted", r.interpretedResult},
                    {"promoted", r.promoted}, {"time", Time(r.time)}, {"comments", r.comments}});
    }
}

qint64 CParcelWriter::Write(const QString& kind, const QStringList& keys, const QString& path)
{
    // Refused before the file is opened, so an unknown kind creates nothing.
    if (!vex::IsKnownAssetType(kind))
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("Assets of type %1 cannot be exported.").arg(kind));
    Output out(path);
    out.progress = m_progress;
    if (!out.file.Open())
        vex::ThrowError(vex::err::General,
                        QObject::tr("The parcel %1 could not be created: %2").arg(path, out.file.ErrorString()));
    out.Line({{"format", parcel::kFormat}, {"version", parcel::kVersion}, {"kind", kind},
              {"project", m_project->ProjectName()}, {"filterKey", m_filterKey},
              {"created", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    if (kind == QLatin1String(vex::type::CaseResult)) {
        // The results with the log they belong to (not its events).
        if (!keys.isEmpty()) {
            // The first key decides the log, and the remaining keys are looked up in that same
            // log.
            const auto log = LogOfResult(keys.first());
            const qint64 parent = WriteAncestors(out, log);
            WriteAsset(out, log, parent, false);
            const qint64 id = out.ids.value(log->Key());
            for (const QString& key : keys) {
                const vex::CaseResultRecord r = log->CaseResultByKey(key)->Record();
                // The events are not in this parcel, so the link to one is written as 0.
                out.Record({{"rec", "result"}, {"asset", id}, {"name", r.name}, {"testCaseKey", r.testCaseKey},
                            {"eventId", 0}, {"actual", r.actualResult}, {"interpreted", r.interpretedResult},
                            {"promoted", r.promoted}, {"time", Time(r.time)}, {"comments", r.comments}});
            }
        }
    } else {
        for (const QString& key : keys) {
            const auto asset = m_project->AssetByKey(key);
            // The ancestors are written while the arguments are evaluated, hence before the asset
            // itself.
            WriteAsset(out, asset, WriteAncestors(out, asset), true);
        }
    }
    // Goes through Line, so the count does not include the end record itself.
    out.Line({{"rec", "end"}, {"records", out.records}});
    if (!out.file.Commit())
        vex::ThrowError(vex::err::General, QObject::tr("The parcel %1 could not be written: %2").arg(path, out.file.ErrorString()));
    return out.records;
}
