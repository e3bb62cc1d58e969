// Submit Defect from a test log: the description a new defect's note gets,
// the fields, test input records, links and attachment copies, the choice
// of an existing defect, and the failures the user is told about.
#include "logviewfixture.h"
#include "tests/platform/vex/testproject.h"

#include "logview/defectselectordlg.h"
#include "logview/logdetailview.h"
#include "logview/logwnd.h"
#include "platform/controls/resultsgrid.h"
#include "platform/admin/vaserver.h"
#include "platform/controls/eventtree.h"
#include "platform/defects/defectintegration.h"
#include "platform/defects/form/defectrecordform.h"
#include "platform/durable/durablefile.h"
#include "platform/vex/vexdemo.h"
#include "platform/vex/vexerror.h"
#include "platform/win/dialog.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/stringtable.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace logtest;

namespace {

// Associate registers the project with this name and creates the database under it; both steps
// must use the same one.
const QString kDatabase = QStringLiteral("Demo_Defects");

// Visits the events depth first, a parent before its children, and cannot be stopped early.
// Collections count from 1, so the loop runs up to and including Count().
void Walk(const vex::IVexLogEventCollectionPtr& events, const std::function<void(const vex::IVexLogEventPtr&)>& f)
{
    for (long i = 1; i <= events->Count(); ++i) {
        const vex::IVexLogEventPtr e = events->Item(i);
        f(e);
        Walk(e->Children(), f);
    }
}

// A file that cannot be opened reads as empty text, the same as an empty file. Where that matters
// the caller has to check for content first, as DemoRoad does with its golden note.
QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}


// What the scripted record form saw when it was shown.
struct FormTurn {
    QString action;
    // A copy taken as the form comes up, before the scripted user types anything, so it shows what
    // the program filled in by itself.
    QMap<QString, QString> fields;
    QStringList inputs;
    // This and the next value belong to the tracker session and not to the record. They are read
    // while the form is up.
    QVariant vpvar;
    QVariant mode;
    QString displayName;
};

// Runs the whole submission without a real form: a callback stands in for the user, notes what it
// was given as a FormTurn and answers with saveRecord. Tests call Associate, open a log, submit an
// event and then compare the turns, the message boxes, the stored records and the links in the
// log.
class SubmitDefectTest : public LogViewTest {
protected:
    // One entry for each time the form was shown, so its size also tells whether a flow got as far
    // as the form.
    std::vector<FormTurn> turns;
    // What the scripted user does with the record: true saves it, false leaves it unsaved. It is
    // read when the form is shown, so a test can change it between submissions.
    bool saveRecord = true;
    // The callback stays installed as long as this object lives. It captures the fixture, so it
    // must be released before the fixture goes.
    std::unique_ptr<defects::ScopedDefectForm> form;

    void SetUp() override
    {
        LogViewTest::SetUp();
        // Points the administration settings at a file in the test's own folder before Associate
        // writes to them, so a run does not touch those of the machine.
        setenv("CASEWRIGHT_ADMIN_INI", dir.filePath("admin.ini").toLocal8Bit().constData(), 1);
        app->m_bDefectToolAvailable = TRUE;
        form = std::make_unique<defects::ScopedDefectForm>(
            [this](defects::DefectEntity& record, const defects::DefectSession& session, const QString& action,
                   const QString& problems) {
                EXPECT_EQ(problems, QString()) << "the form fills what the tracker needs";
                FormTurn t;
                t.action = action;
                t.fields = record.Record().fields;
                t.inputs = record.GetListValue("Test_Input_List");
                t.vpvar = session.GetNameValue("VPVAR");
                t.mode = session.GetNameValue("_Perusa_Mode");
                t.displayName = record.GetDisplayName();
                turns.push_back(t);
                // The headline is filled in after the snapshot, so it is not in the turn's fields.
                // The tracker does not save a defect without one, as the test of the program's own
                // form shows.
                record.SetFieldValue("Headline", "Found in the log");
                return saveRecord;
            });
    }
    void TearDown() override
    {
        // Form and factory go before the base class takes down the app and the project. Factories
        // set by a test may capture the fixture, so the empty one must replace them before the
        // next test.
        form.reset();
        defects::DefectIntegration::SetFactoryForTesting({});
        unsetenv("CASEWRIGHT_ADMIN_INI");
        LogViewTest::TearDown();
    }

    // Two steps make a project submit defects: the administration file links the project's
    // absolute path with the database name, and the database itself is created inside the project.
    void Associate()
    {
        QString error;
        ASSERT_TRUE(CVAServer().SetDefectDatabase(QFileInfo(projectPath).absoluteFilePath(), kDatabase, &error));
        vex::VexAdmin admin(projectPath);
        defects::CreateProjectDefectDatabase(admin.Project(), admin.Db(), kDatabase);
    }
    // Opens the store again on each call, so checks read what was saved and not the state of the
    // session that the submission used.
    defects::DefectStorePtr Store() const { return defects::OpenProjectDefectStore(server); }

