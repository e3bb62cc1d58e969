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
#include "platform/vex/vexdemo.h"
#include "platform/vxsys/pelksys.h"
#include "platform/win/richeditview.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>

using namespace logtest;

// Failures show the names and arguments as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each name becomes a link to the argument recorder in SetUp. A test that expects some other
// program to run needs its name added here, or the recorder folder holds nothing to start. The
// names must stay free of hyphens, because Runs() takes a program's name from the part of the
// record's file name before the first one.
const char* const kPrograms[] = {"vxcmpt", "vxcmpg", "vxcmpp", "vxcmpi", "vxquor", "vxkestrincomparator",
                                 "glimmetw", "tarroww", "brannockw"};

// Creates the missing parent folders too, so tests can name nested paths directly. The default
// content is one short line rather than nothing. A failed ASSERT leaves only this helper: the test
// is marked failed but carries on.
void Put(const QString& path, const QByteArray& bytes = "x\n")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(durable::WriteFile(path, bytes));
}

// Fixture that lets the log window start programs without the real ones. SetUp points the launcher
// at a folder of links to the recorder, the recorder leaves one .args file per run, and Runs()
// reads those files back. Files meant for the desktop land in shellOpened, and text files open as
// documents of g_pTextTemplate, so a test can check all three destinations, including that nothing
// reached them.
class EventActionsTest : public LogViewTest {
protected:
    // bin holds the links that stand under the program names; argsDir receives the recorders'
    // .args files. Both lie below the test's own dir, so runs of one test are not counted in
    // another.
    QString bin, argsDir;
    // Paths handed to the desktop, in the order they were opened.
    QStringList shellOpened;

    // The base class is set up first and the rest builds on it. The environment has to be in place
    // before a test asks for a comparator or starts one, since started programs inherit it.
    void SetUp() override
    {
        LogViewTest::SetUp();
        bin = dir.filePath("bin");
        argsDir = dir.filePath("args");
        QDir().mkpath(bin);
        QDir().mkpath(argsDir);
        // Links give one recorder binary many names. The tests can only tell which program was
        // chosen by the name it was started under.
        for (const char* p : kPrograms)
            ASSERT_TRUE(QFile::link(QStringLiteral(CW_ARG_RECORDER), bin + '/' + p));
        // The launcher is expected to answer with paths in this folder: the planning test compares
        // plan.program with bin + '/' + name.
        setenv("VELT_VXHOME", bin.toLocal8Bit().constData(), 1);
        setenv("CW_ARGS_DIR", argsDir.toLocal8Bit().constData(), 1);
        // Settings are looked up under the test's dir, so those of the machine's user cannot
        // change a result. Tests that need a setting write an ini file below "config" or "etc"
        // themselves.
        setenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_DIRS", dir.filePath("etc").toLocal8Bit().constData(), 1);
        // Returning true reports the file as opened, so no desktop program starts during the
        // tests.
        SetShellOpenHandler([this](const QString& path) {
            shellOpened << path;
            return true;
        });
        // The text windows belong to this template. Tests count its documents and read their
        // titles to see what was opened, so each test gets a new template with none open.
        g_pTextTemplate = new CMultiDocDelayLoadTemplate(1213, RUNTIME_CLASS(CSomeDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                         RUNTIME_CLASS(CPrintableTextView));
    }

    void TearDown() override
    {
        // The documents are closed while their template still exists; deleting it first would
        // leave open windows pointing at a freed object.
        g_pTextTemplate->CloseAllDocuments(FALSE);
        delete g_pTextTemplate;
        g_pTextTemplate = nullptr;
        // The handler captures this fixture object, which is destroyed after the test, so it must
        // not stay installed.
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
        // Only *.args files count as runs. The list is read afresh on each call, which is what
        // lets WaitForRuns() poll it.
        for (const QFileInfo& f : QDir(argsDir).entryInfoList({"*.args"}, QDir::Files, QDir::Name)) {
            QFile file(f.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            QStringList args = QString::fromLocal8Bit(file.readAll()).split('\n');
            // Every argument ends with a newline, so the split leaves an empty last piece:
            // "/actual\nx.grd\n" gives "/actual", "x.grd" and "". A run without arguments gives a
            // single empty piece and so ends as an empty list.
            args.removeLast();
            // A record named "vxcmpg-17.args", for example, yields "vxcmpg".
            runs.emplace_back(f.fileName().section('-', 0, 0), args);
        }
        // Sorted by program and then by arguments, because programs started together may record in
        // either order. Expected lists with several runs must be sorted the same way before
        // comparing.
        std::sort(runs.begin(), runs.end());
        return runs;
    }
    // Programs run as separate processes, so their records appear some time after the action
    // returns. The wait ends as soon as n runs are there; callers compare the size or the whole
    // list as well, since more than n also satisfies it.
    std::vector<std::pair<QString, QStringList>> WaitForRuns(size_t n) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Runs().size() >= n; }, 30000));
        return Runs();
    }

    // Opens the log and selects event id.
    CLogDetailView* OpenAndSelect(const vex::IVexLogPtr& log, qint64 id, const QString& build = "Build 1")
    {
        // Ids follow the order of the events given to MakeLog, starting at 1, so the third event
        // in a test's list is id 3.
        CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName(build, "Default", log->Name()));
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and null returned. Callers assert on the result before using it.
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        // The Details tab is shown before selecting, because the window passes commands on to the
        // event actions only while that tab is active.
        w->GetLogWnd()->ActivateTab(CLogWnd::kDetailsTab);
        CLogDetailView* details = w->GetDetailView();
        EXPECT_TRUE(details->GetTree()->LocateEvent(log->EventById(id)));
        return details;
    }
    static QString Folder(const vex::IVexLogPtr& log, const char* name)
    {
        // An empty result means the log has no such property, and a path built from it would then
        // start at the root.
        return log->Property(QLatin1String(name)).toString();
    }
};

} // namespace

