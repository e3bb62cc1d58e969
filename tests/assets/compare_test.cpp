// Compare Performance from a Performance output: the selection of the base
// and the compared outputs, the run record it fills, the definition it reads
// and the run it starts.
#include "workspacefixture.h"

#include "assets/comparerun.h"
#include "assets/dlganaselectperfreports.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/win/cmdui.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/assetbrowserpath.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace wstest {
namespace {

// Must match the dialog's text. The limit counts the compared outputs without the base, so seven
// outputs in all are allowed.
const QString kTooMany =
    QStringLiteral("Only the Base Report Output and up to 6 other report outputs can be compared.");
const QString kCannotOpen = QStringLiteral("Failed to open the selected report");

// Selects build/folder/log[/output] in a browser; true when selected.
bool SelectPath(CAssetBrowser* b, const QStringList& path)
{
    // An invalid index means that some level of the path is not in the browser. It is turned into
    // false so that callers can assert on it.
    const QModelIndex at = BrowserBuildsPath(b, path);
    if (!at.isValid())
        return false;
    // ClearAndSelect replaces the former selection, leaving exactly one node for the dialog's
    // buttons to act on.
    b->View()->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    return true;
}

// The widget is tested for null before it is asked, so an id without a control counts as not
// enabled.
bool Enabled(CDialog* d, int id) { return d->GetDlgItemWidget(id) && d->GetDlgItemWidget(id)->isEnabled(); }

// Adds an administrator session and helpers that create outputs and definitions together with
// their files. The tests either open the selection dialog on a record of their own or go through
// the view's command, with the report picker and the run starter replaced.
class Compare : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is checked again here
        // before the project is used.
        if (IsSkipped())
            return;
        admin = project->Login();
        // The helpers below write their files straight into this folder, so it has to exist first.
        QDir().mkpath(admin->DataFolder());
    }
    void TearDown() override
    {
        // The replaced starter and picker may hold references to locals of the test that has just
        // ended. They are cleared here so that no later call can reach them, even after a test
        // left early on a failed assertion.
        SetCompareRunStarter(nullptr);
        CAssetBrowserBuildView::SetReportPicker(nullptr);
        // The session is null when SetUp stopped at a skip. It is closed and released before the
        // base class tears down the project.
        if (admin)
            admin->Logout();
        admin.reset();
        WorkspaceTest::TearDown();
    }

    // A Performance output of the log with a data file in the project.
    vex::IVexAssetPtr MakeOutput(const vex::IVexAssetPtr& log, const QString& name)
    {
        // The file name comes from the output's name alone, so two outputs of the same name, even
        // in different logs, would share one file.
        const QString path = QDir(admin->DataFolder()).filePath(name + ".grp");
        QFile f(path);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# GRAPH_TYPE PERFORMANCE\n");
        // The log is fetched again by key because the one passed in may belong to another session;
        // the output is created in the administrator's.
        auto out = admin->AssetByKey(log->Key())->CreateChild("LTPerformanceRO", name);
        out->SetProperty("FilePath", path);
        out->Commit();
        return out;
    }
    // Follows the same naming rule as MakeOutput, so the tests can predict the paths in the
    // record. The two have to change together.
    QString DataFile(const QString& name) const { return QDir(admin->DataFolder()).filePath(name + ".grp"); }

    // A Compare definition asset; its file holds text when given, else a
    // written definition.
    void MakeDefinition(const QString& name, const QByteArray& text = {})
    {
        const QString path = QDir(admin->DataFolder()).filePath(name + ".ltr");
        // With no text the definition class writes the file itself, giving one that can be read
        // back. Given text is stored as it is, which is how a test gets an unreadable definition.
        if (text.isEmpty()) {
            CLoadTestReportDef def(ANA_COMPARE);
            ASSERT_TRUE(def.Write(path.toStdString()));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        auto asset = admin->CreateAsset("LTCompareReport", name);
        asset->SetProperty("FilePath", path);
        asset->Commit();
    }

    // Used for setup and kept apart from the fixture's server, which is the session under test.
    // Null until SetUp has logged in.
    vex::IVexServerPtr admin;
};

