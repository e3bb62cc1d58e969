/*
 * Keeps a project's assets, event logs, case results and users in an SQL database, SQLite or
 * PostgreSQL, and guards them with logins, rights and locks. Open and OpenWithToken connect,
 * migrate the schema and start a session row, whose id marks the locks, tokens and change notices
 * that follow until Close removes the session. Asset changes such as Rename, Move and
 * SetProperties run in a transaction that reads the row, checks the right and the locks, writes,
 * calls Notify and commits. Event queries take a fast path by id ranges when the log is marked as
 * being in tree order, and otherwise walk the tree.
 */
#include "platform/vex/vexstore.h"

#include "platform/vex/pgdb.h"
#include "platform/vex/pgroles.h"
#include "platform/vex/vexlogcache.h"
#include "platform/vex/resultsummary.h"
#include "platform/vex/vexassetname.h"
#include "platform/vex/vexassetimpl.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexlogimpl.h"
#include "platform/vex/vexpassword.h"
#include "platform/vex/vexschema.h"
#include "platform/vex/vextypes.h"
#include "platform/vex/vexvalue.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QSet>

#include <algorithm>

#include <sodium.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace vex {

namespace {

// Passed to ThrowError as the interface name for failures of the store as a whole; many checks on
// one asset, log, result or user pass a narrower name instead.
const QString kIface = QStringLiteral("IVexServer");

// Wall-clock milliseconds since 1970. Session, token, lock, notice and asset times are all stored
// in this unit, so they can be compared with each other directly.
qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The decimal text of an id, used as the asset key in change notices and as a log's folder name.
// RowByKey parses the same form back.
QString key(qint64 id)
{
    return QString::number(id);
}

// Path properties the store confines to the project's data folder.
bool isConfinedPath(const QString& type, const QString& name)
{
    // writeProps sends a value through ConfinePath only when its property name is listed here. A
    // new property that holds a path must be added, or its value is stored as given.
    static const QSet<QString> names{
        QStringLiteral("VPPath"),          QStringLiteral("AttachedLogFilesPath"),
        QStringLiteral("UAWPath"),         QStringLiteral("PerformanceDataPath"),
        QStringLiteral("AgentLogFilesPath"), QStringLiteral("MasterLogFilePath"),
        QStringLiteral("FilePath"),        QStringLiteral("LayoutFilePath"),
        QStringLiteral("AttachmentPath"),
    };
    // The name alone decides, so a property called FilePath is confined on an asset of any type.
    Q_UNUSED(type);
    return names.contains(name);
}

// When process pid started, in ms since 1970 (-1 when unknown), from
// /proc/<pid>/stat (ticks after boot) and the boot time in /proc/stat.
qint64 processStartMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile sys(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !sys.open(QIODevice::ReadOnly))
        return -1;
    // The process may exit between the open and this read; the line is then too short and the
    // field count below catches it.
    const QByteArray line = stat.readAll();
    // Fields after the command name, which may hold blanks and brackets.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The split starts at the process state, the third field of the stat line, so the start time,
    // field 22, is at index 19. Twenty entries are the least that reach it.
    if (fields.size() < 20)
        return -1;
    const qint64 ticks = fields.at(19).toLongLong();
    qint64 boot = -1;
    for (const QByteArray& l : sys.readAll().split('\n')) {
        if (l.startsWith("btime "))
            boot = l.mid(6).trimmed().toLongLong();
    }
    // The start time is counted in clock ticks, whose length differs between systems, so the rate
    // is asked for instead of assumed.
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (boot < 0 || hz <= 0)
        return -1;
    // The boot time is in seconds and the start in ticks. With a boot time of 1000 s, 250 ticks
    // and 100 ticks a second this gives 1000000 + 2500 = 1002500 ms.
    return boot * 1000 + ticks * 1000 / hz;
}

// A session on a dead process of this machine no longer holds anything,
// nor one whose process id now belongs to a process started after it.
bool localProcessAlive(qint64 pid, qint64 sessionStartedMs)
{
    // kill treats zero and negative ids as process groups, so they must not reach the call below.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it
    // exists but belongs to another user, which counts as alive.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const qint64 started = processStartMs(pid);
    // An unknown start time counts as alive, so a session is not dropped on a guess. The 2000 ms
    // allow for the boot time being in whole seconds: a process that seems to start 1.5 s after
    // its session is still accepted, one that seems to start 10 s after it is a reused id.
    return started < 0 || started <= sessionStartedMs + 2000;
}

// Five minutes, 300000 ms. It applies only to SQLite sessions of other hosts, so Heartbeat has to
// run clearly more often than this on a live client, or others will remove its session and locks.
constexpr qint64 kRemoteSessionTimeoutMs = 5 * 60 * 1000;

// Reads the four columns of kAssetCols starting at column c. Queries that spell the columns out
// with an alias, such as those in TreeChildren and Links, must keep the same order.
AssetRow readAsset(const VexQuery& q, int c = 0)
{
    AssetRow r;
    r.id = q.Int64(c);
    r.type = q.Text(c + 1);
    r.name = q.Text(c + 2);
    // A top-level asset has NULL as its parent in the table and 0 in memory. Queries by parent
    // therefore compare COALESCE(parent_id, 0), and writes turn 0 back into NULL.
    r.parentId = q.IsNull(c + 3) ? 0 : q.Int64(c + 3);
    return r;
}

// The order is fixed by readAsset, which reads by position and not by name.
const char* kAssetCols = "id, type, name, parent_id";

// NULL becomes an invalid QDateTime, so a missing time stays distinct from the start of 1970.
QDateTime fromMs(const VexQuery& q, int c)
{
    return q.IsNull(c) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(q.Int64(c), Qt::UTC);
}

// Reads the eleven columns of kEventCols at positions 0 to 10. Queries that add columns of their
// own, as EventChildren and SearchCandidates do, find them from position 11 on.
EventRow readEvent(const VexQuery& q)
{
    EventRow e;
    e.id = q.Int64(0);
    e.parent = q.Int64(1);
    e.ordinal = q.Int64(2);
    e.record.typeCode = int(q.Int64(3));
    e.record.typeName = q.Text(4);
    e.record.name = q.Text(5);
    e.record.result = int(q.Int64(6));
    e.record.failureReason = q.Text(7);
    e.record.failureDescription = q.Text(8);
    // Zero is a valid time, so an event without a start or an end gets a marker value of its own.
    e.startMs = q.IsNull(9) ? EventRow::kNoTimeMs : q.Int64(9);
    e.endMs = q.IsNull(10) ? EventRow::kNoTimeMs : q.Int64(10);
    return e;
}

// Kept in step with readEvent by position. eventCols splits this text at comma and blank, so that
// exact separator must stay between the names, also where the literal is broken over two lines.
const char* kEventCols =
    "id, parent, ordinal, type_code, type_name, name, result, failure_reason, failure_description, "
    "start_time, end_time";

// kEventCols with every column taken from alias.
QString eventCols(const char* alias)
{
    // With the alias e the list becomes "e.id, e.parent, e.ordinal" and so on, in the same order,
    // so readEvent works on joined queries too.
    QStringList cols = QString::fromLatin1(kEventCols).split(QStringLiteral(", "));
    for (QString& c : cols)
        c = QLatin1String(alias) + u'.' + c;
    return cols.join(QStringLiteral(", "));
}

// Reads the columns of kResultCols by position; a change to one needs the same change to the
// other.
ResultRow readResult(const VexQuery& q)
{
    ResultRow r;
    r.id = q.Int64(0);
    r.record.name = q.Text(1);
    r.record.testCaseKey = q.Text(2);
    r.record.eventId = q.Int64(3);
    r.record.actualResult = int(q.Int64(4));
    r.record.interpretedResult = int(q.Int64(5));
    r.record.promoted = q.Int64(6) != 0;
    r.record.time = fromMs(q, 7);
    r.record.comments = q.Text(8);
    return r;
}

const char* kResultCols = "id, name, case_key, event_id, actual, interpreted, promoted, at, comments";

// The WHERE clause of a result query: only placeholders, the values bound.
QString resultWhere(const CaseResultQuery& q, QVariantList& args)
{
    // The log id is the first placeholder, but its value is not added here: the caller must
    // already have put it at the head of args, as ResultCount and Results do.
    QString sql = QStringLiteral(" WHERE log_id = ?");
    // Bit r of the mask admits result code r, from 0 to 4. A mask of 0x05 gives "IN (?,?)" with 0
    // and 2 bound, and a mask with all five bits adds no condition.
    auto inList = [&](const char* col, unsigned mask) {
        if ((mask & 0x1F) == 0x1F)
            return;
        QStringList marks;
        for (int r = 0; r <= 4; ++r) {
            if (mask & (1u << r)) {
                marks << QStringLiteral("?");
                args << r;
            }
        }
        // An empty IN list is not portable SQL, and a mask that admits nothing must match nothing,
        // so a condition that is always false takes its place.
        if (marks.isEmpty())
            sql += QStringLiteral(" AND 1 = 0");
        else
            sql += QStringLiteral(" AND %1 IN (%2)").arg(QLatin1String(col), marks.join(u','));
    };
    inList("actual", q.actualMask);
    inList("interpreted", q.interpretedMask);
    if (q.hideEquivalent)
        sql += QStringLiteral(" AND actual <> interpreted");
    if (!q.nameContains.isEmpty()) {
        QString pattern = q.nameContains;
        // The escape character is doubled first; done later, it would also double the marks just
        // put before % and _. The text "5%_!" becomes "5!%!_!!", so each character is matched
        // literally.
        pattern.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
        sql += QStringLiteral(" AND sort_name LIKE ? ESCAPE '!'");
        // The search is blind to case because the pattern is case-folded here and compared with
        // sort_name, not with the displayed name. That relies on sort_name holding folded text.
        args << (u'%' + pattern.toCaseFolded() + u'%');
    }
    return sql;
}

// name_rank orders by (sort_name, id), actual_rank by (actual, sort_name, id).
QString resultOrder(const CaseResultQuery& q)
{
    // Each sort ends in a rank, which settles ties. Without that, rows with equal keys could
    // change places between two LIMIT/OFFSET pages and be shown twice or not at all.
    const QString dir = q.descending ? QStringLiteral(" DESC") : QString();
    switch (q.sort) {
    case CaseResultQuery::Sort::Actual: return QStringLiteral(" ORDER BY actual_rank") + dir;
    case CaseResultQuery::Sort::Interpreted: return QStringLiteral(" ORDER BY interpreted%1, name_rank%1").arg(dir);
    case CaseResultQuery::Sort::Promotion: return QStringLiteral(" ORDER BY promoted%1, name_rank%1").arg(dir);
    // Nulls first ascending on both backends (vex_result_time).
    case CaseResultQuery::Sort::Time:
        return q.descending ? QStringLiteral(" ORDER BY at DESC NULLS LAST, name_rank DESC")
                            : QStringLiteral(" ORDER BY at NULLS FIRST, name_rank");
    case CaseResultQuery::Sort::Name: break;
    }
    return QStringLiteral(" ORDER BY name_rank") + dir;
}

// True when the query would return every result of the log. Only then can ranks, which are
// numbered over the whole log, stand in for counts and offsets.
bool unfiltered(const CaseResultQuery& q)
{
    return (q.actualMask & 0x1F) == 0x1F && (q.interpretedMask & 0x1F) == 0x1F && !q.hideEquivalent &&
           q.nameContains.isEmpty();
}

} // namespace

// ---------------------------------------------------------------- session

