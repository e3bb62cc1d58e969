/*
 * Implements editing, saving and querying of defect records on top of a store. A session builds or
 * loads entities and hands each one the store and the user name, so they can save without going
 * back to the session. An entity works on a copy in memory beside the last saved state, and Commit
 * and Revert move between the two. Queries only collect columns and conditions; their names are
 * checked when the result set executes. Rows are then held in memory and read through a cursor
 * that starts before the first one.
 */
#include "platform/defects/defectsession.h"

#include "platform/vex/vexerror.h"

namespace defects {

namespace {
const QString kIface = QStringLiteral("IDefectSession");

// Returns a reference, never null: the dereference relies on ThrowError not returning.
const RecordTypeDef& typeOf(const QString& name)
{
    const RecordTypeDef* type = FindRecordType(name);
    if (!type)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("The record type \"%1\" does not exist.").arg(name),
                        kIface);
    return *type;
}
} // namespace

// ---- DefectEntity

DefectEntity::DefectEntity(DefectStorePtr store, DefectRecord record, QString user)
    : m_store(std::move(store)), m_record(std::move(record)), m_saved(m_record), m_user(std::move(user))
{
}

// Checks run before the record is touched, so a refused value leaves the old one in place. Nothing
// reaches the store until Commit.
QString DefectEntity::SetFieldValue(const QString& field, const QString& value)
{
    const RecordTypeDef& type = typeOf(m_record.type);
    const FieldDef* f = type.Field(field);
    if (!f)
        return QStringLiteral("The field \"%1\" is not a field of %2.").arg(field, type.name);
    if (f->kind == FieldKind::List)
        return QStringLiteral("The field \"%1\" is a list: add values to it one by one.").arg(field);
    // An empty value passes even when the field has choices, as it means clearing the field. Other
    // values must match a choice exactly.
    if (!f->choices.isEmpty() && !value.isEmpty() && !f->choices.contains(value))
        return QStringLiteral("The field \"%1\" does not allow the value \"%2\".").arg(field, value);
    // Clearing removes the entry rather than storing an empty text, so a cleared field looks the
    // same as one never set.
    if (value.isEmpty())
        m_record.fields.remove(field);
    else
        m_record.fields.insert(field, value);
    m_modified = true;
    return {};
}

QString DefectEntity::AddFieldValue(const QString& field, const QString& value)
{
    const RecordTypeDef& type = typeOf(m_record.type);
    const FieldDef* f = type.Field(field);
    if (!f)
        return QStringLiteral("The field \"%1\" is not a field of %2.").arg(field, type.name);
    if (f->kind != FieldKind::List)
        return QStringLiteral("The field \"%1\" is not a list.").arg(field);
    QStringList& list = m_record.lists[field];
    if (list.contains(value))
        return QStringLiteral("The field \"%1\" already lists \"%2\".").arg(field, value);
    // References are database ids written as text. "12" is parsed and looked up, and must be a
    // record of the referenced type; "abc" fails the conversion and is refused without asking the
    // store. The target must therefore be saved first.
    if (!f->referenceType.isEmpty()) {
        bool ok = false;
        const qint64 id = value.toLongLong(&ok);
        const auto target = ok ? m_store->Find(id) : std::nullopt;
        if (!target || target->type != f->referenceType)
            return QStringLiteral("\"%1\" is no %2 record.").arg(value, f->referenceType);
    }
    list << value;
    m_modified = true;
    return {};
}

QString DefectEntity::GetFieldValue(const QString& field) const { return m_record.Field(field); }

QStringList DefectEntity::GetListValue(const QString& field) const { return m_record.List(field); }

QString DefectEntity::Validate() const { return m_store->Validate(m_record); }