// Checks the plan alone: PlanComparator only describes what would be started, so no program runs
// here. The files must exist on disk, because the plan passes over those that do not.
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
    // cb, b and a are the current baseline, the baseline and the actual file, in the order
    // PlanComparator takes them. An empty string means the event names no such file, while
    // "gone.grd" is named but absent; both are left out of the arguments.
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
    // The full path is compared, so a program of the right name in another folder fails. The
    // arguments are compared in order, with each switch directly before its file.
    for (const Case& c : cases) {
        const comparator::Plan plan = comparator::PlanComparator(c.cb, c.b, c.a, c.readOnly);
        EXPECT_EQ(plan.program, bin + '/' + c.program) << c.what;
        EXPECT_EQ(plan.args, c.args) << c.what;
    }
    // The system library's start mode: the checker 1, the functional comparator 6, the others 5.
    EXPECT_EQ(comparator::PlanComparator(d + "/cb.grd", "", "", FALSE).mode, 5);
    EXPECT_EQ(comparator::PlanComparator(d + "/cb.vofvp", "", "", FALSE).mode, 6);
    EXPECT_EQ(comparator::PlanComparator(d + "/site.cwm", "", "", FALSE).mode, 1);
    // No comparator: the first file alone goes to the desktop, never a
    // joined list of names.
    const comparator::Plan shell = comparator::PlanComparator("", d + "/picture.xyz", d + "/b.txt", FALSE);
    // b.txt exists and has a comparator of its own, yet the file before it, picture.xyz, decides.
    // Choosing by whichever file has a comparator would start vxcmpt here.
    EXPECT_TRUE(shell.program.isEmpty());
    EXPECT_EQ(shell.shellFile, d + "/picture.xyz");
    // Nothing there: nothing starts and nothing is said.
    const comparator::Plan none = comparator::PlanComparator(d + "/no1.grd", d + "/no2.grd", "", FALSE);
    // All three fields are empty: a missing file is not reported as a problem, unlike the bad
    // setting below, which fills in problem.
    EXPECT_TRUE(none.program.isEmpty() && none.shellFile.isEmpty() && none.problem.isEmpty());

    // A checker location from the settings must name a program.
    Put(dir.filePath("config/Veltran Software/Veltran Test/8/Veltran Quorvel.ini"),
        "[Settings]\nAppPath=" + dir.filePath("nowhere/checker").toUtf8() + "\n");
    // site.cwm exists, and the same call with its file as baseline gave vxquor earlier in this
    // test. Only the setting written in between, whose path was not created, makes the difference.
    const comparator::Plan bad = comparator::PlanComparator("", d + "/site.cwm", "", FALSE);
    EXPECT_TRUE(bad.program.isEmpty());
    EXPECT_TRUE(bad.problem.contains("nowhere/checker")) << bad.problem.toStdString();
    EXPECT_EQ(comparator::MetadataPathOf("/x/name.grd"), "/x/name.vpm");
    // The name is cut at its first dot, not its last: "name.1.grd" becomes "name.vpm" and not
    // "name.1.vpm". Numbered copies of a file thus share one data file.
    EXPECT_EQ(comparator::MetadataPathOf("/x/name.1.grd"), "/x/name.vpm");
}