namespace {

// A PostgreSQL project's connection as one of its users (a user or token
// role): the server checks the password.
std::unique_ptr<VexDb> connectAs(const VexProjectFile& project, const QString& role, const QString& password)
{
    return std::make_unique<PgDb>(project.connection, role, password);
}

// Returns the database name, which goes into the name of a user's role, and refuses a connection
// string that has none before anything connects.
QString projectDatabase(const VexProjectFile& project)
{
    const QString database = PgDb::DatabaseOf(project.connection);
    if (database.isEmpty())
        ThrowError(err::InvalidArgument, QStringLiteral("The project's connection names no database (dbname=...)."),
                   kIface);
    return database;
}

} // namespace

// Logs a user in with a password and returns a store with a running session. On PostgreSQL the
// server checks the password while connecting; on SQLite the stored hash is checked here. The
// result is held by a shared_ptr, which MakeAsset and MakeNewAsset need for shared_from_this.
std::shared_ptr<VexStore> VexStore::Open(const VexProjectFile& project, const QString& user,
                                         const QString& password)
{
    std::shared_ptr<VexStore> s(new VexStore);
    s->m_project = project;
    if (project.backend == Backend::Postgres) {
        // The server authenticates the user's own role: one connection, and
        // from then on the server applies the user's rights itself.
        const QString role = PgDb::UserRoleName(projectDatabase(project), user);
        s->m_db = connectAs(project, role, password);
        VexDb& db = *s->m_db;
        // Runs before the first query, since the tables that the login reads must exist in their
        // current form.
        MigrateSchema(db);
        qint64 userId = 0;
        bool admin = false;
        {
            // Comparing the role with session_user ties the vex_user row to the role that really
            // logged in. A matching name alone does not make the session that user's.
            VexQuery q(db, QStringLiteral("SELECT id, admin FROM vex_user WHERE name = ? AND role = session_user"));
            q.Bind(user);
            if (q.Next()) {
                userId = q.Int64(0);
                admin = q.Int64(1) != 0;
            }
        }
        if (userId == 0)
            ThrowError(err::LoginFailed, QStringLiteral("The user name or password is not valid."), kIface);
        // Only a password login on PostgreSQL sets this. ChangePassword takes an empty role as the
        // sign of a token login.
        s->m_role = role;
        s->startSession(userId, user, admin);
        return s;
    }
    s->m_db = project.Connect(false);
    VexDb& db = *s->m_db;
    MigrateSchema(db);

    qint64 userId = 0;
    QString hash;
    bool admin = false;
    {
        VexQuery q(db, QStringLiteral("SELECT id, pwhash, admin FROM vex_user WHERE name = ?"));
        q.Bind(user);
        if (q.Next()) {
            userId = q.Int64(0);
            hash = q.Text(1);
            admin = q.Int64(2) != 0;
        }
    }
    // The same answer, after the same work, for an unknown user and a wrong password.
    if (!VerifyPassword(hash, password) || userId == 0)
        ThrowError(err::LoginFailed, QStringLiteral("The user name or password is not valid."), kIface);
    s->startSession(userId, user, admin);
    return s;
}

// Common end of both logins: records who is logged in, inserts the session row that others judge
// this client by, and clears out what dead clients left. m_db must be connected and migrated by
// then.
void VexStore::startSession(qint64 userId, const QString& userName, bool admin)
{
    VexDb& db = *m_db;
    m_userId = userId;
    m_userName = userName;
    m_admin = admin;

    // Stays 0 on SQLite. On PostgreSQL it is the server's process for this connection, which
    // sessionAlive looks up in pg_stat_activity.
    qint64 backendPid = 0;
    if (db.Kind() == Backend::Postgres) {
        VexQuery q(db, QStringLiteral("SELECT pg_backend_pid()"));
        if (q.Next())
            backendPid = q.Int64(0);
    }
    VexTransaction tx(db);
    {
        VexQuery q(db, QStringLiteral("INSERT INTO vex_session (user_id, host, pid, backend_pid, started, heartbeat) "
                                      "VALUES (?, ?, ?, ?, ?, ?) RETURNING id"));
        // The host and process id let another client on the same machine test whether this one
        // still runs. The start time lets it notice when the process id has passed to a newer
        // process.
        q.BindAll(userId, QSysInfo::machineHostName(), qint64(::getpid()), backendPid, now(), now());
        if (q.Next())
            m_sessionId = q.Int64(0);
    }
    // Old notices are of no use to anyone.
    VexQuery prune(db, QStringLiteral("DELETE FROM vex_change WHERE at < ?"));
    // A day, 86400000 ms. A reader that asks ChangesAfter for notices older than that may find
    // them gone.
    prune.Bind(now() - 24 * 3600 * 1000LL).Run();
    tx.Commit();
    // Comes after the insert because the purge spares m_sessionId, which must already hold this
    // session's id.
    purgeDeadSessions();
}

// ---------------------------------------------------------------- login tokens

namespace {

constexpr char kTokenPrefix[] = "cwt1.";

// The stored form of a token: an unkeyed BLAKE2b digest, enough for a
// secret of 256 random bits (no work factor needed: it cannot be guessed).
QString tokenHash(const QString& token)
{
    // A UTF-8 copy of the secret made for hashing, wiped as soon as the digest is taken. The
    // caller's own string is not touched.
    QByteArray bytes = token.toUtf8();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       size_t(bytes.size()), nullptr, 0);
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    // Two hex digits for each byte and a closing zero: 65 characters for the default digest of 32
    // bytes.
    char hex[2 * crypto_generichash_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return QString::fromLatin1(hex);
}

// Returns twice as many hex digits as bytes asked for, at most 64 bytes. libsodium must have been
// initialised, which IssueToken does before its first call.
QString randomHex(int bytes)
{
    unsigned char raw[64];
    char hex[2 * sizeof raw + 1];
    Q_ASSERT(bytes > 0 && size_t(bytes) <= sizeof raw);
    randombytes_buf(raw, size_t(bytes));
    sodium_bin2hex(hex, sizeof hex, raw, size_t(bytes));
    // Converting to QString copies the text, so wiping both buffers below leaves the returned
    // value intact.
    const QString out = QLatin1String(hex);
    sodium_memzero(raw, sizeof raw);
    sodium_memzero(hex, sizeof hex);
    return out;
}

// "cwt1.<id>.<secret>": the id names the token (on PostgreSQL its login
// role "cw_t_<id>"), the secret is 256 random bits.
const QRegularExpression& tokenPattern()
{
    // The digit counts match IssueToken: 16 random bytes give the 32 digits of the id and 32 bytes
    // give the 64 of the secret. Only digits 0-9 and a-f can reach the role name built from the
    // captured id.
    static const QRegularExpression re(QStringLiteral("^cwt1\\.([0-9a-f]{32})\\.[0-9a-f]{64}$"));
    return re;
}

} // namespace

// Returns a token that logs the same user in through OpenWithToken while this session lives and
// the lifetime runs. Only the digest goes into the table, so the returned text is the one chance
// to learn the token and cannot be read back later.
QString VexStore::IssueToken(int lifetimeSeconds)
{
    VexDb& db = Db();
    // A token login hands out no tokens of its own, so that no chain of
    // them outlives the password login it came from.
    if (m_tokenLogin)
        ThrowError(err::AccessDenied, QStringLiteral("A login made with a token cannot issue tokens."), kIface);
    if (lifetimeSeconds <= 0 || lifetimeSeconds > kMaxTokenLifetimeSeconds)
        ThrowError(err::InvalidArgument,
                   QStringLiteral("A token lives from 1 to %1 seconds.").arg(kMaxTokenLifetimeSeconds), kIface);
    if (sodium_init() < 0)
        ThrowError(err::General, QStringLiteral("The random number source is not available."), kIface);
    const QString id = randomHex(16);
    const QString token = QLatin1String(kTokenPrefix) + id + u'.' + randomHex(32);
    // The clock is read once, so the lifetime is exact: a token issued at 5000 ms for 60 seconds
    // expires at 65000. The factor is widened first, as the product may exceed an int.
    const qint64 issued = now();
    const qint64 expires = issued + qint64(lifetimeSeconds) * 1000;
    if (db.Kind() == Backend::Postgres) {
        // The token's own login role, valid until the token expires; the
        // server keeps only its SCRAM verifier, we only the digest.
        auto& pg = static_cast<PgDb&>(db);
        const QString role = QStringLiteral("cw_t_") + id;
        VexQuery q(db, QStringLiteral("SELECT vex_issue_token(?, ?, ?, ?, ?, ?)"));
        // The whole token serves as the password of its role, the same text that OpenWithToken
        // passes when it connects. Only a verifier derived from it is sent here.
        q.BindAll(tokenHash(token), role, pg.PasswordVerifier(token, role), m_sessionId, issued, expires).Run();
        return token;
    }
    VexQuery q(db, QStringLiteral("INSERT INTO vex_token (hash, session_id, user_id, issued, expires) VALUES (?, ?, ?, ?, ?)"));
    q.BindAll(tokenHash(token), m_sessionId, m_userId, issued, expires).Run();
    return token;
}

// Removes the token with the given digest, or the tokens of the given session. An empty hash and a
// session id of 0 mean that no particular token is meant; then only expired and orphaned ones go.
void VexStore::dropTokens(const QString& hash, qint64 sessionId) const
{
    VexDb& db = Db();
    if (db.Kind() == Backend::Postgres) {
        VexQuery q(db, QStringLiteral("SELECT vex_drop_tokens(?, ?)"));
        // The server function receives NULL for a part that was not given, where the SQLite
        // statement below compares with values that match no stored token.
        q.Bind(hash.isEmpty() ? QVariant() : QVariant(hash));
        q.Bind(sessionId ? QVariant(sessionId) : QVariant());
        q.Run();
        return;
    }
    // The user condition covers only the first bracket. Expired tokens and tokens whose session
    // row is gone are removed whoever they belonged to.
    VexQuery q(db, QStringLiteral("DELETE FROM vex_token WHERE (user_id = ? AND (hash = ? OR session_id = ?)) "
                                  "OR expires <= ? OR session_id NOT IN (SELECT id FROM vex_session)"));
    q.BindAll(m_userId, hash, sessionId, now()).Run();
}

void VexStore::RevokeToken(const QString& token)
{
    // Only the user it was issued to can take it back; anything else is a no-op.
    dropTokens(tokenHash(token), 0);
}

// Logs in with a token from IssueToken. The token is only read, not used up, so it can serve
// several logins until it expires or its session ends. The new store gets a session row of its
// own.
std::shared_ptr<VexStore> VexStore::OpenWithToken(const VexProjectFile& project, const QString& token)
{
    auto refuse = [] {
        ThrowError(err::LoginFailed, QStringLiteral("The login token is not valid."), kIface);
    };
    const QRegularExpressionMatch m = tokenPattern().match(token);
    // A malformed token is refused before any connection is made, with the same message as an
    // unknown one.
    if (!m.hasMatch())
        refuse();
    std::shared_ptr<VexStore> s(new VexStore);
    s->m_project = project;
    if (project.backend == Backend::Postgres) {
        // Called for its check alone: the token's role does not depend on the database name, but a
        // connection without one is still refused.
        projectDatabase(project);
        s->m_db = connectAs(project, QStringLiteral("cw_t_") + m.captured(1), token);
    } else {
        s->m_db = project.Connect(false);
    }
    VexDb& db = *s->m_db;
    MigrateSchema(db);
    qint64 sessionId = 0, userId = 0, expires = 0;
    QString name;
    bool admin = false;
    {
        VexQuery q(db, QStringLiteral("SELECT t.session_id, t.user_id, t.expires, u.name, u.admin FROM vex_token t "
                                      "JOIN vex_user u ON u.id = t.user_id WHERE t.hash = ?"));
        q.Bind(tokenHash(token));
        if (!q.Next())
            refuse();
        sessionId = q.Int64(0);
        userId = q.Int64(1);
        expires = q.Int64(2);
        name = q.Text(3);
        admin = q.Int64(4) != 0;
    }
    // Bound to its login: a token of a login that ended, even one that
    // died without logging out, is worth nothing.
    if (expires <= now() || !s->sessionAlive(sessionId))
        refuse();
    // Set before the session starts; from here on IssueToken refuses to work in this store.
    s->m_tokenLogin = true;
    s->startSession(userId, name, admin);
    return s;
}