// Validates first, then saves a copy. Validation problems and store errors both come back as text,
// and in either case the edits stay in the object for another try.
QString DefectEntity::Commit()
{
    const QString problems = Validate();
    if (!problems.isEmpty())
        return problems;
    // Save works on this copy, so if it throws partway, m_record and m_saved are still what they
    // were.
    DefectRecord saving = m_record;
    try {
        m_store->Save(saving, m_user);
    } catch (const vex::_com_error& e) {
        // An empty answer means saved, so an error without a description needs a text of its own.
        return e.Description().isEmpty() ? QStringLiteral("The record could not be saved.") : e.Description();
    }
    // Takes over what Save filled in, such as the new database id, which GetDbId reads from
    // m_record.
    m_record = saving;
    m_saved = saving;
    m_modified = false;
    return {};
}

// Goes back to the last commit or, for an entity never committed, to the record it was constructed
// with. For a new record that means the defaults from BuildEntity.
void DefectEntity::Revert()
{
    m_record = m_saved;
    m_modified = false;
}

// ---- queries

DefectQueryDef& DefectQueryDef::BuildFilterOperator(int op)
{
    // Conditions are always joined by AND, so there is no separate group object: the query itself
    // is returned for adding conditions.
    if (op != kOperatorAnd)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("Only the AND filter operator is offered."), kIface);
    return *this;
}

void DefectQueryDef::BuildFilter(const QString& field, int comparison, const QVariant& value)
{
    if (comparison != kCompareEqual)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("Only the equality comparison is offered."), kIface);
    // The value is kept as text, so the number 5 becomes "5". The field name is not checked until
    // Execute.
    m_conditions << RecordQuery::Condition{field, value.toString()};
}

DefectResultSet::DefectResultSet(DefectStorePtr store, DefectQueryDefPtr query)
    : m_store(std::move(store)), m_query(std::move(query))
{
}

// Checks all columns and conditions before asking the store, so an unknown name throws and leaves
// the rows of an earlier Execute in place.
void DefectResultSet::Execute()
{
    const RecordTypeDef& type = typeOf(m_query->Type());
    for (const QString& column : m_query->Columns()) {
        // The database id is a member of the record, not one of the type's fields, so it is let
        // through by name.
        if (column != QLatin1String(names::DbId) && !type.Field(column))
            vex::ThrowError(vex::err::InvalidArgument,
                            QStringLiteral("The field \"%1\" is not a field of %2.").arg(column, type.name), kIface);
    }
    for (const RecordQuery::Condition& c : m_query->Conditions()) {
        if (c.field != QLatin1String(names::DbId) && !type.Field(c.field))
            vex::ThrowError(vex::err::InvalidArgument,
                            QStringLiteral("The field \"%1\" is not a field of %2.").arg(c.field, type.name), kIface);
    }
    RecordQuery q;
    q.type = type.name;
    q.conditions = m_query->Conditions();
    m_rows = m_store->Query(q);
    // Stands before the first row, so MoveNext must be called once before any value is read.
    m_current = -1;
    m_executed = true;
}

// Both flags are read at the time of the call, and the rows are already in memory, so the count
// does not depend on how far MoveNext has gone.
long DefectResultSet::GetRecordCount() const { return m_counting && m_executed ? long(m_rows.size()) : 0; }

// The cursor stops one past the last row. With two rows it goes from -1 to 0 and 1, answering
// true, then to 2, answering false, and stays there however often it is called. With no rows the
// first call answers false.
bool DefectResultSet::MoveNext()
{
    if (m_current < long(m_rows.size()))
        ++m_current;
    return m_current < long(m_rows.size());
}

