#include "platform/vex/pgdb.h"

#include "platform/vex/vexerror.h"

#include <libpq-fe.h>
#include <sodium.h>

#include <vector>

namespace vex {

namespace {

// Type ids of the columns we read as numbers.
constexpr Oid kBoolOid = 16;

[[noreturn]] void failResult(PGconn* conn, PGresult* res, const QString& what)
{
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    QString msg = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
    if (res)
        PQclear(res);
    if (code == QLatin1String("23505"))
        ThrowError(err::SameName, QStringLiteral("An asset of that name already exists."));
    if (code == QLatin1String("40001") || code == QLatin1String("40P01") || code == QLatin1String("55P03"))
        ThrowError(err::InUse, QStringLiteral("The datastore is busy: %1").arg(msg));
    ThrowError(err::General, QStringLiteral("%1: %2").arg(what, msg));
}

class PgStatement : public VexStatement
{
public:
    PgStatement(PGconn* conn, QByteArray name, int params)
        : m_conn(conn), m_name(std::move(name)), m_values(size_t(params)), m_null(size_t(params), true)
    {
    }
    ~PgStatement() override
    {
        if (m_res)
            PQclear(m_res);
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
        slot(i) = v.toUtf8();
    }
    void BindUtf8(int i, const QByteArray& v) override
    {
        if (v.isEmpty())
            Bind(i, QVariant());
        else
            slot(i) = v;
    }

    bool Step() override
    {
        if (!m_res) {
            std::vector<const char*> ptrs(m_values.size());
            for (size_t k = 0; k < m_values.size(); ++k)
                ptrs[k] = m_null[k] ? nullptr : m_values[k].constData();
            m_res = PQexecPrepared(m_conn, m_name.constData(), int(ptrs.size()), ptrs.data(), nullptr,
                                   nullptr, 0);
            const auto status = PQresultStatus(m_res);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                PGresult* res = m_res;
                m_res = nullptr;
                failResult(m_conn, res, QStringLiteral("A statement failed"));
            }
            m_rows = PQntuples(m_res);
            const char* tuples = PQcmdTuples(m_res);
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

    bool IsNull(int c) const override { return PQgetisnull(m_res, m_row, c); }
    qint64 Int64(int c) const override
    {
        const char* v = PQgetvalue(m_res, m_row, c);
        if (PQftype(m_res, c) == kBoolOid)
            return v[0] == 't' ? 1 : 0;
        return QByteArray::fromRawData(v, int(qstrlen(v))).toLongLong();
    }
    double Double(int c) const override { return QByteArray(PQgetvalue(m_res, m_row, c)).toDouble(); }
    QString Text(int c) const override
    {
        if (PQgetisnull(m_res, m_row, c))
            return {};
        return QString::fromUtf8(PQgetvalue(m_res, m_row, c), PQgetlength(m_res, m_row, c));
    }
    void Reset() override
    {
        if (m_res)
            PQclear(m_res);
        m_res = nullptr;
        std::fill(m_null.begin(), m_null.end(), true);
    }
    qint64 Changes() const override { return m_changes; }

private:
    QByteArray& slot(int i)
    {
        if (i < 1 || size_t(i) > m_values.size())
            ThrowError(err::General, QStringLiteral("Binding a value failed: index %1").arg(i));
        m_null[size_t(i - 1)] = false;
        return m_values[size_t(i - 1)];
    }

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
    m_conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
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
    m_conn = PQconnectdbParams(keys, values, 1);
    sodium_memzero(pw.data(), size_t(pw.size()));
    const bool usedPassword = PQconnectionUsedPassword(m_conn) != 0;
    const bool needsPassword = PQconnectionNeedsPassword(m_conn) != 0;
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        if (usedPassword || needsPassword || msg.contains(QLatin1String("authentication failed")))
            ThrowError(err::LoginFailed, QStringLiteral("The user name or password is not valid."));
        ThrowError(err::NotFound, QStringLiteral("Cannot connect to the datastore server: %1").arg(msg));
    }
    if (!usedPassword) {
        PQfinish(m_conn);
        m_conn = nullptr;
        ThrowError(err::LoginFailed,
                   QStringLiteral("The datastore server let the user in without checking the password; it must "
                                  "authenticate Casewright users with scram-sha-256."));
    }
    connected();
}

void PgDb::connected()
{
    PQsetClientEncoding(m_conn, "UTF8");
    Execute(QStringLiteral("SET client_min_messages = warning"));
}

QString PgDb::QuoteIdentifier(const QString& name) const
{
    const QByteArray n = name.toUtf8();
    char* q = PQescapeIdentifier(m_conn, n.constData(), size_t(n.size()));
    if (!q)
        ThrowError(err::InvalidArgument, QStringLiteral("Invalid name: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn))));
    const QString out = QString::fromUtf8(q);
    PQfreemem(q);
    return out;
}

QString PgDb::QuoteLiteral(const QString& text) const
{
    const QByteArray t = text.toUtf8();
    char* q = PQescapeLiteral(m_conn, t.constData(), size_t(t.size()));
    if (!q)
        ThrowError(err::InvalidArgument, QStringLiteral("Invalid text: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn))));
    const QString out = QString::fromUtf8(q);
    PQfreemem(q);
    return out;
}

QString PgDb::PasswordVerifier(const QString& password, const QString& role) const
{
    QByteArray pw = password.toUtf8();
    const QByteArray r = role.toUtf8();
    char* v = PQencryptPasswordConn(m_conn, pw.constData(), r.constData(), "scram-sha-256");
    sodium_memzero(pw.data(), size_t(pw.size()));
    if (!v)
        ThrowError(err::General, QStringLiteral("Cannot make a password verifier: %1")
                                     .arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()));
    const QString out = QString::fromLatin1(v);
    PQfreemem(v);
    return out;
}

QString PgDb::DatabaseOf(const QString& conninfo)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (error)
        PQfreemem(error);
    QString db;
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (qstrcmp(o->keyword, "dbname") == 0 && o->val)
            db = QString::fromUtf8(o->val);
    }
    if (options)
        PQconninfoFree(options);
    return db;
}

QString PgDb::UserRoleName(const QString& database, const QString& user)
{
    const QByteArray text = database.toUtf8() + '\0' + user.toUtf8();
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.constData()),
                       size_t(text.size()), nullptr, 0);
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return QStringLiteral("cw_u_") + QLatin1String(hex);
}

PgDb::~PgDb()
{
    if (m_conn)
        PQfinish(m_conn);
}

void PgDb::Execute(const QString& sql)
{
    PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failResult(m_conn, res, QStringLiteral("A statement failed"));
    PQclear(res);
}

int PgDb::Socket() const
{
    return PQsocket(m_conn);
}

bool PgDb::ConsumeNotifications()
{
    if (!PQconsumeInput(m_conn))
        return false;
    bool any = false;
    while (PGnotify* n = PQnotifies(m_conn)) {
        any = true;
        PQfreemem(n);
    }
    return any;
}

QString PgDb::RewritePlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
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
    const int params = int(text.count(u'$') - sql.count(u'$'));
    const QByteArray name = "vex" + QByteArray::number(++m_nextName);
    PGresult* res = PQprepare(m_conn, name.constData(), text.toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(res) != PGRES_COMMAND_OK)
        failResult(m_conn, res, QStringLiteral("Preparing a statement failed"));
    PQclear(res);
    return std::make_shared<PgStatement>(m_conn, name, params);
}

std::unique_ptr<VexDb> VexDb::OpenPostgres(const QString& conninfo)
{
    return std::make_unique<PgDb>(conninfo);
}

} // namespace vex
