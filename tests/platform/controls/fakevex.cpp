/*
 * Keeps a whole project in memory so that control tests can run without a database. One Store
 * holds the assets, counters, denied rights, planned failures and sent notices, and the server and
 * asset handles made from it share it. An asset handle carries just a key and looks its data up on
 * each call, while event and result handles hold the log's data and a position in it. MakeAsset
 * turns a key into a handle and picks the log class where needed. The free functions at the end
 * reach the Store behind a server to set up failures or read back what happened.
 */
#include "fakevex.h"

#include <QSet>

#include <algorithm>

namespace fakevex {

using namespace vex;

// One log event. Ids start at 1 and follow the order of writing, so event 3 sits at events[2]. A
// parent of 0 marks a top-level event; children holds ids, not positions.
struct EventData
{
    qint64 id = 0;
    qint64 parent = 0;
    LogEventRecord record;
    std::vector<qint64> children;
};

struct ResultData
{
    QString key;
    CaseResultRecord record;
};

// The record behind assets of every type; the members from events down serve logs. The hierarchy
// exists just as parentKey, which is empty for a top-level asset, so moving an asset means
// changing that one string.
struct AssetData
{
    QString type;
    QString key;
    QString name;
    QString parentKey;
    QVariantMap props;
    std::map<QString, QStringList> links;
    // logs
    std::vector<EventData> events;   // id - 1
    // Ids of the events whose parent is 0, in the order they were written.
    std::vector<qint64> top;
    std::vector<ResultData> results;
    QString filterKey;
    bool open = false;
};

// The state shared by the server, its user and the asset handles. The map owns the assets, but
// events, results and writers also hold a shared pointer to their log's data, so that data can
// outlive its entry here.
struct Store
{
    std::map<QString, std::shared_ptr<AssetData>> assets;
    // The last key given out. It only rises, so the key of an erased asset is not used again and
    // an old handle cannot come to mean a new asset.
    long next = 0;
    Counters counters;
    // Each entry is an asset type followed directly by a right's code, the form that DenyRight
    // writes and HasRight looks for.
    QSet<QString> denied;
    // Error number by operation name. An entry lasts until MaybeFail uses it.
    std::map<QString, int> failNext;
    std::vector<SentNotice> notices;
    QString name;

    // Copies type, name and key out of the asset, so the entry stays readable after the asset is
    // erased. The callers pass 1 from Make, 2 from Erase, 3 from Commit and 4 from Rename.
    void Notice(int kind, const AssetData& a) { notices.push_back({kind, a.type, a.name, a.key}); }
    void MaybeFail(const QString& op)
    {
        auto it = failNext.find(op);
        if (it != failNext.end()) {
            const int n = it->second;
            // Dropped before the throw, so the failure happens once and a retry of the same
            // operation goes through.
            failNext.erase(it);
            ThrowError(n, QStringLiteral("%1 refused").arg(op), "IVexAsset");
        }
    }
    std::shared_ptr<AssetData> Get(const QString& key) const
    {
        auto it = assets.find(key);
        if (it == assets.end())
            ThrowError(err::NotFound, QStringLiteral("No such asset"), "IVexAsset");
        return it->second;
    }
    // Passing an empty parent selects the top-level assets. The map runs in key order, so the
    // matches are sorted by name before they are returned.
    std::vector<std::shared_ptr<AssetData>> ChildrenOf(const QString& parent, const QString& type) const
    {
        std::vector<std::shared_ptr<AssetData>> out;
        for (const auto& [k, a] : assets)
            if (a->parentKey == parent && a->type == type)
                out.push_back(a);
        std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x->name < y->name; });
        return out;
    }
    // A name must be unique among siblings of the same type. Two types may use the same name under
    // one parent, and the comparison is case-sensitive.
    bool NameTaken(const QString& parent, const QString& type, const QString& name) const
    {
        for (const auto& a : ChildrenOf(parent, type))
            if (a->name == name)
                return true;
        return false;
    }
    // Every new asset comes through here. The checks run before anything is stored, so a refused
    // name uses up no key, adds no asset and sends no notice.
    std::shared_ptr<AssetData> Make(const QString& type, const QString& name, const QString& parent)
    {
        if (name.isEmpty())
            ThrowError(err::InvalidArgument, QStringLiteral("Empty name"));
        if (name.size() > kMaxNameLength)
            ThrowError(err::TooLong, QStringLiteral("Name too long"));
        if (NameTaken(parent, type, name))
            ThrowError(err::SameName, QStringLiteral("The name %1 is taken").arg(name));
        auto a = std::make_shared<AssetData>();
        a->type = type;
        // Keys are decimal text, "1" for the first asset. The map therefore orders them as text,
        // with "10" ahead of "2".
        a->key = QString::number(++next);
        a->name = name;
        a->parentKey = parent;
        assets[a->key] = a;
        Notice(1, *a);
        return a;
    }
    // Removes the asset and everything below it, deepest first, so the notices for children come
    // before the one for their parent. An unknown key throws NotFound from Get.
    void Erase(const QString& key)
    {
        // The child keys are collected first because the recursive calls erase from the same map
        // that this loop walks.
        std::vector<QString> kids;
        for (const auto& [k, a] : assets)
            if (a->parentKey == key)
                kids.push_back(k);
        for (const QString& k : kids)
            Erase(k);
        auto a = Get(key);
        // Sent while the data is still at hand, before the entry leaves the map.
        Notice(2, *a);
        assets.erase(key);
    }
};