QVariant DefectResultSet::GetColumnValue(int column) const
{
    // Covers both ends: before the first MoveNext and after the last row.
    if (m_current < 0 || m_current >= long(m_rows.size()))
        vex::ThrowError(vex::err::BadIndex, QStringLiteral("There is no current row."), kIface);
    if (column < 1 || column > m_query->Columns().size())
        vex::ThrowError(vex::err::BadIndex, QStringLiteral("There is no column %1.").arg(column), kIface);
    const QString& name = m_query->Columns().at(column - 1);
    const DefectRecord& row = m_rows.at(m_current);
    if (name == QLatin1String(names::DbId))
        return QVariant(row.dbid);
    // The query is shared with the caller, so a column added after Execute has not been checked
    // and f may be null; it is then read as a plain field.
    const FieldDef* f = typeOf(row.type).Field(name);
    // A list comes back as one text: the entries 12 and 15 give "12 15".
    if (f && f->kind == FieldKind::List)
        return row.List(name).join(u' ');
    return row.Field(name);
}

// ---- DefectSession

DefectSession::DefectSession(DefectStorePtr store, QString user, vex::IVexServerPtr server)
    : m_store(std::move(store)), m_user(std::move(user)), m_server(std::move(server))
{
}

DefectSessionPtr DefectSession::Logon(const vex::IVexServerPtr& server)
{
    // Runs first because it throws when the server is null or not logged in, which makes the
    // CurrentUser call below possible.
    DefectStorePtr store = OpenProjectDefectStore(server);
    const auto user = server->CurrentUser();
    if (!user)
        vex::ThrowError(vex::err::NotLoggedIn, QStringLiteral("Not logged in to a project."), kIface);
    // The constructor is private, so std::make_shared cannot reach it and new is used inside the
    // class.
    return DefectSessionPtr(new DefectSession(std::move(store), user->Name(), server));
}

DefectSessionPtr DefectSession::Open(DefectStorePtr store, QString user)
{
    if (!store)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("No defect database."), kIface);
    return DefectSessionPtr(new DefectSession(std::move(store), std::move(user), nullptr));
}

// Answers the first type marked as default, in schema order, and throws when none is.
QString DefectSession::DefaultEntityDefName() const
{
    for (const RecordTypeDef& t : RecordTypes()) {
        if (t.isDefault)
            return t.name;
    }
    vex::ThrowError(vex::err::NotFound, QStringLiteral("The defect database has no default record type."), kIface);
}

// Makes the record in memory only. Defaults are written straight into it rather than through
// SetFieldValue, so the new entity does not count as modified.
DefectEntityPtr DefectSession::BuildEntity(const QString& type)
{
    const RecordTypeDef& def = typeOf(type);
    DefectRecord r;
    r.type = def.name;
    for (const FieldDef& f : def.fields) {
        if (!f.defaultValue.isEmpty())
            r.fields.insert(f.name, f.defaultValue);
    }
    return std::make_shared<DefectEntity>(m_store, r, m_user);
}

DefectEntityPtr DefectSession::GetEntityByDbId(const QString& type, qint64 dbid)
{
    // Called only for its exception on an unknown type; the result is dropped.
    typeOf(type);
    return std::make_shared<DefectEntity>(m_store, m_store->Get(type, dbid), m_user);
}

// Display names are looked up across all types and the type is compared afterwards, so a name that
// belongs to a record of another type is reported as not found.
DefectEntityPtr DefectSession::GetEntity(const QString& type, const QString& displayName)
{
    typeOf(type);
    auto r = m_store->FindByDisplayName(displayName);
    if (!r || r->type != type)
        vex::ThrowError(vex::err::NotFound, QStringLiteral("There is no %1 record \"%2\".").arg(type, displayName),
                        kIface);
    return std::make_shared<DefectEntity>(m_store, *r, m_user);
}

DefectQueryDefPtr DefectSession::BuildQuery(const QString& type)
{
    typeOf(type);
    return std::make_shared<DefectQueryDef>(type);
}

DefectResultSetPtr DefectSession::BuildResultSet(const DefectQueryDefPtr& query)
{
    if (!query)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("No query."), kIface);
    // The result set shares the query instead of copying it, so conditions added later take effect
    // at the next Execute.
    return std::make_shared<DefectResultSet>(m_store, query);
}

} // namespace defects
