#pragma once
// One logged-in session on a project: the connection, the user and the
// operations every datastore object calls. Internal to the datastore; the
// public objects (vexserver.h ...) are thin handles over it.
#include "platform/vex/vexasset.h"
#include "platform/vex/vexdb.h"
#include "platform/vex/vexlogrecords.h"
#include "platform/vex/vexprojectfile.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <limits>
#include <memory>
#include <optional>

namespace vex {

struct AssetRow
{
    qint64 id = 0;
    QString type;
    QString name;
    qint64 parentId = 0;
};

struct TreeRow
{
    AssetRow row;
    bool hasChildren = false;
};

struct EventRow
{
    qint64 id = 0;
    qint64 parent = 0;
    qint64 ordinal = 0;
    LogEventRecord record;        // without times and properties
    qint64 startMs = kNoTimeMs;   // turned into QDateTime only when asked
    qint64 endMs = kNoTimeMs;
    // Whether the event has children, when the read that made the row could
    // tell from the row itself (-1: unknown, ask EventChildCount).
    int hasChildren = -1;
    static constexpr qint64 kNoTimeMs = std::numeric_limits<qint64>::min();
};

struct ResultRow
{
    qint64 id = 0;
    CaseResultRecord record;
};

struct ChangeRow
{
    qint64 seq = 0;
    int kind = 0;
    QString type;
    QString name;
    QString key;
};

enum class LockKind { Edit = 1, Open = 2 };

class VexStore : public std::enable_shared_from_this<VexStore>
{
public:
    // Opens the project and checks the credentials (172 when wrong).
    static std::shared_ptr<VexStore> Open(const VexProjectFile& project, const QString& user,
                                          const QString& password);
    // Opens the project as the user a live login issued the token to (172
    // when the token is unknown, expired, revoked or its login has ended).
    static std::shared_ptr<VexStore> OpenWithToken(const VexProjectFile& project, const QString& token);
    ~VexStore();
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    VexDb& Db() const;
    const VexProjectFile& Project() const { return m_project; }
    qint64 SessionId() const { return m_sessionId; }
    qint64 UserId() const { return m_userId; }
    QString UserName() const { return m_userName; }
    bool IsAdministrator() const { return m_admin; }

    // Rights
    int Rights(const QString& type) const;
    void Require(const QString& type, int code) const;
    void ChangePassword(const QString& oldPassword, const QString& newPassword);
    QVariant ProjectValue(const QString& name) const;

    // Login tokens (see IVexServer::IssueLoginToken).
    QString IssueToken(int lifetimeSeconds);
    void RevokeToken(const QString& token);
    bool IsTokenLogin() const { return m_tokenLogin; }

    // The log cache (vexlogcache.h). Extracting or clearing needs the change
    // right on "Log"; the choice of property types the customise right.
    void ExtractLog(qint64 logId);
    void ClearLogFromCache(qint64 logId);
    // Names of the log event property types extraction takes.
    QStringList ExtractedPropertyTypes() const;
    void SetExtractedPropertyTypes(const QStringList& names);
    // Custom properties of an asset type; setting them needs its customise right.
    QList<PropertyDefinition> PropertyDefinitions(const QString& typeName) const;
    // The project's user names, sorted.
    QStringList UserNames() const;
    void SetPropertyDefinitions(const QString& typeName, const QList<PropertyDefinition>& definitions);

    // Assets
    std::optional<AssetRow> FindRow(qint64 id) const;
    AssetRow Row(qint64 id) const;                    // 9 when missing
    AssetRow RowByKey(const QString& key) const;      // 9 when missing or malformed
    std::optional<AssetRow> FindChild(qint64 parentId, const QString& type, const QString& name) const;
    QList<AssetRow> Children(qint64 parentId, const QString& type) const;
    QList<AssetRow> AllOfType(const QString& type) const;
    // Children of one type by name, with whether each has children: one query.
    QList<TreeRow> TreeChildren(qint64 parentId, const QString& type) const;
    // The longest "name\...\name" from the asset down to one of its
    // descendants, the asset's own name first.
    qint64 SubtreePathLength(qint64 id) const;
    QList<AssetRow> ByName(const QString& type, const QString& name) const;
    qint64 Create(const QString& type, const QString& name, qint64 parentId, const QVariantMap& props);
    void Rename(qint64 id, const QString& name);
    void Delete(qint64 id);
    void SetProperties(qint64 id, const QVariantMap& props);
    QVariant Property(qint64 id, const QString& name) const;   // 9 when the asset is gone
    QStringList PropertyNames(qint64 id) const;
    void Move(qint64 id, qint64 newParentId);
    qint64 Copy(qint64 id, const QString& newName);
    QString FullPath(qint64 id) const;
    // The asset and its parents up to the project level; 1 when the chain
    // is damaged (a cycle, or deeper than kMaxTreeDepth).
    QList<AssetRow> Ancestors(qint64 id) const;
    QList<AssetRow> Links(qint64 id, const QString& role) const;
    void AddLink(qint64 id, const QString& role, qint64 target);
    void RemoveLink(qint64 id, const QString& role, qint64 target);
    IVexAssetPtr MakeAsset(const AssetRow& row);
    // A new asset, stored by its Create(name).
    IVexAssetPtr MakeNewAsset(const QString& type, qint64 parentId);

