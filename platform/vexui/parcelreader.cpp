/*
 * Turns a parcel file back into project assets in two passes over the file. Check reads every line
 * and throws at the first wrong one; only then does ImportAll read the file again and create
 * things, inside one project change. Both passes get their records from ForEachLine, so neither
 * holds the whole file in memory. Since the second pass relies on what the first has proved,
 * ImportAll must not be called without Check. Parcel ids mean nothing in the project, so ImportAll
 * keeps maps from them to the new assets, writers and event ids.
 */
#include "platform/vexui/parcelreader.h"

#include "platform/vexui/parcelformat.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <functional>
#include <map>

namespace {

// The noreturn mark lets callers go on after a failed test without a return of their own.
[[noreturn]] void Damaged(qint64 line, const QString& why)
{
    vex::ThrowError(vex::err::InvalidArgument,
                    QObject::tr("The parcel is damaged (line %1): %2").arg(line).arg(why), "IVexParcel");
}

// Reads the file line by line, each as a JSON object, with the header first.
void ForEachLine(const QString& path, const std::function<void(qint64, const QJsonObject&)>& handle)
{
    // A FIFO or a device is never opened: it could block or never end.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        vex::ThrowError(vex::err::NotFound, QObject::tr("The parcel %1 cannot be opened.").arg(path), "IVexParcel");
    qint64 number = 0;
    QByteArray line;
    char chunk[64 * 1024];
    while (!file.atEnd()) {
        // In pieces: readLine(max) would reserve the whole bound for every line.
        line.clear();
        // QFile::readLine takes at most one byte less than the buffer, so a line of 200,000 bytes
        // arrives in four pieces: three of 65,535 and one of 3,395. The size test ends the loop
        // soon after the limit is passed, so a file without line breaks cannot fill the memory.
        for (;;) {
            const qint64 n = file.readLine(chunk, sizeof chunk);
            if (n <= 0)
                break;
            line.append(chunk, qsizetype(n));
            if (line.endsWith('\n') || line.size() > parcel::kMaxLine)
                break;
        }
        ++number;
        // A last line without its line break counts as cut even when its JSON is complete, because
        // the writer ends each line with one.
        if (line.size() > parcel::kMaxLine || !line.endsWith('\n'))
            Damaged(number, QObject::tr("the line is cut or too long"));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            Damaged(number, QObject::tr("not a record"));
        handle(number, doc.object());
    }
}

// An optional field may be absent and then reads as empty, but one that is present must still be
// text: a null or a number is damage either way.
QString Text(qint64 n, const QJsonObject& o, const char* field, bool required = true)
{
    const QJsonValue v = o.value(QLatin1String(field));
    if (v.isUndefined() && !required)
        return {};
    if (!v.isString())
        Damaged(n, QObject::tr("\"%1\" is missing or not text").arg(QLatin1String(field)));
    return v.toString();
}

qint64 Number(qint64 n, const QJsonObject& o, const char* field)
{
    // JSON numbers arrive as doubles: a whole number from 0 up to 2^53,
    // where every whole number is exact, is taken; anything else (a
    // fraction, a negative number, one too large to convert) is damage.
    constexpr double kLargestExact = 9007199254740992.0;
    const QJsonValue v = o.value(QLatin1String(field));
    const double d = v.toDouble();
    if (!v.isDouble() || !(d >= 0 && d <= kLargestExact) || d != std::floor(d))
        Damaged(n, QObject::tr("\"%1\" is missing or not a whole number").arg(QLatin1String(field)));
    return static_cast<qint64>(d);
}

int Result(qint64 n, const QJsonObject& o, const char* field)
{
    // Number has already refused negative values, so only the upper bound is left to test.
    const qint64 r = Number(n, o, field);
    if (r > vex::result::Other)
        Damaged(n, QObject::tr("\"%1\" is not a result").arg(QLatin1String(field)));
    return static_cast<int>(r);
}

ParcelHeader ReadHeader(qint64 n, const QJsonObject& o)
{
    // Tested before the other fields, so that some other JSON file is reported as not being a
    // parcel rather than as lacking a version.
    if (o.value("format").toString() != QLatin1String(parcel::kFormat))
        Damaged(n, QObject::tr("not a test asset parcel"));
    ParcelHeader h;
    const qint64 version = Number(n, o, "version");
    if (version < 1 || version > parcel::kVersion)
        vex::ThrowError(vex::err::NotSupported,
                        QObject::tr("The parcel was written by a newer version (format %1).").arg(version),
                        "IVexParcel");
    h.version = static_cast<int>(version);
    h.kind = Text(n, o, "kind");
    h.project = Text(n, o, "project", false);
    h.filterKey = Text(n, o, "filterKey", false);
    h.created = Text(n, o, "created", false);
    return h;
}

// A log's file places and cache mark belong to the project it came from:
// its files are not in the parcel, so the copy does not point at them.
bool IsLocalLogProperty(const QString& name)
{
    static const QStringList local = {"Cached", "VPPath", "AttachedLogFilesPath", "UAWPath",
                                      "PerformanceDataPath", "AgentLogFilesPath", "MasterLogFilePath"};
    return local.contains(name);
}

// What the check learnt: the type of each asset id, the event ids per log.
struct Checked
{
    // The version stays 0 until ReadHeader has accepted a header, which takes no version below 1.
    // Check uses this to recognise an empty file.
    ParcelHeader header;
    // Filled in file order, so it answers both whether a parent came earlier and whether a
    // record's log really is a log.
    QHash<qint64, QString> types;
};

} // namespace

