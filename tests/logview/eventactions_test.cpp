// The actions of a selected log event: which are offered for each event
// type, and what each one starts. The comparators and viewers are replaced
// by a program that records its arguments.
#include "logviewfixture.h"

#include "app/doctemplates.h"
#include "app/printabletextview.h"
#include "app/somedoc.h"
#include "logview/comparatorlauncher.h"
#include "logview/logdetailview.h"
#include "logview/logwnd.h"
#include "platform/controls/eventtree.h"
#include "platform/durable/durablefile.h"
#include "platform/vxsys/pelksys.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeView>

using namespace logtest;

namespace {

const char* const kPrograms[] = {"vxcmpt", "vxcmpg", "vxcmpp", "vxcmpi", "vxquor", "vxkestrincomparator",
                                 "glimmetw", "tarroww", "brannockw"};

void Put(const QString& path, const QByteArray& bytes = "x\n")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(durable::WriteFile(path, bytes));
}

class EventActionsTest : public LogViewTest {
protected:
    QString bin, argsDir;
    QStringList shellOpened;

    void SetUp() override
    {
        LogViewTest::SetUp();
        bin = dir.filePath("bin");
        argsDir = dir.filePath("args");
        QDir().mkpath(bin);
        QDir().mkpath(argsDir);
        for (const char* p : kPrograms)
            ASSERT_TRUE(QFile::link(QStringLiteral(CW_ARG_RECORDER), bin + '/' + p));
        setenv("VELT_VXHOME", bin.toLocal8Bit().constData(), 1);
        setenv("CW_ARGS_DIR", argsDir.toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_DIRS", dir.filePath("etc").toLocal8Bit().constData(), 1);
        SetShellOpenHandler([this](const QString& path) {
            shellOpened << path;
            return true;
        });
        g_pTextTemplate = new CMultiDocDelayLoadTemplate(1213, RUNTIME_CLASS(CSomeDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                         RUNTIME_CLASS(CPrintableTextView));
    }

    void TearDown() override
    {
        g_pTextTemplate->CloseAllDocuments(FALSE);
        delete g_pTextTemplate;
        g_pTextTemplate = nullptr;
        SetShellOpenHandler({});
        unsetenv("VELT_VXHOME");
        unsetenv("CW_ARGS_DIR");
        unsetenv("XDG_CONFIG_DIRS");
        LogViewTest::TearDown();
    }

    // The runs recorded so far: program name and arguments.
    std::vector<std::pair<QString, QStringList>> Runs() const
    {
        std::vector<std::pair<QString, QStringList>> runs;
        for (const QFileInfo& f : QDir(argsDir).entryInfoList({"*.args"}, QDir::Files, QDir::Name)) {
            QFile file(f.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            QStringList args = QString::fromLocal8Bit(file.readAll()).split('\n');
            args.removeLast();
            runs.emplace_back(f.fileName().section('-', 0, 0), args);
        }
        std::sort(runs.begin(), runs.end());
        return runs;
    }
    std::vector<std::pair<QString, QStringList>> WaitForRuns(size_t n) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Runs().size() >= n; }, 30000));
        return Runs();
    }

    // Opens the log and selects event id.
    CLogDetailView* OpenAndSelect(const vex::IVexLogPtr& log, qint64 id)
    {
        CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", log->Name()));
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->GetLogWnd()->ActivateTab(CLogWnd::kDetailsTab);
        CLogDetailView* details = w->GetDetailView();
        EXPECT_TRUE(details->GetTree()->LocateEvent(log->EventById(id)));
        return details;
    }
    static QString Folder(const vex::IVexLogPtr& log, const char* name)
    {
        return log->Property(QLatin1String(name)).toString();
    }
};

} // namespace