    // Opens the log by name and brings up its details tab, where an event can be selected. It
    // returns a value, so it cannot use the fatal assertions, which need a void function; it
    // records the failure and returns null, and callers must check for that.
    CLogDetailView* Open(const QString& build, const QString& folder, const QString& log)
    {
        CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName(build, folder, log));
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->GetLogWnd()->ActivateTab(CLogWnd::kDetailsTab);
        return w->GetDetailView();
    }
    static CLogDoc* DocOf(CLogDetailView* view) { return dynamic_cast<CLogDoc*>(view->GetDocument()); }

    // The text of the event's Defects column, as the tree shows it.
    static QString DefectColumn(CLogDetailView* view, const vex::IVexLogEventPtr& event)
    {
        // The column is searched by its key, since its position is not fixed here. The row comes
        // from the event's own index, so nested events work as well as top-level ones.
        CLogEventModel* model = view->GetTree()->Model();
        const QModelIndex at = model->IndexOfEvent(event);
        for (int c = 0; c < model->columnCount(at.parent()); ++c) {
            if (model->ColumnKey(c) == CLogEventModel::DefectKey)
                return model->data(at.sibling(at.row(), c), Qt::DisplayRole).toString();
        }
        // A text that no cell would hold, so a missing column is not mistaken for an event without
        // defects.
        return QStringLiteral("<no defect column>");
    }

    // Submit Defect on the event as the user asks for it, with the boxes
    // expected in turn.
    void Submit(CLogDetailView* view, const vex::IVexLogEventPtr& event)
    {
        // The command carries no event, it works on the selection, so the event has to be located
        // in the tree first. Asking for the command's state before sending it makes sure that a
        // user could have chosen it.
        ASSERT_TRUE(view->GetTree()->LocateEvent(event));
        ASSERT_TRUE(UpdateState(view, 35352).first) << "Submit Defect is offered";
        view->SendMessage(WM_COMMAND, 35352);
    }

    // The whole road on the demo log: the defect's fields and note, its test
    // inputs, the link in the log and the copied files; then a second Submit
    // Defect on the same event offers the defect it made.
    void DemoRoad()
    {
        // The demo data comes first, then the defect database. The function uses the fixture's
        // server and project path alone, so the same steps also run on a PostgreSQL project.
        vex::VexDemo::Fill(server);
        Associate();
        const vex::IVexLogPtr log = server->LogByNames("Build 2", "Default", "Log 1");
        vex::IVexLogEventPtr vp;
        Walk(log->TopEvents(), [&](const vex::IVexLogEventPtr& e) {
            // Takes the first failed event of type 20 that records a file in "_Vex64" and whose
            // parent names a test case in "_Vex8". Walk goes on to the end, so the test of vp
            // keeps later matches from replacing the first.
            if (!vp && e->TypeCode() == 20 && e->Result() == vex::result::Fail && e->Property("_Vex64").isValid() &&
                e->Parent() && e->Parent()->Property("_Vex8").isValid())
                vp = e;
        });
        ASSERT_NE(vp, nullptr) << "the demo log has a failed verification point of a test case";
        // The facts are spread up the tree: the test case is recorded on the parent and the
        // computer one level above that, so the defect's fields can be right only if the program
        // climbs as well.
        const vex::IVexLogEventPtr script = vp->Parent();
        const QString testCase = script->Property("_Vex8").toString();
        const QString computer = script->Parent()->Property("_Vex22").toString();
        const auto inputs = server->AssetByKey(testCase)->Links("TestInputs");
        // With no inputs the record checks further down would compare nothing with nothing.
        ASSERT_GT(inputs->Count(), 0);
    
        CLogDetailView* view = Open("Build 2", "Default", "Log 1");
        ASSERT_NE(view, nullptr);
        {
            CScriptedMessageBoxes boxes;   // none: a first defect asks nothing
            Submit(view, vp);
        }
        ASSERT_EQ(turns.size(), 1u);
        const FormTurn& t = turns.front();
        EXPECT_EQ(t.action, "SUBMIT");
        EXPECT_EQ(t.vpvar, vp->Property("_Vex36").toString());
        EXPECT_EQ(t.mode, QVariant(true));
        // Where the fields come from: the log's place in the project, the test case named by the
        // parent event, the computer above it, the logged-in user, and the tracker's own starting
        // values for state and severity.
        const std::map<QString, QString> expected = {
            {"Description", AfxLoadString(146)},
            {"VAProject", server->ProjectName()},
            {"Build", "Build 2"},
            {"Log_Folder", "Default"},
            {"Log", "Log 1"},
            {"Test_Source_UID", "Default"},
            {"Test_Case_UID", testCase},
            {"Test_Case", server->AssetByKey(testCase)->Name()},
            {"Custom1", server->AssetByKey(testCase)->Property("Custom1").toString()},
            {"Custom2", server->AssetByKey(testCase)->Property("Custom2").toString()},
            {"Computer", computer},
            {"Contact", "admin"},
            {"State", "Submitted"},
            {"Severity", "3-Average"},
        };
        for (const auto& [field, value] : expected)
            EXPECT_EQ(t.fields.value(field), value) << field.toStdString();
        // A fact that is unknown leaves its field out of the record altogether; an empty entry
        // would fail here.
        for (const char* empty : {"Test_Script", "Test_Script_ID", "Custom3"})
            EXPECT_FALSE(t.fields.contains(empty)) << empty;
    
        // The note, byte for byte (the date as this machine's settings show it).
        QString golden = ReadText(QStringLiteral(CW_TEST_DATA_DIR "/demo-defect-note.txt"));
        // An unreadable file gives empty text too, and this stops the test with a clear reason
        // instead of a long comparison.
        ASSERT_FALSE(golden.isEmpty());
        // The asset ids the log recorded depend on what the demo created before.
        const QVariant scriptId = vp->Property("_Vex15").isValid() ? vp->Property("_Vex15") : script->Property("_Vex15");
        // The script id may be on the verification point itself or on its parent, the nearer one
        // first. It has to exist, as the note would otherwise lack the line for it.
        ASSERT_TRUE(scriptId.isValid());
        // The file is kept with plain line feeds while the note uses carriage return and line
        // feed. The three placeholders stand for what differs between runs: the date format, the
        // script id and the test case key.
        golden.replace("\n", "\r\n")
            .replace("{START}", QLocale().toString(vp->StartTime().toLocalTime(), QLocale::ShortFormat))
            .replace("{SCRIPTID}", scriptId.toString())
            .replace("{CASEID}", testCase);
        EXPECT_EQ(t.fields.value("NOTE_ENTRY"), golden);
    
        // One test input record per input of the test case, listed on the defect.
        const defects::DefectStorePtr store = Store();
        defects::RecordQuery q;
        q.type = "TestInput";
        const QList<defects::DefectRecord> inputRecords = store->Query(q);
        ASSERT_EQ(inputRecords.size(), inputs->Count());
        // The defect refers to its inputs by record number, kept as text, so the numbers are
        // collected in that form for comparison.
        QStringList ids;
        for (const defects::DefectRecord& r : inputRecords) {
            ids << QString::number(r.dbid);
            // Each record is compared with the first input, so this loop counts on the demo test
            // case having a single one.
            EXPECT_EQ(r.Field("Test_Input_ID"), inputs->Item(1)->Key());
            EXPECT_EQ(r.Field("Test_Input_Name"), inputs->Item(1)->Name());
            EXPECT_EQ(r.Field("Source_UID"), inputs->Item(1)->Parent()->Key());
        }
        // From here q asks for defects. The counts after the second and third submission rely on
        // that, until it is set back to test inputs.
        q.type = "Defect";
        const QList<defects::DefectRecord> defectsMade = store->Query(q);
        ASSERT_EQ(defectsMade.size(), 1);
        const defects::DefectRecord defect = defectsMade.front();
        EXPECT_EQ(defect.List("Test_Input_List"), ids);
        // The form has already shown this note; here it is read back from the store, so line ends
        // and length must survive saving.
        EXPECT_EQ(defect.Field("NOTE_ENTRY"), golden);
    
        // The link, in the log and on screen.
        EXPECT_EQ(log->DefectLinks(vp), QStringList{defect.displayName});
        EXPECT_EQ(DefectColumn(view, vp), defect.displayName);
    
        // The files, under the defect's name, in the attachment folder only.
        const QString folder = server->DefectAttachmentFolder();
        QString actual, baseline, current;
        // The paths come from the document's own search and are returned through the three
        // references; any of them may stay empty. The baseline can bring one more file, which the
        // loop below fetches through FindBaselineFiles.
        DocOf(view)->FindVerificationPointFiles(vp, actual, baseline, current);
        QStringList copies;
        for (const QString& p : {actual, baseline, current, CLogDoc::FindBaselineFiles(baseline)}) {
            if (p.isEmpty())
                continue;
            // A copy is named after the defect and the original file: display name, a dot, then
            // the file name without its folders.
            const QString copy = folder + "/" + defect.displayName + "." + QFileInfo(p).fileName();
            copies << QFileInfo(copy).fileName();
            EXPECT_EQ(ReadText(copy), ReadText(p)) << copy.toStdString();
        }
        EXPECT_GE(copies.size(), 3);
        QStringList present = QDir(folder).entryList(QDir::Files, QDir::Name);
        copies.sort();
        // The listing must match exactly, so a file too many in the folder fails just as a missing
        // one does.
        EXPECT_EQ(present, copies);
    
        // Again on the same event: the defect it made is offered. Yes opens it
        // for editing and changes neither its fields nor the links.
        {
            CScriptedMessageBoxes boxes;
            // String 35509 is the question asked once the event has a link: Yes edits a linked
            // defect, No submits another, Cancel stops.
            boxes.Expect(AfxLoadString(35509), IDYES);
            Submit(view, vp);
            EXPECT_TRUE(boxes.AllShown());
        }
        ASSERT_EQ(turns.size(), 2u);
        EXPECT_EQ(turns[1].action, "MODIFY");
        EXPECT_EQ(turns[1].displayName, defect.displayName);
        EXPECT_EQ(turns[1].fields.value("NOTE_ENTRY"), golden);
        EXPECT_EQ(log->DefectLinks(vp), QStringList{defect.displayName});
        // Still one defect, as q asks for defects here: editing must not save a second record.
        EXPECT_EQ(store->Query(q).size(), 1);
    
        // No submits a new one: a second link, test inputs reused.
        {
            CScriptedMessageBoxes boxes;
            boxes.Expect(AfxLoadString(35509), IDNO);
            Submit(view, vp);
            EXPECT_TRUE(boxes.AllShown());
        }
        const QList<defects::DefectRecord> two = store->Query(q);
        ASSERT_EQ(two.size(), 2);
        // Links are kept in the order of submission, the older defect first.
        EXPECT_EQ(log->DefectLinks(vp), (QStringList{two[0].displayName, two[1].displayName}));
        EXPECT_EQ(DefectColumn(view, vp), two[0].displayName + ", " + two[1].displayName);
        q.type = "TestInput";
        // The second submission finds the input records made by the first, so their number does
        // not grow and both defects list the same ids.
        EXPECT_EQ(store->Query(q).size(), inputs->Count());
        EXPECT_EQ(two[1].List("Test_Input_List"), ids);
    
        // Cancel in the question does nothing.
        {
            CScriptedMessageBoxes boxes;
            boxes.Expect(AfxLoadString(35509), IDCANCEL);
            Submit(view, vp);
        }
        // The turns so far are SUBMIT, MODIFY and SUBMIT; the cancelled question adds none.
        EXPECT_EQ(turns.size(), 3u);
    }

    // Answers the next modal dialog from the event loop: checks it, then
    // clicks the button.
    void AnswerDialog(std::function<void(CDialog&)> check, int button, bool* seen)
    {
        // Must be called before the action that opens the dialog, because a modal dialog blocks
        // its caller. The timer then fires inside the dialog's own event loop. The arguments are
        // copied, but whatever check refers to, and seen itself, must live until the dialog has
        // closed.
        QTimer::singleShot(0, [=] {
            (void)QTest::qWaitFor([] { return CDialog::ActiveModal() != nullptr; }, 5000);
            CDialog* dlg = CDialog::ActiveModal();
            if (!dlg) {
                // After five seconds without a dialog the failure is recorded and seen stays
                // false, so the caller's check on it fails as well.
                ADD_FAILURE() << "no dialog appeared";
                return;
            }
            *seen = true;
            // The check comes before the click, since the click ends the dialog and its controls
            // could no longer be read.
            check(*dlg);
            auto* b = qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(button));
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        });
    }
};

} // namespace