// Validates in a single pass, remembering the asset types and the event ids met so far. A record
// may refer only to assets and events above it, which is what lets ImportAll resolve parents while
// it reads.
ParcelHeader CParcelReader::Check(const QString& path)
{
    Checked c;
    qint64 records = 0;
    bool ended = false;
    QHash<qint64, QSet<qint64>> events;   // log id -> event ids seen
    ForEachLine(path, [&](qint64 n, const QJsonObject& o) {
        if (n == 1) {
            c.header = ReadHeader(n, o);
            return;
        }
        if (ended)
            Damaged(n, QObject::tr("records after the end"));
        const QString rec = Text(n, o, "rec");
        if (rec == QLatin1String("end")) {
            // The count covers the lines between header and end. If one of five records was
            // removed, records is 4 here while the end record says 5.
            if (Number(n, o, "records") != records)
                Damaged(n, QObject::tr("records are missing"));
            ended = true;
            return;
        }
        ++records;
        if (rec == QLatin1String("asset")) {
            const qint64 id = Number(n, o, "id");
            const qint64 parent = Number(n, o, "parent");
            const QString type = Text(n, o, "type");
            const QString name = Text(n, o, "name");
            // Id 0 is reserved: as a parent it means the project itself.
            if (id == 0 || c.types.contains(id))
                Damaged(n, QObject::tr("asset id %1 is not new").arg(id));
            // Accepting only parents already seen also rules out cycles and an asset that is its
            // own parent.
            if (parent != 0 && !c.types.contains(parent))
                Damaged(n, QObject::tr("asset %1 comes before its parent").arg(id));
            if (!vex::IsKnownAssetType(type))
                Damaged(n, QObject::tr("unknown asset type %1").arg(type));
            if (name.trimmed().isEmpty() || name.size() > vex::kMaxNameLength)
                Damaged(n, QObject::tr("the asset's name is empty or too long"));
            if (!o.value("props").isObject() && !o.value("props").isUndefined())
                Damaged(n, QObject::tr("\"props\" is not a set of values"));
            c.types.insert(id, type);
        } else if (rec == QLatin1String("event") || rec == QLatin1String("result")) {
            const qint64 log = Number(n, o, "asset");
            // An unknown id gives an empty type here, so a missing log and an asset of another
            // type fail the same test.
            if (c.types.value(log) != QLatin1String(vex::type::Log))
                Damaged(n, QObject::tr("the record's log is not in the parcel"));
            if (rec == QLatin1String("event")) {
                const qint64 id = Number(n, o, "id");
                const qint64 parent = Number(n, o, "parent");
                // Event ids are unique within one log only; two logs may each have an event 1.
                auto& seen = events[log];
                if (id == 0 || seen.contains(id))
                    Damaged(n, QObject::tr("event id %1 is not new").arg(id));
                if (parent != 0 && !seen.contains(parent))
                    Damaged(n, QObject::tr("event %1 comes before its parent").arg(id));
                // Called for the check alone; the value is read again during the import.
                Number(n, o, "typeCode");
                Result(n, o, "result");
                if (!o.value("props").isArray())
                    Damaged(n, QObject::tr("\"props\" is not a list"));
                // Each entry must be a pair with a text name, because ImportAll takes elements 0
                // and 1 without looking again. The value may be of any JSON type.
                for (const QJsonValue& p : o.value("props").toArray())
                    if (!p.isArray() || p.toArray().size() != 2 || !p.toArray().at(0).isString())
                        Damaged(n, QObject::tr("an event property is not a name and a value"));
                seen.insert(id);
            } else {
                Text(n, o, "name");
                Number(n, o, "eventId");
                Result(n, o, "actual");
                Result(n, o, "interpreted");
            }
        } else {
            Damaged(n, QObject::tr("unknown record %1").arg(rec));
        }
    });
    if (c.header.version == 0)
        Damaged(1, QObject::tr("the file is empty"));
    if (!ended)
        Damaged(records + 2, QObject::tr("the parcel is cut short"));
    return c.header;
}