// Close may throw and a destructor must not, so anything that escapes it ends here.
VexStore::~VexStore()
{
    try {
        Close();
    } catch (...) {
    }
}

// Ends the session and drops the connection; after it, Db throws NotLoggedIn. A second call does
// nothing, so an explicit Close followed by the destructor is fine.
void VexStore::Close()
{
    if (!m_db)
        return;
    try {
        // Locks, tokens and session row go in one transaction, so other clients do not see a
        // session that is half closed.
        VexTransaction tx(*m_db);
        VexQuery l(*m_db, QStringLiteral("DELETE FROM vex_lock WHERE session_id = ?"));
        l.Bind(m_sessionId).Run();
        // The login's tokens end with it.
        dropTokens(QString(), m_sessionId);
        VexQuery s(*m_db, QStringLiteral("DELETE FROM vex_session WHERE id = ?"));
        s.Bind(m_sessionId).Run();
        tx.Commit();
    } catch (...) {
        // A session row left behind is purged by the next client.
    }
    // Outside the try block, so the connection is released even when the clean-up above failed.
    m_db.reset();
}

// The way most methods reach the connection. It turns a call after Close into a NotLoggedIn error
// instead of a null dereference.
VexDb& VexStore::Db() const
{
    if (!m_db)
        ThrowError(err::NotLoggedIn, QStringLiteral("Not logged in to a project."), kIface);
    return *m_db;
}

// Refreshes the time by which clients on other hosts judge this SQLite session. One missed beat
// does no harm as long as a later one lands within kRemoteSessionTimeoutMs.
void VexStore::Heartbeat()
{
    VexDb& db = Db();
    // PostgreSQL knows its live connections; only SQLite sessions of other
    // hosts are judged by their heartbeat.
    if (db.Kind() == Backend::Postgres)
        return;
    // Never wait on the user-interface thread behind a long writer: a busy
    // file just skips this beat.
    db.SetBusyTimeout(0);
    try {
        VexQuery q(db, QStringLiteral("UPDATE vex_session SET heartbeat = ? WHERE id = ?"));
        q.BindAll(now(), m_sessionId).Run();
    } catch (const _com_error&) {
    }
    // Reached after a failed update as well, so that the next real write waits for a busy file
    // again.
    db.SetBusyTimeout(VexDb::kBusyTimeoutMs);
}

// ---------------------------------------------------------------- rights

int VexStore::Rights(const QString& type) const
{
    // Administrators skip the table; the flag was read at login and is not read again.
    if (m_admin)
        return right::All;
    VexQuery q(Db(), QStringLiteral("SELECT asset_type, rights FROM vex_right WHERE user_id = ? "
                                    "AND (asset_type = ? OR asset_type = '*')"));
    q.BindAll(m_userId, type);
    // -1 tells "no row for this type" from a row that grants nothing. With 3 stored for '*' and 0
    // for 'Log', a Log gets 0 and other types without a row of their own get 3; with no row at all
    // the answer is 0.
    int exact = -1;
    int any = 0;
    while (q.Next()) {
        if (q.Text(0) == type)
            exact = int(q.Int64(1));
        else
            any = int(q.Int64(1));
    }
    return exact >= 0 ? exact : any;
}

// Throws unless the user holds the right on this asset type. code is tested as a bit mask, so a
// combined code would pass when any one of its bits is granted; the calls here pass one right at a
// time.
void VexStore::Require(const QString& type, int code) const
{
    if ((Rights(type) & code) == 0)
        ThrowError(err::AccessDenied,
                   QStringLiteral("The user %1 may not %2 assets of type %3.")
                       .arg(m_userName, code == right::Delete ? QStringLiteral("delete") : QStringLiteral("change"), type),
                   kIface);
}

// Replaces the logged-in user's password after checking the old one. On PostgreSQL the password
// belongs to the user's role; on SQLite it is a hash in vex_user.
void VexStore::ChangePassword(const QString& oldPassword, const QString& newPassword)
{
    if (Db().Kind() == Backend::Postgres) {
        if (m_role.isEmpty())
            ThrowError(err::AccessDenied, QStringLiteral("A login made with a token cannot change the password."),
                       QStringLiteral("IVexUser"));
        try {
            // The old password is proved by opening a second connection with it, dropped at once.
            // Only a failed login is reworded; other errors, such as a server that cannot be
            // reached, pass through unchanged.
            connectAs(m_project, m_role, oldPassword);
        } catch (const _com_error& e) {
            if (e.Number() == err::LoginFailed)
                ThrowError(err::LoginFailed, QStringLiteral("The old password is not valid."), QStringLiteral("IVexUser"));
            throw;
        }
        if (newPassword.isEmpty())
            ThrowError(err::InvalidArgument, QStringLiteral("The new password is empty."), QStringLiteral("IVexUser"));
        SetOwnPassword(static_cast<PgDb&>(Db()), m_role, newPassword);
        return;
    }
    QString hash;
    {
        VexQuery q(Db(), QStringLiteral("SELECT pwhash FROM vex_user WHERE id = ?"));
        q.Bind(m_userId);
        if (q.Next())
            hash = q.Text(0);
    }
    if (!VerifyPassword(hash, oldPassword))
        ThrowError(err::LoginFailed, QStringLiteral("The old password is not valid."), QStringLiteral("IVexUser"));
    if (newPassword.isEmpty())
        ThrowError(err::InvalidArgument, QStringLiteral("The new password is empty."), QStringLiteral("IVexUser"));
    VexQuery u(Db(), QStringLiteral("UPDATE vex_user SET pwhash = ? WHERE id = ?"));
    // Matched by user id and not by name, and only the new hash reaches the table.
    u.BindAll(HashPassword(newPassword), m_userId).Run();
}

// An invalid QVariant means that the project has no value of this name.
QVariant VexStore::ProjectValue(const QString& name) const
{
    VexQuery q(Db(), QStringLiteral("SELECT vtype, value FROM vex_project WHERE name = ?"));
    q.Bind(name);
    if (!q.Next())
        return {};
    return DecodeValue(int(q.Int64(0)), q.Text(1));
}

// ---------------------------------------------------------------- assets

std::optional<AssetRow> VexStore::FindRow(qint64 id) const
{
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_asset WHERE id = ?").arg(QLatin1String(kAssetCols)));
    q.Bind(id);
    if (!q.Next())
        return std::nullopt;
    return readAsset(q);
}

// The throwing form of FindRow. Many methods call it just to turn an unknown id into a NotFound
// error before they go on.
AssetRow VexStore::Row(qint64 id) const
{
    auto r = FindRow(id);
    if (!r)
        ThrowError(err::NotFound, QStringLiteral("The asset no longer exists."), QStringLiteral("IVexAsset"));
    return *r;
}

AssetRow VexStore::RowByKey(const QString& k) const
{
    bool ok = false;
    const qint64 id = k.toLongLong(&ok);
    // Ids start above 0, since 0 stands for the project as a parent. Text that is not a number,
    // zero and negative keys get the same NotFound error, which quotes at most 64 characters of
    // the key.
    if (!ok || id <= 0)
        ThrowError(err::NotFound, QStringLiteral("There is no asset with key %1.").arg(k.left(64)), kIface);
    return Row(id);
}

// Looks for an asset by type and name directly under a parent, 0 meaning the project itself.
// Create, Rename and Move use it to keep names unique among siblings of one type; assets of
// different types may share a name.
std::optional<AssetRow> VexStore::FindChild(qint64 parentId, const QString& type, const QString& name) const
{
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_asset WHERE COALESCE(parent_id, 0) = ? AND type = ? AND name = ?")
                         .arg(QLatin1String(kAssetCols)));
    q.BindAll(parentId, type, name);
    if (!q.Next())
        return std::nullopt;
    return readAsset(q);
}

QList<AssetRow> VexStore::Children(qint64 parentId, const QString& type) const
{
    QList<AssetRow> out;
    // The id settles the order of equal names, so repeated reads list them alike.
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_asset WHERE COALESCE(parent_id, 0) = ? AND type = ? ORDER BY name, id")
                         .arg(QLatin1String(kAssetCols)));
    q.BindAll(parentId, type);
    while (q.Next())
        out << readAsset(q);
    return out;
}

// Like Children, but each row also says whether anything lies below it, so a tree view can draw
// its expanders without a query per node.
QList<TreeRow> VexStore::TreeChildren(qint64 parentId, const QString& type) const
{
    QList<TreeRow> out;
    VexQuery q(Db(), QStringLiteral("SELECT a.id, a.type, a.name, a.parent_id, CASE WHEN EXISTS (SELECT 1 FROM vex_asset c "
                                    "WHERE c.parent_id = a.id) THEN 1 ELSE 0 END FROM vex_asset a "
                                    "WHERE COALESCE(a.parent_id, 0) = ? AND a.type = ? ORDER BY a.name, a.id"));
    q.BindAll(parentId, type);
    // readAsset takes columns 0 to 3, and the EXISTS flag is column 4. The flag counts children of
    // any type, not only of the type asked for.
    while (q.Next())
        out << TreeRow{readAsset(q), q.Int64(4) != 0};
    return out;
}

// Length of the longest path from this asset down to any descendant, without the asset's own
// ancestors. Each level adds one for the separator FullPath puts between names: "AB" with a child
// "Cde" gives 2 + 1 + 3 = 6.
qint64 VexStore::SubtreePathLength(qint64 id) const
{
    Row(id);
    // Bounded by the depth any tree may have, so a damaged tree ends too.
    VexQuery q(Db(), QStringLiteral("WITH RECURSIVE sub(id, len, depth) AS ("
                                    "SELECT id, CAST(LENGTH(name) AS BIGINT), CAST(1 AS BIGINT) FROM vex_asset WHERE id = ? "
                                    "UNION ALL SELECT a.id, sub.len + 1 + LENGTH(a.name), sub.depth + 1 FROM vex_asset a "
                                    "JOIN sub ON a.parent_id = sub.id WHERE sub.depth < ?) SELECT MAX(len) FROM sub"));
    q.BindAll(id, qint64(kMaxTreeDepth));
    return q.Next() ? q.Int64(0) : 0;
}

QList<AssetRow> VexStore::AllOfType(const QString& type) const
{
    QList<AssetRow> out;
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_asset WHERE type = ? ORDER BY id").arg(QLatin1String(kAssetCols)));
    q.Bind(type);
    while (q.Next())
        out << readAsset(q);
    return out;
}

QList<AssetRow> VexStore::ByName(const QString& type, const QString& name) const
{
    QList<AssetRow> out;
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_asset WHERE type = ? AND name = ? ORDER BY id").arg(QLatin1String(kAssetCols)));
    q.BindAll(type, name);
    while (q.Next())
        out << readAsset(q);
    return out;
}

// Checks a name's form, not whether it is free. Surrounding blanks are allowed and kept, but a
// name of blanks alone counts as empty; the length is counted in UTF-16 units.
void VexStore::CheckName(const QString& name)
{
    if (name.trimmed().isEmpty())
        ThrowError(err::InvalidArgument, QStringLiteral("An asset name may not be empty."), QStringLiteral("IVexAsset"));
    if (name.size() > kMaxNameLength)
        ThrowError(err::TooLong, QStringLiteral("The name is longer than %1 characters.").arg(kMaxNameLength),
                   QStringLiteral("IVexAsset"));
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            ThrowError(err::InvalidArgument, QStringLiteral("An asset name may not hold control characters."),
                       QStringLiteral("IVexAsset"));
    }
    if (HasInvalidAssetNameChar(name))
        ThrowError(err::InvalidArgument,
                   QStringLiteral("An asset name may not hold any of the characters %1")
                       .arg(QString::fromUtf16(kInvalidAssetNameChars)),
                   QStringLiteral("IVexAsset"));
}

