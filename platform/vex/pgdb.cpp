/*
 * Runs SQL on a PostgreSQL server through libpq, whose functions are looked up at run time and
 * reached through Pq(). A connection is made from a conninfo string, from a conninfo with a role
 * and password, or from options copied off a live connection; once it is up, connected() sets the
 * text encoding that the conversions here rely on. Prepare() numbers the placeholders, prepares
 * the text on the server and hands out a PgStatement, which is bound, executed by its first Step()
 * and then read row by row until Reset(). Failed results go through failResult(), which turns the
 * server's SQLSTATE into an error of this layer.
 */
#include "platform/vex/pgdb.h"

#include "platform/vex/vexerror.h"

#include <libpq-fe.h>
#include <sodium.h>

#include <dlfcn.h>

#include <charconv>
#include <cstring>

#include <type_traits>

#include <vector>

namespace vex {

namespace {

// The PostgreSQL client library, loaded when the first PostgreSQL connection
// is made rather than with the program: a program that opens only SQLite
// projects never pays for loading it and the libraries it needs.
struct LibPq
{
    // The pointer types come from libpq-fe.h by decltype, which evaluates nothing, so calls are
    // checked against the real prototypes without the program having to link to the library. A new
    // entry needs a matching load() line in Pq(); without it the pointer stays null and the
    // completeness check does not notice.
    decltype(&::PQclear) clear = nullptr;
    decltype(&::PQcmdTuples) cmdTuples = nullptr;
    decltype(&::PQconnectdb) connectdb = nullptr;
    decltype(&::PQconnectdbParams) connectdbParams = nullptr;
    decltype(&::PQconnectionNeedsPassword) connectionNeedsPassword = nullptr;
    decltype(&::PQconnectionUsedPassword) connectionUsedPassword = nullptr;
    decltype(&::PQconninfo) conninfo = nullptr;
    decltype(&::PQconninfoFree) conninfoFree = nullptr;
    decltype(&::PQconninfoParse) conninfoParse = nullptr;
    decltype(&::PQconsumeInput) consumeInput = nullptr;
    decltype(&::PQencryptPasswordConn) encryptPasswordConn = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    decltype(&::PQescapeIdentifier) escapeIdentifier = nullptr;
    decltype(&::PQescapeLiteral) escapeLiteral = nullptr;
    decltype(&::PQexec) exec = nullptr;
    decltype(&::PQexecPrepared) execPrepared = nullptr;
    decltype(&::PQfinish) finish = nullptr;
    decltype(&::PQfreemem) freemem = nullptr;
    decltype(&::PQftype) ftype = nullptr;
    decltype(&::PQgetisnull) getisnull = nullptr;
    decltype(&::PQgetlength) getlength = nullptr;
    decltype(&::PQgetvalue) getvalue = nullptr;
    decltype(&::PQnotifies) notifies = nullptr;
    decltype(&::PQntuples) ntuples = nullptr;
    decltype(&::PQnfields) nfields = nullptr;
    decltype(&::PQprepare) prepare = nullptr;
    decltype(&::PQresultErrorField) resultErrorField = nullptr;
    decltype(&::PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&::PQresultStatus) resultStatus = nullptr;
    decltype(&::PQsetClientEncoding) setClientEncoding = nullptr;
    decltype(&::PQsocket) socket = nullptr;
    decltype(&::PQstatus) status = nullptr;
};

// The table is built inside a static's initializer, so it happens once even when several threads
// arrive together. If the initializer throws, the static counts as not initialized and the next
// call tries to load the library again.
const LibPq& Pq()
{
    static const LibPq lib = [] {
        LibPq lib;
        // RTLD_NOW makes an unresolved dependency fail here, with a message, instead of at some
        // later call. RTLD_LOCAL keeps the library's symbols from satisfying lookups by other
        // libraries. The handle is kept open on success, because the returned pointers lead into
        // the library.
        void* handle = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            ThrowError(err::NotFound, QStringLiteral("The PostgreSQL client library (libpq.so.5) cannot be loaded: %1")
                                          .arg(QString::fromLocal8Bit(::dlerror())));
        bool complete = true;
        auto load = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(handle, name));
            // Once one symbol is missing the flag stays false, so a single test after the last
            // load() covers the whole table.
            complete = complete && fn;
        };
        load(lib.clear, "PQclear");
        load(lib.cmdTuples, "PQcmdTuples");
        load(lib.connectdb, "PQconnectdb");
        load(lib.connectdbParams, "PQconnectdbParams");
        load(lib.connectionNeedsPassword, "PQconnectionNeedsPassword");
        load(lib.connectionUsedPassword, "PQconnectionUsedPassword");
        load(lib.conninfo, "PQconninfo");
        load(lib.conninfoFree, "PQconninfoFree");
        load(lib.conninfoParse, "PQconninfoParse");
        load(lib.consumeInput, "PQconsumeInput");
        load(lib.encryptPasswordConn, "PQencryptPasswordConn");
        load(lib.errorMessage, "PQerrorMessage");
        load(lib.escapeIdentifier, "PQescapeIdentifier");
        load(lib.escapeLiteral, "PQescapeLiteral");
        load(lib.exec, "PQexec");
        load(lib.execPrepared, "PQexecPrepared");
        load(lib.finish, "PQfinish");
        load(lib.freemem, "PQfreemem");
        load(lib.ftype, "PQftype");
        load(lib.getisnull, "PQgetisnull");
        load(lib.getlength, "PQgetlength");
        load(lib.getvalue, "PQgetvalue");
        load(lib.notifies, "PQnotifies");
        load(lib.ntuples, "PQntuples");
        load(lib.nfields, "PQnfields");
        load(lib.prepare, "PQprepare");
        load(lib.resultErrorField, "PQresultErrorField");
        load(lib.resultErrorMessage, "PQresultErrorMessage");
        load(lib.resultStatus, "PQresultStatus");
        load(lib.setClientEncoding, "PQsetClientEncoding");
        load(lib.socket, "PQsocket");
        load(lib.status, "PQstatus");
        if (!complete)
            ThrowError(err::NotFound, QStringLiteral("The PostgreSQL client library (libpq.so.5) is incomplete."));
        return lib;
    }();
    return lib;
}