TEST_F(EventActionsTest, TheLauncherChoosesTheProgramAndItsArgumentsByTheFiles)
{
    const QString d = dir.filePath("vp");
    Put(d + "/cb.grd");
    Put(d + "/b.txt");
    Put(d + "/cb.txt");
    Put(d + "/b.vofvp");
    Put(d + "/cb.vofvp");
    Put(d + "/Result.TXT");
    Put(d + "/site.cwm");
    Put(d + "/site.vpm");
    Put(d + "/picture.xyz");
    struct Case {
        const char* what;
        QString cb, b, a;
        BOOL readOnly;
        QString program;
        QStringList args;
    } cases[] = {
        {"only the current baseline exists", d + "/cb.grd", d + "/gone.grd", d + "/gone2.grd", FALSE, "vxcmpg",
         {"/currentbaseline", d + "/cb.grd"}},
        {"read-only", d + "/cb.grd", "", "", TRUE, "vxcmpg", {"/currentbaseline", d + "/cb.grd", "/ReadOnly"}},
        {"no actual: the baseline is left out", d + "/cb.txt", d + "/b.txt", "", FALSE, "vxcmpt",
         {"/currentbaseline", d + "/cb.txt"}},
        {"the functional comparator keeps it", d + "/cb.vofvp", d + "/b.vofvp", "", FALSE, "vxkestrincomparator",
         {"/currentbaseline", d + "/cb.vofvp", "/baseline", d + "/b.vofvp"}},
        {"extension in capitals", "", "", d + "/Result.TXT", FALSE, "vxcmpt", {"/actual", d + "/Result.TXT"}},
        {"web site with its data file", "", d + "/site.cwm", "", FALSE, "vxquor",
         {"/compare_open", d + "/site.cwm", d + "/site.vpm"}},
        {"web site, current baseline alone", d + "/site.cwm", "", "", FALSE, "vxquor", {"/open", d + "/site.cwm"}},
    };
    for (const Case& c : cases) {
        const comparator::Plan plan = comparator::PlanComparator(c.cb, c.b, c.a, c.readOnly);
        EXPECT_EQ(plan.program, bin + '/' + c.program) << c.what;
        EXPECT_EQ(plan.args, c.args) << c.what;
    }
    // No comparator: the first file alone goes to the desktop, never a
    // joined list of names.
    const comparator::Plan shell = comparator::PlanComparator("", d + "/picture.xyz", d + "/b.txt", FALSE);
    EXPECT_TRUE(shell.program.isEmpty());
    EXPECT_EQ(shell.shellFile, d + "/picture.xyz");
    // Nothing there: nothing starts and nothing is said.
    const comparator::Plan none = comparator::PlanComparator(d + "/no1.grd", d + "/no2.grd", "", FALSE);
    EXPECT_TRUE(none.program.isEmpty() && none.shellFile.isEmpty() && none.problem.isEmpty());

    // A checker location from the settings must name a program.
    Put(dir.filePath("config/Veltran Software/Veltran Test/8/Veltran Quorvel.ini"),
        "[Settings]\nAppPath=" + dir.filePath("nowhere/checker").toUtf8() + "\n");
    const comparator::Plan bad = comparator::PlanComparator("", d + "/site.cwm", "", FALSE);
    EXPECT_TRUE(bad.program.isEmpty());
    EXPECT_TRUE(bad.problem.contains("nowhere/checker")) << bad.problem.toStdString();
    EXPECT_EQ(comparator::MetadataPathOf("/x/name.grd"), "/x/name.vpm");
    EXPECT_EQ(comparator::MetadataPathOf("/x/name.1.grd"), "/x/name.vpm");
}