// Checks that the type exists and may lie under the given parent. Parent 0 gives an empty type
// name, so a type is allowed at the top level only if ParentTypesOf lists the empty string for it.
void VexStore::checkParent(const QString& type, qint64 parentId) const
{
    if (!IsKnownAssetType(type))
        ThrowError(err::InvalidArgument, QStringLiteral("Unknown asset type %1.").arg(type.left(64)), kIface);
    const QString parentType = parentId ? Row(parentId).type : QString();
    if (!ParentTypesOf(type).contains(parentType))
        ThrowError(err::InvalidArgument,
                   QStringLiteral("An asset of type %1 cannot be placed under %2.")
                       .arg(type, parentType.isEmpty() ? QStringLiteral("the project") : parentType),
                   kIface);
}

// Turns a path into an absolute one and throws if it leads out of the data folder. For a data
// folder /srv/p, "logs/../a.log" gives /srv/p/a.log, while "../a.log" gives /srv/a.log and is
// refused.
QString VexStore::ConfinePath(const QString& value) const
{
    if (value.isEmpty())
        return value;
    if (value.size() > kMaxPathLength)
        ThrowError(err::TooLong, QStringLiteral("The path is too long."), QStringLiteral("IVexAsset"));
    const QString root = QDir::cleanPath(QFileInfo(m_project.dataFolder).absoluteFilePath());
    // The root has to exist, because canonicalFilePath returns an empty string for a missing path
    // and the check below would then refuse everything.
    QDir().mkpath(root);
    const QString abs = QDir::cleanPath(QDir(root).absoluteFilePath(value));
    // Follow symbolic links of the part that exists, so a link inside the
    // project cannot lead outside it.
    QString existing = abs;
    QString rest;
    // Climbs to the nearest existing folder and collects the missing tail. If only /srv/p/logs
    // exists, /srv/p/logs/7/vp splits into /srv/p/logs and "7/vp"; if logs is a link to /data, the
    // resolved path is /data/7/vp and is refused.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QFileInfo fi(existing);
        rest = rest.isEmpty() ? fi.fileName() : fi.fileName() + u'/' + rest;
        const QString up = fi.absolutePath();
        // At the file system's root the parent is the path itself; without this test the loop
        // would not end.
        if (up == existing)
            break;
        existing = up;
    }
    QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        real = existing;
    const QString resolved = rest.isEmpty() ? real : QDir::cleanPath(real + u'/' + rest);
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    // The slash matters: /srv/p2 starts with /srv/p but is a different folder. The root itself is
    // accepted.
    if (realRoot.isEmpty() || !(resolved == realRoot || resolved.startsWith(realRoot + u'/')))
        ThrowError(err::AccessDenied, QStringLiteral("The path %1 lies outside the project's folders.").arg(value),
                   QStringLiteral("IVexAsset"));
    // The result still holds any links as written; the resolved form served only for the check.
    return abs;
}

// Returns the log's own folder and creates it if needed, so merely asking for the path changes the
// disk. Delete builds the same path by hand to avoid that, and both must stay alike.
QString VexStore::LogFilesFolder(qint64 logId) const
{
    const QString dir = QDir::cleanPath(m_project.dataFolder + QStringLiteral("/logs/") + key(logId));
    QDir().mkpath(dir);
    return dir;
}

// Only stamps the time of change. It checks neither rights nor locks; its caller SetProperties has
// done that.
void VexStore::touch(qint64 id)
{
    VexQuery q(Db(), QStringLiteral("UPDATE vex_asset SET modified = ? WHERE id = ?"));
    q.BindAll(now(), id).Run();
}

// Inserts or overwrites the given properties and leaves the others alone. Rights, locks and the
// transaction are up to the caller; a bad name or value throws midway, so callers need a
// transaction around it.
void VexStore::writeProps(qint64 id, const AssetRow& row, const QVariantMap& props)
{
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        const QString& name = it.key();
        if (name.isEmpty() || name.size() > kMaxNameLength || name.contains(QChar(0)))
            ThrowError(err::InvalidArgument, QStringLiteral("Invalid property name."), QStringLiteral("IVexAsset"));
        QVariant value = it.value();
        // An empty path is let through as "no path". Others are replaced by their absolute form,
        // which is what gets stored.
        if (isConfinedPath(row.type, name) && value.isValid() && !value.toString().isEmpty())
            value = ConfinePath(value.toString());
        const StoredValue sv = EncodeValue(value);
        CheckStoredText(sv.text, kMaxValueLength, QStringLiteral("value of property %1").arg(name),
                        QStringLiteral("IVexAsset"));
        // A value without a type removes the property, so "not set" is always a missing row and
        // not a row holding nothing.
        if (sv.vtype == 0) {
            VexQuery d(Db(), QStringLiteral("DELETE FROM vex_property WHERE asset_id = ? AND name = ?"));
            d.BindAll(id, name).Run();
            continue;
        }
        VexQuery q(Db(), QStringLiteral("INSERT INTO vex_property (asset_id, name, vtype, value) VALUES (?, ?, ?, ?) "
                                        "ON CONFLICT (asset_id, name) DO UPDATE SET vtype = excluded.vtype, value = excluded.value"));
        q.BindAll(id, name, sv.vtype, sv.text).Run();
    }
}

// Creates an asset with its properties and returns its id. Name, parent and right are checked
// before the transaction; the test for a namesake lies inside it, together with the insert.
qint64 VexStore::Create(const QString& type, const QString& name, qint64 parentId, const QVariantMap& props)
{
    CheckName(name);
    checkParent(type, parentId);
    Require(type, right::Change);
    VexDb& db = Db();
    VexTransaction tx(db);
    if (FindChild(parentId, type, name))
        ThrowError(err::SameName, QStringLiteral("An asset of type %1 named \"%2\" already exists here.").arg(type, name),
                   kIface);
    // The id comes from the insert itself and must be known before the properties are written,
    // since the default paths of logs and suites contain it.
    qint64 id = 0;
    {
        VexQuery q(db, QStringLiteral("INSERT INTO vex_asset (type, name, parent_id, created, modified) "
                                      "VALUES (?, ?, ?, ?, ?) RETURNING id"));
        q.BindAll(type, name, parentId ? QVariant(parentId) : QVariant(), now(), now());
        if (q.Next())
            id = q.Int64(0);
    }
    QVariantMap all = props;
    // The name lives in the asset's own row; a copy among the properties would go stale at the
    // next Rename.
    all.remove(QStringLiteral("Name"));
    if (type == QLatin1String("Log")) {
        // A log's files live in a folder of its own inside the project.
        const QString dir = LogFilesFolder(id);
        const std::pair<const char*, const char*> paths[] = {
            {"VPPath", "vp"}, {"AttachedLogFilesPath", "attachments"}, {"UAWPath", "uaw"},
            {"PerformanceDataPath", "performance"}, {"AgentLogFilesPath", "agents"}};
        // Only paths the caller left out get a default, such as logs/12/vp for log 12. Given ones
        // are kept, and writeProps confines them to the data folder.
        for (const auto& [prop, sub] : paths) {
            if (!all.contains(QLatin1String(prop)))
                all.insert(QLatin1String(prop), dir + u'/' + QLatin1String(sub));
        }
        if (!all.contains(QStringLiteral("MasterLogFilePath")))
            all.insert(QStringLiteral("MasterLogFilePath"), dir + QStringLiteral("/master.log"));
        // "Cached" is not stored: it says whether the log is in the log cache.
        all.remove(QStringLiteral("Cached"));
    }
    if (type == QLatin1String("Suite") && all.value(QStringLiteral("FilePath")).toString().isEmpty()) {
        // A suite's file lives in the project's folder unless one is named.
        all.insert(QStringLiteral("FilePath"),
                   QDir(m_project.dataFolder).filePath(QStringLiteral("suites/suite-%1.sss").arg(id)));
    }
    writeProps(id, AssetRow{id, type, name, parentId}, all);
    Notify(int(ChangeKind::Created), type, name, id);
    tx.Commit();
    return id;
}

// Gives the asset a new name unless a sibling of the same type has it. SetProperties calls this
// inside its own transaction, so nested transactions have to work here.
void VexStore::Rename(qint64 id, const QString& name)
{
    CheckName(name);
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(id);
    Require(row.type, right::Change);
    RequireFree(id, false, false);
    // The unchanged name is not an error, but it writes nothing and sends no notice. The right and
    // the lock are checked first even so.
    if (row.name == name) {
        tx.Commit();
        return;
    }
    if (auto other = FindChild(row.parentId, row.type, name); other && other->id != id)
        ThrowError(err::SameName, QStringLiteral("An asset of type %1 named \"%2\" already exists here.").arg(row.type, name),
                   QStringLiteral("IVexAsset"));
    VexQuery q(db, QStringLiteral("UPDATE vex_asset SET name = ?, modified = ? WHERE id = ?"));
    q.BindAll(name, now(), id).Run();
    Notify(int(ChangeKind::Renamed), row.type, name, id);
    tx.Commit();
}

// Deletes an asset with everything below it. All rights and locks in the branch are checked before
// the first row goes, so a single refused type or a lock deep in the tree stops the whole delete.
void VexStore::Delete(qint64 id)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(id);
    Require(row.type, right::Delete);
    // Everything below goes with it: the delete right is needed on each
    // type removed, not only on the type at the top.
    {
        QStringList types;
        // UNION without ALL drops ids already found, so this ends even if damaged parent links
        // form a cycle.
        VexQuery t(db, QStringLiteral("WITH RECURSIVE sub(id) AS (SELECT CAST(? AS BIGINT) UNION "
                                      "SELECT a.id FROM vex_asset a JOIN sub ON a.parent_id = sub.id) "
                                      "SELECT DISTINCT a.type FROM vex_asset a JOIN sub ON a.id = sub.id"));
        t.Bind(id);
        while (t.Next())
            types << t.Text(0);
        for (const QString& type : types)
            Require(type, right::Delete);
    }
    // Looks at the whole branch and at every lock kind up to 2, where a plain change is stopped
    // only by locks of kind 1 and below on the asset itself.
    RequireFree(id, true, true);
    // The logs at or under the asset: their events go with them, their
    // folders once the delete is committed.
    QList<qint64> logs;
    {
        VexQuery q(db, QStringLiteral("WITH RECURSIVE sub(id) AS (SELECT CAST(? AS BIGINT) UNION "
                                      "SELECT a.id FROM vex_asset a JOIN sub ON a.parent_id = sub.id) "
                                      "SELECT a.id FROM vex_asset a JOIN sub ON a.id = sub.id WHERE a.type = 'Log'"));
        q.Bind(id);
        while (q.Next())
            logs << q.Int64(0);
    }
    VexQuery q(db, QStringLiteral("DELETE FROM vex_asset WHERE id = ?"));
    q.Bind(id).Run();
    // After the asset: on PostgreSQL the events of a log that is gone may
    // be removed by whoever removed the log (the right checked was the
    // deleted asset's).
    for (qint64 log : logs) {
        VexQuery p(db, QStringLiteral("DELETE FROM vex_event_property WHERE log_id = ?"));
        p.Bind(log).Run();
        VexQuery e(db, QStringLiteral("DELETE FROM vex_event WHERE log_id = ?"));
        e.Bind(log).Run();
    }
    Notify(int(ChangeKind::Deleted), row.type, row.name, id);
    tx.Commit();
    // Removed files cannot be rolled back, so this waits for the commit. A folder that fails to go
    // is left behind without an error.
    for (qint64 log : logs)
        QDir(QDir::cleanPath(m_project.dataFolder + QStringLiteral("/logs/") + key(log))).removeRecursively();
}

