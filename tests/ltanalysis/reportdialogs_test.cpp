// The load-test report open and run dialogs, driven with the mouse and the
// keyboard over a project of builds, log folders, logs and definitions.
#include "ltanalysis/dlgopenreportoutput.h"
#include "ltanalysis/dlgreportselect.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportopendlg.h"
#include "ltanalysis/reportrundlg.h"
#include "ltanalysis/reportrunhost.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/controls/assetbrowser.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/winapp.h"
#include "tests/common/assetbrowserpath.h"
#include "tests/common/modaldialog.h"
#include "tests/ltanalysis/logproject.h"
#include "tests/common/pumpuntil.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Takes the place of the running program behind the dialogs. SetUp registers it as the report run
// host, so what a dialog asks of the program ends up in messages and opened, where a test can look
// at it after the dialog has gone.
class OpeningHost : public IReportRunHost {
public:
    QWidget* MainWindow() override { return nullptr; }
    void BeginReportGeneration() override {}
    void EndReportGeneration() override {}
    bool IsGeneratingReports() const override { return false; }
    void PostDeleteProgressDialog(QObject*) override {}
    void PostAutomaticRunEnded() override {}
    // Answers OK at once without showing a window. A real box here would wait for a user and hang
    // the test.
    int ShowMessage(const QString& text, ReportMessageIcon, ReportMessageButtons) override
    {
        messages << text;
        return kReportAnswerOk;
    }
    bool OpenReportOutput(int, const QString&) override { return false; }
    // Reports success without opening a window and keeps the kind with the packed bytes.
    // OpenReportOutputOpensOnlyAReportOutput checks both the number of entries and their content.
    bool OpenStoredReportOutput(int kind, const QByteArray& packed) override
    {
        opened.push_back({kind, packed});
        return true;
    }
    void SetReportBarLog(const QString&, const QString&, const QString&) override {}
    QStringList messages;
    std::vector<std::pair<int, QByteArray>> opened;
};

class ReportDialogs : public testing::Test {
protected:
    // The project is filled first, and only then are the repository and the host registered as the
    // ones the dialogs find. Each test gets a fresh project in its own temporary folder, so one
    // that deletes a definition does not disturb the next.
    void SetUp() override
    {
        app.SetProfilePath(dir.filePath("profile.ini"));
        server = CreateLoggedInProject(dir.filePath("Test.cwp"));
        // B1: Default (L1, L2), Night (N1); B2: Other (O1), Night (N1, N2); B3: nothing.
        MakeLog("B1", "Default", "L1");
        MakeLog("B1", "Default", "L2");
        MakeLog("B1", "Night", "N1");
        MakeLog("B2", "Other", "O1");
        MakeLog("B2", "Night", "N1");
        MakeLog("B2", "Night", "N2");
        // Created directly and not through MakeLog, so that it has no log folder beneath it. The
        // cascade test needs a build that leaves the other two boxes empty.
        server->CreateAsset("Build", "B3");
        // The creation order beta, Alpha, gamma differs from the sorted order Alpha, beta, gamma,
        // so a list that merely kept the server's order would fail the sorting check.
        for (const char* name : {"beta", "Alpha", "gamma"})
            MakeDefinition("LTPerformanceReport", name);
        SetLoadTestRepository(std::make_shared<CLoadTestRepository>(server));
        SetReportRunHost(&host);
    }
    // The registrations outlive a single test while host is a member of the fixture, so a pointer
    // left behind would dangle. The log source is set by single tests and cleared only here;
    // without that, a later test would start from the names of an earlier one.
    void TearDown() override
    {
        SetReportBarLogSource(nullptr);
        SetReportRunHost(nullptr);
        SetLoadTestRepository(nullptr);
        server->Logout();
    }