    // Checks a name: 2 when empty or holding control characters, 87 when too long.
    static void CheckName(const QString& name);
    // A path value confined to the project's data folder (absolute, cleaned);
    // 5 when it points outside.
    QString ConfinePath(const QString& value) const;
    // The folder of a log's files (created when missing).
    QString LogFilesFolder(qint64 logId) const;

    // Locks
    void Lock(qint64 id, LockKind kind);
    void Unlock(qint64 id, LockKind kind);
    bool LockedByOther(qint64 id, bool anyKind) const;
    // 157 when another live session holds an edit lock on the asset (or,
    // with subtree, any lock on it or under it).
    void RequireFree(qint64 id, bool subtree, bool anyKind) const;

    // Log events and results
    std::optional<EventRow> Event(qint64 logId, qint64 id) const;
    QList<EventRow> EventChildren(qint64 logId, qint64 parent, qint64 fromOrdinal, qint64 toOrdinal) const;
    qint64 EventChildCount(qint64 logId, qint64 parent) const;
    qint64 EventCount(qint64 logId) const;
    QList<LogEventProperty> EventProperties(qint64 logId, qint64 id) const;
    // Whether the log's event ids follow its tree, so that an event's
    // subtree is the ids from its own up to SubtreeEnd.
    bool EventsInTreeOrder(qint64 logId) const;
    void SetEventsInTreeOrder(qint64 logId, bool inOrder);
    // The first id after the event's subtree (ids in tree order only).
    qint64 SubtreeEnd(qint64 logId, const EventRow& event) const;
    // Whether the event (with self) or one below it passes the filter.
    bool SubtreeMatches(qint64 logId, const EventRow& event, const LogEventFilter& filter, bool self = true) const;
    // The children of parent that the filter shows (those with a match at
    // or below them), after the child with ordinal afterOrdinal, skipping
    // skip of them, at most count.
    QList<EventRow> FilteredChildren(qint64 logId, qint64 parent, const LogEventFilter& filter,
                                     qint64 afterOrdinal, qint64 skip, qint64 count) const;
    qint64 FilteredChildCount(qint64 logId, qint64 parent, const LogEventFilter& filter) const;
    // The events with ids in (afterId, throughId] that meet the
    // parts of the search a query can test (type, result, property name,
    // case-sensitive text), in id order; the rest is tested by the caller.
    // The property's value, when asked for, is in propertyValue. A search by
    // type or result answers the first limit of them.
    struct SearchRow
    {
        EventRow row;
        QString propertyValue;
    };
    QList<SearchRow> SearchCandidates(qint64 logId, const LogEventSearch& search, qint64 afterId,
                                      qint64 throughId, qint64 limit) const;
    qint64 ResultCount(qint64 logId, const CaseResultQuery& q) const;
    QList<ResultRow> Results(qint64 logId, const CaseResultQuery& q, qint64 offset, qint64 count) const;
    std::optional<ResultRow> Result(qint64 id) const;
    void SaveResult(qint64 id, int interpreted, bool promoted, const QString& comments);
    // Defects linked to log events (the right "Log" change to add one).
    QStringList DefectLinks(qint64 logId, qint64 eventId) const;
    void AddDefectLink(qint64 logId, qint64 eventId, const QString& defect);
    // Recomputes name_rank and actual_rank of a log's results.
    void RankResults(qint64 logId);

    // Change notices: recorded in the same transaction as the change.
    void Notify(int kind, const QString& type, const QString& name, qint64 id);
    // Changes committed since `after` by anyone (this session included).
    QList<ChangeRow> ChangesAfter(qint64 after) const;
    qint64 LastChange() const;
    // Cheap test whether anything may have changed since the last call.
    bool MaybeChanged();
    // Starts listening for other clients' changes (PostgreSQL: LISTEN; a
    // connection without a notifier does not collect notifications).
    void Listen();
    void Heartbeat();

private:
    VexStore() = default;
    // Records the session of a checked login.
    void startSession(qint64 userId, const QString& userName, bool admin);
    // Ends the user's token with this digest, the tokens of a session, and
    // every token whose login is gone or whose time is up.
    void dropTokens(const QString& hash, qint64 sessionId) const;
    void checkParent(const QString& type, qint64 parentId) const;
    void purgeDeadSessions() const;
    bool sessionAlive(qint64 sessionId) const;
    void writeProps(qint64 id, const AssetRow& row, const QVariantMap& props);
    void touch(qint64 id);

    VexProjectFile m_project;
    std::unique_ptr<VexDb> m_db;
    qint64 m_sessionId = 0;
    qint64 m_userId = 0;
    QString m_userName;
    bool m_admin = false;
    qint64 m_dataVersion = -1;
    bool m_localChange = false;
    bool m_tokenLogin = false;
    QString m_role;   // PostgreSQL: the user's login role (empty for a token login)
};

using VexStorePtr = std::shared_ptr<VexStore>;

} // namespace vex