// Writes several properties in one transaction. A "Name" among them is a rename with its own
// checks and notice; the rest is stored by writeProps. An invalid value in the map deletes that
// property.
void VexStore::SetProperties(qint64 id, const QVariantMap& props)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(id);
    Require(row.type, right::Change);
    RequireFree(id, false, false);
    QVariantMap rest = props;
    if (row.type == QLatin1String("Log") && rest.contains(QStringLiteral("Cached")))
        ThrowError(err::InvalidArgument,
                   QStringLiteral("Whether a log is cached is changed by extracting it or clearing it from the cache."),
                   QStringLiteral("IVexAsset"));
    if (rest.contains(QStringLiteral("Name"))) {
        // take also removes the entry, so a map that held only the name ends here without a second
        // notice.
        Rename(id, rest.take(QStringLiteral("Name")).toString());
    }
    if (!rest.isEmpty()) {
        writeProps(id, row, rest);
        touch(id);
        Notify(int(ChangeKind::Changed), row.type, row.name, id);
    }
    tx.Commit();
}

// Reads one property; an invalid QVariant means that it is not set. "Cached" on a log is worked
// out from the log cache, but on other types it is an ordinary stored property.
QVariant VexStore::Property(qint64 id, const QString& name) const
{
    if (name == QLatin1String("Cached")) {
        const AssetRow row = Row(id);
        if (row.type == QLatin1String("Log"))
            return IsLogCached(Db(), id);
    }
    // The left join tells two cases apart in one query: no row means that the asset is gone, a row
    // with a NULL vtype means that the property is not set.
    VexQuery q(Db(), QStringLiteral("SELECT a.id, p.vtype, p.value FROM vex_asset a LEFT JOIN vex_property p "
                                    "ON p.asset_id = a.id AND p.name = ? WHERE a.id = ?"));
    q.BindAll(name, id);
    if (!q.Next())
        ThrowError(err::NotFound, QStringLiteral("The asset no longer exists."), QStringLiteral("IVexAsset"));
    if (q.IsNull(1))
        return {};
    return DecodeValue(int(q.Int64(1)), q.Text(2));
}

QStringList VexStore::PropertyNames(qint64 id) const
{
    Row(id);
    QStringList out;
    VexQuery q(Db(), QStringLiteral("SELECT name FROM vex_property WHERE asset_id = ? ORDER BY name"));
    q.Bind(id);
    while (q.Next())
        out << q.Text(0);
    return out;
}

// Places an asset under another parent, 0 meaning the top level. What lies below moves along,
// since only this asset's own parent link changes.
void VexStore::Move(qint64 id, qint64 newParentId)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    if (db.Kind() == Backend::Postgres) {
        // Two moves that each check the other's branch and then re-parent
        // would close a cycle between them; one at a time, each sees the
        // tree the other left. (SQLite writers are serialised already.)
        VexQuery l(db, QStringLiteral("SELECT pg_advisory_xact_lock(7236003)"));
        l.Run();
    }
    const AssetRow row = Row(id);
    Require(row.type, right::Change);
    RequireFree(id, false, false);
    checkParent(row.type, newParentId);
    // Moving an asset under itself would cut the branch off the tree.
    for (const AssetRow& p : Ancestors(newParentId)) {
        if (p.id == id)
            ThrowError(err::InvalidArgument, QStringLiteral("An asset cannot be moved under itself."), QStringLiteral("IVexAsset"));
    }
    if (auto other = FindChild(newParentId, row.type, row.name); other && other->id != id)
        ThrowError(err::SameName, QStringLiteral("An asset named \"%1\" already exists there.").arg(row.name),
                   QStringLiteral("IVexAsset"));
    VexQuery q(db, QStringLiteral("UPDATE vex_asset SET parent_id = ?, modified = ? WHERE id = ?"));
    q.BindAll(newParentId ? QVariant(newParentId) : QVariant(), now(), id).Run();
    Notify(int(ChangeKind::Changed), row.type, row.name, id);
    tx.Commit();
}

// Copies an asset beside the original, with its properties and its outgoing links. Children and
// links that point to the original are not copied. Create checks the name and the right to change
// this type.
qint64 VexStore::Copy(qint64 id, const QString& newName)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(id);
    // All properties are read into the map first, so the reading query is finished before Create
    // starts to write.
    QVariantMap props;
    {
        VexQuery q(db, QStringLiteral("SELECT name, vtype, value FROM vex_property WHERE asset_id = ?"));
        q.Bind(id);
        while (q.Next())
            props.insert(q.Text(0), DecodeValue(int(q.Int64(1)), q.Text(2)));
    }
    const qint64 copy = Create(row.type, newName, row.parentId, props);
    VexQuery l(db, QStringLiteral("INSERT INTO vex_link (from_id, role, to_id, ordinal) "
                                  "SELECT ?, role, to_id, ordinal FROM vex_link WHERE from_id = ?"));
    l.BindAll(copy, id).Run();
    tx.Commit();
    return copy;
}

// The chain starts with the asset itself and ends with its top-level ancestor: for asset 9 under
// 4, and 4 at the top, it is 9, 4. The id 0 gives an empty list, and a missing asset throws
// NotFound.
QList<AssetRow> VexStore::Ancestors(qint64 id) const
{
    QList<AssetRow> chain;
    QSet<qint64> seen;
    for (qint64 p = id; p; p = chain.last().parentId) {
        // A chain that comes back to itself (left by an older client) or
        // runs deeper than any tree the program builds is damaged: answer
        // instead of walking for ever.
        if (seen.contains(p) || chain.size() >= kMaxTreeDepth)
            ThrowError(err::General, QStringLiteral("The parents of asset %1 form a cycle or run too deep.").arg(id),
                       QStringLiteral("IVexAsset"));
        seen.insert(p);
        chain << Row(p);
    }
    return chain;
}

// Joins the names from the top down with backslashes, such as Top\Sub\Leaf. Ancestors runs the
// other way, hence the prepend.
QString VexStore::FullPath(qint64 id) const
{
    QStringList names;
    for (const AssetRow& r : Ancestors(id))
        names.prepend(r.name);
    return names.join(u'\\');
}

// Linked assets in the order in which they were added under this role. An unknown id throws, so an
// empty list really means no links.
QList<AssetRow> VexStore::Links(qint64 id, const QString& role) const
{
    Row(id);
    QList<AssetRow> out;
    VexQuery q(Db(), QStringLiteral("SELECT a.id, a.type, a.name, a.parent_id FROM vex_link l JOIN vex_asset a "
                                    "ON a.id = l.to_id WHERE l.from_id = ? AND l.role = ? ORDER BY l.ordinal, a.id"));
    q.BindAll(id, role);
    while (q.Next())
        out << readAsset(q);
    return out;
}

void VexStore::AddLink(qint64 id, const QString& role, qint64 target)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(id);
    Row(target);
    Require(row.type, right::Change);
    RequireFree(id, false, false);
    // The new link goes last. MAX over no rows is NULL, so the first link of a role gets 0 + 1 =
    // 1, and after links 1 and 2 the next gets 3. Adding an existing link again leaves its place
    // as it was.
    VexQuery q(db, QStringLiteral("INSERT INTO vex_link (from_id, role, to_id, ordinal) "
                                  "SELECT ?, ?, ?, COALESCE(MAX(ordinal), 0) + 1 FROM vex_link WHERE from_id = ? AND role = ? "
                                  "ON CONFLICT (from_id, role, to_id) DO NOTHING"));
    q.BindAll(id, role, target, id, role).Run();
    Notify(int(ChangeKind::Changed), row.type, row.name, id);
    tx.Commit();
}

// The ordinals of the remaining links are not closed up, so they give an order but not a position.
// Removing a link that does not exist is no error and still sends a notice.
void VexStore::RemoveLink(qint64 id, const QString& role, qint64 target)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(id);
    Require(row.type, right::Change);
    RequireFree(id, false, false);
    VexQuery q(db, QStringLiteral("DELETE FROM vex_link WHERE from_id = ? AND role = ? AND to_id = ?"));
    q.BindAll(id, role, target).Run();
    Notify(int(ChangeKind::Changed), row.type, row.name, id);
    tx.Commit();
}

// Wraps a row in the object callers work with; logs have a class of their own. shared_from_this
// needs the store to be owned by a shared_ptr, as both ways of opening it provide.
IVexAssetPtr VexStore::MakeAsset(const AssetRow& row)
{
    if (row.type == QLatin1String("Log"))
        return std::make_shared<VexLogImpl>(shared_from_this(), row);
    return std::make_shared<VexAssetImpl>(shared_from_this(), row);
}

IVexAssetPtr VexStore::MakeNewAsset(const QString& type, qint64 parentId)
{
    if (type == QLatin1String("Log"))
        return std::make_shared<VexLogImpl>(shared_from_this(), parentId);
    return std::make_shared<VexAssetImpl>(shared_from_this(), type, parentId);
}

// ---------------------------------------------------------------- locks

bool VexStore::sessionAlive(qint64 sessionId) const
{
    VexQuery q(Db(), QStringLiteral("SELECT host, pid, backend_pid, heartbeat, started FROM vex_session WHERE id = ?"));
    q.Bind(sessionId);
    if (!q.Next())
        return false;
    const QString host = q.Text(0);
    const qint64 pid = q.Int64(1);
    const qint64 backendPid = q.Int64(2);
    const qint64 heartbeat = q.Int64(3);
    const qint64 started = q.Int64(4);
    if (Db().Kind() == Backend::Postgres) {
        // The server knows which connections are still there.
        VexQuery a(Db(), QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"));
        a.Bind(backendPid);
        return a.Next() && a.Int64(0) > 0;
    }
    // On this machine the process can be asked directly, so a local client that missed its
    // heartbeats is still alive and one that crashed is dead at once.
    if (host == QSysInfo::machineHostName())
        return localProcessAlive(pid, started);
    // Compares this machine's clock with a time written by another host, so clocks that differ by
    // minutes shift the limit by as much.
    return now() - heartbeat < kRemoteSessionTimeoutMs;
}

// Removes sessions whose client is gone, with their locks, and leftover locks and tokens. The
// login runs it, and so do the lock checks once they meet a foreign lock, which is why those const
// methods can write to the database.
void VexStore::purgeDeadSessions() const
{
    QList<qint64> ids;
    {
        // The ids are listed first, so that this query is closed before rows are deleted. This
        // store's own session is left out.
        VexQuery q(Db(), QStringLiteral("SELECT id FROM vex_session WHERE id <> ?"));
        q.Bind(m_sessionId);
        while (q.Next())
            ids << q.Int64(0);
    }
    for (qint64 s : ids) {
        if (sessionAlive(s))
            continue;
        // Locks go before their session row, so that a lock does not outlive the session it names.
        VexQuery l(Db(), QStringLiteral("DELETE FROM vex_lock WHERE session_id = ?"));
        l.Bind(s).Run();
        VexQuery d(Db(), QStringLiteral("DELETE FROM vex_session WHERE id = ?"));
        d.Bind(s).Run();
    }
    // Locks of sessions that are gone altogether.
    VexQuery o(Db(), QStringLiteral("DELETE FROM vex_lock WHERE session_id NOT IN (SELECT id FROM vex_session)"));
    o.Run();
    // Tokens of logins that are gone, and tokens past their time.
    dropTokens(QString(), 0);
}

// Tells whether another session holds a lock on this one asset; own locks do not count. anyKind
// widens the test from kinds up to 1 to kinds up to 2.
bool VexStore::LockedByOther(qint64 id, bool anyKind) const
{
    auto held = [&] {
        VexQuery q(Db(), QStringLiteral("SELECT COUNT(*) FROM vex_lock WHERE asset_id = ? AND session_id <> ? AND kind <= ?"));
        q.BindAll(id, m_sessionId, anyKind ? 2 : 1);
        return q.Next() && q.Int64(0) > 0;
    };
    if (!held())
        return false;
    // The purge costs a test per session, so it runs only when a foreign lock was found. The
    // second look then sees only locks whose sessions still live.
    purgeDeadSessions();
    return held();
}

// Throws InUse if a living session of someone else holds a lock on the asset, or with subtree
// anywhere below it. Run it inside the transaction that makes the change, as the callers here do.
void VexStore::RequireFree(qint64 id, bool subtree, bool anyKind) const
{
    auto held = [&] {
        if (!subtree)
            return LockedByOther(id, anyKind);
        VexQuery q(Db(), QStringLiteral(
            "WITH RECURSIVE sub(id) AS (SELECT CAST(? AS BIGINT) UNION "
            "SELECT a.id FROM vex_asset a JOIN sub ON a.parent_id = sub.id) "
            "SELECT COUNT(*) FROM vex_lock l JOIN sub ON l.asset_id = sub.id WHERE l.session_id <> ? AND l.kind <= ?"));
        q.BindAll(id, m_sessionId, anyKind ? 2 : 1);
        return q.Next() && q.Int64(0) > 0;
    };
    if (!held())
        return;
    purgeDeadSessions();
    if (held())
        ThrowError(err::InUse, QStringLiteral("The asset is in use by another user."), QStringLiteral("IVexAsset"));
}

// Takes a lock for this session. An edit lock needs the change right and no competing lock; other
// kinds are taken without either check. Locking twice is harmless and keeps the first row, so one
// Unlock releases it.
void VexStore::Lock(qint64 id, LockKind kind)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(id);
    if (kind == LockKind::Edit) {
        Require(row.type, right::Change);
        RequireFree(id, false, false);
    }
    VexQuery q(db, QStringLiteral("INSERT INTO vex_lock (asset_id, session_id, kind, acquired) VALUES (?, ?, ?, ?) "
                                  "ON CONFLICT (asset_id, session_id, kind) DO NOTHING"));
    q.BindAll(id, m_sessionId, int(kind), now()).Run();
    // Taking a lock counts as a sign of life, so other hosts do not judge a fresh lock by an old
    // heartbeat.
    VexQuery h(db, QStringLiteral("UPDATE vex_session SET heartbeat = ? WHERE id = ?"));
    h.BindAll(now(), m_sessionId).Run();
    tx.Commit();
}