TEST_F(EventActionsTest, EachEventTypeOffersExactlyItsActions)
{
    auto log = MakeLog("Build 1", "Default", "L",
                       {{3, "Script", {{"_Vex15", "7"}, {"_Vex16", "Default"}}},
                        {4, "Script end", {{"_Vex17", "Login"}}},
                        {5, "Suite", {{"_Vex81", "suite.log"}}},
                        {12, "Tester", {{"_Vex82", "vt.err"}, {"_Vex83", "vt.out"}}},
                        {20, "VP", {{"_Vex37", "1"}, {"_Vex65", "b.grd"}}},
                        {20, "VP manual", {{"_Vex37", "15"}, {"_Vex92", "e.txt"}, {"_Vex94", "d.txt"}}},
                        {20, "VP kind 7", {{"_Vex37", "7"}}},
                        {24, "Memory"},
                        {31, "Window", {{"_Vex64", "w.txt"}}},
                        {37, "Result", {{"_Vex92", "e.txt"}}},
                        {2, "Other"}});
    Put(Folder(log, "AgentLogFilesPath") + "/suite.log");
    Put(Folder(log, "AgentLogFilesPath") + "/vt.out");   // the error file is missing
    const UINT ids[] = {35358, 35359, 2009, 35397, 35408, 35409, 35410, 35720, 35721};
    const std::pair<int, std::set<UINT>> expected[] = {
        {1, {35358}}, {2, {}}, {3, {35410}}, {4, {35409}}, {5, {35359}}, {6, {35720, 35721}},
        {7, {}}, {8, {35397}}, {9, {2009}}, {10, {35720}}, {11, {}},
    };
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    for (const auto& [id, enabled] : expected) {
        ASSERT_TRUE(details->GetTree()->LocateEvent(log->EventById(id)));
        for (UINT cmd : ids)
            EXPECT_EQ(UpdateState(details, cmd).first, enabled.count(cmd) > 0) << "event " << id << " command " << cmd;
    }
    // The log window's menu reaches the actions only while the Details tab shows.
    ASSERT_TRUE(details->GetTree()->LocateEvent(log->EventById(5)));
    CLogChildWnd* frameWnd = dynamic_cast<CLogChildWnd*>(details->GetParentFrame());
    ASSERT_NE(frameWnd, nullptr);
    EXPECT_TRUE(UpdateState(frameWnd, 35359).first);
    frameWnd->GetLogWnd()->ActivateTab(CLogWnd::kResultsTab);
    EXPECT_FALSE(UpdateState(frameWnd, 35359).first);
    frameWnd->GetLogWnd()->ActivateTab(CLogWnd::kDetailsTab);

    // A menu without Open Script gains it at the top when the script opens.
    auto withScript = MakeLog("Build 1", "Default", "L2", {{37, "Result", {{"_Vex15", "7"}, {"_Vex16", "Default"}}}});
    CLogDetailView* other = OpenAndSelect(withScript, 1);
    ASSERT_NE(other, nullptr);
    auto menu = other->PrepareContextMenu(withScript->EventById(1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuItemID(0), 35358u);
}

TEST_F(EventActionsTest, DoubleClickOnAVerificationPointStartsItsComparator)
{
    auto log = MakeLog("Build 1", "Default", "L",
                       {{20, "VP", {{"_Vex37", "2"}, {"_Vex65", "VT001/b.grd"}, {"_Vex64", "VT001/a.grd"}}}});
    const QString vp = Folder(log, "VPPath");
    Put(vp + "/VT001/b.grd", "a,b\n");
    Put(vp + "/VT001/a.grd", "a,c\n");
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    QTreeView* view = details->GetTree()->View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    ASSERT_TRUE(view->viewport()->isVisible());
    const QRect row = view->visualRect(view->currentIndex());
    ASSERT_TRUE(row.isValid()) << "the selected event's row is on screen";
    bool clicked = false;
    QObject::connect(details->GetTree(), &CEventTree::doubleClicked, [&] { clicked = true; });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(clicked);
    const auto runs = WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "vxcmpg");
    EXPECT_EQ(runs[0].second, QStringList({"/baseline", vp + "/VT001/b.grd", "/actual", vp + "/VT001/a.grd"}));
}