// The description's lines, labels and order for the kinds of events the
// log holds; what a server error leaves out.
TEST_F(SubmitDefectTest, TheDescriptionListsGeneralResultsAndTheNearestRecordedConfiguration)
{
    const QString header = AfxLoadString(146) + "\r\n\r\nGeneral\r\n";
    // Ids follow the tree depth first: 1 Suite, 2 Tester, 3 VP, 4 Computer, 5 Other, 6 Untyped and
    // 7 Top. The cases below refer to them, so an event added in between shifts those after it.
    const auto log = MakeLog("Build 1", "Default", "Log 1",
                             {{5, "Suite", {{"_Vex7", "Nightly"}, {"Zeta", "z"}, {"alpha", "far"}, {"_Vex9", "same"}},
                               {{12, "Tester", {{"_Vex22", "host1"}, {"alpha", "near"}},
                                 {{20, "VP", {{"_Vex17", "Login"}, {"_Vex18", "12"}, {"_Vex36", "Check"}, {"_Vex37", "2"},
                                              {"_Vex13", "info"}, {"_Vex92", "exp.txt"}}, {}, "bad"},
                                  {14, "Computer", {{"_Vex22", ""}}},
                                  {33, "Other", {{"_Vex36", "vp only"}, {"_Vex37", ""}}},
                                  {20, "Untyped", {{"_Vex17", "S"}, {"_Vex36", "V"}, {"_Vex37", "x9"}}}}}}},
                              {14, "Top", {{"_Vex22", "solo"}}}});
    CLogDetailView* view = Open("Build 1", "Default", "Log 1");
    ASSERT_NE(view, nullptr);
    CLogDoc* doc = DocOf(view);
    // The date of event 3 serves all cases, so the events of this log have to share one start
    // time.
    const QString date = QLocale().toString(log->EventById(3)->StartTime().toLocalTime(), QLocale::ShortFormat);
    ASSERT_FALSE(date.isEmpty());
    // The configuration gathers the properties of the ancestors, and the nearest one wins: "alpha"
    // is "near" from the tester, not "far" from the suite. The event's own properties stay out,
    // which is why "_Vex17" is missing and the empty "_Vex22" of event 4 does not hide "host1".
    // Names are sorted by character code: capitals, then the underscore, then small letters, and
    // "_Vex22" before "_Vex7".
    const QString config = "\r\nRecorded Configuration\r\n"
                           "\tZeta:  z\r\n\t_Vex22:  host1\r\n\t_Vex7:  Nightly\r\n\t_Vex9:  same\r\n\talpha:  near\r\n";
    // The block for events that record none of these facts: the four labels stay, with nothing
    // after them. The line for the expected result file is different and appears just when the
    // event has one, as in case 3.
    const QString results = "\r\nResults\r\n\tLog Event Result:  \r\n\tFailure Reason:  \r\n"
                            "\tFailure Description:  \r\n\tAdditional Information:  \r\n";
    const struct Case {
        qint64 id;
        QString text;
    } cases[] = {
        {3, header + "\tStart Date and Time:  " + date + "\r\n\tLog Event Type:  Type 20\r\n"
                "\tTest Script name:  Login\r\n\tScript Line Number:  12\r\n\tVerification Point Name:  Check\r\n"
                "\tVerification Point Type:  " + server->VerificationPointTypeNames().at(2) + "\r\n"
                "\r\nResults\r\n\tLog Event Result:  Fail\r\n\tFailure Reason:  bad\r\n\tFailure Description:  \r\n"
                "\tAdditional Information:  info\r\n\tExpected Result File:  exp.txt\r\n" + config},
        // A computer event's line is there even when it is empty.
        {4, header + "\tStart Date and Time:  " + date + "\r\n\tLog Event Type:  Type 14\r\n\tComputer Name:  \r\n" +
                results + config},
        // No script name: no script, line or verification point lines at all.
        {5, header + "\tStart Date and Time:  " + date + "\r\n\tLog Event Type:  Type 33\r\n" + results + config},
        // A type number that does not begin with digits is type 0.
        {6, header + "\tStart Date and Time:  " + date + "\r\n\tLog Event Type:  Type 20\r\n"
                "\tTest Script name:  S\r\n\tVerification Point Name:  V\r\n"
                "\tVerification Point Type:  " + server->VerificationPointTypeNames().at(0) + "\r\n" + results + config},
        // Without a parent the text ends with the configuration title.
        {7, header + "\tStart Date and Time:  " + date + "\r\n\tLog Event Type:  Type 14\r\n\tComputer Name:  solo\r\n" +
                results + "\r\nRecorded Configuration\r\n"},
    };
    CScriptedMessageBoxes boxes;   // none expected
    // Case 3 has everything and the others each lack something, so a failure in a single case
    // points at the rule for the missing part. Its "_Vex37" of 2 picks entry 2 of the type names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(doc->BuildDefectDescription(log->EventById(c.id)), c.text);
    }
}

