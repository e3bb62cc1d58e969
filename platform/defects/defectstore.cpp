/*
 * Keeps records as rows in an SQLite file or a PostgreSQL schema and checks them against record
 * types built in code. OpenSqlite and OpenPostgres return the same SQL-backed store, once its
 * tables have been created or found. Save runs Validate first, then writes the record row, its
 * plain fields and its lists in one transaction. Find puts these three parts together again, and
 * Query selects matching ids and loads them through Find. Because fields are stored as rows of
 * name and value, the tables do not limit the field names; makeTypes does. A TestInput has to be
 * saved before a Defect can list its id.
 */
#include "platform/defects/defectstore.h"

#include "platform/admin/vaserver.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexprojectfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace defects {

namespace {

const QString kIface = QStringLiteral("IDefectStore");

FieldDef text(const char* name, int maxLength = 0, bool required = false)
{
    FieldDef f;
    f.name = QLatin1String(name);
    f.maxLength = maxLength;
    f.required = required;
    return f;
}

// maxLength stays 0 here, so Validate checks neither the length nor line breaks of such a field.
FieldDef longText(const char* name)
{
    FieldDef f;
    f.name = QLatin1String(name);
    f.kind = FieldKind::LongText;
    return f;
}

// Validate and the record form both work from these definitions, so a field added here needs no
// change to the tables. Removing a field or a choice makes Validate refuse stored records that
// still hold it when they are next saved.
QList<RecordTypeDef> makeTypes()
{
    RecordTypeDef defect;
    defect.name = QLatin1String(names::Defect);
    defect.prefix = QStringLiteral("D");
    defect.isDefault = true;
    // Required, and Validate does not fill in the default: a record that reaches Save without a
    // State is refused as incomplete, so the default must have been set before.
    FieldDef state = text(names::State, 0, true);
    state.choices = {QStringLiteral("Submitted"), QStringLiteral("Open"), QStringLiteral("Resolved"),
                     QStringLiteral("Closed")};
    state.defaultValue = QStringLiteral("Submitted");
    FieldDef severity = text(names::Severity);
    severity.choices = {QStringLiteral("1-Critical"), QStringLiteral("2-Major"), QStringLiteral("3-Average"),
                        QStringLiteral("4-Minor")};
    severity.defaultValue = QStringLiteral("3-Average");
    // Holds database ids as text. The reference type makes Validate look up each one, so an entry
    // must be the id of a stored TestInput record.
    FieldDef inputs;
    inputs.name = QLatin1String(names::TestInputList);
    inputs.kind = FieldKind::List;
    inputs.referenceType = QLatin1String(names::TestInput);
    // Description is a Text field despite its 1000 characters, so it must not hold a line break;
    // NoteEntry is the one that may.
    defect.fields = {text(names::Headline, 200, true),
                     state,
                     severity,
                     text(names::Description, 1000),
                     text(names::VAProject, 254),
                     text(names::Build, 254),
                     text(names::LogFolder, 254),
                     text(names::Log, 254),
                     text(names::TestScript, 254),
                     text(names::TestScriptId, 254),
                     text(names::TestSourceUid, 254),
                     text(names::TestCaseUid, 254),
                     text(names::TestCase, 254),
                     text(names::Custom1, 254),
                     text(names::Custom2, 254),
                     text(names::Custom3, 254),
                     text(names::Computer, 254),
                     text(names::Contact, 254),
                     inputs,
                     longText(names::NoteEntry)};

    RecordTypeDef input;
    input.name = QLatin1String(names::TestInput);
    // Must differ from the other type's prefix. Both types draw ids from one table, so a run of
    // saves may give D7, TI8, D9.
    input.prefix = QStringLiteral("TI");
    input.fields = {text(names::TestInputName, 254, true), text(names::TestInputId, 254, true),
                    text(names::SourceUid, 254, true)};
    return {defect, input};
}

// Times are stored as UTC milliseconds in a BIGINT, which both backends hold alike. An invalid
// time becomes 0, which fromMs reads back as the start of 1970 and not as invalid.
qint64 toMs(const QDateTime& t) { return t.isValid() ? t.toMSecsSinceEpoch() : 0; }
QDateTime fromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// Both backends run the same statements; only the table names (an SQLite
// file has them bare, a PostgreSQL database in the defect database's
// schema) and the key column's type differ.
class SqlDefectStore : public DefectStore
{
public:
    // db is the connection that the statements use. owned is the same connection when the store is
    // to keep it alive, or null when the caller does. An empty schema means bare table names.
    SqlDefectStore(std::unique_ptr<vex::VexDb> owned, vex::VexDb& db, QString database, QString schema)
        : m_owned(std::move(owned)), m_db(db), m_database(std::move(database)), m_schema(std::move(schema))
    {
    }

