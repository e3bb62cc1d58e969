/*
 * Writes asset subtrees to a file of JSON lines and builds them again in a project. Export numbers
 * the records from 1 and gives each its parent's id, or 0 for a top entry, with parents ahead of
 * their children. Open enforces that order, and PathLength and ImportRecords depend on it to
 * resolve each parent in a single forward pass. Links are stored as project keys, not record ids,
 * so an imported asset is linked to the assets the project holds under those keys.
 */
#include "assets/testassetparcel.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr const char* kFormat = "casewright-test-asset-parcel";
// Export keeps links in these roles; import takes the role names from the parcel as they stand, so
// renaming one affects parcels already written.
const char* const kRoles[] = {"Iterations", "Configurations", "TestInputs"};

// Steers Export's walk. Folders can nest, subfolders come before cases, and a type not listed here
// ends its branch.
QStringList ChildTypes(const QString& type)
{
    if (type == QLatin1String(vex::type::TestPlan))
        return {QString::fromLatin1(vex::type::CaseFolder)};
    if (type == QLatin1String(vex::type::CaseFolder))
        return {QString::fromLatin1(vex::type::CaseFolder), QString::fromLatin1(vex::type::Case)};
    if (type == QLatin1String(vex::type::Case))
        return {QString::fromLatin1(vex::type::ConfiguredCase)};
    return {};
}

} // namespace

void CTestAssetParcel::Export(const vex::IVexProjectPtr& project, const QString& key, const QStringList& types,
                              const QString& path)
{
    Export(project, QStringList{key}, types, path);
}

void CTestAssetParcel::Export(const vex::IVexProjectPtr& project, const QStringList& keys, const QStringList& types,
                              const QString& path)
{
    QByteArray out = QJsonDocument(QJsonObject{{"format", kFormat}, {"version", 1}}).toJson(QJsonDocument::Compact) + '\n';
    qint64 nextId = 0;
    struct Item {
        vex::IVexAssetPtr asset;
        qint64 parent;
    };
    // An explicit stack keeps deep folder nesting off the call stack.
    std::vector<Item> stack;
    // The first key on top of the stack: the parcel lists them in order.
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        stack.push_back({project->AssetByKey(*it), 0});
    // Take folder A holding folder B and case C, with case D in B. A becomes id 1 with parent 0, B
    // is 2 under 1, D is 3 under 2, and C is 4 under 1.
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        const qint64 id = ++nextId;
        QJsonObject props;
        for (const QString& name : item.asset->PropertyNames())
            props.insert(name, QJsonValue::fromVariant(item.asset->Property(name)));
        QJsonObject links;
        // The types filter both ends of a link: the asset that has it and the asset it points to.
        // The record itself is written whatever its type, with empty links if need be.
        if (types.contains(item.asset->Type())) {
            for (const char* role : kRoles) {
                QJsonArray keys;
                const auto linked = item.asset->Links(QLatin1String(role));
                // These collections count from 1, so the loop includes Count() itself.
                for (long i = 1; i <= linked->Count(); ++i)
                    if (types.contains(linked->Item(i)->Type()))
                        keys.append(linked->Item(i)->Key());
                if (!keys.isEmpty())
                    links.insert(QLatin1String(role), keys);
            }
        }
        // Compact JSON escapes line breaks inside strings, so a raw newline can only end a record,
        // and Open may split on it.
        out += QJsonDocument(QJsonObject{{"id", id}, {"parent", item.parent}, {"type", item.asset->Type()},
                                         {"name", item.asset->Name()}, {"props", props}, {"links", links}})
                   .toJson(QJsonDocument::Compact) +
               '\n';
        // Children after their parent; pushed in reverse so they come out in order.
        const QStringList childTypes = ChildTypes(item.asset->Type());
        std::vector<Item> children;
        for (const QString& t : childTypes) {
            const auto c = item.asset->Children(t);
            for (long i = 1; i <= c->Count(); ++i)
                children.push_back({c->Item(i), id});
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    QString error;
    // Nothing is written until the walk is complete, so an exception from the project leaves no
    // half-made parcel. Mode 0600 keeps the contents to the owner.
    if (!durable::WriteFile(path, out, &error, 0600))
        vex::ThrowError(vex::err::General, QObject::tr("The parcel %1 could not be written: %2").arg(path, error));
}

std::unique_ptr<CTestAssetParcel> CTestAssetParcel::Open(const QString& path)
{
    QByteArray bytes;
    QString error;
    const durable::ReadResult r = durable::ReadBoundedFile(path, kMaxBytes, bytes, &error);
    if (r == durable::ReadResult::Missing)
        vex::ThrowError(vex::err::NotFound, QObject::tr("The parcel %1 no longer exists.").arg(path));
    if (r != durable::ReadResult::Ok)
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("The parcel %1 cannot be read: %2").arg(path, error));
    auto parcel = std::unique_ptr<CTestAssetParcel>(new CTestAssetParcel);
    const QList<QByteArray> lines = bytes.split('\n');
    QSet<qint64> ids;
    bool header = false;
    for (const QByteArray& line : lines) {
        // The newline after the last record yields an empty piece when split.
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError pe;
        const QJsonObject o = QJsonDocument::fromJson(line, &pe).object();
        // Valid JSON that is no object passes here as an empty one; it then fails as a header, or
        // as a record with id 0.
        if (pe.error != QJsonParseError::NoError)
            vex::ThrowError(vex::err::InvalidArgument, QObject::tr("The parcel %1 is damaged.").arg(path));
        if (!header) {
            if (o.value("format").toString() != QLatin1String(kFormat) || o.value("version").toInt() != 1)
                vex::ThrowError(vex::err::InvalidArgument, QObject::tr("%1 is not a test asset parcel.").arg(path));
            header = true;
            continue;
        }
        const qint64 id = o.value("id").toInteger();
        const qint64 parent = o.value("parent").toInteger();
        // A parent must already have been read: id 3 naming parent 5 is refused if 5 has not come
        // yet. This also rules out cycles and self-parenting, since an id is entered after the
        // test.
        if (id <= 0 || ids.contains(id) || (parent != 0 && !ids.contains(parent)))
            vex::ThrowError(vex::err::InvalidArgument, QObject::tr("The parcel %1 is damaged.").arg(path));
        ids.insert(id);
        // Taken before the push, the size is the index this record is about to get.
        if (parent == 0)
            parcel->m_top.push_back(parcel->m_records.size());
        parcel->m_records.push_back(o);
    }
    if (!header)
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("%1 is not a test asset parcel.").arg(path));
    return parcel;
}