IVexAssetPtr MakeAsset(const std::shared_ptr<Store>& store, const QString& key);

template <typename T>
class VecCollection : public IVexCollection<T>
{
public:
    explicit VecCollection(std::vector<std::shared_ptr<T>> items) : m_items(std::move(items)) {}
    long Count() const override { return static_cast<long>(m_items.size()); }
    std::shared_ptr<T> Item(long i) const override
    {
        // Positions count from 1, as in the other collections here: with three items, 1 to 3 are
        // valid, and 0 and 4 throw BadIndex.
        if (i < 1 || i > Count())
            ThrowError(err::BadIndex);
        return m_items[i - 1];
    }

private:
    std::vector<std::shared_ptr<T>> m_items;
};

class FakeUser : public IVexUser
{
public:
    explicit FakeUser(std::shared_ptr<Store> s) : m_store(std::move(s)) {}
    QString Name() const override { return QStringLiteral("admin"); }
    QString Key() const override { return QStringLiteral("u1"); }
    long HasRight(const QString& type, int code) const override
    {
        // Joins type and code just as DenyRight does. Whatever has not been denied is granted.
        return m_store->denied.contains(type + QString::number(code)) ? 0 : 1;
    }
    bool IsAdministrator() const override { return true; }
    void ChangePassword(const QString&, const QString&) override {}

private:
    std::shared_ptr<Store> m_store;
};

// Remembers which handles are registered and drops the callback, so registering delivers nothing.
// Tests read what was sent through Notices instead.
class FakeNotifier : public IVexNotifier
{
public:
    explicit FakeNotifier(std::shared_ptr<Store> s) : m_store(std::move(s)) {}
    void Register(NoticeHandle w, NoticeCallback) override { m_handles.insert(w); }
    void Unregister(NoticeHandle w) override { m_handles.remove(w); }
    bool IsRegistered(NoticeHandle w) const override { return m_handles.contains(w); }
    IVexNoticePtr GetNotice(NoticeId) const override { ThrowError(err::NotFound); }

private:
    std::shared_ptr<Store> m_store;
    QSet<NoticeHandle> m_handles;
};

// A handle on one asset. With a key it works on the shared data, so two handles with the same key
// see each other's changes. With an empty key it stands for an asset not yet created and holds
// just the type, the parent and the staged properties until Create.
class FakeAsset : public virtual IVexAsset
{
public:
    FakeAsset(std::shared_ptr<Store> s, QString key, QString newType = {}, QString newParent = {})
        : m_store(std::move(s)), m_key(std::move(key)), m_newType(std::move(newType)),
          m_newParent(std::move(newParent))
    {
    }
    // Looked up anew on each call. Once the asset is erased, or before it is created, this throws
    // NotFound, and so do the methods that rely on it.
    std::shared_ptr<AssetData> D() const { return m_store->Get(m_key); }