// Removes only this session's lock of this kind. A lock that is not held is no error.
void VexStore::Unlock(qint64 id, LockKind kind)
{
    VexQuery q(Db(), QStringLiteral("DELETE FROM vex_lock WHERE asset_id = ? AND session_id = ? AND kind = ?"));
    q.BindAll(id, m_sessionId, int(kind)).Run();
}

// ---------------------------------------------------------------- events and results

std::optional<EventRow> VexStore::Event(qint64 logId, qint64 id) const
{
    // Event ids are numbered per log, so an id means nothing without its log.
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_event WHERE log_id = ? AND id = ?").arg(QLatin1String(kEventCols)));
    q.BindAll(logId, id);
    if (!q.Next())
        return std::nullopt;
    return readEvent(q);
}

// Children of an event whose ordinals lie in the given range, both ends included; parent 0 asks
// for the top level. The caller pages by ordinal.
QList<EventRow> VexStore::EventChildren(qint64 logId, qint64 parent, qint64 fromOrdinal, qint64 toOrdinal) const
{
    QList<EventRow> out;
    if (EventsInTreeOrder(logId)) {
        // In tree order an event has children exactly when the next event is
        // its child (the first one): ids run 1..n without gaps, and once an
        // event leaves the path to the newest event no later event can be
        // its child. The next event lies beside it in the table, mostly on
        // the page just read, where a look-up in the tree index would read
        // a page of its own per event.
        VexQuery q(Db(), QStringLiteral("SELECT %1, CASE WHEN (SELECT n.parent FROM vex_event n WHERE n.log_id = e.log_id "
                                        "AND n.id = e.id + 1) = e.id THEN 1 ELSE 0 END FROM vex_event e WHERE e.log_id = ? "
                                        "AND e.parent = ? AND e.ordinal >= ? AND e.ordinal <= ? ORDER BY e.ordinal")
                             .arg(eventCols("e")));
        q.BindAll(logId, parent, fromOrdinal, toOrdinal);
        while (q.Next()) {
            EventRow row = readEvent(q);
            // Column 11 is the added flag, right after the eleven event columns. The query for
            // logs out of tree order has no such column, and hasChildren then keeps its initial
            // value.
            row.hasChildren = int(q.Int64(11));
            out << std::move(row);
        }
        return out;
    }
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_event WHERE log_id = ? AND parent = ? AND ordinal >= ? "
                                    "AND ordinal <= ? ORDER BY ordinal").arg(QLatin1String(kEventCols)));
    q.BindAll(logId, parent, fromOrdinal, toOrdinal);
    while (q.Next())
        out << readEvent(q);
    return out;
}

qint64 VexStore::EventChildCount(qint64 logId, qint64 parent) const
{
    // Ordinals run 1..n without gaps, so the largest is the count.
    VexQuery q(Db(), QStringLiteral("SELECT MAX(ordinal) FROM vex_event WHERE log_id = ? AND parent = ?"));
    q.BindAll(logId, parent);
    return q.Next() && !q.IsNull(0) ? q.Int64(0) : 0;
}

// Event ids of a log run from 1 without gaps, so the largest one is the count. NULL, for a log
// without events, becomes 0.
qint64 VexStore::EventCount(qint64 logId) const
{
    VexQuery q(Db(), QStringLiteral("SELECT MAX(id) FROM vex_event WHERE log_id = ?"));
    q.Bind(logId);
    return q.Next() && !q.IsNull(0) ? q.Int64(0) : 0;
}

QList<LogEventProperty> VexStore::EventProperties(qint64 logId, qint64 id) const
{
    QList<LogEventProperty> out;
    VexQuery q(Db(), QStringLiteral("SELECT name, vtype, value FROM vex_event_property WHERE log_id = ? AND event_id = ? "
                                    "ORDER BY ordinal"));
    q.BindAll(logId, id);
    while (q.Next())
        out << LogEventProperty(q.Text(0), DecodeValue(int(q.Int64(1)), q.Text(2)));
    return out;
}

// How many results the query matches in the whole log, regardless of pages. It must use the same
// conditions as Results, which is why both call unfiltered and resultWhere.
qint64 VexStore::ResultCount(qint64 logId, const CaseResultQuery& query) const
{
    if (unfiltered(query)) {
        // Ranks run 1..n over every result of the log (the unfiltered pages
        // are read by them): the highest is the count, one index seek where
        // counting would read the whole index range of a large log.
        VexQuery q(Db(), QStringLiteral("SELECT MAX(name_rank) FROM vex_result WHERE log_id = ?"));
        q.Bind(logId);
        return q.Next() && !q.IsNull(0) ? q.Int64(0) : 0;
    }
    QVariantList args{logId};
    const QString where = resultWhere(query, args);
    VexQuery q(Db(), QStringLiteral("SELECT COUNT(*) FROM vex_result") + where);
    for (const QVariant& a : args)
        q.Bind(a);
    return q.Next() ? q.Int64(0) : 0;
}

// One page of results. Unfiltered lists by name or actual result are read by rank; all others use
// LIMIT and OFFSET, where the database has to step over the skipped rows.
QList<ResultRow> VexStore::Results(qint64 logId, const CaseResultQuery& query, qint64 offset, qint64 count) const
{
    QList<ResultRow> out;
    if (unfiltered(query) &&
        (query.sort == CaseResultQuery::Sort::Name || query.sort == CaseResultQuery::Sort::Actual)) {
        // Ranks run 1..n in the log: a page at any offset is an index seek.
        const QString col = query.sort == CaseResultQuery::Sort::Name ? QStringLiteral("name_rank") : QStringLiteral("actual_rank");
        // Ascending, offset 50 and count 25 read ranks above 50, so 51 to 75. Descending with 200
        // results the bound is 200 - 50 = 150, and ranks 150 down to 126 come back.
        qint64 bound = offset;
        if (query.descending) {
            VexQuery n(Db(), QStringLiteral("SELECT MAX(%1) FROM vex_result WHERE log_id = ?").arg(col));
            n.Bind(logId);
            bound = (n.Next() && !n.IsNull(0) ? n.Int64(0) : 0) - offset;
        }
        VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_result WHERE log_id = ? AND %2 %3 ? ORDER BY %2%4 LIMIT ?")
                             .arg(QLatin1String(kResultCols), col, query.descending ? QStringLiteral("<=") : QStringLiteral(">"),
                                  query.descending ? QStringLiteral(" DESC") : QString()));
        q.BindAll(logId, bound, count);
        while (q.Next())
            out << readResult(q);
        return out;
    }
    QVariantList args{logId};
    const QString where = resultWhere(query, args);
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_result").arg(QLatin1String(kResultCols)) + where +
                         resultOrder(query) + QStringLiteral(" LIMIT ? OFFSET ?"));
    for (const QVariant& a : args)
        q.Bind(a);
    // The placeholders of LIMIT and OFFSET stand last in the text, so these two are bound after
    // the filter's values, count first.
    q.BindAll(count, offset);
    while (q.Next())
        out << readResult(q);
    return out;
}

std::optional<ResultRow> VexStore::Result(qint64 id) const
{
    VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_result WHERE id = ?").arg(QLatin1String(kResultCols)));
    q.Bind(id);
    if (!q.Next())
        return std::nullopt;
    return readResult(q);
}

// Stores a person's judgement of a result. The right is checked on the type CaseResult, but the
// lock on the log. The ranks stay valid, because they depend on the name and the actual result and
// neither changes here.
void VexStore::SaveResult(qint64 id, int interpreted, bool promoted, const QString& comments)
{
    Require(QStringLiteral("CaseResult"), right::Change);
    VexDb& db = Db();
    VexTransaction tx(db);
    qint64 logId = 0;
    QString caseKey;
    {
        VexQuery q(db, QStringLiteral("SELECT log_id, case_key FROM vex_result WHERE id = ?"));
        q.Bind(id);
        if (!q.Next())
            ThrowError(err::NotFound, QStringLiteral("The test case result no longer exists."), QStringLiteral("IVexCaseResult"));
        logId = q.Int64(0);
        caseKey = q.Text(1); // empty when the result names no test case
    }
    RequireFree(logId, false, false);
    CheckStoredText(comments, kMaxValueLength, QStringLiteral("comment"), QStringLiteral("IVexCaseResult"));
    VexQuery u(db, QStringLiteral("UPDATE vex_result SET interpreted = ?, promoted = ?, comments = ? WHERE id = ?"));
    u.BindAll(interpreted, promoted ? 1 : 0, comments, id).Run();
    // The summary depends on the interpreted results, so it is renewed in the same transaction;
    // otherwise readers could see the two disagree.
    SummarizeCaseResults(db, logId, caseKey);
    const AssetRow log = Row(logId);
    Notify(int(ChangeKind::Changed), QStringLiteral("CaseResult"), log.name, id);
    tx.Commit();
}

QStringList VexStore::DefectLinks(qint64 logId, qint64 eventId) const
{
    QStringList out;
    VexQuery q(Db(), QStringLiteral("SELECT defect FROM vex_defect_link WHERE log_id = ? AND event_id = ? ORDER BY ordinal"));
    q.BindInt64(logId).BindInt64(eventId);
    while (q.Next())
        out << q.Text(0);
    return out;
}