ParcelImport CParcelReader::Import(const vex::IVexProjectPtr& project, const QString& path)
{
    // Stays outside the change, so a damaged parcel throws before the project is touched.
    Check(path);
    ParcelImport summary;
    // A parcel the project refuses part of (a path outside its folders, a
    // right the user lacks) leaves nothing of itself behind.
    project->RunAsOneChange([&] { summary = ImportAll(project, path, nullptr); });
    return summary;
}

ParcelImport CParcelReader::Import(const vex::IVexProjectPtr& project, const QString& path,
                                   const ParcelSelection& selection)
{
    // The whole file is checked, including the records that the selection leaves out.
    Check(path);
    ParcelImport summary;
    project->RunAsOneChange([&] { summary = ImportAll(project, path, &selection); });
    return summary;
}

// Reads the file a second time for the asset records alone. Check has vouched for the types of id,
// parent, type, name and props, so they are converted directly here.
std::vector<ParcelAsset> CParcelReader::ReadAssets(const QString& path, ParcelHeader* header)
{
    const ParcelHeader h = Check(path);
    if (header)
        *header = h;
    std::vector<ParcelAsset> assets;
    ForEachLine(path, [&](qint64 n, const QJsonObject& o) {
        if (n == 1 || o.value("rec").toString() != QLatin1String("asset"))
            return;
        assets.push_back({Number(n, o, "id"), Number(n, o, "parent"), o.value("type").toString(),
                          o.value("name").toString(), o.value("props").toObject().toVariantMap()});
    });
    return assets;
}