    vex::IVexAssetPtr MakeLog(const QString& b, const QString& f, const QString& l)
    {
        return MakeTestLog(server, b, f, l);
    }
    // Writes a definition file into the data folder and creates an asset whose FilePath points at
    // it. The file holds a performance definition whatever type is passed; type decides only the
    // kind of asset it is listed under.
    vex::IVexAssetPtr MakeDefinition(const QString& type, const QString& name)
    {
        const QString path = QDir(server->DataFolder()).filePath(name + ".ltr");
        // The folder has to exist before def.Write can create a file in it. mkpath also succeeds
        // when the folder is already there, so repeated calls do no harm.
        QDir().mkpath(server->DataFolder());
        CLoadTestReportDef def(ANA_PERFORMANCE);
        EXPECT_TRUE(def.Write(path.toStdString()));
        auto asset = server->CreateAsset(type, name);
        asset->SetProperty("FilePath", path);
        asset->Commit();
        return asset;
    }

    // Runs dlg modally; inside sees it while it is up and must end it.
    static int RunModal(CDialog& dlg, const std::function<void(CDialog&)>& inside)
    {
        // If the dialog never came up, the checks in inside would not run and the test would pass
        // without having tested anything. This flag turns that case into a failure.
        bool ran = false;
        // DoModal does not return until the dialog ends, so inside has to be called from the
        // dialog's own event loop. The function queues itself again every 10 ms until dlg is the
        // active modal dialog, and then runs inside once.
        std::function<void()> poll = [&] {
            if (CDialog::ActiveModal() != &dlg) {
                QTimer::singleShot(10, poll);
                return;
            }
            // Set before the call, because a failed ASSERT in inside returns from that lambda
            // alone and control comes back here. The dialog was shown in that case too, and the
            // code below still has to close it.
            ran = true;
            inside(dlg);
            // A check that failed leaves the dialog open: close it.
            if (CDialog::ActiveModal() == &dlg)
                QTimer::singleShot(0, [&dlg] { dlg.EndDialog(IDCANCEL); });
        };
        // Queued before DoModal, since nothing after that call runs until the dialog has ended.
        QTimer::singleShot(10, poll);
        const int result = dlg.DoModal();
        EXPECT_TRUE(ran) << "the dialog was shown";
        return result;
    }
    // Gives null when the dialog has no control with this id or when the control is of another
    // class than W. Lines and Items accept such a null.
    template <class W>
    static W* Control(CDialog& d, int id)
    {
        return qobject_cast<W*>(d.GetDlgItemWidget(id));
    }
    // A null list gives no lines, so a comparison with expected names fails with a message instead
    // of crashing.
    static QStringList Lines(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; list && i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static QStringList Items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; c && i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Sends real mouse events to the viewport, because visualItemRect is in the viewport's
    // coordinates. The line has to be in view already, as nothing is scrolled here. With twice
    // set, a plain click on the same point goes before the double click.
    static void ClickLine(QListWidget* list, const QString& text, bool twice = false)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        const QPoint at = list->visualItemRect(found.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Goes through the mouse and not through the button's click(), so it behaves as a user's click
    // would. A disabled button ignores it; the dialog then stays open and RunModal ends it with
    // IDCANCEL.
    static void Click(CDialog& d, int id)
    {
        auto* b = Control<QPushButton>(d, id);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // A control that is missing counts as disabled, so an expectation of true also proves that the
    // control exists.
    static bool Enabled(CDialog& d, int id) { return d.GetDlgItemWidget(id) && d.GetDlgItemWidget(id)->isEnabled(); }
    // Leaves a picture of the dialog in the build tree. The checks work on their own grab and not
    // on this file, and the result of saving is not used, so a folder that is missing costs only
    // the picture.
    void SaveShot(CDialog& d, const char* name)
    {
        d.GetDialog()->grab().toImage().save(QString(CW_BINARY_DIR) + "/tests/ltanalysis/" + name);
    }

    // Declared first and therefore destroyed last: the folder with the project and the profile
    // stays until the members below, which use files in it, are gone.
    QTemporaryDir dir;
    CWinApp app{QStringLiteral("ReportDialogsTest")};
    vex::IVexServerPtr server;
    OpeningHost host;
};

TEST_F(ReportDialogs, OpenReportListsTheKindsDefinitionsSortedAndADoubleClickChooses)
{
    const QString gammaKey = server->AssetByName("LTPerformanceReport", "gamma")->Key();
    // Kind number 2 is Performance, as the title checked below shows, so the three definitions
    // from SetUp are the ones listed.
    CReportOpenDlg dlg(2);
    const int result = RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Open Performance Report");
        auto* list = Control<QListWidget>(d, CReportOpenDlg::IDC_REPORTS);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Lines(list), QStringList({"Alpha", "beta", "gamma"}));
        EXPECT_EQ(list->currentItem()->text(), "Alpha") << "the first name in sorted order";
        EXPECT_TRUE(Enabled(d, IDOK));
        const QImage shot = d.GetDialog()->grab().toImage();
        SaveShot(d, "open-report.png");
        EXPECT_TRUE(ShotShowsChild(shot, d.GetDialog(), list));
        EXPECT_TRUE(ShotShowsChild(shot, d.GetDialog(), d.GetDlgItemWidget(IDOK)));
        // The double click has to end the dialog with IDOK by itself; no button is pressed
        // afterwards. Choosing gamma rather than the preselected Alpha shows that the clicked line
        // is the one returned.
        ClickLine(list, "gamma", true);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strName, "gamma");
    EXPECT_EQ(dlg.m_strKey, gammaKey) << "the key stored for that line";
}

TEST_F(ReportDialogs, OpenReportOfAKindWithoutDefinitionsKeepsOkDisabled)
{
    // Kind number 7 is Command Trace. SetUp makes definitions of the performance type alone, so
    // the list stays empty, OK has nothing to act on, and Escape leaves m_strName untouched.
    CReportOpenDlg dlg(7);
    const int result = RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Open Command Trace Report");
        EXPECT_TRUE(Lines(Control<QListWidget>(d, CReportOpenDlg::IDC_REPORTS)).isEmpty());
        EXPECT_FALSE(Enabled(d, IDOK));
        QTest::keyClick(d.GetDialog(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dlg.m_strName.isEmpty());
}

// The cascade starts from the report bar's log, keeps a folder of the same
// name when the build changes, and falls back to the first entry.
TEST_F(ReportDialogs, RunReportCascadesFromTheReportBarsLog)
{
    // The fourth value decides whether the run dialog starts from these names.
    // RunReportWithoutTheBarsWindowStartsAtTheFirstEntries passes the same names with false and
    // gets B1, Default and L1 instead.
    SetReportBarLogSource([] { return ReportBarLogNames{"B2", "Night", "N2", true}; });
    auto n2 = server->AssetByName("Build", "B2")->ChildByName("LogFolder", "Night")->ChildByName("Log", "N2");
    CReportRunDlg dlg(2);
    const int result = RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Run Performance Report");
        auto* build = Control<QComboBox>(d, CReportRunDlg::IDC_BUILD);
        auto* folder = Control<QComboBox>(d, CReportRunDlg::IDC_FOLDER);
        auto* log = Control<QComboBox>(d, CReportRunDlg::IDC_LOG);
        EXPECT_EQ(Items(build), QStringList({"B1", "B2", "B3"})) << "the server's order";
        EXPECT_EQ(build->currentText(), "B2");
        QStringList serverOrder;
        // The expected order is read from the server and not written down, because the first
        // folder is needed again once the folder name has been lost. The collection counts from 1,
        // so the last entry is Item(Count()).
        auto folders = server->AssetByName("Build", "B2")->Children("LogFolder");
        for (long i = 1; i <= folders->Count(); ++i)
            serverOrder << folders->Item(i)->Name();
        EXPECT_EQ(Items(folder), serverOrder) << "the server's order";
        EXPECT_EQ(folder->currentText(), "Night");
        EXPECT_EQ(log->currentText(), "N2");
        EXPECT_TRUE(Enabled(d, IDOK));
        const QImage shot = d.GetDialog()->grab().toImage();
        SaveShot(d, "run-report.png");
        for (int id : {CReportRunDlg::IDC_REPORTS, CReportRunDlg::IDC_BUILD, CReportRunDlg::IDC_LOG, IDOK})
            EXPECT_TRUE(ShotShowsChild(shot, d.GetDialog(), d.GetDlgItemWidget(id))) << id;

        // B1 has a Night folder too, but no N2: its first log.
        PickWithKeys(build, "B1");
        EXPECT_EQ(folder->currentText(), "Night");
        EXPECT_EQ(Items(log), QStringList({"N1"}));
        // B3 has no folders: nothing to run on.
        PickWithKeys(build, "B3");
        EXPECT_EQ(folder->count(), 0);
        EXPECT_EQ(log->count(), 0);
        // Without a log there is nothing to run the report on, so OK goes off although the list of
        // definitions has not changed.
        EXPECT_FALSE(Enabled(d, IDOK));
        // Back to B2: the folder name was lost with B3, so its first folder.
        PickWithKeys(build, "B2");
        EXPECT_EQ(folder->currentText(), serverOrder.first());
        PickWithKeys(folder, "Other");
        EXPECT_EQ(log->currentText(), "O1");
        // B2's Night also holds N1, and the current log just before this was O1. N2 therefore can
        // only come from looking up the bar's log name again for the newly picked folder.
        PickWithKeys(folder, "Night");
        EXPECT_EQ(log->currentText(), "N2") << "the bar's log name where the folder has it";
        ClickLine(Control<QListWidget>(d, CReportRunDlg::IDC_REPORTS), "beta");
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strReportName, "beta");
    EXPECT_EQ(QStringList({dlg.m_strBuild, dlg.m_strLogFolder, dlg.m_strLog}), QStringList({"B2", "Night", "N2"}));
    // The path comes from the FilePath property that MakeDefinition gave the asset beta, and so it
    // names beta.ltr in the data folder.
    EXPECT_EQ(dlg.m_strDefinitionPath, QDir(server->DataFolder()).filePath("beta.ltr"));
    EXPECT_EQ(dlg.m_strPerfDataPath, n2->Property("PerformanceDataPath").toString());
    // Needed next to the comparison above, which would also hold if both paths were empty.
    EXPECT_FALSE(dlg.m_strPerfDataPath.isEmpty());
}

TEST_F(ReportDialogs, RunReportWithoutTheBarsWindowStartsAtTheFirstEntries)
{
    SetReportBarLogSource([] { return ReportBarLogNames{"B2", "Night", "N2", false}; });
    CReportRunDlg dlg(2);
    RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(Control<QComboBox>(d, CReportRunDlg::IDC_BUILD)->currentText(), "B1");
        EXPECT_EQ(Control<QComboBox>(d, CReportRunDlg::IDC_FOLDER)->currentText(), "Default");
        EXPECT_EQ(Control<QComboBox>(d, CReportRunDlg::IDC_LOG)->currentText(), "L1");
        Click(d, IDCANCEL);
    });
}