// Type ids of the columns we read as numbers.
constexpr Oid kBoolOid = 16;

// Takes ownership of res and frees it before throwing, so callers must not touch it afterwards. A
// null res, which libpq returns when it could not build a result at all, is allowed: the message
// then comes from the connection and there is no SQLSTATE.
[[noreturn]] void failResult(PGconn* conn, PGresult* res, const QString& what)
{
    // The state and the message point into the result, so both are copied into QStrings before the
    // result is cleared.
    const char* state = res ? Pq().resultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    QString msg = QString::fromUtf8(res ? Pq().resultErrorMessage(res) : Pq().errorMessage(conn)).trimmed();
    if (res)
        Pq().clear(res);
    // 23505 is a unique violation, reported to the user as a name that is taken, whichever unique
    // index raised it.
    if (code == QLatin1String("23505"))
        ThrowError(err::SameName, QStringLiteral("An asset of that name already exists."));
    // Serialization failure, deadlock and lock not available are all conflicts with other
    // connections, so they become InUse rather than a general error.
    if (code == QLatin1String("40001") || code == QLatin1String("40P01") || code == QLatin1String("55P03"))
        ThrowError(err::InUse, QStringLiteral("The datastore is busy: %1").arg(msg));
    ThrowError(err::General, QStringLiteral("%1: %2").arg(what, msg));
}

// One prepared statement and, after the first Step(), its complete result. Parameters are counted
// from 1 as in SQL and stored from 0; columns are counted from 0. The column readers use the
// current row, so they are meant to be called after a Step() that returned true.
class PgStatement : public VexStatement
{
public:
    // All parameters start out as null, so one that is never bound is sent as SQL NULL.
    PgStatement(PGconn* conn, QByteArray name, int params)
        : m_conn(conn), m_name(std::move(name)), m_values(size_t(params)), m_null(size_t(params), true)
    {
    }
    ~PgStatement() override
    {
        if (m_res)
            Pq().clear(m_res);
    }

    void Bind(int i, const QVariant& v) override
    {
        if (i < 1 || size_t(i) > m_values.size())
            ThrowError(err::General, QStringLiteral("Binding a value failed: index %1").arg(i));
        const size_t k = size_t(i - 1);
        if (!v.isValid() || v.isNull()) {
            m_null[k] = true;
            return;
        }
        // Values travel as text and the server converts them to the parameter's type. A bool is
        // written as 1 or 0, which PostgreSQL reads both as a boolean and as an integer.
        m_null[k] = false;
        if (v.typeId() == QMetaType::Bool)
            m_values[k] = v.toBool() ? "1" : "0";
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            m_values[k] = QByteArray::number(v.toDouble(), 'g', 17);
        else
            m_values[k] = v.toString().toUtf8();
    }