// Each event carries just the properties its actions depend on. Event 2, a script end without a
// script id, and event 7, a verification point of kind 7, are there to show that nothing is
// offered.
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
    // Suite and tester actions depend on the file being there. vt.err is not created, so event 4
    // offers 35409 for vt.out but not 35408.
    Put(Folder(log, "AgentLogFilesPath") + "/suite.log");
    Put(Folder(log, "AgentLogFilesPath") + "/vt.out");   // the error file is missing
    // Every command is tried on every event, so one that is wrongly enabled fails just as one that
    // is missing does.
    const UINT ids[] = {35358, 35359, 2009, 35397, 35408, 35409, 35410, 35720, 35721};
    // Keyed by event id, not by event type. Events 5, 6, 9 and 10 name files that do not exist and
    // still offer their actions; for those a missing file is only noticed when the action is used.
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
    // The same command is now asked of the frame instead of the detail view, to test the path a
    // menu command takes through the window.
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
    // The event is of type 37, whose own actions are 35720 and 35721. Its script id and source are
    // what bring Open Script into the menu.
    auto menu = other->PrepareContextMenu(withScript->EventById(1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuItemID(0), 35358u);
}

// Goes through real mouse events rather than calling the handler, so it also covers the way from
// the tree's signal to the launcher.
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
    // Click positions come from the row's rectangle, which only means something once the window is
    // shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    ASSERT_TRUE(view->viewport()->isVisible());
    // LocateEvent made the event's row the current one. The rectangle is invalid if the row is not
    // visible, and a click would then miss it.
    const QRect row = view->visualRect(view->currentIndex());
    ASSERT_TRUE(row.isValid()) << "the selected event's row is on screen";
    // Tells a click that did not reach the tree from a launcher that did not start anything;
    // without it both would show up as a timeout in WaitForRuns.
    bool clicked = false;
    QObject::connect(details->GetTree(), &CEventTree::doubleClicked, [&] { clicked = true; });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(clicked);
    const auto runs = WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "vxcmpg");
    // The event stores names relative to the log's VPPath; the comparator must get them as full
    // paths, since it does not know the log.
    EXPECT_EQ(runs[0].second, QStringList({"/baseline", vp + "/VT001/b.grd", "/actual", vp + "/VT001/a.grd"}));
}

// Each event reaches for a file in a different way: climbing with "..", a quote inside the name, a
// link, or a full path elsewhere. The files concerned exist, so a refusal cannot be put down to a
// missing file.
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
                        {27, "Tool", {{"_Vex16", "Default"}, {"_Vex17", "S"}, {"_Vex18", "1"}, {"_Vex67", outside}}},
                        {12, "Tester", {{"_Vex83", "../../../../secret.grd"}}}});
    const QString vp = Folder(log, "VPPath");
    // The folder has to exist before the link can be made in it; QFile::link does not create
    // folders.
    QDir().mkpath(vp);
    // The name link.grd stays inside the folder and only its target lies outside, so checking the
    // text of the name would not be enough to refuse it.
    ASSERT_TRUE(QFile::link(outside, vp + "/link.grd"));
    // This one lies inside the folder under exactly the name in the event, so it is the quote in
    // the name that has it refused.
    Put(vp + "/a\" /x \".grd");
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    // Pairs each event id with the handler for its type. The handlers are called directly, so the
    // test does not depend on whether the menu enables them.
    const std::pair<int, std::function<void()>> attempts[] = {
        {1, [&] { details->OnViewVerificationPoint(); }}, {2, [&] { details->OnViewVerificationPoint(); }},
        {3, [&] { details->OnViewVerificationPoint(); }}, {4, [&] { details->OnViewExpectedResultFile(); }},
        {5, [&] { details->OnViewUaw(); }},               {6, [&] { details->OnViewToolResults(); }},
        {7, [&] { details->OnViewOutputFile(); }},
    };
    for (const auto& [id, act] : attempts) {
        ASSERT_TRUE(details->GetTree()->LocateEvent(log->EventById(id)));
        // A new script of boxes for each attempt, so a message shown for one event cannot count
        // for the next.
        CScriptedMessageBoxes boxes;
        boxes.ExpectContaining("Nothing was opened");
        act();
        EXPECT_TRUE(boxes.AllShown()) << "event " << id;
    }
    // Absence cannot be waited for as WaitForRuns waits for a run, so the check gives a process
    // time to leave its record first.
    QTest::qWait(200);   // a wrongly started program would have recorded by now
    EXPECT_TRUE(Runs().empty());
    EXPECT_TRUE(shellOpened.isEmpty());
    EXPECT_TRUE(g_pTextTemplate->GetDocuments().empty());
}