    QString Type() const override { return m_key.isEmpty() ? m_newType : D()->type; }
    QString Key() const override { return m_key; }
    QString Name() const override { return m_key.isEmpty() ? QString() : D()->name; }
    bool IsCreated() const override { return !m_key.isEmpty(); }
    // Turns a new handle into a working one. If Make throws, the key stays empty and the staged
    // values are kept, so the caller can try again with another name.
    void Create(const QString& name) override
    {
        auto a = m_store->Make(m_newType, name, m_newParent);
        // The staged values become the properties at once, with no Commit and no notice beyond the
        // one from Make.
        a->props = m_staged;
        m_staged.clear();
        m_key = a->key;
    }
    void Rename(const QString& newName) override
    {
        // Comes first, so a failure planned with FailNext leaves the asset as it was and is used
        // up even if the new name would have been refused.
        m_store->MaybeFail(QStringLiteral("Rename"));
        auto a = D();
        if (newName.size() > kMaxNameLength)
            ThrowError(err::TooLong);
        if (m_store->NameTaken(a->parentKey, a->type, newName))
            ThrowError(err::SameName, QStringLiteral("The name %1 is taken").arg(newName));
        a->name = newName;
        m_store->Notice(4, *a);
    }
    void Delete() override
    {
        m_store->MaybeFail(QStringLiteral("Delete"));
        auto a = D();
        // Asks for right 2 on the asset's own type, which DenyRight(project, type, 2) takes away.
        // A failure planned for Delete is thrown ahead of this check.
        if (!m_store->denied.isEmpty() && m_store->denied.contains(a->type + QStringLiteral("2")))
            ThrowError(err::AccessDenied, QStringLiteral("Access denied"));
        m_store->Erase(m_key);
    }
    // There is nothing to reload; the lookup is made so that a refresh of an erased asset throws
    // NotFound.
    void Refresh() override { D(); }
    // On a created asset this gives the committed value, so a value just set shows up only after
    // Commit. Before creation the staged values are all there is. An unknown name gives an invalid
    // QVariant.
    QVariant Property(const QString& name) const override
    {
        if (m_key.isEmpty())
            return m_staged.value(name);
        return D()->props.value(name);
    }
    void SetProperty(const QString& name, const QVariant& value) override { m_staged[name] = value; }
    // Merges the staged values into the shared properties: names not staged keep their values. D()
    // comes first, so on an asset that is gone this throws and the staged values remain.
    void Commit() override
    {
        auto a = D();
        for (auto it = m_staged.cbegin(); it != m_staged.cend(); ++it)
            a->props[it.key()] = it.value();
        m_staged.clear();
        m_store->Notice(3, *a);
    }
    QStringList PropertyNames() const override { return D()->props.keys(); }
    int MaxLength(const QString&) const override { return kMaxNameLength; }
    // Null for a top-level asset.
    IVexAssetPtr Parent() const override
    {
        const QString p = D()->parentKey;
        return p.isEmpty() ? nullptr : MakeAsset(m_store, p);
    }
    IVexAssetCollectionPtr Children(const QString& type) const override
    {
        std::vector<IVexAssetPtr> out;
        for (const auto& a : m_store->ChildrenOf(m_key, type))
            out.push_back(MakeAsset(m_store, a->key));
        return std::make_shared<VecCollection<IVexAsset>>(std::move(out));
    }
    IVexAssetPtr ChildByName(const QString& type, const QString& name) const override
    {
        for (const auto& a : m_store->ChildrenOf(m_key, type))
            if (a->name == name)
                return MakeAsset(m_store, a->key);
        ThrowError(err::NotFound, QStringLiteral("No %1 named %2").arg(type, name));
    }
    IVexAssetPtr CreateChild(const QString& type, const QString& name) override
    {
        return MakeAsset(m_store, m_store->Make(type, name, m_key)->key);
    }
    // Nothing is stored until Create is called on the handle. It is a plain FakeAsset whatever the
    // type, so a new log must be fetched again by key before AsLog accepts it.
    IVexAssetPtr NewChild(const QString& type) override
    {
        return std::make_shared<FakeAsset>(m_store, QString(), type, m_key);
    }
    void DeleteChild(const QString& key) override { m_store->Erase(key); }
    void MoveTo(const IVexAssetPtr& p) override { D()->parentKey = p->Key(); }
    // Makes a sibling with the same properties and links. Children, events and results are not
    // copied, and the original's own name is refused with SameName.
    IVexAssetPtr CopyAs(const QString& newName) override
    {
        auto a = D();
        auto copy = m_store->Make(a->type, newName, a->parentKey);
        copy->props = a->props;
        copy->links = a->links;
        return MakeAsset(m_store, copy->key);
    }
    // Climbs from the asset to its top-level ancestor, putting each name in front, so a log gives
    // for example Build 1\Default\Log 1.
    QString FullPath() const override
    {
        QStringList names;
        for (auto a = D();;) {
            names.prepend(a->name);
            if (a->parentKey.isEmpty())
                break;
            a = m_store->Get(a->parentKey);
        }
        return names.join(QLatin1Char('\\'));
    }
    // Links are stored as keys and turned into handles here. A role with no links gives an empty
    // collection.
    IVexAssetCollectionPtr Links(const QString& role) const override
    {
        std::vector<IVexAssetPtr> out;
        for (const QString& k : D()->links[role])
            out.push_back(MakeAsset(m_store, k));
        return std::make_shared<VecCollection<IVexAsset>>(std::move(out));
    }
    void AddLink(const QString& role, const IVexAssetPtr& t) override { D()->links[role] << t->Key(); }
    // AddLink does not look for duplicates, so this removes every occurrence of the key at once.
    void RemoveLink(const QString& role, const QString& k) override { D()->links[role].removeAll(k); }
    void Lock() override {}
    void Unlock() override {}
    bool IsLockedByOther() const override { return false; }

protected:
    std::shared_ptr<Store> m_store;
    QString m_key;
    QString m_newType;
    QString m_newParent;
    QVariantMap m_staged;
};

