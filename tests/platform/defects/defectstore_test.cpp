// The defect store on both backends: records saved and read back, queries,
// validation, the automation session, and the project's association.
#include "defectfixture.h"

#include "platform/defects/defectintegration.h"
#include "platform/vex/vexerror.h"

#include <QFileInfo>

#include <sys/stat.h>

using namespace defecttest;
using vextest::errorOf;
namespace names = defects::names;

// Adds nothing to its base, whose SetUp associates the project with a fresh defect database and
// logs the session on. The name of its own keeps these tests in a suite apart.
class DefectStoreTest : public DefectBackendTest
{
};
VEX_BACKENDS(DefectStoreTest);

TEST_P(DefectStoreTest, ARecordIsStoredWithItsFieldsListsAndDisplayNameAndReadBack)
{
    // The list field takes ids of existing records, so the test input has to be saved before the
    // defect can refer to it.
    const qint64 input = NewTestInput(QStringLiteral("TI-1"), QStringLiteral("src"));
    auto rec = session->BuildEntity(session->DefaultEntityDefName());
    EXPECT_EQ(rec->GetFieldValue(QLatin1String(names::State)), QStringLiteral("Submitted"));
    // Quotes, a semicolon, a line break, a tab and a non-ASCII letter must all come back
    // unchanged, which shows that the text is stored as a value and not read as SQL.
    const QString tricky = QStringLiteral("x'); DROP TABLE cwd_record; --\r\n\ttab \"quoted\" ü");
    EXPECT_EQ(rec->SetFieldValue(QLatin1String(names::Headline), QStringLiteral("Login fails")), QString());
    EXPECT_EQ(rec->SetFieldValue(QLatin1String(names::NoteEntry), tricky), QString());
    EXPECT_EQ(rec->AddFieldValue(QLatin1String(names::TestInputList), QString::number(input)), QString());
    // The id stays 0 until Commit succeeds; the display name is then built from it, so id 7 gives
    // D7.
    EXPECT_EQ(rec->GetDbId(), 0);
    ASSERT_EQ(rec->Commit(), QString());
    ASSERT_GT(rec->GetDbId(), 0);
    EXPECT_EQ(rec->GetDisplayName(), QStringLiteral("D%1").arg(rec->GetDbId()));

    auto back = session->GetEntity(QStringLiteral("Defect"), rec->GetDisplayName());
    EXPECT_EQ(back->GetDbId(), rec->GetDbId());
    EXPECT_EQ(back->GetFieldValue(QLatin1String(names::NoteEntry)), tricky);
    EXPECT_EQ(back->GetListValue(QLatin1String(names::TestInputList)), QStringList{QString::number(input)});
    EXPECT_EQ(back->Record().submitter, QStringLiteral("admin"));

    // An edit replaces the fields; one left unsaved changes nothing.
    back->SetFieldValue(QLatin1String(names::Headline), QStringLiteral("Login fails twice"));
    ASSERT_EQ(back->Commit(), QString());
    auto again = session->GetEntityByDbId(QStringLiteral("Defect"), rec->GetDbId());
    again->SetFieldValue(QLatin1String(names::Headline), QStringLiteral("never saved"));
    // Drops the entity without a Commit. The record is fetched afresh below, so the check sees the
    // stored headline and not this one's edit.
    again.reset();
    EXPECT_EQ(session->GetEntityByDbId(QStringLiteral("Defect"), rec->GetDbId())->GetFieldValue(QLatin1String(names::Headline)),
              QStringLiteral("Login fails twice"));

    EXPECT_EQ(errorOf([&] { session->GetEntity(QStringLiteral("Defect"), QStringLiteral("D999")); }), vex::err::NotFound);
    // The type is part of the lookup: the display name of an existing defect is not found among
    // the TestInputs.
    EXPECT_EQ(errorOf([&] { session->GetEntity(QStringLiteral("TestInput"), rec->GetDisplayName()); }), vex::err::NotFound);
    EXPECT_EQ(errorOf([&] { session->BuildEntity(QStringLiteral("Nope")); }), vex::err::InvalidArgument);
}