TEST_P(Compare, SelectionFillsTheRunRecordFromTheBaseAndTheComparedOutputs)
{
    // No main window is started here, so the test provides the session itself.
    server = project->Login();
    auto log = MakeLog("B1", "Default", "Load");
    const auto a = MakeOutput(log, "A");
    MakeOutput(log, "B");
    MakeOutput(log, "C");

    CAnaReportOutput record;
    // A failed ASSERT inside the lambda leaves only the lambda. This flag, set just before OK,
    // tells the test that all the checks in the dialog were reached.
    bool checked = false;
    AnswerModal([&](QWidget*) {
        auto* d = dynamic_cast<CDlgAnaSelectPerfReports*>(CDialog::ActiveModal());
        ASSERT_NE(d, nullptr);
        // The preselected output is the base; OK waits for a compared one.
        EXPECT_EQ(d->GetDlgItemText(CDlgAnaSelectPerfReports::IDC_BASE), "B1/Default/Load/A");
        EXPECT_FALSE(Enabled(d, IDOK));
        EXPECT_FALSE(Enabled(d, CDlgAnaSelectPerfReports::IDC_REMOVE));
        CAssetBrowser* b = d->Browser();
        ASSERT_NE(b, nullptr);
        // A log is no Performance output: neither button takes it, nor a double click.
        ASSERT_TRUE(SelectPath(b, {"B1", "Default", "Load"}));
        EXPECT_FALSE(Enabled(d, CDlgAnaSelectPerfReports::IDC_ADD));
        EXPECT_FALSE(Enabled(d, CDlgAnaSelectPerfReports::IDC_SET_BASE));
        // Plays a double click on the log, kind 29. The list must stay empty although the signal
        // arrives just as it does for an output.
        emit b->activated(29, "Load", log->Key());
        EXPECT_TRUE(d->ComparedTexts().isEmpty());

        ASSERT_TRUE(SelectPath(b, {"B1", "Default", "Load", "B"}));
        d->ClickButton(CDlgAnaSelectPerfReports::IDC_ADD);
        ASSERT_TRUE(SelectPath(b, {"B1", "Default", "Load", "C"}));
        // Kind 46 is a Performance output, so the same signal adds it without the Add button.
        emit b->activated(46, "C", b->GetSelectedUid()); // a double click adds
        EXPECT_EQ(d->ComparedTexts(), (QStringList{"B1/Default/Load/B", "B1/Default/Load/C"}));
        EXPECT_TRUE(Enabled(d, IDOK));
        d->ClickButton(CDlgAnaSelectPerfReports::IDC_HELP);
        ASSERT_FALSE(app->m_helpRequests.empty());
        // MFC forms a dialog's help context by adding its resource id to the base 0x20000.
        EXPECT_EQ(app->m_helpRequests.back().data, 0x20000u + CDlgAnaSelectPerfReports::IDD);
        checked = true;
        d->ClickButton(IDOK);
    });
    // The last argument is the output preselected as the base. With null, as in the next test, the
    // dialog opens without one.
    CDlgAnaSelectPerfReports dlg(server, 1, &record, server->AssetByKey(a->Key()));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_TRUE(checked);

    EXPECT_EQ(record.szInputPath, DataFile("A").toStdString());
    EXPECT_EQ(record.szReportOutput, std::string("B1/Default/Load/A"));
    // The label starts with the base, followed by the compared outputs in list order, joined by
    // colons, and the quotation marks belong to the value. The file list below leaves out the
    // base, whose path goes into szInputPath.
    EXPECT_EQ(record.szCompareLabel, std::string("\"B1/Default/Load/A:B1/Default/Load/B:B1/Default/Load/C\""));
    EXPECT_EQ(record.szCompareFiles, (StringList{DataFile("B").toStdString(), DataFile("C").toStdString()}));
    // Build, folder and log names are those of the base output.
    EXPECT_EQ(record.szBuildName, std::string("B1"));
    EXPECT_EQ(record.szLogFolder, std::string("Default"));
    EXPECT_EQ(record.szLogName, std::string("Load"));
}