namespace {
// An event whose configuration cannot be read beyond its parent.
class BrokenParentEvent : public vex::IVexLogEvent {
public:
    // Wraps a real event and shares its ownership. The error code is chosen by the test, because
    // the description treats one code differently from the rest.
    BrokenParentEvent(vex::IVexLogEventPtr inner, int error) : m_inner(std::move(inner)), m_error(error) {}
    qint64 Id() const override { return m_inner->Id(); }
    int TypeCode() const override { return m_inner->TypeCode(); }
    QString TypeName() const override { return m_inner->TypeName(); }
    QString Name() const override { return m_inner->Name(); }
    int Result() const override { return m_inner->Result(); }
    QString FailureReason() const override { return m_inner->FailureReason(); }
    QString FailureDescription() const override { return m_inner->FailureDescription(); }
    QDateTime StartTime() const override { return m_inner->StartTime(); }
    QDateTime EndTime() const override { return m_inner->EndTime(); }
    long PropertyCount() const override { return m_inner->PropertyCount(); }
    vex::LogEventProperty PropertyItem(long i) const override { return m_inner->PropertyItem(i); }
    QVariant Property(const QString& name) const override { return m_inner->Property(name); }
    // This is where reading fails: the configuration is collected from the ancestors, so the first
    // step upwards throws. The event's own facts are still passed through, and the sections before
    // the configuration can be written.
    vex::IVexLogEventPtr Parent() const override { vex::ThrowError(m_error, "gone"); }
    long ChildCount() const override { return 0; }
    vex::IVexLogEventCollectionPtr Children() const override { return nullptr; }

private:
    vex::IVexLogEventPtr m_inner;
    int m_error;
};
} // namespace