    void BindInt64(int i, qint64 v) override
    {
        slot(i) = QByteArray::number(v);
    }
    void BindText(int i, const QString& v) override
    {
        // Empty text is stored as an empty string, not as NULL, because the null flag is cleared
        // and an empty QByteArray still has a valid data pointer. BindUtf8 differs here: it sends
        // NULL for empty input.
        slot(i) = v.toUtf8();
    }
    void BindUtf8(int i, const QByteArray& v) override
    {
        if (v.isEmpty())
            Bind(i, QVariant());
        else
            slot(i) = v;
    }

    // The first call executes the statement and fetches the whole result; later calls only move
    // the row index. With two rows the index goes from -1 to 0 and 1, returning true, then to 2,
    // returning false, and further calls keep returning false. Values bound while a result is held
    // take effect only after Reset().
    bool Step() override
    {
        if (!m_res) {
            // The pointers refer to the buffers in m_values, which stay unchanged during the call.
            // A null pointer is how libpq is told that a parameter is NULL.
            std::vector<const char*> ptrs(m_values.size());
            for (size_t k = 0; k < m_values.size(); ++k)
                ptrs[k] = m_null[k] ? nullptr : m_values[k].constData();
            // With no lengths and no formats given, each value is a zero-terminated text, and the
            // last argument 0 asks for the results as text too, the form the readers below parse.
            m_res = Pq().execPrepared(m_conn, m_name.constData(), int(ptrs.size()), ptrs.data(), nullptr,
                                   nullptr, 0);
            const auto status = Pq().resultStatus(m_res);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                // The member is cleared first because failResult() frees the result and throws;
                // otherwise the destructor would free it a second time. It also lets a later
                // Step() execute the statement again.
                PGresult* res = m_res;
                m_res = nullptr;
                failResult(m_conn, res, QStringLiteral("A statement failed"));
            }
            m_rows = Pq().ntuples(m_res);
            const char* tuples = Pq().cmdTuples(m_res);
            // libpq gives an empty string for commands that have no row count, such as CREATE
            // TABLE, and this becomes 0.
            m_changes = (tuples && *tuples) ? QByteArray(tuples).toLongLong() : 0;
            m_row = -1;
        }
        if (m_row + 1 < m_rows) {
            ++m_row;
            return true;
        }
        m_row = m_rows;
        return false;
    }

    bool IsNull(int c) const override { return Pq().getisnull(m_res, m_row, c); }
    // A NULL column reads as 0: libpq returns an empty string for it, which neither parser
    // accepts. Callers that must tell NULL from zero ask IsNull() first.
    qint64 Int64(int c) const override
    {
        const char* v = Pq().getvalue(m_res, m_row, c);
        // Booleans arrive as t or f and would fail to parse as numbers, so they are told apart by
        // the column's type, not by the text.
        if (Pq().ftype(m_res, c) == kBoolOid)
            return v[0] == 't' ? 1 : 0;
        // Integers in the server's text form parsed directly (reports read
        // hundreds of thousands); anything else as before.
        const size_t len = std::strlen(v);
        qint64 out = 0;
        const auto [end, ec] = std::from_chars(v, v + len, out);
        // The fast result counts only if the whole text was consumed. For 42 it is returned at
        // once; for 12.5 parsing stops at the point, so the text goes on to the slower conversion,
        // which gives 0.
        if (ec == std::errc() && end == v + len && len > 0)
            return out;
        // fromRawData wraps the text without copying it, which is valid because the result
        // outlives this expression.
        return QByteArray::fromRawData(v, int(len)).toLongLong();
    }
    double Double(int c) const override { return QByteArray(Pq().getvalue(m_res, m_row, c)).toDouble(); }
    QString Text(int c) const override
    {
        // NULL becomes a null QString, while an empty string in the database gives an empty one
        // that is not null.
        if (Pq().getisnull(m_res, m_row, c))
            return {};
        return QString::fromUtf8(Pq().getvalue(m_res, m_row, c), Pq().getlength(m_res, m_row, c));
    }
    // Makes the statement ready for another execution without preparing it again. Old values stay
    // in m_values but are hidden by the null flags, so each parameter has to be bound anew.
    // Changes() keeps the count of the last execution.
    void Reset() override
    {
        if (m_res)
            Pq().clear(m_res);
        m_res = nullptr;
        std::fill(m_null.begin(), m_null.end(), true);
    }
    qint64 Changes() const override { return m_changes; }
    // Columns and rows are known only once Step() has executed the statement; before that, and
    // after Reset(), both counts are -1.
    int ColumnCount() const override { return m_res ? Pq().nfields(m_res) : -1; }
    qint64 RowCount() const override { return m_res ? m_rows : -1; }