// Creates the assets in file order, so a parent is in the map before its children need it. A null
// selection takes everything. Log events and results go through one writer per log, and the
// writers are committed after the last line.
ParcelImport CParcelReader::ImportAll(const vex::IVexProjectPtr& project, const QString& path,
                                      const ParcelSelection* selection)
{
    ParcelImport summary;
    QHash<qint64, vex::IVexAssetPtr> assets;          // parcel id -> asset in the project
    QHash<qint64, vex::IVexLogWriter*> writers;       // parcel log id -> its writer
    // Owns the writers; the hash above holds plain pointers into it for lookup, so entries must
    // stay here until the function ends.
    std::map<qint64, vex::IVexLogWriterPtr> owned;
    QHash<qint64, QHash<qint64, qint64>> eventIds;    // parcel log id -> old event id -> new

    // A lookup that throws counts as "not there". With no parent the name is looked up at the
    // project level.
    auto exists = [&](const vex::IVexAssetPtr& parent, const QString& type, const QString& name) {
        try {
            return parent ? parent->ChildByName(type, name) : project->AssetByName(type, name);
        } catch (const _com_error&) {
            return vex::IVexAssetPtr();
        }
    };
    ForEachLine(path, [&](qint64 n, const QJsonObject& o) {
        if (n == 1)
            return;
        const QString rec = o.value("rec").toString();
        if (rec == QLatin1String("asset")) {
            const qint64 id = Number(n, o, "id");
            const qint64 parentId = Number(n, o, "parent");
            const QString type = o.value("type").toString();
            const QString name = o.value("name").toString();
            // A skipped asset gets no entry in the assets map, and the records of a skipped log
            // are passed over by the similar test further down.
            if (selection && !selection->ids.contains(id))
                return;
            const vex::IVexAssetPtr parent = parentId ? assets.value(parentId) : nullptr;
            vex::IVexAssetPtr asset = exists(parent, type, name);
            // Containers are merged with an existing asset of the same type and name. With a
            // selection this extends to its places, such as a test plan that only leads to a
            // chosen case.
            const bool container = type == QLatin1String(vex::type::Build) ||
                                   type == QLatin1String(vex::type::LogFolder) ||
                                   (selection && selection->places.contains(id));
            if (!asset || !container) {
                QString unique = name;
                // The number is put on the original name each time. If "Log A" and "Log A (2)" are
                // taken, the loop tries k = 2, then k = 3, and creates "Log A (3)".
                for (int k = 2; exists(parent, type, unique); ++k)
                    unique = QStringLiteral("%1 (%2)").arg(name).arg(k);
                asset = parent ? parent->CreateChild(type, unique) : project->CreateAsset(type, unique);
                const QJsonObject props = o.value("props").toObject();
                for (auto it = props.begin(); it != props.end(); ++it)
                    if (!(type == QLatin1String(vex::type::Log) && IsLocalLogProperty(it.key())))
                        asset->SetProperty(it.key(), it.value().toVariant());
                if (!props.isEmpty())
                    asset->Commit();
                ++summary.assets;
            }
            // Reused assets are entered too, so that their children are placed below the existing
            // one.
            assets.insert(id, asset);
            if (parentId == 0)
                summary.topKeys << asset->Key();
        } else if (rec == QLatin1String("event") || rec == QLatin1String("result")) {
            const qint64 logId = Number(n, o, "asset");
            // A log that is only a place lends its position, so its events and results stay out.
            if (selection && (!selection->ids.contains(logId) || selection->places.contains(logId)))
                return;
            // The writer is opened at the log's first event or result; a log without either never
            // gets one.
            if (!writers.contains(logId)) {
                owned[logId] = project->AsLog(assets.value(logId))->OpenWriter();
                writers.insert(logId, owned[logId].get());
            }
            auto& ids = eventIds[logId];
            if (rec == QLatin1String("event")) {
                vex::LogEventRecord r;
                r.typeCode = static_cast<int>(Number(n, o, "typeCode"));
                r.typeName = o.value("typeName").toString();
                r.name = o.value("name").toString();
                r.result = Result(n, o, "result");
                r.failureReason = o.value("reason").toString();
                r.failureDescription = o.value("description").toString();
                r.startTime = QDateTime::fromString(o.value("start").toString(), Qt::ISODateWithMs);
                r.endTime = QDateTime::fromString(o.value("end").toString(), Qt::ISODateWithMs);
                for (const QJsonValue& p : o.value("props").toArray())
                    r.properties << vex::LogEventProperty(p.toArray().at(0).toString(), p.toArray().at(1).toVariant());
                const qint64 parent = Number(n, o, "parent");
                // The writer gives out new ids, so links are translated. If event 3 became 1, its
                // child 7 is added under 1, and the id answered for it is kept for 7's own
                // children and results.
                ids.insert(Number(n, o, "id"), writers[logId]->AddEvent(parent ? ids.value(parent) : 0, r));
                ++summary.events;
            } else {
                vex::CaseResultRecord r;
                r.name = o.value("name").toString();
                r.testCaseKey = o.value("testCaseKey").toString();
                // An event id that was not imported for this log becomes 0. That covers parcels of
                // results alone, where the writer puts 0.
                r.eventId = ids.value(Number(n, o, "eventId"), 0);
                r.actualResult = Result(n, o, "actual");
                r.interpretedResult = Result(n, o, "interpreted");
                r.promoted = o.value("promoted").toBool();
                r.time = QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs);
                r.comments = o.value("comments").toString();
                writers[logId]->AddCaseResult(r);
                ++summary.results;
            }
        }
    });
    // Committed only now, since the format lets the records of different logs alternate and a
    // writer may be needed until the last line.
    for (auto& [id, writer] : owned)
        writer->Commit();
    return summary;
}