TEST_F(SubmitDefectTest, AConfigurationThatCannotBeReadSaysSoUnlessTheProjectHasNone)
{
    const auto log = MakeLog("Build 1", "Default", "Log 1", {{14, "Top", {{"_Vex22", "solo"}}}});
    CLogDetailView* view = Open("Build 1", "Default", "Log 1");
    ASSERT_NE(view, nullptr);
    const QString message = AfxLoadString(35477);
    const QString title = "\r\nRecorded Configuration\r\n";
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(message);
        // Code 9 stands for any error other than NoConfiguration. The user sees the message in a
        // box, and the same text goes into the description below its title, so whoever reads the
        // defect learns why the list is missing.
        const QString text = DocOf(view)->BuildDefectDescription(std::make_shared<BrokenParentEvent>(log->EventById(1), 9));
        EXPECT_TRUE(text.endsWith(title + message)) << text.toStdString();
        EXPECT_TRUE(boxes.AllShown());
    }
    // For a project without configurations this is no failure: no box is expected, and the text
    // ends with the bare title.
    CScriptedMessageBoxes none;
    const QString text = DocOf(view)->BuildDefectDescription(
        std::make_shared<BrokenParentEvent>(log->EventById(1), vex::err::NoConfiguration));
    EXPECT_TRUE(text.endsWith(title)) << text.toStdString();
}

TEST_F(SubmitDefectTest, OnTheDemoLogAFailedVerificationPointBecomesALinkedDefectWithItsFiles)
{
    DemoRoad();
}

namespace {
// The same on a PostgreSQL project (when a server is at hand).
class SubmitDefectPgTest : public SubmitDefectTest {
protected:
    std::unique_ptr<vextest::TestProject> pg;
    void SetUp() override
    {
        // Skipping leaves SetUp before the base class has been set up, yet googletest still calls
        // TearDown, which therefore has to notice it.
        if (vextest::pgBase().isEmpty())
            GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
        SubmitDefectTest::SetUp();
        // The base class has already made its usual project. The path, the server and the app's
        // session are all moved to the PostgreSQL one, since Associate works with the path, the
        // checks with server and the program with the app's session.
        pg = std::make_unique<vextest::TestProject>(vextest::Kind::Postgres);
        projectPath = pg->path;
        server = pg->Login();
        app->m_spServer = server;
    }
    void TearDown() override
    {
        // A null pg means that the test was skipped and the base class never set up, so there is
        // nothing to take down.
        if (!pg)
            return;
        // The base class goes first, while the project that its session was opened on still
        // exists.
        SubmitDefectTest::TearDown();
        pg.reset();
    }
};
} // namespace

TEST_F(SubmitDefectPgTest, OnTheDemoLogAFailedVerificationPointBecomesALinkedDefectWithItsFiles)
{
    DemoRoad();
}

// With two or more links, Yes asks which defect: the list is sorted and the
// defect linked last is preselected by its whole name.
TEST_F(SubmitDefectTest, TheSelectorListsTheLinkedDefectsAndPreselectsTheOneLinkedLast)
{
    Associate();
    const auto log = MakeLog("Build 1", "Default", "Log 1", {{20, "VP", {{"_Vex36", "Check"}}}, {20, "VP2"}, {20, "VP3"}});
    const defects::DefectStorePtr store = Store();
    // Defects D1 .. D12 exist; the events link some of them.
    for (int i = 1; i <= 12; ++i) {
        defects::DefectRecord r;
        r.type = "Defect";
        r.fields = {{"Headline", QString::number(i)}, {"State", "Submitted"}};
        // Saved one after another into a new database, the records get the display names D1 to
        // D12. Twelve are needed to have names that begin alike, such as D1 and D10.
        store->Save(r, "admin");
    }
    // The list is sorted as text, so D12 comes before D3. In the second case D1 was linked last
    // and D10 begins with the same characters, so a search by prefix could settle on the wrong
    // entry.
    const struct Case {
        qint64 event;
        QStringList links;
        QStringList listed;
        QString preselected;
    } cases[] = {
        {1, {"D7", "D12", "D3"}, {"D12", "D3", "D7"}, "D3"},
        {2, {"D10", "D1"}, {"D1", "D10"}, "D1"},
    };
    CLogDetailView* view = Open("Build 1", "Default", "Log 1");
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The links are written straight to the log, in the order given, and the last one is what
        // the selector should offer. The window is already open, so the flow has to read the links
        // when it runs.
        for (const QString& l : c.links)
            log->AddDefectLink(log->EventById(c.event), l);
        bool seen = false;
        AnswerDialog(
            [&](CDialog& dlg) {
                // Any modal dialog would be answered, so the type is checked before its contents
                // are read.
                auto* selector = dynamic_cast<CDefectSelectorDlg*>(&dlg);
                ASSERT_NE(selector, nullptr);
                EXPECT_EQ(dlg.GetDialog()->windowTitle(), "Select Defect");
                EXPECT_EQ(selector->ListedDefects(), c.listed);
                auto* list = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(CDefectSelectorDlg::IDC_DEFECT_LIST));
                EXPECT_EQ(list->currentText(), c.preselected);
            },
            IDOK, &seen);
        CScriptedMessageBoxes boxes;
        // Two questions follow each other: the box asks whether to use a linked defect, and only
        // after Yes does the selector ask which one.
        boxes.Expect(AfxLoadString(35509), IDYES);
        Submit(view, log->EventById(c.event));
        EXPECT_TRUE(seen);
        ASSERT_FALSE(turns.empty());
        EXPECT_EQ(turns.back().action, "MODIFY");
        EXPECT_EQ(turns.back().displayName, c.preselected);
        // Editing a defect records no new link.
        EXPECT_EQ(log->DefectLinks(log->EventById(c.event)), c.links);
    }
    // Cancel in the selector ends the flow before the form.
    const size_t before = turns.size();
    bool seen = false;
    AnswerDialog([](CDialog&) {}, IDCANCEL, &seen);
    CScriptedMessageBoxes boxes;
    boxes.Expect(AfxLoadString(35509), IDYES);
    Submit(view, log->EventById(1));
    EXPECT_TRUE(seen);
    EXPECT_EQ(turns.size(), before);
}