    QString DatabaseName() const override { return m_database; }
    vex::Backend Kind() const override { return m_db.Kind(); }

    // Table name with its schema.
    QString t(const char* table) const
    {
        return m_schema.isEmpty() ? QLatin1String(table) : m_schema + u'.' + QLatin1String(table);
    }

    // Can be run again on an existing database: each statement leaves alone what is already there.
    // One transaction covers them all, so the tables and the version row that CheckTables looks
    // for appear together.
    void CreateTables()
    {
        const bool pg = m_db.Kind() == vex::Backend::Postgres;
        vex::VexTransaction tx(m_db);
        if (pg)
            m_db.Execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(m_schema));
        m_db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY, value TEXT NOT NULL)")
                         .arg(t("cwd_meta")));
        // In SQLite the key must be declared exactly INTEGER PRIMARY KEY to be filled in on
        // insert, as BIGSERIAL is in PostgreSQL; Save relies on this and gives no dbid.
        // display_name may be null because Save can only work it out once the id is known.
        m_db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (dbid %2 PRIMARY KEY, type TEXT NOT NULL, "
                                    "display_name TEXT UNIQUE, submitter TEXT NOT NULL, submitted BIGINT NOT NULL, "
                                    "modified_by TEXT NOT NULL, modified BIGINT NOT NULL)")
                         .arg(t("cwd_record"), pg ? QStringLiteral("BIGSERIAL") : QStringLiteral("INTEGER")));
        // One row for each field that has a value. The primary key allows a field name once per
        // record, so Save must remove the old rows before it inserts new ones.
        m_db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (dbid BIGINT NOT NULL, name TEXT NOT NULL, "
                                    "value TEXT NOT NULL, PRIMARY KEY (dbid, name))")
                         .arg(t("cwd_field")));
        // The ordinal is part of the key, so a list keeps its order and may hold the same value
        // twice.
        m_db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (dbid BIGINT NOT NULL, name TEXT NOT NULL, "
                                    "ordinal INTEGER NOT NULL, value TEXT NOT NULL, PRIMARY KEY (dbid, name, ordinal))")
                         .arg(t("cwd_list")));
        // Serves the name and value lookups that Query makes for its conditions. PostgreSQL puts
        // an index in the schema of its table, so the bare index name does not clash between two
        // defect databases.
        m_db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS cwd_field_value ON %1 (name, value)").arg(t("cwd_field")));
        m_db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS cwd_record_type ON %1 (type, dbid)").arg(t("cwd_record")));
        {
            // A version that is already stored is kept, not set back to 1. The block ends the
            // statement before the commit.
            vex::VexQuery q(m_db, QStringLiteral("INSERT INTO %1 (key, value) VALUES ('version', '1') "
                                                 "ON CONFLICT (key) DO NOTHING")
                                      .arg(t("cwd_meta")));
            q.Run();
        }
        tx.Commit();
    }

    // Counterpart of CreateTables for a store that must exist already. It changes nothing, and
    // throws when either the meta table or its version row is missing.
    void CheckTables() const
    {
        bool present = false;
        if (m_db.Kind() == vex::Backend::Postgres) {
            // to_regclass gives null for a missing table or schema, where selecting from the table
            // directly would raise a database error instead of the message below.
            vex::VexQuery q(m_db, QStringLiteral("SELECT 1 WHERE to_regclass(?) IS NOT NULL"));
            q.BindText(t("cwd_meta"));
            present = q.Next();
        } else {
            vex::VexQuery q(m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'cwd_meta'"));
            present = q.Next();
        }
        // Runs only when the table exists, since the statement would fail without it.
        if (present) {
            vex::VexQuery q(m_db, QStringLiteral("SELECT value FROM %1 WHERE key = 'version'").arg(t("cwd_meta")));
            present = q.Next();
        }
        if (!present)
            vex::ThrowError(vex::err::NotFound,
                            QStringLiteral("The defect database \"%1\" has not been set up.").arg(m_database), kIface);
    }

    // Reads the record in three steps, each in a block of its own so that its statement is
    // finished before the next starts. Fields saved empty have no row, so they are missing from
    // the map and Field() returns an empty string for them.
    std::optional<DefectRecord> Find(qint64 dbid) const override
    {
        DefectRecord r;
        {
            vex::VexQuery q(m_db, QStringLiteral("SELECT type, display_name, submitter, submitted, modified_by, "
                                                 "modified FROM %1 WHERE dbid = ?")
                                      .arg(t("cwd_record")));
            q.BindInt64(dbid);
            if (!q.Next())
                return std::nullopt;
            r.dbid = dbid;
            r.type = q.Text(0);
            r.displayName = q.Text(1);
            r.submitter = q.Text(2);
            r.submitted = fromMs(q.Int64(3));
            r.modifiedBy = q.Text(4);
            r.modified = fromMs(q.Int64(5));
        }
        {
            vex::VexQuery q(m_db, QStringLiteral("SELECT name, value FROM %1 WHERE dbid = ?").arg(t("cwd_field")));
            q.BindInt64(dbid);
            while (q.Next())
                r.fields.insert(q.Text(0), q.Text(1));
        }
        {
            // Sorting by ordinal lets the values be appended as they come and still stand in the
            // order in which they were saved.
            vex::VexQuery q(m_db, QStringLiteral("SELECT name, value FROM %1 WHERE dbid = ? ORDER BY name, ordinal")
                                      .arg(t("cwd_list")));
            q.BindInt64(dbid);
            while (q.Next())
                r.lists[q.Text(0)] << q.Text(1);
        }
        return r;
    }

    // Only looks up the id and leaves the loading to Find. UNIQUE on display_name means that at
    // most one row can match.
    std::optional<DefectRecord> FindByDisplayName(const QString& displayName) const override
    {
        qint64 dbid = 0;
        {
            vex::VexQuery q(m_db, QStringLiteral("SELECT dbid FROM %1 WHERE display_name = ?").arg(t("cwd_record")));
            q.BindText(displayName);
            if (!q.Next())
                return std::nullopt;
            dbid = q.Int64(0);
        }
        return Find(dbid);
    }

    // Builds one statement in which each condition adds an AND, then loads the hits. Values are
    // bound, not written into the text, so binds must grow in the same order as the question
    // marks. For type Defect with State = Open the binds are Defect, State, Open.
    QList<DefectRecord> Query(const RecordQuery& query) const override
    {
        QString sql = QStringLiteral("SELECT r.dbid FROM %1 r WHERE r.type = ?").arg(t("cwd_record"));
        QVariantList binds{query.type};
        for (const RecordQuery::Condition& c : query.conditions) {
            // The id is a column of the record table and not a stored field, so it needs a test of
            // its own. Text that is not a number converts to 0, the id of an unsaved record, and
            // so matches nothing.
            if (c.field == QLatin1String(names::DbId)) {
                sql += QStringLiteral(" AND r.dbid = ?");
                binds << c.value.toLongLong();
            } else if (c.value.isEmpty()) {
                // Empty fields are not stored.
                sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 f WHERE f.dbid = r.dbid AND f.name = ?)")
                           .arg(t("cwd_field"));
                binds << c.field;
            } else {
                sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 f WHERE f.dbid = r.dbid AND f.name = ? "
                                      "AND f.value = ?)")
                           .arg(t("cwd_field"));
                binds << c.field << c.value;
            }
        }
        if (!query.textContains.isEmpty()) {
            QString pattern = query.textContains.toLower();
            // Makes the wildcards of LIKE stand for themselves. The backslash has to be doubled
            // first, or the ones added for % and _ would be doubled too. The text 50%_a becomes
            // 50\%\_a and is bound as %50\%\_a%.
            pattern.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 f WHERE f.dbid = r.dbid AND LOWER(f.value) LIKE ? "
                                  "ESCAPE '\\')")
                       .arg(t("cwd_field"));
            binds << (u'%' + pattern + u'%');
        }
        // Ordering by id gives a stable result, and with a limit it means that the lowest ids are
        // the ones kept.
        sql += QStringLiteral(" ORDER BY r.dbid");
        if (query.limit > 0)
            sql += QStringLiteral(" LIMIT %1").arg(query.limit);
        QList<qint64> ids;
        {
            // The ids are read to the end before any record is loaded, so this statement is closed
            // when Find runs its own. Each hit costs three more statements, which makes a limit
            // worthwhile on large databases.
            vex::VexQuery q(m_db, sql);
            for (const QVariant& b : binds)
                q.Bind(b);
            while (q.Next())
                ids << q.Int64(0);
        }
        QList<DefectRecord> out;
        out.reserve(ids.size());
        for (qint64 id : ids) {
            // A record that has gone since the ids were read is left out, so the result can be
            // shorter than the id list.
            if (auto r = Find(id))
                out << *r;
        }
        return out;
    }

    // Writes the record as a whole. On an existing record, a field or list missing from the
    // argument is removed from the database, so change a record that was loaded in full, not one
    // holding just the changes.
    void Save(DefectRecord& record, const QString& user) override
    {
        const QString problems = Validate(record);
        if (!problems.isEmpty())
            vex::ThrowError(vex::err::InvalidArgument, problems, kIface);
        // Cannot be null: Validate has already refused an unknown type.
        const RecordTypeDef* type = FindRecordType(record.type);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        vex::VexTransaction tx(m_db);
        // The work is done on a copy, so an exception leaves the caller's record as it was; a new
        // one still has dbid 0 and can be saved again.
        DefectRecord saved = record;
        if (saved.dbid == 0) {
            saved.submitter = user;
            saved.submitted = now;
            {
                // The display name contains the id, which the database gives out only here, so the
                // row goes in with a null name and is updated next. UNIQUE allows several nulls at
                // once, so other inserts do not collide on it.
                vex::VexQuery q(m_db, QStringLiteral("INSERT INTO %1 (type, display_name, submitter, submitted, "
                                                     "modified_by, modified) VALUES (?, NULL, ?, ?, ?, ?) RETURNING dbid")
                                          .arg(t("cwd_record")));
                q.BindText(saved.type).BindText(user).BindInt64(toMs(now)).BindText(user).BindInt64(toMs(now));
                if (!q.Next())
                    vex::ThrowError(vex::err::General, QStringLiteral("The record could not be stored."), kIface);
                saved.dbid = q.Int64(0);
            }
            // A Defect that received id 7 is named D7.
            saved.displayName = type->prefix + QString::number(saved.dbid);
            vex::VexQuery u(m_db, QStringLiteral("UPDATE %1 SET display_name = ? WHERE dbid = ?").arg(t("cwd_record")));
            u.BindText(saved.displayName).BindInt64(saved.dbid).Run();
        } else {
            // The type is part of the condition, so a record cannot be turned into another type
            // under the same id. No changed row means that the id is gone or belongs to the other
            // type.
            vex::VexQuery u(m_db, QStringLiteral("UPDATE %1 SET modified_by = ?, modified = ? WHERE dbid = ? AND type = ?")
                                      .arg(t("cwd_record")));
            u.BindText(user).BindInt64(toMs(now)).BindInt64(saved.dbid).BindText(saved.type).Run();
            if (u.Changes() == 0)
                vex::ThrowError(vex::err::NotFound, QStringLiteral("The record %1 no longer exists.").arg(saved.displayName),
                                kIface);
            // The old rows are deleted and all are written again below, which also removes fields
            // that were emptied and list entries that were dropped.
            vex::VexQuery df(m_db, QStringLiteral("DELETE FROM %1 WHERE dbid = ?").arg(t("cwd_field")));
            df.BindInt64(saved.dbid).Run();
            vex::VexQuery dl(m_db, QStringLiteral("DELETE FROM %1 WHERE dbid = ?").arg(t("cwd_list")));
            dl.BindInt64(saved.dbid).Run();
        }
        saved.modifiedBy = user;
        saved.modified = now;
        {
            vex::VexQuery q(m_db, QStringLiteral("INSERT INTO %1 (dbid, name, value) VALUES (?, ?, ?)").arg(t("cwd_field")));
            for (auto it = saved.fields.cbegin(); it != saved.fields.cend(); ++it) {
                // Query takes a missing row to mean an empty field, so storing an empty value here
                // would make its test for empty miss this record.
                if (it.value().isEmpty())
                    continue;
                q.BindInt64(saved.dbid).BindText(it.key()).BindText(it.value()).Run();
                q.Reset();
            }
        }
        {
            vex::VexQuery q(m_db, QStringLiteral("INSERT INTO %1 (dbid, name, ordinal, value) VALUES (?, ?, ?, ?)")
                                      .arg(t("cwd_list")));
            for (auto it = saved.lists.cbegin(); it != saved.lists.cend(); ++it) {
                for (int i = 0; i < it.value().size(); ++i) {
                    // Ordinals count from 1: the list 12, 15 is stored as (1, 12) and (2, 15). An
                    // empty list writes no row.
                    q.BindInt64(saved.dbid).BindText(it.key()).BindInt64(i + 1).BindText(it.value().at(i)).Run();
                    q.Reset();
                }
            }
        }
        tx.Commit();
        // Comes after the commit, so the caller sees the new id, name and stamps only when they
        // are really stored.
        record = saved;
    }