// The stored list mixes separators: a comma, a newline, a space and quotes around the second name.
// It must still come out as two clean paths, one per viewer.
TEST_F(EventActionsTest, ToolResultListsStartOneViewerEachAndFindTheSavedBank)
{
    // This log has no events; it is made only for its attachment folder.
    auto log = MakeLog("Build 1", "Default", "L", {});
    const QString at = Folder(log, "AttachedLogFilesPath");
    // The event names cov.bnk, which is not created. The saved cov.GMT beside it has the same base
    // name and is expected to be opened in its place.
    Put(at + "/cov.GMT");
    Put(at + "/lines.txt");
    auto tools = MakeLog("Build 1", "Default", "T",
                         {{29, "Coverage", {{"_Vex16", "Default"}, {"_Vex17", "S"}, {"_Vex18", "3"},
                                            {"_Vex67", at + "/cov.bnk,\n \"" + at + "/lines.txt\""}}}});
    // The tool's files live in the other log's folder: allow it as this
    // log's attachment folder too.
    tools->SetProperty("AttachedLogFilesPath", at);
    // Stored before OpenAndSelect, which opens the log by its name rather than through this
    // object.
    tools->Commit();
    CLogDetailView* details = OpenAndSelect(tools, 1);
    ASSERT_NE(details, nullptr);
    details->OnViewToolResults();
    const auto runs = WaitForRuns(2);
    ASSERT_EQ(runs.size(), 2u);
    // Both runs have the same program, so only the arguments tell them apart. Two one-element
    // lists show that each viewer got one file; a single viewer given both files would make one
    // list of two.
    std::set<QStringList> args;
    for (const auto& [program, a] : runs) {
        EXPECT_EQ(program, "brannockw");
        args.insert(a);
    }
    EXPECT_EQ(args, (std::set<QStringList>{{at + "/cov.GMT"}, {at + "/lines.txt"}}));
}

// The recorder folder does hold a link named glimmetw, so a launcher that fell back to it would
// leave a record. The wrong setting has to be reported instead.
TEST_F(EventActionsTest, AToolSettingThatNamesNoProgramStartsNothing)
{
    auto log = MakeLog("Build 1", "Default", "L", {});
    const QString at = Folder(log, "AttachedLogFilesPath");
    Put(at + "/mem.dat");
    auto tools = MakeLog("Build 1", "Default", "T",
                         {{24, "Memory", {{"_Vex16", "Default"}, {"_Vex17", "S"}, {"_Vex18", "3"}, {"_Vex67", at + "/mem.dat"}}}});
    tools->SetProperty("AttachedLogFilesPath", at);
    tools->Commit();
    // Written below "etc", the folder SetUp put in XDG_CONFIG_DIRS. The install folder it names is
    // not created.
    Put(dir.filePath("etc/Veltran Software/Glimmet.ini"), "[Setup]\nInstallFolder=" + dir.filePath("missing").toUtf8() + "\n");
    CLogDetailView* details = OpenAndSelect(tools, 1);
    ASSERT_NE(details, nullptr);
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("does not exist or cannot be run");
    details->OnViewToolResults();
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_TRUE(Runs().empty());
}

