#pragma once
// The defect tracker's store: one defect database of records (defects and
// the test input records they list), kept in an SQLite file of its own or in
// a schema of a PostgreSQL project's database.
//
// How a program reaches the defect database of a project
// -------------------------------------------------------
// 1. The administration server associates a project (its project file path)
//    with a defect database name: CVAServer::GetProject(path)->defectDatabase
//    (platform/admin/vaserver.h), set with
//        casewright-admin defects --project FILE --database NAME
//    An empty name means the project has no defect tracking.
// 2. The program logs on to the project. The client is logged on already;
//    the defect tracker program logs on with a short-lived token that the
//    client issued for its own login (IVexServer::IssueLoginToken) and handed
//    over through a pipe, never an argument, a variable or a file:
//        auto server = vex::CreateVexServer();
//        server->LoginWithToken(projectPath, token);   // 172 when refused
// 3. It opens the associated store, or a session on it (defectsession.h):
//        auto store = defects::OpenProjectDefectStore(server);        // 191: none
//        auto session = defects::DefectSession::Logon(server);       // the same, with the user
//    An SQLite project keeps the store in its data folder
//    ("<data folder>/defects/<name>.cwdefects", readable by its owner only);
//    a PostgreSQL project in the schema "cwdefects_<name>" of its own
//    database, reached over the login's own connection, so the server
//    applies the user's rights.
//
// The store is not thread-safe: one store object per thread.
//
// Errors are the datastore's _com_error (platform/vex/comerror.h) with a
// description: 2 invalid argument (bad name, unknown field or type), 9 no
// such record, 191 no defect database for the project, 1 storage failure.
#include "platform/vex/comerror.h"
#include "platform/vex/vexdb.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace defects {

// Names of the record types and fields that the client and the tracker
// program use.
namespace names {
inline constexpr const char* Defect = "Defect";        // the default record type
inline constexpr const char* TestInput = "TestInput";
inline constexpr const char* Headline = "Headline";    // Defect: the one-line summary (required)
inline constexpr const char* State = "State";          // Defect: "Submitted" when new
inline constexpr const char* Severity = "Severity";
inline constexpr const char* Description = "Description";
inline constexpr const char* VAProject = "VAProject";
inline constexpr const char* Build = "Build";
inline constexpr const char* LogFolder = "Log_Folder";
inline constexpr const char* Log = "Log";
inline constexpr const char* TestScript = "Test_Script";
inline constexpr const char* TestScriptId = "Test_Script_ID";
inline constexpr const char* TestSourceUid = "Test_Source_UID";
inline constexpr const char* TestCaseUid = "Test_Case_UID";
inline constexpr const char* TestCase = "Test_Case";
inline constexpr const char* Custom1 = "Custom1";
inline constexpr const char* Custom2 = "Custom2";
inline constexpr const char* Custom3 = "Custom3";
inline constexpr const char* Computer = "Computer";
inline constexpr const char* Contact = "Contact";
inline constexpr const char* TestInputList = "Test_Input_List";   // list of TestInput database ids
inline constexpr const char* NoteEntry = "NOTE_ENTRY";
inline constexpr const char* TestInputId = "Test_Input_ID";
inline constexpr const char* SourceUid = "Source_UID";
inline constexpr const char* TestInputName = "Test_Input_Name";
inline constexpr const char* DbId = "dbid";                       // query column: the database id
} // namespace names

enum class FieldKind {
    Text,       // one line
    LongText,   // several lines
    List,       // a list of values (Test_Input_List: database ids of TestInput records)
};

struct FieldDef
{
    QString name;
    FieldKind kind = FieldKind::Text;
    bool required = false;
    int maxLength = 0;            // characters; 0: no limit of its own
    QString referenceType;        // List fields: the record type whose database ids it holds
    QStringList choices;          // when not empty, the only values allowed (empty allowed unless required)
    QString defaultValue;         // set on a new record
};