// Setters and Commit report trouble as text, where an empty string means accepted. Validate gives
// the same text as Commit without saving.
TEST_P(DefectStoreTest, ValidationNamesEachProblemAndNothingIsStoredUntilItIsMended)
{
    struct Case
    {
        const char* what;
        std::function<void(defects::DefectEntity&)> edit;
        const char* problem;   // part of the problem text; nullptr: valid
    };
    const QString longName(255, u'n');
    const Case cases[] = {
        {"no headline", [](defects::DefectEntity&) {}, "\"Headline\" is mandatory"},
        {"blank headline", [](defects::DefectEntity& r) { r.SetFieldValue("Headline", "   "); }, "\"Headline\" is mandatory"},
        {"headline too long",
         [](defects::DefectEntity& r) { r.SetFieldValue("Headline", QString(201, u'h')); },
         "at most 200"},
        {"line break in a one-line field",
         [](defects::DefectEntity& r) {
             // The headline is filled in so that the line break in Build is the problem left to
             // report.
             r.SetFieldValue("Headline", "a");
             r.SetFieldValue("Build", "b\nc");
         },
         "line break"},
        {"valid", [](defects::DefectEntity& r) { r.SetFieldValue("Headline", "a"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rec = session->BuildEntity(QStringLiteral("Defect"));
        c.edit(*rec);
        const QString problems = rec->Validate();
        // Commit runs on the invalid records too: it has to return the same problems and leave the
        // id at 0.
        EXPECT_EQ(rec->Commit(), problems);
        if (c.problem) {
            EXPECT_TRUE(problems.contains(QLatin1String(c.problem))) << problems.toStdString();
            EXPECT_EQ(rec->GetDbId(), 0);
        } else {
            EXPECT_EQ(problems, QString());
            EXPECT_GT(rec->GetDbId(), 0);
        }
    }
    // Refused at once rather than at the save.
    auto rec = session->BuildEntity(QStringLiteral("Defect"));
    // An unknown field, a value the field does not allow and a wrong kind of setter are each
    // refused by the call itself. List fields take AddFieldValue, single ones SetFieldValue.
    EXPECT_NE(rec->SetFieldValue(QStringLiteral("NoSuchField"), QStringLiteral("x")), QString());
    EXPECT_NE(rec->SetFieldValue(QStringLiteral("State"), QStringLiteral("Bogus")), QString());
    EXPECT_NE(rec->SetFieldValue(QStringLiteral("Test_Input_List"), QStringLiteral("1")), QString());
    EXPECT_NE(rec->AddFieldValue(QStringLiteral("Headline"), QStringLiteral("x")), QString());
    // No record has the id 999, so it cannot join the list; the id of a saved TestInput is
    // accepted below.
    EXPECT_NE(rec->AddFieldValue(QStringLiteral("Test_Input_List"), QStringLiteral("999")), QString());
    const qint64 input = NewTestInput(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(rec->AddFieldValue(QStringLiteral("Test_Input_List"), QString::number(input)), QString());
    EXPECT_NE(rec->AddFieldValue(QStringLiteral("Test_Input_List"), QString::number(input)), QString())
        << "a list holds each record once";
    // A TestInput's name is at most 254 characters.
    auto ti = session->BuildEntity(QStringLiteral("TestInput"));
    // Both other fields are filled so that the name's length alone decides: 255 characters are
    // refused, 254 leave no problem at all.
    ti->SetFieldValue(QStringLiteral("Test_Input_ID"), QStringLiteral("x"));
    ti->SetFieldValue(QStringLiteral("Source_UID"), QStringLiteral("y"));
    ti->SetFieldValue(QStringLiteral("Test_Input_Name"), QString(255, u'n'));
    EXPECT_TRUE(ti->Validate().contains(QStringLiteral("at most 254")));
    ti->SetFieldValue(QStringLiteral("Test_Input_Name"), QString(254, u'n'));
    EXPECT_EQ(ti->Validate(), QString());
}

TEST_P(DefectStoreTest, AQueryFindsTestInputsByIdAndSourceAsTheSubmitFlowAsks)
{
    // Each condition alone matches two of the three records, ID-1 with S1 and S2, and S1 with ID-1
    // and ID-2. Only both together single out this one.
    const qint64 a = NewTestInput(QStringLiteral("ID-1"), QStringLiteral("S1"));
    NewTestInput(QStringLiteral("ID-1"), QStringLiteral("S2"));
    NewTestInput(QStringLiteral("ID-2"), QStringLiteral("S1"));
    // Builds the query in the order the automation interface needs: type, returned columns, then
    // filters joined by And. The counting is switched on before Execute, and the rows are handed
    // back unread.
    auto run = [&](const QString& id, const QString& source) {
        auto query = session->BuildQuery(QStringLiteral("TestInput"));
        query->BuildField(QStringLiteral("dbid"));
        // Taken by reference, so that the filters land in the query itself and not in a copy.
        auto& filter = query->BuildFilterOperator(defects::DefectQueryDef::kOperatorAnd);
        filter.BuildFilter(QStringLiteral("Test_Input_ID"), defects::DefectQueryDef::kCompareEqual, id);
        filter.BuildFilter(QStringLiteral("Source_UID"), defects::DefectQueryDef::kCompareEqual, source);
        auto rows = session->BuildResultSet(query);
        rows->EnableRecordCount();
        rows->Execute();
        return rows;
    };
    auto hit = run(QStringLiteral("ID-1"), QStringLiteral("S1"));
    ASSERT_EQ(hit->GetRecordCount(), 1);
    // The cursor starts before the first row, so MoveNext is needed even for a single hit. Columns
    // count from 1.
    ASSERT_TRUE(hit->MoveNext());
    EXPECT_EQ(hit->GetColumnValue(1).toLongLong(), a);
    EXPECT_FALSE(hit->MoveNext());
    EXPECT_EQ(run(QStringLiteral("ID-1"), QStringLiteral("S3"))->GetRecordCount(), 0);
    // The whole string is compared as one id. Were it read as SQL, the OR would match records.
    EXPECT_EQ(run(QStringLiteral("ID-1' OR '1'='1"), QStringLiteral("S1"))->GetRecordCount(), 0);

    // The store's own query: conditions, text search (wildcards are text), limits.
    defects::RecordQuery q;
    q.type = QStringLiteral("TestInput");
    q.conditions = {{QStringLiteral("Source_UID"), QStringLiteral("S1")}};
    EXPECT_EQ(session->Store()->Query(q).size(), 2);
    q.conditions.clear();
    // The lower-case text finds ID-1 twice and ID-2 once, so the search ignores case.
    q.textContains = QStringLiteral("id-");
    EXPECT_EQ(session->Store()->Query(q).size(), 3);
    // As a wildcard this would match all three records; as plain text it occurs in none.
    q.textContains = QStringLiteral("%");
    EXPECT_EQ(session->Store()->Query(q).size(), 0);
    q.textContains.clear();
    q.limit = 2;
    EXPECT_EQ(session->Store()->Query(q).size(), 2);

    // BuildField accepts an unknown name, and the error comes when the result set is built or run.
    // An unknown operator is refused by its own call.
    auto bad = session->BuildQuery(QStringLiteral("TestInput"));
    bad->BuildField(QStringLiteral("NoSuchField"));
    EXPECT_EQ(errorOf([&] { session->BuildResultSet(bad)->Execute(); }), vex::err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { bad->BuildFilterOperator(2); }), vex::err::InvalidArgument);
}

// EditAndSave shows the form, saves if the form answers true, and shows it again with the problems
// if the save is refused. It ends with the record's id, or with 0 once the form answers false.
TEST_P(DefectStoreTest, TheIntegrationHandsTheRecordToTheFormAndSavesOnlyWhatTheUserSaves)
{
    auto integration = defects::DefectIntegration::ForProject(server);
    struct Case
    {
        const char* what;
        std::vector<bool> answers;   // the form's answers, in turn
        bool saved;
    };
    // In the last case turn 0 answers true without a headline, so the save is refused; turn 1 gets
    // the problem text, sets the headline and answers true again, and the record is saved.
    const Case cases[] = {
        {"left unsaved", {false}, false},
        {"saved at once", {true}, true},
        {"refused, then left", {true, false}, false},
        {"refused, mended, saved", {true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t turn = 0;
        QStringList problemsSeen;
        // The form is installed for one pass of the loop and captures that pass's turn counter and
        // problem list by reference, so it must not outlive them.
        defects::ScopedDefectForm form([&](defects::DefectEntity& rec, const defects::DefectSession&, const QString& action,
                                           const QString& problems) {
            EXPECT_EQ(action, QStringLiteral("SUBMIT"));
            problemsSeen << problems;
            // Only the second of two turns mends the record.
            if (c.answers.size() == 1 || turn == 1)
                rec.SetFieldValue(QStringLiteral("Headline"), QStringLiteral("from the form"));
            // The index stops at the last answer, so one form call too many does not throw here
            // but shows up below as a wrong turn count.
            return c.answers.at(std::min(turn++, c.answers.size() - 1));
        });
        auto wrapper = integration->OpenRecord(QStringLiteral("Defect"), QString(), 0, QStringLiteral("SUBMIT"));
        // Set before the form opens, to show that values given by the caller reach the stored
        // record together with the user's.
        wrapper->SetField(QStringLiteral("Build"), QStringLiteral("Build 1"));
        const qint64 id = wrapper->EditAndSave(true);
        EXPECT_EQ(id != 0, c.saved);
        EXPECT_EQ(turn, c.answers.size());
        // The second call must carry the reason for the refusal. value(1) gives an empty string if
        // there was no second call, so the check fails without reading past the end.
        if (c.answers.size() == 2) {
            EXPECT_TRUE(problemsSeen.value(1).contains(QStringLiteral("Headline")));
        }
        if (id) {
            EXPECT_EQ(session->Store()->Get(QStringLiteral("Defect"), id).Field(QStringLiteral("Build")),
                      QStringLiteral("Build 1"));
        }
    }
    // SUBMIT makes a new record and MODIFY opens an existing one. Any other action, such as
    // DELETE, is an invalid argument, while MODIFY on an unknown record is not found.
    EXPECT_EQ(errorOf([&] { integration->OpenRecord(QStringLiteral("Defect"), QString(), 0, QStringLiteral("DELETE")); }),
              vex::err::InvalidArgument);
    EXPECT_EQ(errorOf([&] { integration->OpenRecord(QStringLiteral("Defect"), QStringLiteral("D999"), 0, QStringLiteral("MODIFY")); }),
              vex::err::NotFound);
    auto wrapper = integration->OpenRecord(QStringLiteral("Defect"), QString(), 0, QStringLiteral("SUBMIT"));
    EXPECT_EQ(errorOf([&] { wrapper->SetField(QStringLiteral("NoSuchField"), QStringLiteral("x")); }), vex::err::InvalidArgument);
    // Without a form nothing is saved.
    defects::ScopedDefectForm none{defects::DefectForm()};
    EXPECT_EQ(wrapper->EditAndSave(true), 0);
}

TEST_P(DefectStoreTest, AUserWithoutAdministrationAndATokenLoginReachTheSameRecords)
{
    // The last argument makes tess an ordinary user, so the defect database has to open without
    // administration rights.
    vex::VexAdmin admin(project->path);
    admin.AddUser(QStringLiteral("tess"), QStringLiteral("T3ss-pass"), false);
    auto tess = project->Login(QStringLiteral("tess"), QStringLiteral("T3ss-pass"));
    auto tessSession = defects::DefectSession::Logon(tess);
    auto rec = tessSession->BuildEntity(QStringLiteral("Defect"));
    rec->SetFieldValue(QStringLiteral("Headline"), QStringLiteral("by tess"));
    ASSERT_EQ(rec->Commit(), QString());
    // The submitter comes from the login and is not set by the caller.
    EXPECT_EQ(rec->Record().submitter, QStringLiteral("tess"));

    auto byToken = vex::CreateVexServer();
    // The token is issued by the session of tess, which is still logged in, and takes the place of
    // her password. The new session therefore carries her name.
    byToken->LoginWithToken(project->path, tess->IssueLoginToken());
    auto tokenSession = defects::DefectSession::Logon(byToken);
    EXPECT_EQ(tokenSession->UserName(), QStringLiteral("tess"));
    auto seen = tokenSession->GetEntity(QStringLiteral("Defect"), rec->GetDisplayName());
    EXPECT_EQ(seen->GetFieldValue(QStringLiteral("Headline")), QStringLiteral("by tess"));
    // An edit through the token login must be accepted as well, not just reading.
    seen->SetFieldValue(QStringLiteral("State"), QStringLiteral("Open"));
    EXPECT_EQ(seen->Commit(), QString());
    byToken->Logout();
    tess->Logout();
}

TEST_P(DefectStoreTest, AProjectWithoutAnAssociationHasNoDefectDatabase)
{
    QString error;
    // SetUp has already associated the project, so the association is removed first; logging on
    // then reports a missing configuration.
    ASSERT_TRUE(CVAServer().SetDefectDatabase(project->path, QString(), &error)) << error.toStdString();
    EXPECT_EQ(defects::AssociatedDefectDatabase(project->path), QString());
    EXPECT_EQ(errorOf([&] { defects::DefectSession::Logon(server); }), vex::err::NoConfiguration);
    // A name that is not one is refused before it reaches a path or a schema.
    for (const char* bad : {"../x", "a b", "1abc", "a;drop", ""}) {
        SCOPED_TRACE(bad);
        // Storing the name succeeds even when it is malformed. The refusal comes at Logon, which
        // checks the name before it uses it.
        ASSERT_TRUE(CVAServer().SetDefectDatabase(project->path, QLatin1String(bad), &error));
        if (*bad) {
            EXPECT_EQ(errorOf([&] { defects::DefectSession::Logon(server); }), vex::err::InvalidArgument);
        }
    }
    // Associated with a database nobody made.
    ASSERT_TRUE(CVAServer().SetDefectDatabase(project->path, QStringLiteral("Missing"), &error));
    EXPECT_EQ(errorOf([&] { defects::DefectSession::Logon(server); }), vex::err::NotFound);
}

TEST(DefectAssociation, TheAdministrationServerKeepsOtherProjectsAndValuesWhenAssociating)
{
    ScopedAdminSettings settings;
    CVAServer va;
    QString error;
    // The paths are used as plain keys here, and no project files are made for them.
    ASSERT_TRUE(va.SetDefectDatabase(QStringLiteral("/p/one.cwp"), QStringLiteral("One"), &error));
    ASSERT_TRUE(va.SetDefectDatabase(QStringLiteral("/p/two.cwp"), QStringLiteral("Two"), &error));
    // Associating a project again replaces its entry: there are still two projects, One has become
    // Uno, and Two is untouched.
    ASSERT_TRUE(va.SetDefectDatabase(QStringLiteral("/p/one.cwp"), QStringLiteral("Uno"), &error));
    const auto projects = va.Projects();
    ASSERT_EQ(projects.size(), 2);
    EXPECT_EQ(va.GetProject(QStringLiteral("/p/one.cwp"))->defectDatabase, QStringLiteral("Uno"));
    EXPECT_EQ(va.GetProject(QStringLiteral("/p/two.cwp"))->defectDatabase, QStringLiteral("Two"));
    struct stat st {};
    ASSERT_EQ(::stat(settings.path.toLocal8Bit().constData(), &st), 0);
    // The mask removes the file type bits. What is left must be exactly read and write for the
    // owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Needs a project on SQLite, where the defect database is a file of its own with permissions that
// can be checked.
TEST(DefectAssociation, AnSqliteDefectDatabaseIsReadableByItsOwnerOnly)
{
    ScopedAdminSettings settings;
    vextest::TestProject project(vextest::Kind::Sqlite);
    AssociateDefectDatabase(project);
    auto server = project.Login();
    const QString path = defects::SqliteDefectDatabasePath(server->DataFolder(), kDatabase);
    struct stat st {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
    // The mask keeps the bits for group and others. Mode 0600 gives 0, while 0640 would give 040
    // and fail.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    // The folder is held to the same rule, as rights on it would let others list or replace the
    // files inside.
    ASSERT_EQ(::stat(QFileInfo(path).absolutePath().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    server->Logout();
}