TEST_F(EventActionsTest, NamesThatLeaveTheLogsFoldersStartNothingAndSayWhy)
{
    auto outside = dir.filePath("secret.grd");
    Put(outside);
    auto log = MakeLog("Build 1", "Default", "L",
                       {{20, "Climbs", {{"_Vex37", "1"}, {"_Vex65", "../../../secret.grd"}}},
                        {20, "Quoted", {{"_Vex37", "1"}, {"_Vex64", "a\" /x \".grd"}}},
                        {20, "Linked", {{"_Vex37", "1"}, {"_Vex65", "link.grd"}}},
                        {37, "Elsewhere", {{"_Vex92", outside}}},
                        {31, "Window", {{"_Vex64", "../../secret.grd"}}},
                        {27, "Tool", {{"_Vex16", "Default"}, {"_Vex17", "S"}, {"_Vex18", "1"}, {"_Vex67", outside}}}});
    const QString vp = Folder(log, "VPPath");
    QDir().mkpath(vp);
    ASSERT_TRUE(QFile::link(outside, vp + "/link.grd"));
    Put(vp + "/a\" /x \".grd");
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    const std::pair<int, std::function<void()>> attempts[] = {
        {1, [&] { details->OnViewVerificationPoint(); }}, {2, [&] { details->OnViewVerificationPoint(); }},
        {3, [&] { details->OnViewVerificationPoint(); }}, {4, [&] { details->OnViewExpectedResultFile(); }},
        {5, [&] { details->OnViewUaw(); }},               {6, [&] { details->OnViewToolResults(); }},
    };
    for (const auto& [id, act] : attempts) {
        ASSERT_TRUE(details->GetTree()->LocateEvent(log->EventById(id)));
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("Nothing was opened");
        act();
        EXPECT_TRUE(boxes.AllShown()) << "event " << id;
    }
    QTest::qWait(200);   // a wrongly started program would have recorded by now
    EXPECT_TRUE(Runs().empty());
    EXPECT_TRUE(shellOpened.isEmpty());
}

TEST_F(EventActionsTest, ToolResultListsStartOneViewerEachAndFindTheSavedBank)
{
    auto log = MakeLog("Build 1", "Default", "L", {});
    const QString at = Folder(log, "AttachedLogFilesPath");
    Put(at + "/cov.GMT");
    Put(at + "/lines.txt");
    auto tools = MakeLog("Build 1", "Default", "T",
                         {{29, "Coverage", {{"_Vex16", "Default"}, {"_Vex17", "S"}, {"_Vex18", "3"},
                                            {"_Vex67", at + "/cov.bnk,\n \"" + at + "/lines.txt\""}}}});
    // The tool's files live in the other log's folder: allow it as this
    // log's attachment folder too.
    tools->SetProperty("AttachedLogFilesPath", at);
    tools->Commit();
    CLogDetailView* details = OpenAndSelect(tools, 1);
    ASSERT_NE(details, nullptr);
    details->OnViewToolResults();
    const auto runs = WaitForRuns(2);
    ASSERT_EQ(runs.size(), 2u);
    std::set<QStringList> args;
    for (const auto& [program, a] : runs) {
        EXPECT_EQ(program, "brannockw");
        args.insert(a);
    }
    EXPECT_EQ(args, (std::set<QStringList>{{at + "/cov.GMT"}, {at + "/lines.txt"}}));
}

TEST_F(EventActionsTest, AToolSettingThatNamesNoProgramStartsNothing)
{
    auto log = MakeLog("Build 1", "Default", "L", {});
    const QString at = Folder(log, "AttachedLogFilesPath");
    Put(at + "/mem.dat");
    auto tools = MakeLog("Build 1", "Default", "T",
                         {{24, "Memory", {{"_Vex16", "Default"}, {"_Vex17", "S"}, {"_Vex18", "3"}, {"_Vex67", at + "/mem.dat"}}}});
    tools->SetProperty("AttachedLogFilesPath", at);
    tools->Commit();
    Put(dir.filePath("etc/Veltran Software/Glimmet.ini"), "[Setup]\nInstallFolder=" + dir.filePath("missing").toUtf8() + "\n");
    CLogDetailView* details = OpenAndSelect(tools, 1);
    ASSERT_NE(details, nullptr);
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("does not exist or cannot be run");
    details->OnViewToolResults();
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_TRUE(Runs().empty());
}