// Attaches a defect's name to an event, after those already there. The change right on logs is
// needed, and the event must exist.
void VexStore::AddDefectLink(qint64 logId, qint64 eventId, const QString& defect)
{
    Require(QStringLiteral("Log"), right::Change);
    if (defect.isEmpty())
        ThrowError(err::InvalidArgument, QStringLiteral("A defect link needs the defect's name."), QStringLiteral("IVexLog"));
    CheckStoredText(defect, kMaxNameLength, QStringLiteral("defect name"), QStringLiteral("IVexLog"));
    VexDb& db = Db();
    VexTransaction tx(db);
    if (!Event(logId, eventId))
        ThrowError(err::NotFound, QStringLiteral("The log has no event %1.").arg(eventId), QStringLiteral("IVexLog"));
    // Numbering starts at 1 for each event and continues from the highest one, inside the
    // transaction that also inserts the row.
    qint64 ordinal = 1;
    {
        VexQuery q(db, QStringLiteral("SELECT COALESCE(MAX(ordinal), 0) + 1 FROM vex_defect_link WHERE log_id = ? AND event_id = ?"));
        q.BindInt64(logId).BindInt64(eventId);
        if (q.Next())
            ordinal = q.Int64(0);
    }
    VexQuery i(db, QStringLiteral("INSERT INTO vex_defect_link (log_id, event_id, ordinal, defect) VALUES (?, ?, ?, ?)"));
    i.BindInt64(logId).BindInt64(eventId).BindInt64(ordinal).BindText(defect).Run();
    const AssetRow log = Row(logId);
    Notify(int(ChangeKind::Changed), QStringLiteral("Log"), log.name, logId);
    tx.Commit();
}

void VexStore::ExtractLog(qint64 logId)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(logId);
    if (row.type != QLatin1String("Log"))
        ThrowError(err::InvalidArgument, QStringLiteral("Only a log can be extracted."), QStringLiteral("IVexLog"));
    Require(row.type, right::Change);
    // The qualifier is needed: inside this class the plain name would mean this method, not the
    // free function that does the work.
    vex::ExtractLog(db, logId, now());
    Notify(int(ChangeKind::Changed), row.type, row.name, logId);
    tx.Commit();
}

// The counterpart of ExtractLog, with the same type check, right and notice. These two methods are
// what changes the answer Property gives for "Cached".
void VexStore::ClearLogFromCache(qint64 logId)
{
    VexDb& db = Db();
    VexTransaction tx(db);
    const AssetRow row = Row(logId);
    if (row.type != QLatin1String("Log"))
        ThrowError(err::InvalidArgument, QStringLiteral("Only a log can be cleared from the cache."),
                   QStringLiteral("IVexLog"));
    Require(row.type, right::Change);
    vex::ClearLogFromCache(db, logId);
    Notify(int(ChangeKind::Changed), row.type, row.name, logId);
    tx.Commit();
}

QStringList VexStore::ExtractedPropertyTypes() const
{
    return vex::ExtractedPropertyTypes(Db());
}

void VexStore::SetExtractedPropertyTypes(const QStringList& names)
{
    // The choice is part of the "Log" type's definition: customising it.
    Require(QStringLiteral("Log"), right::Customize);
    vex::SetExtractedPropertyTypes(Db(), names);
}

QStringList VexStore::UserNames() const
{
    QStringList out;
    VexQuery q(Db(), QStringLiteral("SELECT name FROM vex_user ORDER BY name"));
    while (q.Next())
        out << q.Text(0);
    return out;
}

// Definitions come back in the order in which they were saved.
QList<PropertyDefinition> VexStore::PropertyDefinitions(const QString& typeName) const
{
    QList<PropertyDefinition> out;
    VexQuery q(Db(), QStringLiteral("SELECT name, kind, default_value, choices FROM vex_property_def "
                                    "WHERE asset_type = ? ORDER BY ordinal"));
    q.BindText(typeName);
    while (q.Next()) {
        PropertyDefinition d;
        d.name = q.Text(0);
        d.kind = int(q.Int64(1));
        d.defaultValue = q.Text(2);
        // Choices are stored one per line, the form SetPropertyDefinitions writes. Empty parts are
        // skipped, so a property without choices gives an empty list and not one empty choice.
        d.choices = q.Text(3).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        out << d;
    }
    return out;
}

// Replaces a type's whole list of definitions, so an empty list removes them all. Values already
// stored on assets are not touched. Every entry is checked before the first write.
void VexStore::SetPropertyDefinitions(const QString& typeName, const QList<PropertyDefinition>& definitions)
{
    if (!IsKnownAssetType(typeName))
        ThrowError(err::InvalidArgument, QStringLiteral("Unknown asset type \"%1\".").arg(typeName),
                   QStringLiteral("IVexServer"));
    // What a type's assets hold is part of its definition: customising it.
    Require(typeName, right::Customize);
    QStringList seen;
    for (const PropertyDefinition& d : definitions) {
        // The trimmed name is only compared: a name with blanks around it is refused, not
        // repaired.
        const QString name = d.name.trimmed();
        const bool control = std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
        if (name.isEmpty() || control || name != d.name)
            ThrowError(err::InvalidArgument, QStringLiteral("\"%1\" is not a valid property name.").arg(d.name),
                       QStringLiteral("IVexServer"));
        if (name.size() > kMaxNameLength)
            ThrowError(err::TooLong, QStringLiteral("The property name \"%1\" is too long.").arg(name),
                       QStringLiteral("IVexServer"));
        // The asset's own values keep their meaning.
        if (name.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            ThrowError(err::InvalidArgument, QStringLiteral("\"%1\" is a property every asset has.").arg(name),
                       QStringLiteral("IVexServer"));
        // Names are compared without regard to case here, so "Owner" and "owner" cannot both be
        // defined.
        if (seen.contains(name, Qt::CaseInsensitive))
            ThrowError(err::InvalidArgument, QStringLiteral("The property \"%1\" is defined twice.").arg(name),
                       QStringLiteral("IVexServer"));
        if (d.kind < PropertyDefinition::Text || d.kind > PropertyDefinition::Choice)
            ThrowError(err::InvalidArgument, QStringLiteral("The property \"%1\" has no valid kind.").arg(name),
                       QStringLiteral("IVexServer"));
        seen << name;
    }
    VexTransaction tx(Db());
    VexQuery del(Db(), QStringLiteral("DELETE FROM vex_property_def WHERE asset_type = ?"));
    del.BindText(typeName).Run();
    // Ordinals run from 1 in list order, which is the order PropertyDefinitions reads them in.
    long ordinal = 0;
    for (const PropertyDefinition& d : definitions) {
        VexQuery ins(Db(), QStringLiteral("INSERT INTO vex_property_def (asset_type, name, kind, default_value, "
                                          "choices, ordinal) VALUES (?, ?, ?, ?, ?, ?)"));
        ins.BindText(typeName).BindText(d.name).BindInt64(d.kind).BindText(d.defaultValue)
            .BindText(d.choices.join(QLatin1Char('\n'))).BindInt64(++ordinal).Run();
    }
    tx.Commit();
}

// Numbers a log's results by name and by actual result. ResultCount and Results count on ranks
// from 1 without gaps, so this has to run again after results are added or removed, or after a
// name or actual result changes.
void VexStore::RankResults(qint64 logId)
{
    VexQuery n(Db(), QStringLiteral(
        "UPDATE vex_result SET name_rank = r.rn FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY sort_name, id) AS rn "
        "FROM vex_result WHERE log_id = ?) r WHERE vex_result.id = r.id"));
    n.Bind(logId).Run();
    // Must follow the first update, as it breaks ties by name_rank. With B (actual 0), A (1) and C
    // (0), the name ranks are A 1, B 2, C 3 and the actual ranks B 1, C 2, A 3.
    VexQuery a(Db(), QStringLiteral(
        "UPDATE vex_result SET actual_rank = r.rn FROM (SELECT id, ROW_NUMBER() OVER (ORDER BY actual, name_rank) AS rn "
        "FROM vex_result WHERE log_id = ?) r WHERE vex_result.id = r.id"));
    a.Bind(logId).Run();
}

// ---------------------------------------------------------------- notices

void VexStore::Notify(int kind, const QString& type, const QString& name, qint64 id)
{
    VexDb& db = Db();
    if (db.Kind() == Backend::Postgres) {
        // Readers take notices in sequence order; holding this lock from the
        // numbering to the commit makes that the commit order too, so a
        // slower transaction cannot commit a lower number after a reader
        // has moved past it. (SQLite writers are serialised already.)
        VexQuery l(db, QStringLiteral("SELECT pg_advisory_xact_lock(7236002)"));
        l.Run();
    }
    VexQuery q(db, QStringLiteral("INSERT INTO vex_change (kind, asset_type, name, asset_key, session_id, at) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"));
    q.BindAll(kind, type, name, key(id), m_sessionId, now()).Run();
    if (db.Kind() == Backend::Postgres) {
        // Delivered to the listeners when the transaction commits.
        VexQuery n(db, QStringLiteral("SELECT pg_notify('vex_change', '')"));
        n.Run();
    }
    // MaybeChanged reads this flag; on SQLite it is the only sign of this connection's own
    // changes.
    m_localChange = true;
}

// At most 1000 notices a call. To get the rest, the reader asks again with the seq of the last one
// received.
QList<ChangeRow> VexStore::ChangesAfter(qint64 after) const
{
    QList<ChangeRow> out;
    VexQuery q(Db(), QStringLiteral("SELECT seq, kind, asset_type, name, asset_key FROM vex_change WHERE seq > ? "
                                    "ORDER BY seq LIMIT 1000"));
    q.Bind(after);
    while (q.Next())
        out << ChangeRow{q.Int64(0), int(q.Int64(1)), q.Text(2), q.Text(3), q.Text(4)};
    return out;
}

// The starting point for a reader that wants only later changes; 0 when no notice is stored.
qint64 VexStore::LastChange() const
{
    VexQuery q(Db(), QStringLiteral("SELECT MAX(seq) FROM vex_change"));
    return q.Next() && !q.IsNull(0) ? q.Int64(0) : 0;
}

// Needed once per connection before MaybeChanged can see PostgreSQL notifications. On SQLite there
// is nothing to subscribe to.
void VexStore::Listen()
{
    if (Db().Kind() == Backend::Postgres)
        Db().Execute(QStringLiteral("LISTEN vex_change"));
}

// A cheap test of whether it is worth asking ChangesAfter. Asking clears the answer, so a second
// call at once reports only what is new since the first.
bool VexStore::MaybeChanged()
{
    bool changed = m_localChange;
    m_localChange = false;
    VexDb& db = Db();
    // The notifications are consumed first on purpose: with the operands swapped, a local change
    // would leave them waiting and cause a second report later.
    if (db.Kind() == Backend::Postgres)
        return db.ConsumeNotifications() || changed;
    // data_version moves whenever another connection commits to the file.
    VexQuery q(db, QStringLiteral("PRAGMA data_version"));
    if (q.Next()) {
        const qint64 v = q.Int64(0);
        if (v != m_dataVersion) {
            m_dataVersion = v;
            changed = true;
        }
    }
    return changed;
}

} // namespace vex

// ---------------------------------------------------------------- log filters and search