// What the flow does when the user or the project does not let it finish.
TEST_F(SubmitDefectTest, AnUnsavedRecordIsNotSubmittedAndFailuresAreReported)
{
    Associate();
    // The name of 60 characters is longer than the 50 that the session value holds. The computer
    // is recorded on the event above and does not exist in the project.
    const auto log = MakeLog("Build 1", "Default", "Log 1",
                             {{12, "Tester", {{"_Vex22", "nowhere-17"}},
                               {{20, "VP", {{"_Vex36", QString(60, u'v')}, {"_Vex17", "Login"}, {"_Vex15", "S1"}}}}}});
    CLogDetailView* view = Open("Build 1", "Default", "Log 1");
    ASSERT_NE(view, nullptr);
    const vex::IVexLogEventPtr vp = log->EventById(2);
    CLogDoc* doc = DocOf(view);

    // Left unsaved: told so, nothing linked, nothing stored. The computer
    // the log names is not added to the project, and the user is told.
    saveRecord = false;
    {
        CScriptedMessageBoxes boxes;
        // The boxes come in this order: the unknown computer while the record is being filled,
        // then, after the form, the news that the defect was not submitted.
        boxes.Expect(AfxFormatString1(35604, "nowhere-17"));
        boxes.Expect(AfxLoadString(35605));
        ASSERT_TRUE(view->GetTree()->LocateEvent(vp));
        // Called on the document rather than through the command, because the return value is part
        // of what is tested: false whenever no defect was submitted.
        EXPECT_FALSE(doc->SubmitDefect(vp));
        EXPECT_TRUE(boxes.AllShown());
    }
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].vpvar, QString(50, u'v')) << "the session value holds 50 characters";
    // The defect keeps the name of the computer from the log even though the project does not know
    // it; only the asset is not created.
    EXPECT_EQ(turns[0].fields.value("Computer"), "nowhere-17");
    EXPECT_EQ(turns[0].fields.value("Test_Script"), "Login");
    EXPECT_EQ(turns[0].fields.value("Test_Script_ID"), "S1");
    // The limit of 50 applies to the session value alone; the note has the name in full.
    EXPECT_TRUE(turns[0].fields.value("NOTE_ENTRY").contains("Verification Point Name:  " + QString(60, u'v') + "\r\n"));
    EXPECT_FALSE(turns[0].fields.contains("Test_Case_UID")) << "no test case up the chain";
    EXPECT_EQ(server->Assets(vex::type::Computer)->Count(), 0);
    EXPECT_TRUE(log->DefectLinks(vp).isEmpty());
    defects::RecordQuery q;
    q.type = "Defect";
    // The form did receive a record, but as the user did not save it no defect may be found in the
    // store.
    EXPECT_TRUE(Store()->Query(q).isEmpty());
    EXPECT_FALSE(QDir(server->DefectAttachmentFolder()).exists());

    // A computer the project has is named without a word.
    server->CreateAsset(vex::type::Computer, "nowhere-17");
    saveRecord = true;
    {
        CScriptedMessageBoxes boxes;
        // No box is expected this time: the computer is known, and an event without links raises
        // no question. Its success leaves a link behind, which the failure cases below have to
        // reckon with.
        EXPECT_TRUE(doc->SubmitDefect(vp));
    }
    // The existing computer is used, not created a second time.
    EXPECT_EQ(server->Assets(vex::type::Computer)->Count(), 1);

    // The project's tracker cannot be reached, or offers no session.
    const struct Failure {
        const char* what;
        defects::DefectIntegration::Factory factory;
        QString message;
    } failures[] = {
        {"no integration",
         [](const vex::IVexServerPtr&) -> defects::DefectIntegrationPtr { vex::ThrowError(vex::err::NotFound, "no tracker"); },
         AfxFormatString1(59411, "no tracker")},
        {"no session", [](const vex::IVexServerPtr&) { return std::make_shared<defects::DefectIntegration>(nullptr); },
         AfxLoadString(59401)},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        // Each case replaces the factory of the one before. TearDown puts the normal one back.
        defects::DefectIntegration::SetFactoryForTesting(f.factory);
        const size_t before = turns.size();
        CScriptedMessageBoxes boxes;
        // The event already has a link from the submission above, so the question comes first and
        // the tracker's failure after No.
        boxes.Expect(AfxLoadString(35509), IDNO);
        boxes.Expect(f.message);
        EXPECT_FALSE(doc->SubmitDefect(vp));
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(turns.size(), before);
    }
}

namespace {
// A defect database that refuses new test input records, or one in which
// the test input records cannot be found by id (so none can be listed).
class RefusingStore : public defects::DefectStore {
public:
    // RefuseNew turns down a test input record before it is first saved. HideInputs lets it be
    // made or found but not looked up by its number, so that putting it on a defect's list fails.
    enum Mode { RefuseNew, HideInputs };
    // Wraps a working store and shares its ownership; whatever the chosen mode does not touch goes
    // through to it, so records really end up in the project.
    RefusingStore(defects::DefectStorePtr inner, Mode mode) : m_inner(std::move(inner)), m_mode(mode) {}
    QString DatabaseName() const override { return m_inner->DatabaseName(); }
    vex::Backend Kind() const override { return m_inner->Kind(); }
    std::optional<defects::DefectRecord> Find(qint64 dbid) const override
    {
        auto r = m_inner->Find(dbid);
        // Query is not filtered. An existing input record is therefore still found by its id and
        // source, and the refusal comes later, when the list entry is checked.
        if (m_mode == HideInputs && r && r->type == "TestInput")
            return std::nullopt;
        return r;
    }
    std::optional<defects::DefectRecord> FindByDisplayName(const QString& n) const override
    {
        return m_inner->FindByDisplayName(n);
    }
    QList<defects::DefectRecord> Query(const defects::RecordQuery& q) const override { return m_inner->Query(q); }
    QString Validate(const defects::DefectRecord& r) const override
    {
        // A record number of 0 marks a record that has not been saved yet, so inputs already in
        // the store still pass.
        if (m_mode == RefuseNew && r.type == "TestInput" && r.dbid == 0)
            return QStringLiteral("Test_Input_Name: not accepted here");
        return m_inner->Validate(r);
    }
    void Save(defects::DefectRecord& r, const QString& user) override { m_inner->Save(r, user); }

protected:
    bool Exists(const QString& type, qint64 dbid) const override
    {
        // Goes through this class's Find and not through the inner store, so a hidden input does
        // not exist here either.
        const auto r = Find(dbid);
        return r && r->type == type;
    }

private:
    defects::DefectStorePtr m_inner;
    Mode m_mode;
};
} // namespace