TEST_F(ReportDialogs, RunReportWhoseDefinitionWentAwaySaysSoAndStaysOpen)
{
    CReportRunDlg dlg(2);
    CScriptedMessageBoxes boxes;
    // The script has to be ready before OK is pressed. It answers the box that names the lost
    // definition with IDOK, so no real window waits for a user.
    boxes.ExpectContaining("gamma", IDOK);
    const int result = RunModal(dlg, [&](CDialog& d) {
        ClickLine(Control<QListWidget>(d, CReportRunDlg::IDC_REPORTS), "gamma");
        // Deleted after the dialog has filled its list, so gamma stays listed and OK stays
        // enabled. The loss comes to light only when OK looks the definition up.
        server->AssetByName("LTPerformanceReport", "gamma")->Delete();
        EXPECT_TRUE(Enabled(d, IDOK));
        Click(d, IDOK);
        EXPECT_TRUE(boxes.AllShown());
        // The refused OK must not end the dialog, so that the user can choose another definition.
        // The Cancel below is what ends it, hence IDCANCEL as the result.
        EXPECT_EQ(CDialog::ActiveModal(), &d) << "still open";
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// TrimBackslashes is static, so the test needs neither a project nor a dialog. Backslashes at the
// end go however many there are, the one inside C:\data stays, and a text of nothing but
// backslashes becomes empty.
TEST(ReportRunDlgPaths, TrailingBackslashesGo)
{
    const std::pair<QString, QString> cases[] = {
        {"C:\\data", "C:\\data"}, {"C:\\data\\", "C:\\data"}, {"C:\\data\\\\\\", "C:\\data"}, {"\\\\\\", ""}, {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CReportRunDlg::TrimBackslashes(in), out) << in.toStdString();
}

TEST_F(ReportDialogs, SelectATestLogAlwaysStartsFromTheBarsTexts)
{
    // The fourth value is false here, which makes the run dialog ignore the names. This dialog
    // uses them all the same and starts at B1, Default, L2.
    SetReportBarLogSource([] { return ReportBarLogNames{"B1", "Default", "L2", false}; });
    CDlgChooseLog dlg;
    const int result = RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Select a Test Log");
        auto* log = Control<QComboBox>(d, CDlgChooseLog::IDC_LOG);
        EXPECT_EQ(Control<QComboBox>(d, CDlgChooseLog::IDC_BUILD)->currentText(), "B1");
        EXPECT_EQ(log->currentText(), "L2");
        const QImage shot = d.GetDialog()->grab().toImage();
        SaveShot(d, "select-test-log.png");
        for (int id : {CDlgChooseLog::IDC_BUILD, CDlgChooseLog::IDC_FOLDER, CDlgChooseLog::IDC_LOG, IDOK})
            EXPECT_TRUE(ShotShowsChild(shot, d.GetDialog(), d.GetDlgItemWidget(id))) << id;
        // B1's Night has no L2, so the log box falls back to the folder's only log, N1.
        PickWithKeys(Control<QComboBox>(d, CDlgChooseLog::IDC_FOLDER), "Night");
        EXPECT_EQ(log->currentText(), "N1");
        // The Return key goes to the dialog itself and has to work like OK, ending it with the
        // names now shown in the three boxes.
        QTest::keyClick(d.GetDialog(), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(QStringList({dlg.m_strBuild, dlg.m_strLogFolder, dlg.m_strLog}), QStringList({"B1", "Night", "N1"}));
}

// Clicks build/folder/log[/output] in the browser; the node's index.
QModelIndex ClickPath(CAssetBrowser* b, const QStringList& path)
{
    // A path that is not in the browser gives an invalid index and no click. The callers check for
    // that before they rely on the selection.
    const QModelIndex at = BrowserBuildsPath(b, path);
    if (!at.isValid())
        return at;
    // visualRect depends on the current scroll position, so the node has to be brought into view
    // first, or the click could land outside the viewport.
    b->View()->scrollTo(at);
    QTest::mouseClick(b->View()->viewport(), Qt::LeftButton, {}, b->View()->visualRect(at).center());
    return at;
}

TEST_F(ReportDialogs, OpenReportOutputOpensOnlyAReportOutput)
{
    auto log = server->AssetByName("Build", "B1")->ChildByName("LogFolder", "Default")->ChildByName("Log", "L1");
    const QString data = QDir(server->DataFolder()).filePath("Run 1.grp");
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# GRAPH_TYPE PERFORMANCE\n");
    f.close();
    // The output hangs below the log L1, so the same branch of the browser offers both a node that
    // must be refused and one that can be opened.
    auto output = log->CreateChild("LTPerformanceRO", "Run 1");
    output->SetProperty("FilePath", data);
    output->Commit();

    CDlgOpenReportOutput dlg;
    CScriptedMessageBoxes boxes;
    boxes.Expect("Selected Item is not a report output", IDOK);
    const int result = RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Open Report Output");
        auto* browser = static_cast<CDlgOpenReportOutput&>(d).Browser();
        ASSERT_NE(browser, nullptr);
        EXPECT_FALSE(Enabled(d, IDOK));
        // A log is no output: a double click says so and keeps the dialog.
        const QModelIndex at = ClickPath(browser, {"B1", "Default", "L1"});
        ASSERT_TRUE(at.isValid());
        // Selecting a log leaves OK disabled, but a double click does not go through that button.
        // The refusal therefore needs its own check, which the message below provides.
        EXPECT_FALSE(Enabled(d, IDOK));
        QTest::mouseDClick(browser->View()->viewport(), Qt::LeftButton, {}, browser->View()->visualRect(at).center());
        // Runs the event loop while waiting, so the check holds whether the box comes up during
        // the double click or from an event queued by it.
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
        EXPECT_EQ(CDialog::ActiveModal(), &d);
        ASSERT_TRUE(ClickPath(browser, {"B1", "Default", "L1", "Run 1"}).isValid());
        EXPECT_TRUE(Enabled(d, IDOK));
        const QImage shot = d.GetDialog()->grab().toImage();
        SaveShot(d, "open-report-output.png");
        EXPECT_TRUE(ShotShowsChild(shot, d.GetDialog(), browser));
        EXPECT_TRUE(ShotShowsChild(shot, d.GetDialog(), d.GetDlgItemWidget(IDOK)));
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Exactly one entry means that the double click on the log opened nothing and that OK passed
    // the output on once.
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].first, 2) << "a Performance output";
    // The packed list separates its parts with NUL bytes. Including that byte in the comparison
    // proves that the first part is the whole path and does not merely begin with it.
    EXPECT_TRUE(host.opened[0].second.startsWith(data.toUtf8() + '\0')) << "its data file first";
}

TEST_F(ReportDialogs, ReportSelectionListsTheChosenKindAndReturnsItsNameAndKey)
{
    // Gives the third entry of the kind box a single definition, while Command Data, where the
    // dialog starts, has none. The switch of kind therefore has to fill an empty list.
    MakeDefinition("LTResponseReport", "Slow pages");
    const QString key = server->AssetByName("LTResponseReport", "Slow pages")->Key();
    CDlgReportSelect dlg;
    const int result = RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDialog()->windowTitle(), "Report Selection");
        auto* kinds = Control<QComboBox>(d, CDlgReportSelect::IDC_KIND);
        EXPECT_EQ(Items(kinds), QStringList({"Command Data", "Performance", "Response Vs Time", "Command Status",
                                             "Command Trace", "Command Usage"}));
        EXPECT_EQ(kinds->currentIndex(), 0);
        EXPECT_FALSE(Enabled(d, IDOK)) << "no Command Data report";
        PickWithKeys(kinds, "Response Vs Time");
        auto* list = Control<QListWidget>(d, CDlgReportSelect::IDC_REPORTS);
        EXPECT_EQ(Lines(list), QStringList({"Slow pages"}));
        const QImage shot = d.GetDialog()->grab().toImage();
        SaveShot(d, "report-selection.png");
        EXPECT_TRUE(ShotShowsChild(shot, d.GetDialog(), list));
        ClickLine(list, "Slow pages", true);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strName, "Slow pages");
    EXPECT_EQ(dlg.m_strUID, key);
    EXPECT_EQ(dlg.m_strType, "Response Vs Time");
    // This is the position in the kind box counted from 0: Command Data 0, Performance 1, Response
    // Vs Time 2. It is not the kind number that CReportOpenDlg takes, where 2 means Performance.
    EXPECT_EQ(dlg.m_nKindIndex, 2);
}

} // namespace