namespace vex {

namespace {

// Stands for "no end" in id ranges and for "no limit" in counts, so both can be bound like
// ordinary numbers.
constexpr qint64 kNoEnd = std::numeric_limits<qint64>::max();

// " AND ..." testing the filter on alias; the values bound.
QString filterCond(const char* alias, const LogEventFilter& f, QVariantList& args)
{
    QString sql;
    // Results 1 and 3 on the alias m give " AND m.result IN (?,?)" and add 1 and 3 to args. An
    // empty list in the filter adds no condition, so an empty filter matches every event.
    auto in = [&](const char* col, const QList<int>& values) {
        QStringList marks;
        for (const int v : values) {
            marks << QStringLiteral("?");
            args << v;
        }
        sql += QStringLiteral(" AND %1.%2 IN (%3)").arg(QLatin1String(alias), QLatin1String(col), marks.join(u','));
    };
    // Results come before types in both the text and args. Placeholders are bound by position, so
    // the two must grow together.
    if (!f.results.isEmpty())
        in("result", f.results);
    if (!f.eventTypes.isEmpty())
        in("type_code", f.eventTypes);
    return sql;
}

void bindList(VexQuery& q, const QVariantList& args)
{
    for (const QVariant& a : args)
        q.Bind(a);
}

} // namespace

// A row for the log says that its event ids follow the tree: each event is followed by its whole
// subtree, without gaps. A subtree is then a plain range of ids, which the fast paths below depend
// on.
bool VexStore::EventsInTreeOrder(qint64 logId) const
{
    VexQuery q(Db(), QStringLiteral("SELECT 1 FROM vex_log_tree_order WHERE log_id = ?"));
    q.Bind(logId);
    return q.Next();
}

// Set this to true only when the ids really follow the tree, since the queries trust it without
// checking. Deleting first makes repeated calls harmless.
void VexStore::SetEventsInTreeOrder(qint64 logId, bool inOrder)
{
    VexQuery d(Db(), QStringLiteral("DELETE FROM vex_log_tree_order WHERE log_id = ?"));
    d.Bind(logId).Run();
    if (inOrder) {
        VexQuery i(Db(), QStringLiteral("INSERT INTO vex_log_tree_order (log_id) VALUES (?)"));
        i.Bind(logId).Run();
    }
}

// The first id after the event's subtree, for logs in tree order only. With 1 at the top, 2 and 3
// below it and 4 at the top, event 3 has no next sibling, so its parent's next sibling 4 is the
// end; event 4 gives kNoEnd.
qint64 VexStore::SubtreeEnd(qint64 logId, const EventRow& event) const
{
    // The next sibling of the event or of the nearest ancestor that has one.
    EventRow current = event;
    for (;;) {
        VexQuery q(Db(), QStringLiteral("SELECT id FROM vex_event WHERE log_id = ? AND parent = ? AND ordinal = ?"));
        q.BindAll(logId, current.parent, current.ordinal + 1);
        if (q.Next())
            return q.Int64(0);
        if (current.parent == 0)
            return kNoEnd;
        const auto parent = Event(logId, current.parent);
        if (!parent)
            return kNoEnd;
        current = *parent;
    }
}

// Tells whether the filter matches anywhere in an event's subtree; self says whether the event
// itself counts. LIMIT 1 lets the search stop at the first match.
bool VexStore::SubtreeMatches(qint64 logId, const EventRow& event, const LogEventFilter& filter, bool self) const
{
    QVariantList args;
    if (EventsInTreeOrder(logId)) {
        // A half-open range: the end belongs to the next subtree. Leaving the event out just means
        // starting one id later, since its descendants follow it directly.
        args << logId << (self ? event.id : event.id + 1) << SubtreeEnd(logId, event);
        const QString cond = filterCond("m", filter, args);
        VexQuery q(Db(), QStringLiteral("SELECT 1 FROM vex_event m WHERE m.log_id = ? AND m.id >= ? AND m.id < ?") +
                             cond + QStringLiteral(" LIMIT 1"));
        bindList(q, args);
        return q.Next();
    }
    // Ids out of tree order: walk the subtree itself.
    args << event.id << logId << logId;
    const QString cond = filterCond("m", filter, args);
    if (!self)
        args << event.id;
    VexQuery q(Db(), QStringLiteral("WITH RECURSIVE sub(id) AS (SELECT CAST(? AS BIGINT) UNION ALL "
                                    "SELECT e.id FROM vex_event e JOIN sub ON e.log_id = ? AND e.parent = sub.id) "
                                    "SELECT 1 FROM vex_event m JOIN sub ON m.id = sub.id WHERE m.log_id = ?") +
                         cond + (self ? QString() : QStringLiteral(" AND m.id <> ?")) + QStringLiteral(" LIMIT 1"));
    bindList(q, args);
    return q.Next();
}

// Children that match the filter or have a matching descendant, so that a tree view can keep the
// way to each match open. Only children after afterOrdinal are looked at; of those that qualify,
// skip are passed over and at most count returned.
QList<EventRow> VexStore::FilteredChildren(qint64 logId, qint64 parent, const LogEventFilter& filter,
                                           qint64 afterOrdinal, qint64 skip, qint64 count) const
{
    QList<EventRow> out;
    if (count <= 0)
        return out;
    if (EventsInTreeOrder(logId)) {
        // The last child's subtree ends where the parent's does.
        qint64 end = kNoEnd;
        if (parent != 0) {
            const auto p = Event(logId, parent);
            if (!p)
                return out;
            end = SubtreeEnd(logId, *p);
        }
        // Each child's range ends at its next sibling, and the last one's at the parent's end.
        // Children 2, 5 and 9 of a parent that ends at 12 are searched as 2 to 4, 5 to 8 and 9 to
        // 11.
        QVariantList args{logId, parent, afterOrdinal, end};
        const QString cond = filterCond("m", filter, args);
        args << count << skip;
        VexQuery q(Db(), QStringLiteral("SELECT %1 FROM vex_event c WHERE c.log_id = ? AND c.parent = ? AND c.ordinal > ? "
                                        "AND EXISTS (SELECT 1 FROM vex_event m WHERE m.log_id = c.log_id AND m.id >= c.id "
                                        "AND m.id < COALESCE((SELECT n.id FROM vex_event n WHERE n.log_id = c.log_id "
                                        "AND n.parent = c.parent AND n.ordinal = c.ordinal + 1), ?)")
                             .arg(eventCols("c")) +
                         cond + QStringLiteral(") ORDER BY c.ordinal LIMIT ? OFFSET ?"));
        bindList(q, args);
        while (q.Next())
            out << readEvent(q);
        return out;
    }
    // Without tree order each child needs a search of its own, so children are fetched in pages of
    // 256, ordinals 1 to 256 and then 257 to 512, and the loop stops once enough are found.
    constexpr qint64 kPage = 256;
    for (qint64 from = afterOrdinal + 1; out.size() < count; from += kPage) {
        const QList<EventRow> page = EventChildren(logId, parent, from, from + kPage - 1);
        for (const EventRow& row : page) {
            if (!SubtreeMatches(logId, row, filter))
                continue;
            // Only children that qualify use up skip, which matches what OFFSET does in the fast
            // path.
            if (skip > 0)
                --skip;
            else if (out.size() < count)
                out << row;
        }
        // Ordinals have no gaps, so a page that is not full was the last one.
        if (page.size() < kPage)
            break;
    }
    return out;
}

// Counts what FilteredChildren would return without limits. The conditions of the two queries must
// stay alike, or the count and the listed rows will differ.
qint64 VexStore::FilteredChildCount(qint64 logId, qint64 parent, const LogEventFilter& filter) const
{
    if (EventsInTreeOrder(logId)) {
        qint64 end = kNoEnd;
        if (parent != 0) {
            const auto p = Event(logId, parent);
            if (!p)
                return 0;
            end = SubtreeEnd(logId, *p);
        }
        QVariantList args{logId, parent, end};
        const QString cond = filterCond("m", filter, args);
        VexQuery q(Db(), QStringLiteral("SELECT COUNT(*) FROM vex_event c WHERE c.log_id = ? AND c.parent = ? "
                                        "AND EXISTS (SELECT 1 FROM vex_event m WHERE m.log_id = c.log_id AND m.id >= c.id "
                                        "AND m.id < COALESCE((SELECT n.id FROM vex_event n WHERE n.log_id = c.log_id "
                                        "AND n.parent = c.parent AND n.ordinal = c.ordinal + 1), ?)") +
                             cond + u')');
        bindList(q, args);
        return q.Next() ? q.Int64(0) : 0;
    }
    // No count can be had without testing every child here, so the slow path builds the full list
    // just for its size.
    return FilteredChildren(logId, parent, filter, 0, 0, kNoEnd).size();
}

// Events with ids above afterId up to and including throughId that may match the search, in id
// order. They are candidates only: a case-blind text or a property's value is left for the caller
// to test. A negative type code or result means that it is not asked for.
QList<VexStore::SearchRow> VexStore::SearchCandidates(qint64 logId, const LogEventSearch& s, qint64 afterId,
                                                      qint64 throughId, qint64 limit) const
{
    // By type or result: the ids first, from that covering index, then
    // their rows; otherwise the rows of the range at once.
    const bool indexed = s.typeCode >= 0 || s.result >= 0;
    QVariantList args;
    // With an index this is a complete inner query for ids; without one it is only the tail of the
    // outer WHERE clause. That is why the alias changes from e to r.
    QString ids = indexed ? QStringLiteral("SELECT e.id FROM vex_event e WHERE e.log_id = ? AND e.id > ? AND e.id <= ?")
                          : QStringLiteral(" AND r.id > ? AND r.id <= ?");
    if (indexed)
        args << logId << afterId << throughId;
    else
        args << afterId << throughId;
    if (s.typeCode >= 0) {
        ids += QStringLiteral(" AND e.type_code = ?");
        args << s.typeCode;
    }
    if (s.result >= 0) {
        ids += QStringLiteral(" AND e.result = ?");
        args << s.result;
    }
    if (s.matchCase && !s.text.isEmpty()) {
        // Exact substrings compare alike in UTF-8 and UTF-16: the query
        // can test them; a case-blind test is left to the caller, whose
        // case folding both backends lack.
        const QString pos = Db().Kind() == Backend::Sqlite ? QStringLiteral("instr(%1, ?)") : QStringLiteral("strpos(%1, ?)");
        const char* t = indexed ? "e" : "r";
        ids += QStringLiteral(" AND (%1 > 0 OR %2 > 0)")
                   .arg(pos.arg(QLatin1String(t) + QStringLiteral(".name")), pos.arg(QLatin1String(t) + QStringLiteral(".type_name")));
        args << s.text << s.text;
    }
    // The limit applies only to the indexed form and counts ids before the property join, which
    // may drop some. A short answer therefore does not prove that the range is finished; without
    // an index the range itself bounds the work.
    if (indexed) {
        ids += QStringLiteral(" ORDER BY e.id LIMIT ?");
        args << limit;
    }
    QString sql = QStringLiteral("SELECT %1").arg(eventCols("r"));
    QVariantList outer;
    const bool byProperty = !s.propertyName.isEmpty();
    if (byProperty) {
        // An inner join: events that lack the named property are left out altogether.
        sql += QStringLiteral(", p.vtype, p.value FROM vex_event r JOIN vex_event_property p ON p.log_id = r.log_id "
                              "AND p.event_id = r.id AND p.name = ?");
        outer << s.propertyName;
    } else {
        sql += QStringLiteral(" FROM vex_event r");
    }
    sql += indexed ? QStringLiteral(" WHERE r.log_id = ? AND r.id IN (") + ids + QStringLiteral(") ORDER BY r.id")
                   : QStringLiteral(" WHERE r.log_id = ?") + ids + QStringLiteral(" ORDER BY r.id");
    outer << logId;
    VexQuery q(Db(), sql);
    // outer goes first because its placeholders, the property name in the join and the log id in
    // WHERE, come before those of the id condition in the finished text.
    bindList(q, outer);
    bindList(q, args);
    QList<SearchRow> out;
    while (q.Next()) {
        SearchRow r{readEvent(q), {}};
        // The property's type and value are columns 11 and 12, after the eleven event columns. The
        // value is handed over as text, whatever its stored type.
        if (byProperty)
            r.propertyValue = DecodeValue(int(q.Int64(11)), q.Text(12)).toString();
        out << r;
    }
    return out;
}

} // namespace vex