// A view of one event, found by log data and id. It reads the record when asked and does not touch
// the counters.
class FakeEvent : public IVexLogEvent
{
public:
    FakeEvent(std::shared_ptr<Store> s, std::shared_ptr<AssetData> log, qint64 id)
        : m_store(std::move(s)), m_log(std::move(log)), m_id(id)
    {
    }
    // Ids start at 1 and the vector at 0. The id must belong to an event already in the log.
    const EventData& E() const { return m_log->events[m_id - 1]; }
    qint64 Id() const override { return m_id; }
    int TypeCode() const override { return E().record.typeCode; }
    QString TypeName() const override { return E().record.typeName; }
    QString Name() const override { return E().record.name; }
    int Result() const override { return E().record.result; }
    QString FailureReason() const override { return E().record.failureReason; }
    QString FailureDescription() const override { return E().record.failureDescription; }
    QDateTime StartTime() const override { return E().record.startTime; }
    QDateTime EndTime() const override { return E().record.endTime; }
    long PropertyCount() const override { return E().record.properties.size(); }
    LogEventProperty PropertyItem(long i) const override
    {
        if (i < 1 || i > PropertyCount())
            ThrowError(err::BadIndex);
        return E().record.properties[i - 1];
    }
    // The first property with this name wins; a missing one gives an invalid QVariant, not an
    // error.
    QVariant Property(const QString& name) const override
    {
        for (const auto& p : E().record.properties)
            if (p.first == name)
                return p.second;
        return {};
    }
    IVexLogEventPtr Parent() const override
    {
        // Parent 0 means top level and gives null.
        return E().parent ? std::make_shared<FakeEvent>(m_store, m_log, E().parent) : nullptr;
    }
    long ChildCount() const override { return static_cast<long>(E().children.size()); }
    IVexLogEventCollectionPtr Children() const override;

private:
    std::shared_ptr<Store> m_store;
    std::shared_ptr<AssetData> m_log;
    qint64 m_id;
};

// Hands out events by position in a list of ids. The list is used in place, not copied.
class EventCollection : public IVexLogEventCollection
{
public:
    EventCollection(std::shared_ptr<Store> s, std::shared_ptr<AssetData> log, const std::vector<qint64>* ids)
        : m_store(std::move(s)), m_log(std::move(log)), m_ids(ids)
    {
    }
    long Count() const override { return static_cast<long>(m_ids->size()); }
    IVexLogEventPtr Item(long i) const override
    {
        if (i < 1 || i > Count())
            ThrowError(err::BadIndex);
        // Counted here alone: events reached through FirstEvent, EventById or Parent leave the
        // counter as it is. A test can thus tell how many rows a control really fetched.
        ++m_store->counters.eventItems;
        return std::make_shared<FakeEvent>(m_store, m_log, (*m_ids)[i - 1]);
    }

private:
    std::shared_ptr<Store> m_store;
    std::shared_ptr<AssetData> m_log;
    const std::vector<qint64>* m_ids;
};

