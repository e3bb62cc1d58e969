#pragma once
// The defect tracker's automation interface: a session of one user on one
// defect database, its records being edited, and queries.
//
//   auto session = defects::DefectSession::Logon(server);   // see defectstore.h
//   auto rec = session->BuildEntity(session->DefaultEntityDefName());
//   rec->SetFieldValue("Headline", "Login fails");           // "" or the problem
//   if (rec->Validate().isEmpty()) rec->Commit();
//
// Record edits are kept in the object until Commit stores them; a record
// released without Commit leaves the database as it was. Errors are
// _com_error (see defectstore.h); operations that answer a problem text
// (SetFieldValue, AddFieldValue, Validate, Commit) do not throw for it.
#include "platform/defects/defectstore.h"

#include <QVariant>

namespace defects {

class DefectSession;
class DefectEntity;
class DefectQueryDef;
class DefectResultSet;
using DefectSessionPtr = std::shared_ptr<DefectSession>;
using DefectEntityPtr = std::shared_ptr<DefectEntity>;
using DefectQueryDefPtr = std::shared_ptr<DefectQueryDef>;
using DefectResultSetPtr = std::shared_ptr<DefectResultSet>;

// One record, new or existing, being edited.
class DefectEntity
{
public:
    DefectEntity(DefectStorePtr store, DefectRecord record, QString user);

    // Sets a field; "" when done, else the reason it was refused (unknown
    // field, a list field, a value not among its choices).
    QString SetFieldValue(const QString& field, const QString& value);
    // Adds a value to a list field; "" when done, else the reason (unknown
    // field, not a list, a value already listed, a reference to no record).
    QString AddFieldValue(const QString& field, const QString& value);
    QString GetFieldValue(const QString& field) const;
    QStringList GetListValue(const QString& field) const;
    // The problems that keep it from being saved; "" when it may be saved.
    QString Validate() const;
    // Saves the edits; "" when saved, else the problems (nothing stored).
    QString Commit();
    // Forgets the edits made since the last Commit.
    void Revert();
    qint64 GetDbId() const { return m_record.dbid; }     // 0 until committed
    QString GetDisplayName() const { return m_record.displayName; }
    QString GetEntityDefName() const { return m_record.type; }
    const DefectRecord& Record() const { return m_record; }
    bool IsModified() const { return m_modified; }

private:
    DefectStorePtr m_store;
    DefectRecord m_record;
    DefectRecord m_saved;
    QString m_user;
    bool m_modified = false;
};

// A query under construction: result columns and a filter group whose
// conditions must all hold.
class DefectQueryDef
{
public:
    static constexpr int kOperatorAnd = 1;
    static constexpr int kCompareEqual = 1;

    explicit DefectQueryDef(QString type) : m_type(std::move(type)) {}
    // A result column: a field name or "dbid".
    void BuildField(const QString& field) { m_columns << field; }
    // The filter group (only kOperatorAnd; 2 for another operator).
    DefectQueryDef& BuildFilterOperator(int op);
    // A condition of the filter group (only kCompareEqual; 2 for another).
    void BuildFilter(const QString& field, int comparison, const QVariant& value);

    const QString& Type() const { return m_type; }
    const QStringList& Columns() const { return m_columns; }
    const QList<RecordQuery::Condition>& Conditions() const { return m_conditions; }

private:
    QString m_type;
    QStringList m_columns;
    QList<RecordQuery::Condition> m_conditions;
};

// The rows of a query: Execute, then MoveNext before reading each row.
class DefectResultSet
{
public:
    DefectResultSet(DefectStorePtr store, DefectQueryDefPtr query);
    void EnableRecordCount() { m_counting = true; }
    void Execute();
    // The number of rows (0 unless counting was enabled before Execute).
    long GetRecordCount() const;
    // True while there is a current row.
    bool MoveNext();
    // The value of 1-based column in the current row (text; dbid as a number).
    QVariant GetColumnValue(int column) const;

private:
    DefectStorePtr m_store;
    DefectQueryDefPtr m_query;
    QList<DefectRecord> m_rows;
    long m_current = -1;
    bool m_counting = false;
    bool m_executed = false;
};

class DefectSession
{
public:
    // A session on the defect database associated with the project that
    // server is logged in to, as the server's current user (191 when the
    // project has none).
    static DefectSessionPtr Logon(const vex::IVexServerPtr& server);
    // A session on an open store as user (tests, the tracker program).
    static DefectSessionPtr Open(DefectStorePtr store, QString user);

    const DefectStorePtr& Store() const { return m_store; }
    const QString& UserName() const { return m_user; }
    QString DatabaseName() const { return m_store->DatabaseName(); }
    // The server this session was logged on through (null for Open).
    const vex::IVexServerPtr& Server() const { return m_server; }

    // The name of the schema's default record type.
    QString DefaultEntityDefName() const;
    // Named session values that forms may read ("VPVAR" ...).
    void SetNameValue(const QString& name, const QVariant& value) { m_values.insert(name, value); }
    QVariant GetNameValue(const QString& name) const { return m_values.value(name); }

    // A new record of the type (2 for an unknown type), with its defaults.
    DefectEntityPtr BuildEntity(const QString& type);
    // The record of the type with that database id / display name (9 when none).
    DefectEntityPtr GetEntityByDbId(const QString& type, qint64 dbid);
    DefectEntityPtr GetEntity(const QString& type, const QString& displayName);
    DefectQueryDefPtr BuildQuery(const QString& type);
    DefectResultSetPtr BuildResultSet(const DefectQueryDefPtr& query);

private:
    DefectSession(DefectStorePtr store, QString user, vex::IVexServerPtr server);
    DefectStorePtr m_store;
    QString m_user;
    vex::IVexServerPtr m_server;
    QMap<QString, QVariant> m_values;
};

} // namespace defects