// Test inputs: found by id and source or made, and listed on the defect; a
// record the tracker refuses ends the submission, a list entry it refuses
// is reported and the defect goes on.
TEST_F(SubmitDefectTest, TestInputsAreFoundOrMadeAndWhatTheTrackerRefusesIsReported)
{
    Associate();
    // The input hangs below a source and is linked to the test case as "TestInputs". The
    // submission starts from the event and has to go through the test case to reach it.
    auto source = server->CreateAsset(vex::type::TestInputSource, "Inputs");
    auto input = source->CreateChild(vex::type::TestInput, "Card number");
    auto plan = server->CreateAsset(vex::type::TestPlan, "Plan");
    auto tc = plan->CreateChild(vex::type::CaseFolder, "Cards")->CreateChild(vex::type::Case, "Pay");
    tc->AddLink("TestInputs", input);
    // The test case is named on the script event above the verification point.
    const auto log = MakeLog("Build 1", "Default", "Log 1",
                             {{3, "Script", {{"_Vex8", tc->Key()}}, {{20, "VP", {{"_Vex36", "Check"}}}}}});
    CLogDetailView* view = Open("Build 1", "Default", "Log 1");
    ASSERT_NE(view, nullptr);
    CLogDoc* doc = DocOf(view);
    const vex::IVexLogEventPtr vp = log->EventById(2);
    defects::RecordQuery q;
    q.type = "TestInput";
    // Round 0 makes the input record, round 1 has to find it again. By then the event has a link,
    // so the second round also has to answer the question with No.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CScriptedMessageBoxes boxes;
        if (round)
            boxes.Expect(AfxLoadString(35509), IDNO);
        EXPECT_TRUE(doc->SubmitDefect(vp));
        EXPECT_TRUE(boxes.AllShown());
        const auto made = Store()->Query(q);
        ASSERT_EQ(made.size(), 1) << "made once, then found";
        // Names are stored with at most 254 characters; this short one comes through whole.
        EXPECT_EQ(made[0].Field("Test_Input_Name"), input->Name().left(254));
        ASSERT_EQ(turns.size(), size_t(round + 1));
        EXPECT_EQ(turns.back().inputs, QStringList{QString::number(made[0].dbid)});
        EXPECT_EQ(turns.back().fields.value("Test_Case"), "Pay");
        EXPECT_EQ(turns.back().fields.value("Test_Case_UID"), tc->Key());
    }

    // The list entry refused: reported, and the defect is still submitted.
    defects::DefectIntegration::SetFactoryForTesting([this](const vex::IVexServerPtr&) {
        // Built on a fresh store each time the factory is called, under the same user as the other
        // submissions, so just the hidden inputs differ from the normal case.
        auto hiding = std::make_shared<RefusingStore>(Store(), RefusingStore::HideInputs);
        return std::make_shared<defects::DefectIntegration>(defects::DefectSession::Open(hiding, "admin"));
    });
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(AfxLoadString(35509), IDNO);
        // Matched by part, so the message has to name the field while the wording of the tracker's
        // reason is left open.
        boxes.ExpectContaining(AfxFormatString2(59400, "Test_Input_List", ""));
        EXPECT_TRUE(doc->SubmitDefect(vp));
        EXPECT_TRUE(boxes.AllShown());
    }
    ASSERT_EQ(turns.size(), 3u);
    // The defect reached the form with an empty list: a refused entry costs the entry, not the
    // submission.
    EXPECT_TRUE(turns.back().inputs.isEmpty());

    // A new record refused: its problems are shown and no defect is handed
    // to the user.
    defects::DefectIntegration::SetFactoryForTesting([this](const vex::IVexServerPtr&) {
        // Input records made earlier remain acceptable in this mode, so it has an effect only when
        // a submission needs one that does not exist yet.
        auto refusing = std::make_shared<RefusingStore>(Store(), RefusingStore::RefuseNew);
        return std::make_shared<defects::DefectIntegration>(defects::DefectSession::Open(refusing, "admin"));
    });
    // A second input is what forces a new record. "Card number" is already in the store and would
    // be found, and then nothing would be refused.
    tc->AddLink("TestInputs", source->CreateChild(vex::type::TestInput, "Expiry date"));
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect(AfxLoadString(35509), IDNO);
        boxes.Expect("Test_Input_Name: not accepted here");
        EXPECT_FALSE(doc->SubmitDefect(vp));
        EXPECT_TRUE(boxes.AllShown());
    }
    // The inputs are settled before the form comes up, so a refused record means that the user
    // never sees it.
    EXPECT_EQ(turns.size(), 3u);
    // Two links from the rounds and one from the submission with the refused list entry; the last
    // attempt added none.
    EXPECT_EQ(log->DefectLinks(vp).size(), 3);
}