// Adds each name to its parent's total, plus 1 for the separator: top entry "A" gives 1, and its
// child "Login" gives 1 + 1 + 5 = 7, for "A\Login". Names changed by SetEntryName count with their
// new length.
long CTestAssetParcel::PathLength() const
{
    QHash<qint64, long> length;   // record id -> path length down to it
    long longest = 0;
    for (const QJsonObject& o : m_records) {
        const qint64 parent = o.value("parent").toInteger();
        const long own = long(o.value("name").toString().size());
        const long total = parent ? length.value(parent) + 1 + own : own;
        length.insert(o.value("id").toInteger(), total);
        longest = std::max(longest, total);
    }
    return longest;
}

CTestAssetParcel::EntryInfo CTestAssetParcel::Entry(long index1) const
{
    if (index1 < 1 || index1 > EntryCount())
        vex::ThrowError(vex::err::BadIndex, QObject::tr("There is no parcel entry %1.").arg(index1));
    const QJsonObject& o = m_records[m_top[size_t(index1 - 1)]];
    return {o.value("type").toString(), o.value("name").toString()};
}

void CTestAssetParcel::SetEntryName(long index1, const QString& name)
{
    // Called for its range check, which throws before the index is used below.
    Entry(index1);
    // Changes the record in memory, not the file. Children refer to their parent by id, so they
    // are unaffected.
    m_records[m_top[size_t(index1 - 1)]].insert("name", name);
}

QStringList CTestAssetParcel::ImportUnder(const vex::IVexProjectPtr& project, const QString& targetKey) const
{
    return ImportRecords(project, targetKey, 0);
}

QString CTestAssetParcel::ImportEntry(const vex::IVexProjectPtr& project, long index1) const
{
    Entry(index1);
    const QStringList made = ImportRecords(project, QString(), index1);
    return made.isEmpty() ? QString() : made.first();
}

QStringList CTestAssetParcel::ImportRecords(const vex::IVexProjectPtr& project, const QString& targetKey,
                                            long only) const
{
    QStringList made;
    // The whole import runs inside one project change, so an exception that leaves the lambda
    // abandons all of it, not just the current asset.
    project->RunAsOneChange([&] {
        // No target: the top entries go to the project itself.
        const vex::IVexAssetPtr target = targetKey.isEmpty() ? nullptr : project->AssetByKey(targetKey);
        // Ids start at 1, which leaves 0 free to mean every top entry.
        const qint64 onlyId = only > 0 ? m_records[m_top[size_t(only - 1)]].value("id").toInteger() : 0;
        QHash<qint64, vex::IVexAssetPtr> assets;
        for (const QJsonObject& o : m_records) {
            const qint64 parent = o.value("parent").toInteger();
            if (!parent && onlyId && o.value("id").toInteger() != onlyId)
                continue;
            const vex::IVexAssetPtr under = parent ? assets.value(parent) : target;
            // Drops the descendants of a skipped top entry. With tops 1 and 3, and 2 under 1,
            // asking for the second entry skips 1; 2 then finds no parent in assets and goes too,
            // while 3 is made. A top entry without a target passes and is created in the project
            // itself.
            if (!under && (parent || target))
                continue;
            const QString type = o.value("type").toString();
            const QString name = o.value("name").toString();
            const auto asset = under ? under->CreateChild(type, name) : project->CreateAsset(type, name);
            const QJsonObject props = o.value("props").toObject();
            // Name was given at creation and may come from SetEntryName; setting the stored
            // property would bring the old name back.
            for (auto it = props.begin(); it != props.end(); ++it)
                if (it.key() != QLatin1String("Name"))
                    asset->SetProperty(it.key(), it.value().toVariant());
            if (!props.isEmpty())
                asset->Commit();
            const QJsonObject links = o.value("links").toObject();
            for (auto it = links.begin(); it != links.end(); ++it)
                for (const QJsonValue& k : it.value().toArray()) {
                    vex::IVexAssetPtr linked;
                    // Caught for each link, so that one vanished asset costs its own link and does
                    // not undo the whole import.
                    try {
                        linked = project->AssetByKey(k.toString());
                    } catch (const _com_error&) {
                        continue;   // gone since the copy
                    }
                    asset->AddLink(it.key(), linked);
                }
            // Records further down look up their parent here, so skipping this entry would drop
            // the whole subtree.
            assets.insert(o.value("id").toInteger(), asset);
            if (!parent)
                made << asset->Key();
        }
    });
    return made;
}