protected:
    // Compares the type as well, so that the id of a Defect does not pass as a reference to a
    // TestInput.
    bool Exists(const QString& type, qint64 dbid) const override
    {
        vex::VexQuery q(m_db, QStringLiteral("SELECT 1 FROM %1 WHERE dbid = ? AND type = ?").arg(t("cwd_record")));
        q.BindInt64(dbid).BindText(type);
        return q.Next();
    }

private:
    // Null for a PostgreSQL store, whose connection belongs to the caller.
    std::unique_ptr<vex::VexDb> m_owned;
    vex::VexDb& m_db;
    QString m_database;
    QString m_schema;
};

} // namespace

// Names are compared exactly, including case. The pointer leads into this definition's own list,
// so it is valid only as long as the definition is unchanged.
const FieldDef* RecordTypeDef::Field(const QString& fieldName) const
{
    for (const FieldDef& f : fields) {
        if (f.name == fieldName)
            return &f;
    }
    return nullptr;
}

// Built on the first call and kept until the program ends, so pointers from FindRecordType and
// Field into it can be held on to.
const QList<RecordTypeDef>& RecordTypes()
{
    static const QList<RecordTypeDef> types = makeTypes();
    return types;
}

const RecordTypeDef* FindRecordType(const QString& typeName)
{
    for (const RecordTypeDef& t : RecordTypes()) {
        if (t.name == typeName)
            return &t;
    }
    return nullptr;
}