// Defined down here because it builds an EventCollection, which in turn builds FakeEvents and so
// needs that class complete.
IVexLogEventCollectionPtr FakeEvent::Children() const
{
    return std::make_shared<EventCollection>(m_store, m_log, &E().children);
}

// Holds a copy of the record as it was when the handle was made. A change saved through another
// handle is not seen until the result is fetched again.
class FakeResult : public IVexCaseResult
{
public:
    FakeResult(std::shared_ptr<Store> s, std::shared_ptr<AssetData> log, size_t i)
        : m_store(std::move(s)), m_log(std::move(log)), m_i(i), m_snapshot(m_log->results[i].record)
    {
    }
    QString Key() const override { return m_log->results[m_i].key; }
    CaseResultRecord Record() const override { return m_snapshot; }
    QString Name() const override { return m_snapshot.name; }
    qint64 EventId() const override { return m_snapshot.eventId; }
    int ActualResult() const override { return m_snapshot.actualResult; }
    int InterpretedResult() const override { return m_snapshot.interpretedResult; }
    bool IsPromoted() const override { return m_snapshot.promoted; }
    void Save(int interpreted, bool promoted, const QString& comments) override
    {
        // This entry is what DenyRight(project, "CaseResult", 1) adds. The check precedes the
        // first write, so a refused save changes nothing.
        if (m_store->denied.contains(QStringLiteral("CaseResult1")))
            ThrowError(err::AccessDenied, QStringLiteral("You may not change test case results."));
        auto& r = m_log->results[m_i].record;
        r.interpretedResult = interpreted;
        r.promoted = promoted;
        r.comments = comments;
        // Brings this handle's own copy up to date, so its getters return what was just saved.
        m_snapshot = r;
    }

private:
    std::shared_ptr<Store> m_store;
    std::shared_ptr<AssetData> m_log;
    size_t m_i;
    CaseResultRecord m_snapshot;
};

// Writes straight into the log's data, so events and results are visible as soon as they are
// added. Commit and Rollback therefore have nothing left to do.
class FakeWriter : public IVexLogWriter
{
public:
    explicit FakeWriter(std::shared_ptr<AssetData> log) : m_log(std::move(log)) {}
    // Returns the new id: in an empty log, AddEvent(0, e) gives 1, then AddEvent(1, e) gives 2 and
    // lists 2 as a child of event 1. A parent has to be written before its children.
    qint64 AddEvent(qint64 parentId, const LogEventRecord& event) override
    {
        EventData e;
        e.id = static_cast<qint64>(m_log->events.size()) + 1;
        e.parent = parentId;
        e.record = event;
        if (parentId) {
            // Thrown before either list is changed, so an unknown parent leaves the log untouched.
            if (parentId > static_cast<qint64>(m_log->events.size()))
                ThrowError(err::NotFound);
            m_log->events[parentId - 1].children.push_back(e.id);
        } else {
            m_log->top.push_back(e.id);
        }
        m_log->events.push_back(std::move(e));
        return m_log->events.back().id;
    }
    QString AddCaseResult(const CaseResultRecord& result) override
    {
        ResultData r;
        // Keys run r1, r2 and so on within one log, so they are unique there but not across logs.
        r.key = QStringLiteral("r%1").arg(m_log->results.size() + 1);
        r.record = result;
        m_log->results.push_back(r);
        return r.key;
    }
    void Commit() override {}
    void Rollback() override {}

private:
    std::shared_ptr<AssetData> m_log;
};

// The outcome of one query. The rows are fixed when it is made, but each record is copied when
// Item is called, so later saves show in the values and not in the order.
class ResultCollection : public IVexCaseResultCollection
{
public:
    ResultCollection(std::shared_ptr<Store> s, std::shared_ptr<AssetData> log, std::vector<size_t> rows)
        : m_store(std::move(s)), m_log(std::move(log)), m_rows(std::move(rows))
    {
    }
    long Count() const override { return static_cast<long>(m_rows.size()); }
    IVexCaseResultPtr Item(long i) const override
    {
        if (i < 1 || i > Count())
            ThrowError(err::BadIndex);
        return std::make_shared<FakeResult>(m_store, m_log, m_rows[i - 1]);
    }

private:
    std::shared_ptr<Store> m_store;
    std::shared_ptr<AssetData> m_log;
    std::vector<size_t> m_rows;
};