TEST_P(Compare, SeventhOutputIsRefusedAndRemoveTakesTheSelectedLines)
{
    server = project->Login();
    auto log = MakeLog("B1", "Default", "Load");
    MakeOutput(log, "A");
    MakeOutput(log, "B");
    for (int i = 1; i <= 5; ++i)
        MakeOutput(log, QStringLiteral("C%1").arg(i));

    CAnaReportOutput record;
    AnswerModal([&](QWidget*) {
        auto* d = dynamic_cast<CDlgAnaSelectPerfReports*>(CDialog::ActiveModal());
        ASSERT_NE(d, nullptr);
        CAssetBrowser* b = d->Browser();
        // No base was passed and nothing is selected in the browser, so there is nothing the
        // button could take.
        EXPECT_FALSE(Enabled(d, CDlgAnaSelectPerfReports::IDC_SET_BASE)); // nothing selected yet
        ASSERT_TRUE(SelectPath(b, {"B1", "Default", "Load", "A"}));
        d->ClickButton(CDlgAnaSelectPerfReports::IDC_SET_BASE);
        EXPECT_EQ(d->BaseText(), "B1/Default/Load/A");
        // B and C1 to C5 make six compared outputs, which fills the list to its limit.
        for (const char* n : {"B", "C1", "C2", "C3", "C4", "C5"}) {
            ASSERT_TRUE(SelectPath(b, {"B1", "Default", "Load", n}));
            d->ClickButton(CDlgAnaSelectPerfReports::IDC_ADD);
        }
        {
            CScriptedMessageBoxes boxes;
            boxes.Expect(kTooMany);
            // C5 is still selected in the browser, so this click tries to add a seventh line. The
            // box must give the limit, and the count below must still be 6.
            d->ClickButton(CDlgAnaSelectPerfReports::IDC_ADD);
            EXPECT_TRUE(boxes.AllShown());
        }
        auto* list = qobject_cast<QListWidget*>(d->GetDlgItemWidget(CDlgAnaSelectPerfReports::IDC_COMPARED));
        ASSERT_EQ(list->count(), 6);

        // Lines 2 and 4 go, and with them their outputs, in order.
        list->item(1)->setSelected(true);
        // Two lines that are not neighbours are chosen, because removing the first shifts the
        // position of the second.
        list->item(3)->setSelected(true);
        EXPECT_TRUE(Enabled(d, CDlgAnaSelectPerfReports::IDC_REMOVE));
        d->ClickButton(CDlgAnaSelectPerfReports::IDC_REMOVE);
        // From B, C1, C2, C3, C4, C5 the indexes 1 and 3 remove C1 and C3. Removing in ascending
        // order without adjusting for the shift would take C4 instead of C3.
        EXPECT_EQ(d->ComparedTexts(),
                  (QStringList{"B1/Default/Load/B", "B1/Default/Load/C2", "B1/Default/Load/C4", "B1/Default/Load/C5"}));
        EXPECT_EQ(list->count(), 4);
        // The removed lines took the selection with them, so the button has nothing left to act
        // on.
        EXPECT_FALSE(Enabled(d, CDlgAnaSelectPerfReports::IDC_REMOVE));
        d->ClickButton(IDOK);
    });
    CDlgAnaSelectPerfReports dlg(server, 1, &record, nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The record is filled from the outputs behind the lines. The same four in the same order show
    // that texts and outputs were removed together.
    EXPECT_EQ(record.szCompareFiles, (StringList{DataFile("B").toStdString(), DataFile("C2").toStdString(),
                                                 DataFile("C4").toStdString(), DataFile("C5").toStdString()}));
}

// An output whose data file is gone cannot be compared: the dialog says so
// and stays open instead of starting a run that can only fail.
TEST_P(Compare, OutputWithoutItsDataFileKeepsTheDialogOpen)
{
    server = project->Login();
    auto log = MakeLog("B1", "Default", "Load");
    const auto a = MakeOutput(log, "A");
    const auto b = MakeOutput(log, "B");
    // Only the asset's path is emptied; the file that MakeOutput wrote stays on disk.
    b->SetProperty("FilePath", QString());
    b->Commit();

    CAnaReportOutput record;
    AnswerModal([&](QWidget*) {
        auto* d = dynamic_cast<CDlgAnaSelectPerfReports*>(CDialog::ActiveModal());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(SelectPath(d->Browser(), {"B1", "Default", "Load", "B"}));
        d->ClickButton(CDlgAnaSelectPerfReports::IDC_ADD);
        {
            CScriptedMessageBoxes boxes;
            // Matches on the output's path, so the message has to name which output is at fault.
            boxes.ExpectContaining("B1/Default/Load/B");
            d->ClickButton(IDOK);
            EXPECT_TRUE(boxes.AllShown());
        }
        EXPECT_NE(CDialog::ActiveModal(), nullptr);
        // The dialog is still open after the refused OK, so it must be cancelled for DoModal to
        // return.
        d->ClickButton(IDCANCEL);
    });
    CDlgAnaSelectPerfReports dlg(server, 1, &record, server->AssetByKey(a->Key()));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Neither field is set, so a refused OK followed by Cancel leaves no half-filled record
    // behind.
    EXPECT_FALSE(record.szInputPath);
    EXPECT_FALSE(record.szCompareLabel);
}

TEST_P(Compare, CommandOnAPerformanceOutputRunsTheChosenDefinitionWithTheOutputAsBase)
{
    StartUi();
    auto log = MakeLog("B1", "Default", "Load");
    MakeOutput(log, "A");
    MakeOutput(log, "B");
    MakeDefinition("Cmp");
    // The assets were made after the window started, so the tree is refreshed before they are
    // selected.
    view()->OnRefresh();

    std::vector<int> asked;
    // Takes the place of the user's choice: the name is handed back through the reference, and
    // true means that something was chosen. Only the one Compare definition may be on offer.
    CAssetBrowserBuildView::SetReportPicker([&](QWidget*, int kind, const QStringList& names, QString& name) {
        asked.push_back(kind);
        EXPECT_EQ(names, QStringList{"Cmp"});
        name = "Cmp";
        return true;
    });
    std::unique_ptr<CAnaReportOutput> started;
    int startedType = -1;
    // Receives the run in place of the real starter. The record is moved out so that it outlives
    // the call, while from the definition only the type is kept.
    SetCompareRunStarter([&](const CLoadTestReportDef& def, std::unique_ptr<CAnaReportOutput> record) {
        startedType = def.nType;
        started = std::move(record);
    });

    // Only a Performance output compares.
    ASSERT_TRUE(Select(Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Load")));
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_COMPARE);
    // On a log the command stops before the picker, so no kind was asked for.
    EXPECT_TRUE(asked.empty());

    ASSERT_TRUE(Select(Child(Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Load"), "A")));
    // Set up only now, because the command sent on the log must not open a dialog.
    AnswerModal([&](QWidget*) {
        auto* d = dynamic_cast<CDlgAnaSelectPerfReports*>(CDialog::ActiveModal());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->BaseText(), "B1/Default/Load/A");
        ASSERT_TRUE(SelectPath(d->Browser(), {"B1", "Default", "Load", "B"}));
        d->ClickButton(CDlgAnaSelectPerfReports::IDC_ADD);
        d->ClickButton(IDOK);
    });
    view()->SendMessage(WM_COMMAND, CAssetBrowserBuildView::ID_COMPARE);
    // 1 is the report kind that the node mapping gives for compare outputs (node 51). It is asked
    // for once, although the command was sent twice.
    EXPECT_EQ(asked, std::vector<int>{1});
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(startedType, int(ANA_COMPARE));
    EXPECT_EQ(started->nType, int(ANA_COMPARE));
    EXPECT_EQ(started->szInputPath, DataFile("A").toStdString());
    EXPECT_EQ(started->szCompareLabel, std::string("\"B1/Default/Load/A:B1/Default/Load/B\""));
}

TEST_P(Compare, DefinitionThatCannotBeReadStopsBeforeTheSelection)
{
    StartUi();
    auto log = MakeLog("B1", "Default", "Load");
    MakeOutput(log, "A");
    // The asset and its file both exist here, but the content is no definition. That keeps this
    // case apart from the name Gone, for which there is no asset at all.
    MakeDefinition("Broken", "not a report definition\n");
    view()->OnRefresh();
    ASSERT_TRUE(Select(Child(Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Load"), "A")));
    bool started = false;
    SetCompareRunStarter([&](const CLoadTestReportDef&, std::unique_ptr<CAnaReportOutput>) { started = true; });

    // A missing definition brings two boxes, the notice about default settings and then the
    // failure to open. An unreadable one brings only the second.
    const struct {
        QString name;
        QStringList boxes;
    } cases[] = {
        {"Gone", {"The selected report does not exist.\nUsing default settings.", kCannotOpen}},
        {"Broken", {kCannotOpen}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Set anew in each pass because it refers to that pass's case; it is called only while
        // OnCompare runs below.
        CAssetBrowserBuildView::SetReportPicker([&](QWidget*, int, const QStringList&, QString& name) {
            name = c.name;
            return true;
        });
        CScriptedMessageBoxes boxes; // fails on any dialog or box not listed
        for (const QString& text : c.boxes)
            boxes.Expect(text);
        // No answer to a modal dialog is prepared, so the command has to end before the selection
        // dialog would open.
        view()->OnCompare();
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_FALSE(started);
}

TEST_P(Compare, CommandAsksForTheRightOnCompareOutputs)
{
    {
        vex::VexAdmin a(project->path);
        a.AddUser("pat", "Pat-pass-1", false);
        // Change is granted on every type along the path to the output, but nothing on compare
        // outputs. The refusal can therefore only come from the check on that type.
        for (const char* type : {"Build", "LogFolder", "Log", "LTPerformanceRO"})
            a.Grant("pat", type, vex::right::Change);
    }
    server = admin; // StartUi logs in its own session
    auto log = MakeLog("B1", "Default", "Load");
    MakeOutput(log, "A");
    StartUi("pat", "Pat-pass-1");
    ASSERT_TRUE(Select(Child(Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Load"), "A")));
    bool asked = false;
    CAssetBrowserBuildView::SetReportPicker([&](QWidget*, int, const QStringList&, QString&) {
        asked = true;
        return false;
    });
    CScriptedMessageBoxes boxes;
    boxes.Expect("You do not have privileges to perform this action.");
    view()->OnCompare();
    EXPECT_TRUE(boxes.AllShown());
    // The right is checked before the picker, so a user without it is not asked to choose a
    // definition first.
    EXPECT_FALSE(asked);
}

// No window for stored outputs is registered in this edition, so Open on an
// output is disabled, on the view's command and on the output's own menu,
// while Compare beside it stays enabled for a user with the right.
TEST_P(Compare, OpenOnAStoredOutputIsDisabledWhileNoWindowCanShowIt)
{
    StartUi();
    auto log = MakeLog("B1", "Default", "Load");
    MakeOutput(log, "A");
    view()->OnRefresh();
    ASSERT_TRUE(Select(Child(Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Load"), "A")));
    const struct {
        UINT id;
        bool enabled;
    } cases[] = {{CAssetBrowserBuildView::ID_OPEN_REPORT_OUTPUT, false}, {CAssetBrowserBuildView::ID_COMPARE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CCmdUI ui;
        ui.m_nID = c.id;
        // With FALSE, MFC does not disable a command merely because it has no handler. The
        // disabled state of Open must therefore come from the view's own update code.
        ui.DoUpdate(view(), FALSE);
        EXPECT_EQ(bool(ui.m_bEnabled), c.enabled);
    }
}

// Runs the suite on the same project kind as the builds browser's tests. Another kind added here
// would run every test of the fixture again.
INSTANTIATE_TEST_SUITE_P(Sqlite, Compare, ::testing::Values(Kind::Sqlite), vextest::kindName);

} // namespace
} // namespace wstest