void DefectStore::CheckDatabaseName(const QString& name)
{
    // One letter plus up to 39 more characters gives the limit of 40: Web_2 passes, 2web does not.
    // With the prefix that OpenPostgres adds, a schema name has at most 50 characters, below
    // PostgreSQL's usual limit of 63 bytes.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,39}$"));
    if (!pattern.match(name).hasMatch())
        vex::ThrowError(vex::err::InvalidArgument,
                        QStringLiteral("\"%1\" is not a defect database name: use 1 to 40 letters, digits or "
                                       "underscores, beginning with a letter.")
                            .arg(name),
                        kIface);
}

DefectStorePtr DefectStore::OpenSqlite(const QString& path, bool create)
{
    const QFileInfo info(path);
    if (!info.exists() && !create)
        vex::ThrowError(vex::err::NotFound, QStringLiteral("The defect database %1 does not exist.").arg(path), kIface);
    // Only a folder made here is given mode 0700; one that exists already keeps its mode.
    if (create && !info.dir().exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            vex::ThrowError(vex::err::CreateFailed, QStringLiteral("Cannot create the folder %1.").arg(info.absolutePath()),
                            kIface);
        ::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700);
    }
    auto db = vex::VexDb::OpenSqlite(info.absoluteFilePath(), create);
    // Taken before the pointer is moved into the store. The reference stays valid, because the
    // move hands over the pointer and leaves the connection object where it is.
    vex::VexDb& ref = *db;
    // The database is named after its file: web.cwdefects gives web.
    auto store = std::make_shared<SqlDefectStore>(std::move(db), ref, info.completeBaseName(), QString());
    if (create)
        store->CreateTables();
    else
        store->CheckTables();
    return store;
}