private:
    // Checks the index, marks the parameter as not null and returns its buffer for the caller to
    // fill.
    QByteArray& slot(int i)
    {
        if (i < 1 || size_t(i) > m_values.size())
            ThrowError(err::General, QStringLiteral("Binding a value failed: index %1").arg(i));
        m_null[size_t(i - 1)] = false;
        return m_values[size_t(i - 1)];
    }

    // Borrowed from the PgDb that prepared the statement, so Step() must not execute after that
    // connection is closed. The result is separate from the connection and belongs to this object.
    PGconn* m_conn;
    QByteArray m_name;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    PGresult* m_res = nullptr;
    int m_rows = 0;
    int m_row = -1;
    qint64 m_changes = 0;
};

} // namespace

PgDb::PgDb(const QString& conninfo)
{
    m_conn = Pq().connectdb(conninfo.toUtf8().constData());
    if (Pq().status(m_conn) != CONNECTION_OK) {
        // The message is owned by the connection and has to be copied before PQfinish. The
        // connection is closed by hand because the destructor does not run for an object whose
        // constructor throws.
        const QString msg = QString::fromUtf8(Pq().errorMessage(m_conn)).trimmed();
        Pq().finish(m_conn);
        m_conn = nullptr;
        ThrowError(err::NotFound, QStringLiteral("Cannot connect to the datastore server: %1").arg(msg));
    }
    connected();
}

PgDb::PgDb(const QString& conninfo, const QString& role, const QString& password)
{
    QByteArray info = conninfo.toUtf8();
    QByteArray user = role.toUtf8();
    QByteArray pw = password.toUtf8();
    const char* keys[] = {"dbname", "user", "password", nullptr};
    const char* values[] = {info.constData(), user.constData(), pw.constData(), nullptr};
    // expand_dbname: the first value is the project's conninfo; the role
    // and password given here take the place of anything it says.
    m_conn = Pq().connectdbParams(keys, values, 1);
    // Wiped as soon as libpq has returned, since it keeps its own copy. It cannot be done earlier:
    // values points into this buffer during the call.
    sodium_memzero(pw.data(), size_t(pw.size()));
    // Both answers are read before the connection is closed below. They separate a login the
    // server refused from a server that could not be reached, which are reported as LoginFailed
    // and NotFound.
    const bool usedPassword = Pq().connectionUsedPassword(m_conn) != 0;
    const bool needsPassword = Pq().connectionNeedsPassword(m_conn) != 0;
    if (Pq().status(m_conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(Pq().errorMessage(m_conn)).trimmed();
        Pq().finish(m_conn);
        m_conn = nullptr;
        if (usedPassword || needsPassword || msg.contains(QLatin1String("authentication failed")))
            ThrowError(err::LoginFailed, QStringLiteral("The user name or password is not valid."));
        ThrowError(err::NotFound, QStringLiteral("Cannot connect to the datastore server: %1").arg(msg));
    }
    if (!usedPassword) {
        Pq().finish(m_conn);
        m_conn = nullptr;
        ThrowError(err::LoginFailed,
                   QStringLiteral("The datastore server let the user in without checking the password; it must "
                                  "authenticate Casewright users with scram-sha-256."));
    }
    connected();
}

// Takes over an open connection, which the destructor will close.
PgDb::PgDb(pg_conn* conn) : m_conn(conn) { connected(); }

// A live connection's options, the password among them where one was used
// (libpq keeps it for the connection's life), copied once into one buffer
// that is wiped before it is freed.
class PgSiblingOptions {
public:
    explicit PgSiblingOptions(const PQconninfoOption* options)
    {
        std::size_t size = 0;
        // The first pass only measures. Each pair needs its two lengths plus two terminating
        // zeros: user with value bob takes 4 + 3 + 2 = 9 bytes. Unset and empty options are left
        // out of both passes, so that libpq applies its defaults to them.
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && *o->val)
                size += std::strlen(o->keyword) + std::strlen(o->val) + 2;
        // Reserved whole: the buffer is never moved, so no copy is left
        // behind unwiped, and the pointers into it stay valid.
        m_text.reserve(size);
        const auto append = [this](const char* text) {
            const char* at = m_text.data() + m_text.size();
            m_text.insert(m_text.end(), text, text + std::strlen(text) + 1);
            return at;
        };
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && *o->val) {
                m_keys.push_back(append(o->keyword));
                m_values.push_back(append(o->val));
            }
        // libpq finds the end of both arrays by a null keyword.
        m_keys.push_back(nullptr);
        m_values.push_back(nullptr);
    }
    ~PgSiblingOptions() { sodium_memzero(m_text.data(), m_text.size()); }
    // A copy would hold pointers into the other object's buffer and a second copy of the password.
    PgSiblingOptions(const PgSiblingOptions&) = delete;
    PgSiblingOptions& operator=(const PgSiblingOptions&) = delete;
    const char* const* Keys() const { return m_keys.data(); }
    const char* const* Values() const { return m_values.data(); }