class FakeLog : public FakeAsset, public IVexLog
{
public:
    using FakeAsset::FakeAsset;
    void Open() override { D()->open = true; }
    void Close() override { D()->open = false; }
    void Extract() override { D()->props[QStringLiteral("Cached")] = true; }
    void ClearFromCache() override { D()->props[QStringLiteral("Cached")] = false; }
    bool IsOpen() const override { return D()->open; }
    IVexLogEventPtr FirstEvent() const override
    {
        // Kept in a local so that the test for emptiness and the event use the same data.
        auto d = D();
        return d->top.empty() ? nullptr : std::make_shared<FakeEvent>(m_store, d, d->top.front());
    }
    IVexLogEventCollectionPtr TopEvents() const override
    {
        auto d = D();
        // Lends the address of the list of top ids. The shared pointer passed along keeps that
        // list alive, and Count follows top-level events written later.
        return std::make_shared<EventCollection>(m_store, d, &d->top);
    }
    IVexLogEventPtr EventById(qint64 id) const override
    {
        auto d = D();
        if (id < 1 || id > static_cast<qint64>(d->events.size()))
            ThrowError(err::NotFound, QStringLiteral("No such event"));
        return std::make_shared<FakeEvent>(m_store, d, id);
    }
    qint64 EventCount() const override { return static_cast<qint64>(D()->events.size()); }

    // Filters, then sorts, and returns positions in the stored results rather than copies, so a
    // FakeResult made from a row saves to the right record. CaseResults and CaseResultRange both
    // rely on it.
    std::vector<size_t> Rows(const CaseResultQuery& q) const
    {
        auto d = D();
        std::vector<size_t> rows;
        for (size_t i = 0; i < d->results.size(); ++i) {
            const auto& r = d->results[i].record;
            // Each mask has one bit per result code: a mask of 6 (binary 110) lets codes 1 and 2
            // through. A result must pass both masks.
            if (!(q.actualMask & (1u << r.actualResult)) || !(q.interpretedMask & (1u << r.interpretedResult)))
                continue;
            if (q.hideEquivalent && r.actualResult == r.interpretedResult)
                continue;
            if (!q.nameContains.isEmpty() && !r.name.contains(q.nameContains))
                continue;
            rows.push_back(i);
        }
        auto keyOf = [&](size_t i) {
            const auto& r = d->results[i].record;
            switch (q.sort) {
            case CaseResultQuery::Sort::Actual: return QVariant(r.actualResult);
            case CaseResultQuery::Sort::Interpreted: return QVariant(r.interpretedResult);
            case CaseResultQuery::Sort::Promotion: return QVariant(r.promoted ? 1 : 0);
            // A result without a valid time gets the smallest value, so it comes first in
            // ascending order and last in descending.
            case CaseResultQuery::Sort::Time: return QVariant(r.time.isValid() ? r.time.toMSecsSinceEpoch() : LLONG_MIN);
            default: return QVariant(r.name);
            }
        };
        std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
            const int c = QVariant::compare(keyOf(a), keyOf(b)) == QPartialOrdering::Less ? -1
                          : QVariant::compare(keyOf(a), keyOf(b)) == QPartialOrdering::Greater ? 1 : 0;
            // Ties are settled by name, ascending even when the sort is descending: by promotion
            // descending, the promoted results come first, each group from A to Z. Results equal
            // in name too keep the order in which they were added, thanks to the stable sort.
            if (c == 0)
                return d->results[a].record.name < d->results[b].record.name;
            return q.descending ? c > 0 : c < 0;
        });
        return rows;
    }
    IVexCaseResultCollectionPtr CaseResults(const CaseResultQuery& q) const override
    {
        return std::make_shared<ResultCollection>(m_store, D(), Rows(q));
    }
    // Here offset counts from 0, unlike Item. The query runs afresh on each call and the range is
    // cut at the end: with 7 matching rows, offset 5 and count 10 return two results and add 2 to
    // resultsRead.
    QList<IVexCaseResultPtr> CaseResultRange(const CaseResultQuery& q, long offset, long count) const override
    {
        // Counts the call even when it returns nothing. CaseResults leaves both counters alone, so
        // they measure paged reading.
        ++m_store->counters.resultRanges;
        const auto rows = Rows(q);
        QList<IVexCaseResultPtr> out;
        for (long i = offset; i < offset + count && i < static_cast<long>(rows.size()); ++i)
            out << std::make_shared<FakeResult>(m_store, D(), rows[i]);
        m_store->counters.resultsRead += out.size();
        return out;
    }
    IVexCaseResultPtr CaseResultByKey(const QString& key) const override
    {
        auto d = D();
        for (size_t i = 0; i < d->results.size(); ++i)
            if (d->results[i].key == key)
                return std::make_shared<FakeResult>(m_store, d, i);
        ThrowError(err::NotFound);
    }
    void ApplyFilter(const QString& key) override { D()->filterKey = key; }
    QString AppliedFilterKey() const override { return D()->filterKey; }
    IVexLogWriterPtr OpenWriter() override { return std::make_unique<FakeWriter>(D()); }
    QString FilesFolder() override { return {}; }
};