// The title is built from the kind of file and the log's build, folder and name, not from the
// file's name. It is what the second request finds the open window by.
TEST_F(EventActionsTest, RunFilesOpenInOneTextWindowPerTitle)
{
    auto log = MakeLog("Build 1", "Default", "L", {{12, "Tester", {{"_Vex83", "VT001/vt.out"}, {"_Vex82", "VT001/none.err"}}}});
    Put(Folder(log, "AgentLogFilesPath") + "/VT001/vt.out", "virtual tester output\n");
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    details->OnViewOutputFile();
    // Asked for twice on purpose: the second request must reuse the open document, so the count
    // below stays at 1.
    details->OnViewOutputFile();
    ASSERT_EQ(g_pTextTemplate->GetDocuments().size(), 1u);
    CDocument* doc = g_pTextTemplate->GetDocuments().front();
    EXPECT_EQ(doc->GetTitle(), "Virtual Tester Output File - Build 1, Default, L");
    EXPECT_TRUE(static_cast<CSomeDoc*>(doc)->GetConvertedText().startsWith("virtual tester output"));

    CScriptedMessageBoxes boxes;
    // none.err is named by the event but not created, and the message has to say which kind of
    // file it was looking for.
    boxes.ExpectContaining("Error: Can not view user error file.  Explanation: Could not locate the file in the file system: ");
    details->OnViewErrorFile();
    EXPECT_TRUE(boxes.AllShown());
}

// Both files are named by the event but only e.txt is created, so one event shows both outcomes.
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
    boxes.ExpectContaining("Nothing was opened: the file does not exist: " + vp + "/VT001/none.txt");
    details->OnViewResultDetailFile();
    EXPECT_TRUE(boxes.AllShown());
    // Still one entry: the missing file brought up the message and was not passed on as well.
    EXPECT_EQ(shellOpened.size(), 1);
}

// The real comparator, started from the log as a user starts it, draws the
// two files with the changed line marked.
TEST_F(EventActionsTest, TheRealTextComparatorOpensAndMarksTheDifference)
{
    // The kind is 4, which the demo log uses for images, but the files end in .txt. The program
    // follows the file's extension; PlanComparator is not even given the kind.
    auto log = MakeLog("Build 1", "Default", "L",
                       {{20, "VP", {{"_Vex37", "4"}, {"_Vex65", "b.txt"}, {"_Vex64", "a.txt"}}}});
    const QString vp = Folder(log, "VPPath");
    Put(vp + "/b.txt", "Welcome\nSigned in as tester\n");
    Put(vp + "/a.txt", "Welcome\nSigned in as stranger\n");
    const QString shot = dir.filePath("shot.png");
    // Replaces the recorder folder from SetUp for this test, so the comparator that starts is the
    // built one and no .args file appears.
    setenv("VELT_VXHOME", CW_COMPARE_DIR, 1);
    setenv("CASEWRIGHT_COMPARE_SNAPSHOT", shot.toLocal8Bit().constData(), 1);
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    details->OnViewVerificationPoint();
    // Waits for content and not just for the file, which may exist before the picture has been
    // written to it.
    const bool drawn = QTest::qWaitFor([&] { return QFileInfo(shot).size() > 0; }, 60000);
    // Cleared before the ASSERT, because a failed ASSERT leaves the test at once and the variable
    // would stay set for later tests.
    unsetenv("CASEWRIGHT_COMPARE_SNAPSHOT");
    ASSERT_TRUE(drawn);
    const QImage img(shot);
    ASSERT_FALSE(img.isNull());
    // Counts pixels near the marking colour (255, 236, 170). Each channel may differ by up to 11,
    // so green from 225 to 247 counts, which allows for small differences in drawing.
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
    // The event's _Vex66 is relative to this DataPath. Its _Vex65 names VT001/check1.1.grd, which
    // is not created, so the current baseline is the only file left to pass.
    Put(data + "/vp/check1.grd", "a,b\n");
    auto log = MakeLog("Build 1", "Default", "L",
                       {{20, "VP", {{"_Vex37", "2"}, {"_Vex16", "Default"}, {"_Vex66", "vp/check1.grd"},
                                    {"_Vex65", "VT001/check1.1.grd"}}}});
    vex::VexAdmin admin(projectPath);
    admin.AddUser("tester", kPassword, false);
    // All rights are granted first and the script right is then set to 0, so the user can still
    // open the log and lacks only the right that decides /ReadOnly.
    admin.Grant("tester", "*", vex::right::All);
    admin.Grant("tester", vex::type::Script, 0);
    // The application and the fixture must both use the new login, otherwise the window would
    // still act with the rights of the first user. The log is fetched again from this server
    // below.
    app->m_spServer = server = Login("tester");
    CLogDetailView* details = OpenAndSelect(server->LogByNames("Build 1", "Default", "L"), 1);
    ASSERT_NE(details, nullptr);
    details->SendMessage(WM_COMMAND, 35342);
    const auto runs = WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, "vxcmpg");
    EXPECT_EQ(runs[0].second, QStringList({"/currentbaseline", data + "/vp/check1.grd", "/ReadOnly"}));
}