private:
    std::vector<char> m_text;
    std::vector<const char*> m_keys, m_values;
};

// The options are read now and the connection is made later, when the returned opener is called.
// The opener captures the shared copy and not this object, so it does not depend on this PgDb
// still existing, and copies of it share one buffer that is wiped when the last is gone.
VexDb::SiblingOpener PgDb::PrepareSibling() const
{
    // libpq's own copy is wiped and freed however this ends.
    const auto release = [](PQconninfoOption* list) {
        for (PQconninfoOption* o = list; o->keyword; ++o)
            if (o->val)
                sodium_memzero(o->val, std::strlen(o->val));
        Pq().conninfoFree(list);
    };
    const std::unique_ptr<PQconninfoOption, decltype(release)> options(Pq().conninfo(m_conn), release);
    if (!options)
        ThrowError(err::General, QStringLiteral("Out of memory."));
    auto copy = std::make_shared<const PgSiblingOptions>(options.get());
    return [copy]() -> std::unique_ptr<VexDb> { return Connect(*copy); };
}

std::unique_ptr<VexDb> PgDb::Connect(const PgSiblingOptions& options)
{
    // The last argument is 0 because dbname is a plain database name here. With 1, a name
    // containing an equals sign would be parsed as a conninfo string.
    PGconn* conn = Pq().connectdbParams(options.Keys(), options.Values(), 0);
    if (Pq().status(conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(Pq().errorMessage(conn)).trimmed();
        Pq().finish(conn);
        ThrowError(err::NotFound, QStringLiteral("Cannot connect to the datastore server: %1").arg(msg));
    }
    return std::unique_ptr<VexDb>(new PgDb(conn));
}

// All text in this class is converted with toUtf8 and fromUtf8, so the session must use UTF-8
// whatever the server's default is. Raising the message level keeps notices, such as one about a
// role that is already a member, from being sent.
void PgDb::connected()
{
    Pq().setClientEncoding(m_conn, "UTF8");
    Execute(QStringLiteral("SET client_min_messages = warning"));
}

// The result includes the surrounding double quotes and can be put into SQL as it is: a"b becomes
// "a""b". The connection is passed because libpq escapes according to its encoding.
QString PgDb::QuoteIdentifier(const QString& name) const
{
    const QByteArray n = name.toUtf8();
    char* q = Pq().escapeIdentifier(m_conn, n.constData(), size_t(n.size()));
    if (!q)
        ThrowError(err::InvalidArgument, QStringLiteral("Invalid name: %1").arg(QString::fromUtf8(Pq().errorMessage(m_conn))));
    const QString out = QString::fromUtf8(q);
    Pq().freemem(q);
    return out;
}

QString PgDb::QuoteLiteral(const QString& text) const
{
    const QByteArray t = text.toUtf8();
    char* q = Pq().escapeLiteral(m_conn, t.constData(), size_t(t.size()));
    if (!q)
        ThrowError(err::InvalidArgument, QStringLiteral("Invalid text: %1").arg(QString::fromUtf8(Pq().errorMessage(m_conn))));
    const QString out = QString::fromUtf8(q);
    Pq().freemem(q);
    return out;
}

QString PgDb::PasswordVerifier(const QString& password, const QString& role) const
{
    QByteArray pw = password.toUtf8();
    const QByteArray r = role.toUtf8();
    // The algorithm is named outright; with a null one libpq would ask the server for its
    // password_encryption setting and might produce another kind of verifier.
    char* v = Pq().encryptPasswordConn(m_conn, pw.constData(), r.constData(), "scram-sha-256");
    sodium_memzero(pw.data(), size_t(pw.size()));
    if (!v)
        ThrowError(err::General, QStringLiteral("Cannot make a password verifier: %1")
                                     .arg(QString::fromUtf8(Pq().errorMessage(m_conn)).trimmed()));
    const QString out = QString::fromLatin1(v);
    Pq().freemem(v);
    return out;
}

// Only parses the string and does not connect. If it cannot be parsed, libpq returns no options,
// the loop is skipped and the result is empty.
QString PgDb::DatabaseOf(const QString& conninfo)
{
    char* error = nullptr;
    PQconninfoOption* options = Pq().conninfoParse(conninfo.toUtf8().constData(), &error);
    if (error)
        Pq().freemem(error);
    QString db;
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (qstrcmp(o->keyword, "dbname") == 0 && o->val)
            db = QString::fromUtf8(o->val);
    }
    if (options)
        Pq().conninfoFree(options);
    return db;
}