// The one place that decides the class of a handle for a stored asset. Logs must come out as
// FakeLog, or the cast in AsLog would fail. An unknown key throws NotFound.
IVexAssetPtr MakeAsset(const std::shared_ptr<Store>& store, const QString& key)
{
    if (store->Get(key)->type == QLatin1String(type::Log))
        return std::make_shared<FakeLog>(store, key);
    return std::make_shared<FakeAsset>(store, key);
}

class FakeServer : public IVexServer
{
public:
    explicit FakeServer(std::shared_ptr<Store> s)
        : m_store(std::move(s)), m_user(std::make_shared<FakeUser>(m_store)),
          m_notifier(std::make_shared<FakeNotifier>(m_store))
    {
    }
    std::shared_ptr<Store> store() const { return m_store; }
    void Login(bool, const QString&, const QString&, const QString&, int) override {}
    void Logout() override {}
    bool IsLoggedIn() const override { return true; }
    void SetCredentialPrompt(CredentialPrompt) override {}
    QString ProjectName() const override { return m_store->name; }
    QString ProjectPath() const override { return QStringLiteral("/tmp/") + m_store->name + ".cwp"; }
    QString DataFolder() const override { return {}; }
    IVexUserPtr CurrentUser() const override { return m_user; }
    long HasFeature(int) const override { return 1; }
    QVariant ProjectProperty(const QString&) const override { return {}; }
    QString LocalComputerName() const override { return QStringLiteral("localhost"); }
    IVexAssetPtr AssetByKey(const QString& key) const override { return MakeAsset(m_store, key); }
    IVexAssetPtr AssetByKey(const QString& t, const QString& key) const override
    {
        // A key that exists under another type is reported just like a missing one.
        if (m_store->Get(key)->type != t)
            ThrowError(err::NotFound);
        return MakeAsset(m_store, key);
    }
    // Searches the top level only; FindByName looks through the whole tree and may return several.
    IVexAssetPtr AssetByName(const QString& t, const QString& name) const override
    {
        for (const auto& a : m_store->ChildrenOf(QString(), t))
            if (a->name == name)
                return MakeAsset(m_store, a->key);
        ThrowError(err::NotFound, QStringLiteral("No %1 named %2").arg(t, name));
    }
    IVexAssetCollectionPtr FindByName(const QString& t, const QString& name) const override
    {
        std::vector<IVexAssetPtr> out;
        for (const auto& [k, a] : m_store->assets)
            if (a->type == t && a->name == name)
                out.push_back(MakeAsset(m_store, k));
        return std::make_shared<VecCollection<IVexAsset>>(std::move(out));
    }
    IVexAssetCollectionPtr Assets(const QString& t) const override { return ChildrenOf(QString(), t); }
    // Takes assets at every depth, in the text order of their keys, where Assets gives the top
    // level sorted by name.
    IVexAssetCollectionPtr AllAssets(const QString& t) const override
    {
        std::vector<IVexAssetPtr> out;
        for (const auto& [k, a] : m_store->assets)
            if (a->type == t)
                out.push_back(MakeAsset(m_store, k));
        return std::make_shared<VecCollection<IVexAsset>>(std::move(out));
    }
    IVexAssetCollectionPtr ChildrenOf(const QString& parent, const QString& t) const override
    {
        std::vector<IVexAssetPtr> out;
        for (const auto& a : m_store->ChildrenOf(parent, t))
            out.push_back(MakeAsset(m_store, a->key));
        return std::make_shared<VecCollection<IVexAsset>>(std::move(out));
    }
    IVexAssetPtr CreateAsset(const QString& t, const QString& name) override
    {
        return MakeAsset(m_store, m_store->Make(t, name, QString())->key);
    }
    IVexAssetPtr NewAsset(const QString& t) override { return std::make_shared<FakeAsset>(m_store, QString(), t); }
    void DeleteAsset(const QString& key) override { m_store->Erase(key); }
    IVexLogPtr LogByKey(const QString& key) const override { return AsLog(AssetByKey(key)); }
    IVexLogPtr LogByNames(const QString& b, const QString& f, const QString& l) const override
    {
        // Each step throws NotFound when its name is missing, so there is no null to check for in
        // between.
        return AsLog(AssetByName(type::Build, b)->ChildByName(type::LogFolder, f)->ChildByName(type::Log, l));
    }
    IVexLogPtr AsLog(const IVexAssetPtr& asset) const override
    {
        // Works because MakeAsset builds logs as FakeLog. A null asset ends in the same error as
        // one of another type.
        auto log = std::dynamic_pointer_cast<IVexLog>(asset);
        if (!log)
            ThrowError(err::NotFound, QStringLiteral("Not a log"));
        return log;
    }
    IVexNotifierPtr ChangeNotifier() const override { return m_notifier; }

private:
    std::shared_ptr<Store> m_store;
    IVexUserPtr m_user;
    IVexNotifierPtr m_notifier;
};