// The copies always lie in the attachment folder, whatever the names hold.
TEST_F(SubmitDefectTest, AttachmentCopiesAreNamedAfterTheDefectAndStayInTheFolder)
{
    Associate();
    const auto log = MakeLog("Build 1", "Default", "Log 1",
                             {{20, "VP", {{"_Vex36", "Check"}, {"_Vex64", "a.b.grd"}, {"_Vex65", "../../outside.grd"}}},
                              {20, "No name", {{"_Vex64", "a.b.grd"}}}});
    // The log says where its verification point files lie, and names recorded on the events are
    // taken relative to that folder.
    const QString vp = log->Property("VPPath").toString();
    ASSERT_TRUE(QDir().mkpath(vp));
    ASSERT_TRUE(durable::WriteFile(vp + "/a.b.grd", "actual\n"));
    // "_Vex65" leads two levels up from that folder. The file is really put there, so the program
    // can find it and the name of its copy can be checked.
    ASSERT_TRUE(durable::WriteFile(QDir(vp + "/../..").absolutePath() + "/outside.grd", "baseline\n"));
    CLogDetailView* view = Open("Build 1", "Default", "Log 1");
    ASSERT_NE(view, nullptr);
    CLogDoc* doc = DocOf(view);
    const QString folder = server->DefectAttachmentFolder();
    // Event 2 records a file but has no "_Vex36". Nothing is copied, and not even the folder is
    // made.
    doc->CollectDefectAttachments(log->EventById(2), "D3");
    EXPECT_FALSE(QDir(folder).exists()) << "no verification point name, no copies";
    // Display names with characters that mean something in a path. In the copies' names dots,
    // slashes, colons and backslashes become underscores one for one: "../x" turns into "___x",
    // and the drive and folder of the last name into "c__evil_".
    for (const char* name : {"D12", "../x", "c:\\evil\\D4"})
        doc->CollectDefectAttachments(log->EventById(1), QLatin1String(name));
    // Three names with two files each give six copies. Hidden files are listed too, so a copy
    // whose name began with a dot would not escape the comparison.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"D12.a.b.grd", "D12.outside.grd", "___x.a.b.grd", "___x.outside.grd",
                           "c__evil_D4.a.b.grd", "c__evil_D4.outside.grd"}));
    EXPECT_EQ(ReadText(folder + "/D12.a.b.grd"), "actual\n");
    // The baseline came from outside the log's folder, but its copy bears the bare file name and
    // lies beside the others.
    EXPECT_EQ(ReadText(folder + "/D12.outside.grd"), "baseline\n");
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).absoluteFilePath("../x.a.b.grd")));
}

// The program's own record form: the user types the headline and saves; a
// save the tracker refuses shows the form again with the problem.
TEST_F(SubmitDefectTest, TheRecordFormSavesWhatTheUserTypesAndShowsWhatTheTrackerRefuses)
{
    // Takes away the scripted form that SetUp installed; the empty function then selects the
    // program's own form.
    form.reset();
    defects::SetDefectForm({});
    Associate();
    const auto log = MakeLog("Build 1", "Default", "Log 1", {{20, "VP", {{"_Vex36", "Check"}}}});
    CLogDetailView* view = Open("Build 1", "Default", "Log 1");
    ASSERT_NE(view, nullptr);
    QStringList problemsShown;
    int shown = 0;
    // Plays the user on the real form. Until the form is the active modal window it tries again
    // every 20 milliseconds. It schedules itself by reference, so it has to stay alive as long as
    // a timer may still call it.
    std::function<void()> answer = [&] {
        auto* dlg = qobject_cast<defects::DefectRecordForm*>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(20, answer);
            return;
        }
        ++shown;
        auto* problems = dlg->findChild<QLabel*>("problems");
        // The label exists even when there is nothing to report, so its text counts only while it
        // is visible.
        problemsShown << (problems && problems->isVisible() ? problems->text() : QString());
        auto* headline = qobject_cast<QLineEdit*>(dlg->Editor("Headline"));
        EXPECT_NE(headline, nullptr);
        // The field must be filled on both showings; a refused save may not lose what the program
        // or the user had entered.
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg->Editor("Build"))->text(), "Build 1");
        // The first time the user saves without a headline.
        if (shown == 2 && headline)
            QTest::keyClicks(headline, "Check fails on login");
        auto* save = dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        QTest::mouseClick(save, Qt::LeftButton);
        // Another answer is scheduled after the first save alone, as the second one has a headline
        // and should be accepted. Without it nobody would answer the form that comes back, and the
        // test would hang.
        if (shown == 1)
            QTimer::singleShot(20, answer);
    };
    QTimer::singleShot(0, answer);
    {
        CScriptedMessageBoxes boxes;
        // Returns when the form has been closed for good, so both showings lie behind it. The
        // answer had to be scheduled before.
        Submit(view, log->EventById(1));
    }
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(problemsShown.size(), 2);
    EXPECT_EQ(problemsShown[0], QString());
    // The problem must name the field, so that the user knows what to fill in.
    EXPECT_TRUE(problemsShown[1].contains("Headline")) << problemsShown[1].toStdString();
    defects::RecordQuery q;
    q.type = "Defect";
    const auto saved = Store()->Query(q);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].Field("Headline"), "Check fails on login");
    EXPECT_EQ(log->DefectLinks(log->EventById(1)), QStringList{saved[0].displayName});
    defects::SetDefectForm({});
}

// From the Test Case Results tab: the selected result's event is submitted.
TEST_F(SubmitDefectTest, FromTheResultsTabTheSelectedResultsEventIsSubmitted)
{
    Associate();
    // The last argument adds one test case result, which belongs to event 1; the selected row
    // leads to the event through it.
    const auto log = MakeLog("Build 1", "Default", "Log 1", {{20, "VP", {{"_Vex36", "Check"}}}}, 1);
    CLogChildWnd* f = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "Log 1"));
    ASSERT_NE(f, nullptr);
    CLogSummaryView* summary = f->GetSummaryView();
    CResultsGrid* grid = summary->GetGrid();
    grid->SelectRow(0);
    ASSERT_EQ(grid->GetSelectedResult()->EventId(), 1);
    // Sent to the summary view and not to the details, where no event has been selected.
    ASSERT_TRUE(UpdateState(summary, 35352).first);
    {
        CScriptedMessageBoxes boxes;
        summary->SendMessage(WM_COMMAND, 35352);
    }
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].fields.value("Log"), "Log 1");
    // The link is recorded on the event, so the details tab and later submissions find it as well.
    EXPECT_EQ(log->DefectLinks(log->EventById(1)).size(), 1);
}