QString PgDb::UserRoleName(const QString& database, const QString& user)
{
    // The zero byte keeps the two names apart: without it, database ab with user c and database a
    // with user bc would give the same role.
    const QByteArray text = database.toUtf8() + '\0' + user.toUtf8();
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.constData()),
                       size_t(text.size()), nullptr, 0);
    // Sixteen bytes make 32 hex digits and a terminating zero, 33 in all. With the prefix the name
    // has 37 characters, within PostgreSQL's limit of 63 bytes for a name.
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return QStringLiteral("cw_u_") + QLatin1String(hex);
}

PgDb::~PgDb()
{
    if (m_conn)
        Pq().finish(m_conn);
}

// Sends the text as it stands, without rewriting placeholders. It may hold several statements
// separated by semicolons, which the scripts for roles rely on; the server stops at the first that
// fails.
void PgDb::Execute(const QString& sql)
{
    PGresult* res = Pq().exec(m_conn, sql.toUtf8().constData());
    const auto status = Pq().resultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failResult(m_conn, res, QStringLiteral("A statement failed"));
    Pq().clear(res);
}

int PgDb::Socket() const
{
    return Pq().socket(m_conn);
}

// Reads what has arrived without waiting and empties libpq's queue, so many notifications lead to
// one true. False means either that there was none or that reading from the connection failed.
bool PgDb::ConsumeNotifications()
{
    if (!Pq().consumeInput(m_conn))
        return false;
    bool any = false;
    while (PGnotify* n = Pq().notifies(m_conn)) {
        any = true;
        Pq().freemem(n);
    }
    return any;
}

QString PgDb::RewritePlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    // A null character means outside quotes; otherwise it holds the quote that will end the text.
    // A doubled quote inside a text closes and reopens it at once, so it needs no case of its own.
    // For example, a = ? AND b = '?' AND c = ? becomes a = $1 AND b = '?' AND c = $2.
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

std::shared_ptr<VexStatement> PgDb::Prepare(const QString& sql)
{
    const QString text = RewritePlaceholders(sql);
    // Each replaced placeholder adds exactly one dollar sign, so the difference is the number of
    // parameters even if the SQL already contained some.
    const int params = int(text.count(u'$') - sql.count(u'$'));
    const QByteArray name = "vex" + QByteArray::number(++m_nextName);
    // The name must be new on this connection, since PostgreSQL refuses to prepare a named
    // statement twice. No parameter types are given, so the server infers them from the SQL.
    PGresult* res = Pq().prepare(m_conn, name.constData(), text.toUtf8().constData(), 0, nullptr);
    if (Pq().resultStatus(res) != PGRES_COMMAND_OK)
        failResult(m_conn, res, QStringLiteral("Preparing a statement failed"));
    Pq().clear(res);
    return std::make_shared<PgStatement>(m_conn, name, params);
}

std::unique_ptr<VexDb> VexDb::OpenPostgres(const QString& conninfo)
{
    return std::make_unique<PgDb>(conninfo);
}

} // namespace vex