namespace {
// The cast is unchecked, so the server must be one that CreateProject in this namespace made.
std::shared_ptr<Store> StoreOf(const IVexServerPtr& p)
{
    return std::static_pointer_cast<FakeServer>(p)->store();
}
} // namespace

IVexServerPtr CreateProject(const QString& name)
{
    auto store = std::make_shared<Store>();
    store->name = name;
    return std::make_shared<FakeServer>(store);
}

Counters& CountersOf(const IVexServerPtr& project) { return StoreOf(project)->counters; }

void DenyRight(const IVexServerPtr& project, const QString& type, int code)
{
    StoreOf(project)->denied.insert(type + QString::number(code));
}

void FailNext(const IVexServerPtr& project, const QString& operation, int number)
{
    // A second call for the same operation before it runs replaces the number; it does not queue
    // another failure.
    StoreOf(project)->failNext[operation] = number;
}

std::vector<SentNotice> Notices(const IVexServerPtr& project) { return StoreOf(project)->notices; }

} // namespace fakevex

namespace fakevex {
// Calling it again with the same names returns a handle on the same log, so a test can add to a
// log in several steps.
vex::IVexLogPtr MakeLog(const vex::IVexServerPtr& project, const QString& build, const QString& folder,
                        const QString& log)
{
    // Tries find first and calls make only when find throws, though make is the first argument.
    // Both must return the same type, since the lambda has a single deduced return type.
    auto ensure = [](auto make, auto find) {
        try {
            return find();
        } catch (const _com_error&) {
            return make();
        }
    };
    auto b = ensure([&] { return project->CreateAsset(vex::type::Build, build); },
                    [&] { return project->AssetByName(vex::type::Build, build); });
    auto f = ensure([&] { return b->CreateChild(vex::type::LogFolder, folder); },
                    [&] { return b->ChildByName(vex::type::LogFolder, folder); });
    auto l = ensure([&] { return f->CreateChild(vex::type::Log, log); },
                    [&] { return f->ChildByName(vex::type::Log, log); });
    return project->AsLog(l);
}

// Numbering starts at 1 on every call: the first entry becomes "Case 00001" with test case key tc1
// and event id 1. A second call on the same log repeats those names, while the result keys go on
// counting. No events are written for the ids.
void AddResults(const vex::IVexLogPtr& log, const std::vector<ResultSpec>& results)
{
    auto writer = log->OpenWriter();
    int n = 0;
    for (const ResultSpec& spec : results) {
        vex::CaseResultRecord r;
        r.name = QStringLiteral("Case %1").arg(++n, 5, 10, QLatin1Char('0'));
        r.testCaseKey = QStringLiteral("tc%1").arg(n);
        r.eventId = n;
        r.actualResult = spec.actual;
        r.interpretedResult = spec.interpreted;
        r.promoted = spec.promoted;
        writer->AddCaseResult(r);
    }
    writer->Commit();
}
} // namespace fakevex
