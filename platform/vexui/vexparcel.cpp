/*
 * Turns the flat asset list of a parcel into a tree of entries and answers questions about it.
 * Open reads the whole file, links each entry to its parent and keeps all of them in m_all, with
 * the project-level ones also in m_top. Children are shared pointers but parent links are raw, so
 * a caller that climbs from an entry must keep the parcel alive.
 */
#include "platform/vexui/vexparcel.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"

#include <QHash>

namespace {

[[noreturn]] void OutOfRange(long i)
{
    vex::ThrowError(vex::err::BadIndex, QObject::tr("No parcel entry %1.").arg(i), "IVexParcel");
}

} // namespace

QString CVexParcelEntry::ScriptType() const
{
    if (m_asset.type != QLatin1String(vex::type::Script))
        return {};
    return m_asset.props.value(QStringLiteral("Type")).toString();
}

CVexParcelEntryPtr CVexParcelEntry::ChildItem(long i) const
{
    if (i < 1 || i > ChildCount())
        OutOfRange(i);
    return m_children[size_t(i - 1)];
}

bool CVexParcelEntry::LookUpCounterpart(const vex::IVexProjectPtr& project, const QString& parentKey)
{
    // Dropped first, so a failed lookup does not leave a key from an earlier one.
    m_counterpartKey.clear();
    try {
        vex::IVexAssetPtr found;
        if (!parentKey.isEmpty()) {
            found = project->AssetByKey(parentKey)->ChildByName(m_asset.type, m_asset.name);
        } else if (m_parent) {
            // The recursion climbs to the topmost entry and resolves names on the way back down.
            // For a case in a folder in a plan, the plan is found first, then the folder in it,
            // then the case; if the folder is missing, the case is not searched for. Each parent
            // passed keeps its own counterpart key.
            if (!m_parent->LookUpCounterpart(project, {}))
                return false;
            found = project->AssetByKey(m_parent->CounterpartKey())->ChildByName(m_asset.type, m_asset.name);
        } else if (vex::ParentTypesOf(m_asset.type).contains(QString())) {
            found = project->AssetByName(m_asset.type, m_asset.name);
        } else if (const auto all = project->FindByName(m_asset.type, m_asset.name); all->Count() > 0) {
            // An entry that lives below others, given without them: any of that name.
            found = all->Item(1);
        }
        if (found)
            m_counterpartKey = found->Key();
    } catch (const _com_error& e) {
        // Not there is an answer; anything else is the caller's to report.
        if (e.Number() != vex::err::NotFound)
            throw;
    }
    return !m_counterpartKey.isEmpty();
}

QStringList CVexParcelEntry::TypesBelow() const
{
    // The entry's own type comes first, the others follow in the order they are met, each once.
    QStringList types{m_asset.type};
    for (const auto& c : m_children)
        for (const QString& t : c->TypesBelow())
            if (!types.contains(t))
                types << t;
    return types;
}

CVexParcelPtr CVexParcel::Open(const QString& path)
{
    auto parcel = std::make_shared<CVexParcel>();
    parcel->m_path = path;
    // Raw pointers suffice here, since m_all owns the entries and moving a shared pointer does not
    // move its object.
    QHash<qint64, CVexParcelEntry*> byId;
    for (ParcelAsset& a : CParcelReader::ReadAssets(path, &parcel->m_header)) {
        auto entry = std::make_shared<CVexParcelEntry>();
        entry->m_asset = std::move(a);
        // The reader has checked that a parent comes before its children.
        if (CVexParcelEntry* parent = byId.value(entry->m_asset.parent)) {
            entry->m_parent = parent;
            parent->m_children.push_back(entry);
        } else {
            parcel->m_top.push_back(entry);
        }
        byId.insert(entry->Id(), entry.get());
        parcel->m_all.push_back(std::move(entry));
    }
    return parcel;
}

CVexParcelEntryPtr CVexParcel::Item(long i) const
{
    if (i < 1 || i > Count())
        OutOfRange(i);
    return m_top[size_t(i - 1)];
}

QStringList CVexParcel::Types() const
{
    // Types are listed in the order they first appear in the parcel.
    QStringList types;
    for (const auto& e : m_all)
        if (!types.contains(e->AssetType()))
            types << e->AssetType();
    return types;
}

ParcelSelection CVexParcel::SelectionOf(const CVexParcelEntry& entry) const
{
    ParcelSelection s;
    std::vector<const CVexParcelEntry*> todo{&entry};
    while (!todo.empty()) {
        const CVexParcelEntry* e = todo.back();
        todo.pop_back();
        s.ids.insert(e->Id());
        for (const auto& c : e->m_children)
            todo.push_back(c.get());
    }
    // Parents go into both sets: for C inside B inside A, ids holds C, all below it, B and A,
    // while places holds only B and A. Siblings of C are in neither.
    for (const CVexParcelEntry* p = entry.Parent(); p; p = p->Parent()) {
        s.ids.insert(p->Id());
        s.places.insert(p->Id());
    }
    return s;
}