TEST_F(EventActionsTest, RunFilesOpenInOneTextWindowPerTitle)
{
    auto log = MakeLog("Build 1", "Default", "L", {{12, "Tester", {{"_Vex83", "VT001/vt.out"}, {"_Vex82", "VT001/none.err"}}}});
    Put(Folder(log, "AgentLogFilesPath") + "/VT001/vt.out", "virtual tester output\n");
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    details->OnViewOutputFile();
    details->OnViewOutputFile();
    ASSERT_EQ(g_pTextTemplate->GetDocuments().size(), 1u);
    CDocument* doc = g_pTextTemplate->GetDocuments().front();
    EXPECT_EQ(doc->GetTitle(), "Virtual Tester Output File - Build 1, Default, L");
    EXPECT_TRUE(static_cast<CSomeDoc*>(doc)->GetConvertedText().startsWith("virtual tester output"));

    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("Error: Can not view user error file.  Explanation: Could not locate the file in the file system: ");
    details->OnViewErrorFile();
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(EventActionsTest, ExpectedResultFilesGoToTheDesktopOnlyWhenTheyExist)
{
    auto log = MakeLog("Build 1", "Default", "L", {{37, "Result", {{"_Vex92", "VT001/e.txt"}, {"_Vex94", "VT001/none.txt"}}}});
    const QString vp = Folder(log, "VPPath");
    Put(vp + "/VT001/e.txt");
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    details->OnViewExpectedResultFile();
    EXPECT_EQ(shellOpened, QStringList({vp + "/VT001/e.txt"}));
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("no program is set up");
    details->OnViewResultDetailFile();
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(shellOpened.size(), 1);
}

// The real comparator, started from the log as a user starts it, draws the
// two files with the changed line marked.
TEST_F(EventActionsTest, TheRealTextComparatorOpensAndMarksTheDifference)
{
    auto log = MakeLog("Build 1", "Default", "L",
                       {{20, "VP", {{"_Vex37", "4"}, {"_Vex65", "b.txt"}, {"_Vex64", "a.txt"}}}});
    const QString vp = Folder(log, "VPPath");
    Put(vp + "/b.txt", "Welcome\nSigned in as tester\n");
    Put(vp + "/a.txt", "Welcome\nSigned in as stranger\n");
    const QString shot = dir.filePath("shot.png");
    setenv("VELT_VXHOME", CW_COMPARE_DIR, 1);
    setenv("CASEWRIGHT_COMPARE_SNAPSHOT", shot.toLocal8Bit().constData(), 1);
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    details->OnViewVerificationPoint();
    const bool drawn = QTest::qWaitFor([&] { return QFileInfo(shot).size() > 0; }, 60000);
    unsetenv("CASEWRIGHT_COMPARE_SNAPSHOT");
    ASSERT_TRUE(drawn);
    const QImage img(shot);
    ASSERT_FALSE(img.isNull());
    long marked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            marked += std::abs(c.red() - 255) < 12 && std::abs(c.green() - 236) < 12 && std::abs(c.blue() - 170) < 12;
        }
    EXPECT_GT(marked, 200) << "the changed line is marked in both panes";
}

// A verification point whose only existing file is the current baseline in
// the script source's data folder; a user who may not change scripts gets
// the comparator read-only.
TEST_F(EventActionsTest, TheCurrentBaselineComesFromTheScriptSourceAndTheScriptRightSetsReadOnly)
{
    const QString data = dir.filePath("scripts");
    auto source = server->CreateAsset(vex::type::TestScriptSource, "Default");
    source->SetProperty("DataPath", data);
    source->Commit();
    Put(data + "/vp/check1.grd", "a,b\n");
    auto log = MakeLog("Build 1", "Default", "L",
                       {{20, "VP", {{"_Vex37", "2"}, {"_Vex16", "Default"}, {"_Vex66", "vp/check1.grd"},
                                    {"_Vex65", "VT001/check1.1.grd"}}}});
    vex::VexAdmin admin(projectPath);
    admin.AddUser("tester", kPassword, false);
    admin.Grant("tester", "*", vex::right::All);
    admin.Grant("tester", vex::type::Script, 0);
    app->m_spServer = server = Login("tester");
    CLogDetailView* details = OpenAndSelect(server->LogByNames("Build 1", "Default", "L"), 1);
    ASSERT_NE(details, nullptr);
    details->SendMessage(WM_COMMAND, 35342);
    const auto runs = WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "vxcmpg");
    EXPECT_EQ(runs[0].second, QStringList({"/currentbaseline", data + "/vp/check1.grd", "/ReadOnly"}));
}