struct RecordTypeDef
{
    QString name;
    QString prefix;               // display names are prefix + database id ("D7")
    bool isDefault = false;
    QList<FieldDef> fields;       // in form order
    const FieldDef* Field(const QString& fieldName) const;
};

// The record types of every defect database.
const QList<RecordTypeDef>& RecordTypes();
const RecordTypeDef* FindRecordType(const QString& typeName);

struct DefectRecord
{
    qint64 dbid = 0;              // 0 until saved
    QString type;
    QString displayName;          // empty until saved
    QMap<QString, QString> fields;
    QMap<QString, QStringList> lists;
    QString submitter;
    QDateTime submitted;          // UTC
    QString modifiedBy;
    QDateTime modified;           // UTC

    QString Field(const QString& name) const { return fields.value(name); }
    QStringList List(const QString& name) const { return lists.value(name); }
};

// Records of one type whose fields equal the values given (all of them);
// an empty condition list matches every record of the type. With
// textContains set, only records one of whose text fields contains it
// (case-insensitive) are kept. Results come by database id.
struct RecordQuery
{
    struct Condition
    {
        QString field;            // a field of the type, or "dbid"
        QString value;
    };
    QString type;
    QList<Condition> conditions;
    QString textContains;
    int limit = 0;                // 0: all
};

class DefectStore;
using DefectStorePtr = std::shared_ptr<DefectStore>;

class DefectStore
{
public:
    virtual ~DefectStore() = default;

    // An SQLite defect database file (created with its folder, mode 0600,
    // when create is set; 9 when missing and not created).
    static DefectStorePtr OpenSqlite(const QString& path, bool create);
    // The defect database `database` as a schema of the PostgreSQL database
    // behind connection, which must outlive the store. The schema must exist
    // unless create is set (creating needs the administration role).
    static DefectStorePtr OpenPostgres(vex::VexDb& connection, const QString& database, bool create);

    // 2 unless name is 1 to 40 letters, digits or underscores, starting with a letter.
    static void CheckDatabaseName(const QString& name);

    virtual QString DatabaseName() const = 0;
    virtual vex::Backend Kind() const = 0;

    // The record with that database id (nullopt when none).
    virtual std::optional<DefectRecord> Find(qint64 dbid) const = 0;
    // The record of that type with that database id (9 when none).
    DefectRecord Get(const QString& type, qint64 dbid) const;
    virtual std::optional<DefectRecord> FindByDisplayName(const QString& displayName) const = 0;
    virtual QList<DefectRecord> Query(const RecordQuery& query) const = 0;

    // The problems that keep the record from being saved, one per line;
    // empty when it may be saved (required fields, lengths, choices, list
    // references, unknown fields).
    virtual QString Validate(const DefectRecord& record) const;
    // Stores a new record (dbid 0) or the changes of an existing one, as user;
    // sets dbid, displayName and the submitted/modified stamps. 2 with the
    // problems as description when Validate finds any.
    virtual void Save(DefectRecord& record, const QString& user) = 0;

protected:
    virtual bool Exists(const QString& type, qint64 dbid) const = 0;
};

// ---- the association

// The defect database name the administration server associates with the
// project file at projectPath; empty when none.
QString AssociatedDefectDatabase(const QString& projectPath);
// Where an SQLite project keeps its defect database `database`.
QString SqliteDefectDatabasePath(const QString& projectDataFolder, const QString& database);
// Opens the defect database associated with the project the server is
// logged in to; 191 when the project has none, 9 when it does not exist
// (create: make it, SQLite only; PostgreSQL schemas are made by
// casewright-admin).
DefectStorePtr OpenProjectDefectStore(const vex::IVexServerPtr& server, bool create = false);
// Makes the defect database of a project ready (the administration
// command): the SQLite file, or the PostgreSQL schema with its grants,
// through the connection of the administration role.
void CreateProjectDefectDatabase(const vex::VexProjectFile& project, vex::VexDb& adminConnection,
                                 const QString& database);

} // namespace defects