DefectStorePtr DefectStore::OpenPostgres(vex::VexDb& connection, const QString& database, bool create)
{
    // Has to come before the schema name is built, since that name goes into the statements as
    // plain text.
    CheckDatabaseName(database);
    if (connection.Kind() != vex::Backend::Postgres)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("Not a PostgreSQL connection."), kIface);
    // The name is checked above: letters, digits and underscores only, so
    // the schema name needs no quoting (and is folded to lower case).
    const QString schema = QStringLiteral("cwdefects_") + database.toLower();
    auto store = std::make_shared<SqlDefectStore>(nullptr, connection, database, schema);
    if (create)
        store->CreateTables();
    else
        store->CheckTables();
    return store;
}

// An id of the other type counts as missing. If 7 is a Defect, asking for TestInput 7 throws,
// although Find would return the record.
DefectRecord DefectStore::Get(const QString& type, qint64 dbid) const
{
    auto r = Find(dbid);
    if (!r || r->type != type)
        vex::ThrowError(vex::err::NotFound, QStringLiteral("There is no %1 record with id %2.").arg(type).arg(dbid),
                        kIface);
    return *r;
}

// Collects the problems instead of stopping at the first, except for an unknown type, which leaves
// no fields to check against. It reads the database only to look up list references.
QString DefectStore::Validate(const DefectRecord& record) const
{
    const RecordTypeDef* type = FindRecordType(record.type);
    if (!type)
        return QStringLiteral("The record type \"%1\" does not exist.").arg(record.type);
    QStringList problems;
    for (auto it = record.fields.cbegin(); it != record.fields.cend(); ++it) {
        // Save writes whatever names the maps hold, so this is where an unknown name, or a list
        // passed as a plain field, is stopped. Passing both texts to one arg call keeps a %2
        // inside the name from being replaced.
        const FieldDef* f = type->Field(it.key());
        if (!f || f->kind == FieldKind::List)
            problems << QStringLiteral("The field \"%1\" is not a field of %2.").arg(it.key(), type->name);
    }
    for (auto it = record.lists.cbegin(); it != record.lists.cend(); ++it) {
        const FieldDef* f = type->Field(it.key());
        if (!f || f->kind != FieldKind::List)
            problems << QStringLiteral("The field \"%1\" is not a list field of %2.").arg(it.key(), type->name);
    }
    for (const FieldDef& f : type->fields) {
        if (f.kind == FieldKind::List) {
            const QStringList values = record.List(f.name);
            if (f.required && values.isEmpty())
                problems << QStringLiteral("The field \"%1\" needs at least one value.").arg(f.name);
            if (!f.referenceType.isEmpty()) {
                for (const QString& v : values) {
                    bool ok = false;
                    // The entry must be the bare id: 8 is accepted if TestInput 8 exists, the
                    // display name TI8 is not.
                    const qint64 id = v.toLongLong(&ok);
                    if (!ok || !Exists(f.referenceType, id))
                        problems << QStringLiteral("The field \"%1\" lists \"%2\", which is no %3 record.")
                                        .arg(f.name, v, f.referenceType);
                }
            }
            continue;
        }
        const QString value = record.Field(f.name);
        // Blanks alone do not fill a required field. The remaining checks are skipped, so an empty
        // field is reported once.
        if (f.required && value.trimmed().isEmpty()) {
            problems << QStringLiteral("The field \"%1\" is mandatory.").arg(f.name);
            continue;
        }
        // The limit itself is allowed: a Headline of 200 passes, one of 201 does not.
        if (f.maxLength > 0 && value.size() > f.maxLength)
            problems << QStringLiteral("The field \"%1\" holds %2 characters; at most %3 are allowed.")
                            .arg(f.name)
                            .arg(value.size())
                            .arg(f.maxLength);
        if (f.kind == FieldKind::Text && value.contains(u'\n'))
            problems << QStringLiteral("The field \"%1\" holds a line break.").arg(f.name);
        // The match is exact, so 2-Major passes and 2-major does not.
        if (!f.choices.isEmpty() && !value.isEmpty() && !f.choices.contains(value))
            problems << QStringLiteral("The field \"%1\" does not allow the value \"%2\".").arg(f.name, value);
    }
    return problems.join(u'\n');
}

// A project unknown to the administration server and one without a defect database give the same
// empty result.
QString AssociatedDefectDatabase(const QString& projectPath)
{
    const auto record = CVAServer().GetProject(projectPath);
    return record ? record->defectDatabase : QString();
}

// Only works out the path and creates nothing. For the folder /data/p and the name web it gives
// /data/p/defects/web.cwdefects, from which OpenSqlite gets the name web back.
QString SqliteDefectDatabasePath(const QString& projectDataFolder, const QString& database)
{
    DefectStore::CheckDatabaseName(database);
    return QDir(projectDataFolder).filePath(QStringLiteral("defects/%1.cwdefects").arg(database));
}

} // namespace defects