// Whether a script event's script can be opened depends on its source and
// on the tools installed; opening it shows the script's file at the line.
TEST_F(EventActionsTest, OpenScriptFollowsTheSourceAndTheInstalledTools)
{
    const QString data = server->DataFolder() + "/scripts";
    Put(data + "/login.rec", "// Login\nStartApplication \"shop\"\nInputKeys \"tester\"\n");
    auto script = server->NewAsset(vex::type::Script);
    script->SetProperty("FilePath", data + "/login.rec");
    script->Create("Login");
    // An empty connection means the source gets no ConnectionOptions at all. The order matters:
    // the events are made in it, so source n belongs to event id n in the cases below.
    const struct Source {
        const char* name;
        const char* scriptType;
        const char* connection;   // the "Type" of its connection options
    } sources[] = {
        {"Default", "GUI", ""},
        {"GUI - (Veltran Test Datastore)", "GUI", ""},
        {"Functional", "VOF GUI Script", "VOF"},
        {"Recorded", "Kelvy Tester GUI Script", "Kelvy Tester"},
        {"Managed", "kelvy tester gui script", "Kelvy Tester .NET"},
        {"Other", "VOF GUI Script", "Something else"},
    };
    QList<LogEvent> events;
    for (const Source& s : sources) {
        auto a = server->NewAsset(vex::type::TestScriptSource);
        a->SetProperty("DataPath", data);
        a->SetProperty("ScriptType", QLatin1String(s.scriptType));
        if (*s.connection)
            a->SetProperty("ConnectionOptions", QVariantMap{{"Type", QLatin1String(s.connection)}});
        a->Create(QLatin1String(s.name));
        events.push_back({4, QLatin1String(s.name), {{"_Vex15", script->Key()}, {"_Vex16", QLatin1String(s.name)}, {"_Vex18", "3"}}});
    }
    // Becomes event 7, the only one without a script id.
    events.push_back({4, "No script id", {{"_Vex16", "Default"}}});
    auto log = MakeLog("Build 1", "Default", "L", events);
    // Event 1 needs no tool and event 2 needs the recorder. The others depend on bits in flags:
    // event 3 is refused with 0x0001 and allowed with 0x0201, so 0x0200 makes the difference, as
    // it does for event 6. Event 5 shows that the script type is matched regardless of case. Event
    // 7 stays disabled with every bit set.
    const struct Case {
        int event;
        BOOL recorder;
        quint16 flags;
        bool enabled;
    } cases[] = {
        {1, FALSE, 0, true},
        {2, FALSE, 0, false}, {2, TRUE, 0, true},
        {3, TRUE, 0x0001, false}, {3, TRUE, 0x0201, true},
        {4, TRUE, 0x0002, false}, {4, TRUE, 0x0001, true},
        {5, TRUE, 0x0001, false}, {5, TRUE, 0x0002, true},
        {6, TRUE, 0x0002, false}, {6, TRUE, 0x0202, true},
        {7, TRUE, 0xffff, false},
    };
    CLogDetailView* details = OpenAndSelect(log, 1);
    ASSERT_NE(details, nullptr);
    for (const Case& c : cases) {
        // Set anew for each case and without reopening the log, so the command's state has to be
        // worked out at the moment it is asked for.
        app->m_bRecorderAvailable = c.recorder;
        app->m_wScriptToolFlags = c.flags;
        ASSERT_TRUE(details->GetTree()->LocateEvent(log->EventById(c.event)));
        EXPECT_EQ(UpdateState(details, 35358).first, c.enabled)
            << "event " << c.event << " recorder " << c.recorder << " flags " << c.flags;
    }

    // Double click on the first script event: the script opens at its line.
    app->m_bRecorderAvailable = FALSE;
    // No recorder and no tools, the setting of the first case, under which event 1 must still
    // open.
    app->m_wScriptToolFlags = 0;
    ASSERT_TRUE(details->GetTree()->LocateEvent(log->EventById(1)));
    details->OnEventDblClick();
    ASSERT_EQ(g_pTextTemplate->GetDocuments().size(), 1u);
    CDocument* doc = g_pTextTemplate->GetDocuments().front();
    EXPECT_EQ(doc->GetTitle(), "login.rec");
    bool atLine = false;
    for (CView* v : doc->GetViews())
        if (auto* edit = dynamic_cast<CRichEditView*>(v); edit && edit->GetRichEditCtrl())
            atLine = edit->GetRichEditCtrl()->textCursor().block().blockNumber() == 2 &&
                     edit->GetRichEditCtrl()->textCursor().selectedText() == "InputKeys \"tester\"";
    EXPECT_TRUE(atLine) << "the script's line 3 is selected";

    // Without the script's id the user is told which property is missing.
    ASSERT_TRUE(details->GetTree()->LocateEvent(log->EventById(7)));
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("Error: Unable to go to the script event!  Explanation: The following properties did not "
                           "appear in the log - ");
    // Called directly because the command is disabled for this event, as the last case above
    // showed; the handler has to check for itself.
    details->OnOpenScript();
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_TRUE(Runs().empty());
}

namespace {
// Visits an event before its children and finishes one branch before the next. The collections
// count from 1, so the loop runs up to and including Count(); an event without children ends the
// recursion.
void Walk(const vex::IVexLogEventCollectionPtr& events, const std::function<void(const vex::IVexLogEventPtr&)>& f)
{
    for (long i = 1; i <= events->Count(); ++i) {
        const vex::IVexLogEventPtr e = events->Item(i);
        f(e);
        Walk(e->Children(), f);
    }
}
} // namespace

// The demo project's log, as a new user meets it: every event offers the
// actions of its type, and each action starts its program with the files
// as separate arguments.
TEST_F(EventActionsTest, TheDemoLogOffersEachEventItsActionsAndStartsTheirPrograms)
{
    vex::VexDemo::Fill(server);
    const vex::IVexLogPtr log = server->LogByNames("Build 2", "Default", "Log 1");
    CLogDetailView* details = OpenAndSelect(log, 1, "Build 2");
    ASSERT_NE(details, nullptr);
    // As in the test of the single event types, commands that are not expected must be disabled.
    const UINT ids[] = {35358, 35359, 2009, 35397, 35408, 35409, 35410, 35720, 35721};
    // Types with an empty set are known to offer nothing; a type that is absent from the map fails
    // the test, so a new kind of event in the demo needs an entry here.
    const std::map<int, std::set<UINT>> byType = {
        {3, {35358}},  {4, {}},        {5, {35410}},   {12, {35408, 35409}}, {14, {}},     {20, {35359}},
        {24, {35397}}, {25, {35397}}, {26, {35397}}, {27, {35397}},         {28, {35397}}, {29, {35397}},
        {31, {2009}},  {37, {35720, 35721}},
    };
    std::map<QString, vex::IVexLogEventPtr> byName;   // the first event of each name
    Walk(log->TopEvents(), [&](const vex::IVexLogEventPtr& e) {
        // emplace does not replace an entry, so a name that occurs again keeps its first event.
        // The tables below look events up by these names.
        byName.emplace(e->Name(), e);
        // A verification point of kind 15 has no comparator; it offers the two result files in
        // place of 35359.
        const bool manualVp = e->TypeCode() == 20 && e->Property("_Vex37").toString() == "15";
        const auto expected = byType.find(e->TypeCode());
        // An ASSERT in the callback returns from the callback only, so the walk goes on and
        // reports the other events too.
        ASSERT_NE(expected, byType.end()) << "no expectation for event type " << e->TypeCode();
        const std::set<UINT> enabled = manualVp ? std::set<UINT>{35720, 35721} : expected->second;
        ASSERT_TRUE(details->GetTree()->LocateEvent(e));
        for (UINT cmd : ids)
            EXPECT_EQ(UpdateState(details, cmd).first, enabled.count(cmd) > 0)
                << e->Name().toStdString() << " (type " << e->TypeCode() << ") command " << cmd;
    });

    const QString vp = Folder(log, "VPPath") + "/VT001/";
    const QString at = Folder(log, "AttachedLogFilesPath") + "/VT001/";
    const QString uaw = Folder(log, "UAWPath") + "/";
    // Current baselines lie in the script source's data folder, not in the log's, so their paths
    // start from another root.
    const QString scripts = server->AssetByName(vex::type::TestScriptSource, "Default")->Property("DataPath").toString();
    // One entry per expected program start. "Function timing" names two files and so has two runs
    // of the same viewer.
    const struct Action {
        const char* event;
        UINT command;
        std::vector<std::pair<QString, QStringList>> runs;
    } actions[] = {
        {"VP Text", 35342, {{"vxcmpt", {"/baseline", vp + "kind1.base.txt", "/actual", vp + "kind1.act.txt"}}}},
        {"VP Grid", 35342, {{"vxcmpg", {"/baseline", vp + "kind2.base.csv", "/actual", vp + "kind2.act.csv"}}}},
        {"VP Object properties", 35342, {{"vxcmpp", {"/baseline", vp + "kind3.base.obp", "/actual", vp + "kind3.act.obp"}}}},
        {"VP Image", 35342, {{"vxcmpi", {"/baseline", vp + "kind4.base.img", "/actual", vp + "kind4.act.img"}}}},
        {"VP Web site", 35342, {{"vxquor", {"/compare_open", vp + "kind5.base.cwm", vp + "kind5.vpm"}}}},
        {"VP Functional", 35342,
         {{"vxkestrincomparator", {"/baseline", vp + "kind6.base.vofvp", "/actual", vp + "kind6.act.vofvp"}}}},
        // Without an actual result the comparator gets the current baseline
        // alone; with one, all three.
        {"VP login_0", 35359, {{"vxcmpg", {"/currentbaseline", scripts + "/vp/login_0.grd"}}}},
        {"VP search_catalogue_2", 35359,
         {{"vxcmpg", {"/currentbaseline", scripts + "/vp/search_catalogue_2.grd", "/baseline",
                      vp + "search_catalogue_2.base.grd", "/actual", vp + "search_catalogue_2.act.grd"}}}},
        {"Security warning", 2009, {{"vxcmpt", {"/currentbaseline", uaw + "search_catalogue_2.uaw.txt"}}}},
        {"Memory leaks", 35397, {{"tarroww", {at + "tool25.pfy"}}}},
        {"Profile", 35397, {{"brannockw", {at + "tool26.GMT"}}}},
        {"Function timing", 35397, {{"glimmetw", {at + "tool27-a.txt"}}, {"glimmetw", {at + "tool27-b.txt"}}}},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.event);
        ASSERT_TRUE(byName.count(a.event));
        ASSERT_TRUE(details->GetTree()->LocateEvent(byName[a.event]));
        // Removes the records of the action before, so that WaitForRuns counts only this one's.
        // Left in place they would satisfy the wait at once and spoil the comparison.
        for (const QFileInfo& f : QDir(argsDir).entryInfoList(QDir::Files))
            QFile::remove(f.filePath());
        details->SendMessage(WM_COMMAND, a.command);
        auto runs = WaitForRuns(a.runs.size());
        auto expected = a.runs;
        // Runs() returns its list sorted, so the expected one has to be in the same order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(runs, expected);
    }

    // The text results, the run files and the suite log open in text windows.
    const struct Window {
        const char* event;
        UINT command;
        QString title;
    } windows[] = {
        {"Memory errors", 35397, "tool24.txt"},
        {"Tester 1", 35408, "Virtual Tester Error File - Build 2, Default, Log 1"},
        {"Tester 1", 35409, "Virtual Tester Output File - Build 2, Default, Log 1"},
        {"Nightly regression", 35410, "Suite Log File - Build 2, Default, Log 1"},
    };
    // Windows stay open from one entry to the next, so the title is searched for among all
    // documents instead of counting them.
    for (const Window& w : windows) {
        ASSERT_TRUE(byName.count(w.event)) << w.event;
        ASSERT_TRUE(details->GetTree()->LocateEvent(byName[w.event]));
        details->SendMessage(WM_COMMAND, w.command);
        bool open = false;
        for (CDocument* d : g_pTextTemplate->GetDocuments())
            open = open || d->GetTitle() == w.title;
        EXPECT_TRUE(open) << w.title.toStdString();
    }
    // The expected-result and result-detail files go to the desktop.
    ASSERT_TRUE(details->GetTree()->LocateEvent(byName["VP Manual check"]));
    details->SendMessage(WM_COMMAND, 35720);
    details->SendMessage(WM_COMMAND, 35721);
    // The whole list is compared, so this also shows that none of the actions before sent a file
    // to the desktop.
    EXPECT_EQ(shellOpened, QStringList({vp + "manual.expected.txt", vp + "manual.details.txt"}));
}
