// The Change Filters wizard: its page sequence per analyzer type, the
// selection rules over a loaded run map, the test log page driven with the
// mouse and keyboard over a project of logs, and the Advanced Options sheet.
#include "ltanalysis/anaoptionsheets.h"
#include "ltanalysis/anawizarddata.h"
#include "ltanalysis/anawizardserver.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/pageanalog.h"
#include "ltanalysis/reportrundlg.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/runmapfile.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexasset.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/winapp.h"
#include "tests/common/modaldialog.h"
#include "tests/common/pumpuntil.h"
#include "tests/ltanalysis/logproject.h"
#include "tests/common/screenshot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Separates a name from its count in the run map text. It is joined on as a string of its own
// because a digit written straight after the hex escape would be taken as part of it.
const std::string kSO = "\x0e";

// Users 5, 10 and 100 of G and 1-3 of H; user bound 2.
// Login: open, login, close; Browse: open, list; Buy: pay.
// G[005] ran Login; G[010] Browse; G[100] Login, Browse and the unknown 7;
// H[1] Browse; H[2] Buy; H[3] Browse.
std::string MapText()
{
    // A c line holds a script index counted from 0, so c1 is Browse and c7 is beyond the three
    // scripts. The first number on a u line is the user's number in the group, and the second is
    // the identifier that the selection lists return, such as 205 for G[005].
    return "X2\nS3\n"
           "sLogin" + kSO + "1\nCopen\nClogin\nCclose\n"
           "sBrowse" + kSO + "2\nCopen\nClist\n"
           "sBuy" + kSO + "3\nCpay\n"
           "gG" + kSO + "3\nu5 205 0\nc0\nu10 210 0\nc1\nu100 300 0\nc0\nc1\nc7\n"
           "gH" + kSO + "3\nu1 11 0\nc1\nu2 12 0\nc2\nu3 13 0\nc1\n";
}

// Gives each caller a fresh parsed copy, so that what one test selects cannot reach another.
RunMapData Map()
{
    RunMapData d;
    EXPECT_EQ(ReadRunMapText(MapText(), d), RM_OK);
    return d;
}

// The counts come in script order, Login, Browse, Buy. The map must be loaded, since the pointer
// from Map is used unchecked.
std::vector<int> Counts(const CAnaWizardData& w)
{
    std::vector<int> out;
    for (const RunMapScript& s : w.Map()->scripts)
        out.push_back(s.selectedUsers);
    return out;
}

std::vector<std::string> SelectedScripts(const CAnaWizardData& w)
{
    std::vector<std::string> out;
    for (const RunMapScript& s : w.Map()->scripts)
        if (s.selected)
            out.push_back(s.name);
    return out;
}

using Steps = std::function<void(CAnaWizardData&)>;
using Lists = std::optional<StringList>;

} // namespace

TEST(AnaWizardData, NothingHappensUntilARunMapIsLoaded)
{
    CAnaWizardData w;
    // Without a map, the calls return false and, as the checks below show, leave the touched flags
    // and the lists as they were.
    EXPECT_FALSE(w.SelectUser("G[005]", 1));
    EXPECT_FALSE(w.SelectScript("Login", 1));
    EXPECT_FALSE(w.SelectCommand("open", 1));
    EXPECT_FALSE(w.RewindGroups());
    EXPECT_FALSE(w.BuildSelectionLists());
    EXPECT_FALSE(w.m_bUsersTouched || w.m_bScriptsTouched || w.m_bCommandsTouched);
    EXPECT_FALSE(w.m_users || w.m_scripts || w.m_commands);
    w.Load(Map());
    EXPECT_TRUE(w.IsLoaded());
    w.Release();
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(w.Map(), nullptr);
}

// Each row runs its steps on a freshly loaded map, then builds the lists.
TEST(AnaWizardData, SelectionRules)
{
    struct Case {
        const char* what;
        Steps steps;
        std::vector<int> counts;             // scripts' selected-user counts
        std::vector<std::string> scripts;     // selected scripts
        // An absent list means no choice was made on that page, so there is no filter. An empty
        // list means the page was touched but nothing on it is selected. The rows below write
        // these as {} and StringList{}.
        Lists users, userIds, scriptList, commandList;
    };
    const std::vector<Case> cases = {
        {"users are named with their group's digits; their scripts count them",
         [](CAnaWizardData& w) {
             // G[005] ran Login, and G[100] ran Login and Browse, which gives Login 2, Browse 1
             // and Buy 0.
             EXPECT_TRUE(w.SelectUser("G[005]", 1));
             EXPECT_TRUE(w.SelectUser("G[100]", 1));
         },
         {2, 1, 0}, {}, StringList{"G[005]", "G[100]"}, StringList{"205", "300"}, {}, {}},
        {"a count stops at the user bound and the unknown script 7 is ignored",
         [](CAnaWizardData& w) {
             // All four users ran Browse, but the map's bound of 2 holds its count there. G[100]
             // alone adds Login, so that count is 1.
             for (const char* u : {"G[010]", "G[100]", "H[1]", "H[3]"})
                 EXPECT_TRUE(w.SelectUser(u, 1));
         },
         {1, 2, 0}, {}, StringList{"G[010]", "G[100]", "H[1]", "H[3]"}, StringList{"210", "300", "11", "13"}, {}, {}},
        {"a count never falls below 0",
         [](CAnaWizardData& w) {
             for (const char* u : {"G[010]", "G[100]", "H[1]"})
                 w.SelectUser(u, 1);          // Browse capped at 2
             // Browse stands at 2 after three selections, so three removals take it to 1, to 0 and
             // then leave it at 0. A plain subtraction would end at -1.
             for (const char* u : {"G[010]", "G[100]", "H[1]"})
                 w.SelectUser(u, 0);
         },
         {0, 0, 0}, {}, StringList{}, StringList{}, {}, {}},
        {"leading zeros and a short form name the same user",
         [](CAnaWizardData& w) {
             // The number in brackets is compared by value, so the second call deselects the very
             // user the first one selected.
             EXPECT_TRUE(w.SelectUser("G[5]", 1));
             EXPECT_TRUE(w.SelectUser("G[0005]", 0));
         },
         {0, 0, 0}, {}, StringList{}, StringList{}, {}, {}},
        {"a name that does not parse, or a number the group lacks, is refused",
         [](CAnaWizardData& w) {
             // The first name has no brackets, and the second is well formed but G has only users
             // 5, 10 and 100. Both calls fail, yet the user page counts as touched, so the built
             // list is empty rather than absent.
             EXPECT_FALSE(w.SelectUser("G5", 1));
             EXPECT_FALSE(w.SelectUser("G[6]", 1));
             EXPECT_TRUE(w.m_bUsersTouched);
         },
         {0, 0, 0}, {}, StringList{}, StringList{}, {}, {}},
        {"an unknown group changes no user but still clears the script choice",
         [](CAnaWizardData& w) {
             // With no user filter, choosing a script first gives the three scripts a count of 1.
             // Those counts stay, because the unknown group adds none.
             w.SelectScript("Login", 1);
             EXPECT_TRUE(w.SelectUser("Nobody[1]", 1));
             EXPECT_FALSE(w.m_bScriptsTouched);
         },
         {1, 1, 1}, {}, StringList{}, StringList{}, {}, {}},
        {"selecting users after scripts were chosen clears the script choice",
         [](CAnaWizardData& w) {
             // The script choice sets the counts to 1, 1, 1 first, and H[2], who ran Buy, then
             // raises the last to 2. Browse is no longer selected, because choosing a user dropped
             // the script choice.
             w.SelectScript("Browse", 1);
             w.SelectUser("H[2]", 1);
         },
         {1, 1, 2}, {}, StringList{"H[2]"}, StringList{"12"}, {}, {}},
        {"selecting a user twice changes nothing and keeps the script choice",
         [](CAnaWizardData& w) {
             // The second selection of this user finds it already selected. As nothing changes,
             // the script choice made in between is not cleared and the Browse count stays at 1.
             w.SelectUser("G[010]", 1);
             w.SelectScript("Browse", 1);
             EXPECT_TRUE(w.SelectUser("G[010]", 1));
             EXPECT_TRUE(w.m_bScriptsTouched);
         },
         {0, 1, 0}, {"Browse"}, StringList{"G[010]"}, StringList{"210"}, StringList{"Browse"}, {}},
        {"without a user filter every script is offered",
         [](CAnaWizardData& w) { w.PrepareScripts(); }, {1, 1, 1}, {}, {}, {}, {}, {}},
        {"with a user filter only the scripts a selected user ran",
         [](CAnaWizardData& w) {
             // H[2] ran only Buy, so the counts are already 0, 0, 1 and PrepareScripts must leave
             // them alone instead of setting them to 1.
             w.SelectUser("H[2]", 1);
             w.PrepareScripts();
         },
         {0, 0, 1}, {}, StringList{"H[2]"}, StringList{"12"}, {}, {}},
        {"scripts are listed in script order; an unknown name is ignored",
         [](CAnaWizardData& w) {
             // Buy is chosen before Login but listed after it, since the list is built by walking
             // the scripts in the map. The unknown name also returns true, so the result does not
             // tell whether a script was found.
             EXPECT_TRUE(w.SelectScript("Buy", 1));
             EXPECT_TRUE(w.SelectScript("Login", 1));
             EXPECT_TRUE(w.SelectScript("Nothing", 1));
         },
         {1, 1, 1}, {"Login", "Buy"}, {}, {}, StringList{"Login", "Buy"}, {}},
        {"selecting a script clears the commands chosen before",
         [](CAnaWizardData& w) {
             // Choosing a command with no earlier script choice selects the three scripts.
             // Dropping Buy then leaves Login and Browse, and the choice of open is discarded.
             w.SelectCommand("open", 1);
             w.SelectScript("Buy", 0);
             EXPECT_FALSE(w.m_bCommandsTouched);
         },
         {1, 1, 1}, {"Login", "Browse"}, {}, {}, StringList{"Login", "Browse"}, {}},
        {"a command of two selected scripts is selected in both",
         [](CAnaWizardData& w) {
             w.PrepareCommands();
             // A name that occurs in two scripts is offered once, at its first place. Selecting
             // open still marks it in both Login and Browse, which is why the built command list
             // holds it twice.
             EXPECT_EQ(w.OfferedCommands(), (std::vector<std::string>{"open", "login", "close", "list", "pay"}));
             EXPECT_TRUE(w.SelectCommand("open", 1));
             EXPECT_TRUE(w.SelectCommand("pay", 1));
             EXPECT_TRUE(w.SelectCommand("pay", 0));
         },
         {1, 1, 1}, {"Login", "Browse", "Buy"}, {}, {}, StringList{"Login", "Browse", "Buy"},
         StringList{"open", "open"}},
        {"with a user filter the commands page starts from the scripts they ran",
         [](CAnaWizardData& w) {
             // This user ran Browse alone, so that script is selected and its two commands are
             // offered. The command login belongs to a script that is not selected, so choosing it
             // adds nothing to the list.
             w.SelectUser("G[010]", 1);
             w.SelectCommand("list", 1);
             w.SelectCommand("login", 1); // Login is not selected
             EXPECT_EQ(w.OfferedCommands(), (std::vector<std::string>{"open", "list"}));
         },
         {0, 1, 0}, {"Browse"}, StringList{"G[010]"}, StringList{"210"}, StringList{"Browse"}, StringList{"list"}},
        {"commands chosen on a revisit are kept when scripts and commands were both touched",
         [](CAnaWizardData& w) {
             w.SelectScript("Buy", 1);
             w.PrepareCommands();
             w.SelectCommand("pay", 1);
             // Stands for coming back to the commands page. Preparing it again must not reset the
             // choice of pay made on the first visit.
             w.PrepareCommands();
         },
         {1, 1, 1}, {"Buy"}, {}, {}, StringList{"Buy"}, StringList{"pay"}},
        {"set counts are what the users page gives",
         [](CAnaWizardData& w) { w.SetScriptUserCounts(3); }, {3, 3, 3}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, so no flags, counts or selections carry over from the row
        // before.
        CAnaWizardData w;
        w.Load(Map());
        c.steps(w);
        EXPECT_EQ(Counts(w), c.counts);
        EXPECT_EQ(SelectedScripts(w), c.scripts);
        // Called after the counts and scripts are checked, so those checks see the state the steps
        // left behind.
        ASSERT_TRUE(w.BuildSelectionLists());
        EXPECT_EQ(w.m_users, c.users);
        EXPECT_EQ(w.m_userIds, c.userIds);
        EXPECT_EQ(w.m_scripts, c.scriptList);
        EXPECT_EQ(w.m_commands, c.commandList);
    }
}

TEST(AnaWizardServer, MasksPagesAndButtons)
{
    struct Case {
        int command, type;
        // One character per page, where 1 keeps the page. Positions in the mask are the page
        // numbers, so in 1000000001 Next goes from page 0 straight to page 9.
        const char* mask;
        int shown;
        std::vector<int> forward; // pages visited by Next from page 0
    };
    const Case cases[] = {
        {4051, ANA_PERFORMANCE, "1111", 4, {0, 1, 2, 3}},  {4051, ANA_STATUS, "1111", 4, {0, 1, 2, 3}},
        {4051, ANA_RESPONSE, "1111", 4, {0, 1, 2, 3}},     {4051, ANA_COMMAND_TRACE, "1111", 4, {0, 1, 2, 3}},
        {4051, ANA_USAGE, "1110", 3, {0, 1, 2}},           {4051, ANA_COMMAND_DATA, "1100", 2, {0, 1}},
        {4051, ANA_COMPARE, "", 0, {0}},                   {35058, 0, "1000000001", 2, {0, 9}},
        {32790, 0, "100", 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " type " + std::to_string(c.type));
        CAnaWizardServer s(c.command, c.type);
        EXPECT_EQ(s.Mask(), c.mask);
        EXPECT_EQ(s.ShownPageCount(), c.shown);
        std::vector<int> visited{0};
        // NextPage returns the page it was given when no later page is kept, and that ends the
        // loop. The empty mask therefore visits only page 0.
        for (int page = 0, next; (next = s.NextPage(page)) != page; page = next)
            visited.push_back(next);
        EXPECT_EQ(visited, c.forward);
        const int last = visited.back();
        EXPECT_EQ(s.CurrentPage(), last) << "the page stays where it is at the end";
        // Walks the visited pages backwards, so Back must skip the same hidden pages as Next did.
        for (size_t i = visited.size() - 1; i > 0; --i)
            EXPECT_EQ(s.PrevPage(visited[i]), visited[i - 1]);
        EXPECT_EQ(s.PrevPage(0), 0);
    }
    EXPECT_EQ(CAnaWizardServer(4051, ANA_USAGE).Title(), "Change Filters");
    EXPECT_EQ(CAnaWizardServer(35058, 0).Title(), "Run Report Wizard");

    // Buttons: {page, complete} -> flags and focus, for the Command Usage mask.
    CAnaWizardServer s(4051, ANA_USAGE);
    // With mask 1110 page 2 is the last, so it gets Finish in place of Next. An incomplete page 0
    // has no enabled button but still names Next for the focus, and page 5, which the mask does
    // not keep, gets neither flags nor focus.
    const struct {
        int page;
        bool complete;
        DWORD flags;
        int focus;
    } buttons[] = {
        {0, true, PSWIZB_NEXT, ID_WIZNEXT},
        {0, false, 0, ID_WIZNEXT},
        {1, true, PSWIZB_BACK | PSWIZB_NEXT, ID_WIZNEXT},
        {2, true, PSWIZB_BACK | PSWIZB_FINISH, ID_WIZFINISH},
        {2, false, PSWIZB_BACK | PSWIZB_DISABLEDFINISH, ID_WIZFINISH},
        {5, true, 0, 0},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.page);
        s.SetCurrentPage(b.page);
        // Starts at a value that is not expected in any row, so the 0 for page 5 proves that the
        // call wrote it.
        int focus = -1;
        EXPECT_EQ(s.GetWizardButtons(b.complete, focus), b.flags);
        EXPECT_EQ(focus, b.focus);
    }
}

// ---------------------------------------------------------------- the wizard on screen

class FilterWizard : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the project and the sheets are created, so that settings go to the temporary
        // folder.
        app.SetProfilePath(dir.filePath("profile.ini"));
        server = CreateLoggedInProject(dir.filePath("Test.cwp"));
        // B1: Night (Run 1 with its run map, Broken with a bad one, Empty without a master log);
        // B2: zeta (q), Alpha (y, X), beta (w).
        good = MakeLog("B1", "Night", "Run 1", true, MapText());
        MakeLog("B1", "Night", "Broken", true, "S1\nsname never ends");
        MakeLog("B1", "Night", "Empty", false, {});
        MakeLog("B2", "zeta", "q", true, MapText());
        MakeLog("B2", "Alpha", "y", true, MapText());
        MakeLog("B2", "Alpha", "X", true, MapText());
        MakeLog("B2", "beta", "w", true, MapText());
        SetLoadTestRepository(std::make_shared<CLoadTestRepository>(server));
        // Names the log the wizard's first page starts on. Tests that go straight to Next
        // therefore load Run 1 with its good run map.
        SetReportBarLogSource([] { return ReportBarLogNames{"B1", "Night", "Run 1", true}; });
    }
    void TearDown() override
    {
        // Both globals are cleared before the logout, so nothing set here reaches the next test or
        // a server that is logged out.
        SetReportBarLogSource(nullptr);
        SetLoadTestRepository(nullptr);
        server->Logout();
    }

    // Creates a log and puts files on disk as asked: master decides whether the master log exists,
    // and an empty map means no run map file. The paths come from the log's own properties, and
    // their folders are created first.
    vex::IVexAssetPtr MakeLog(const QString& b, const QString& f, const QString& l, bool master,
                              const std::string& map)
    {
        auto log = MakeTestLog(server, b, f, l);
        if (master) {
            const QString m = log->Property("MasterLogFilePath").toString();
            QDir().mkpath(QFileInfo(m).absolutePath());
            Write(m, "master log records");
        }
        if (!map.empty()) {
            const QString agents = log->Property("AgentLogFilesPath").toString();
            QDir().mkpath(agents);
            Write(agents + "/run_mapfile", map);
        }
        return log;
    }
    // Returns void because a fatal gtest assertion can only be used in a function without a
    // result. The bytes are written unchanged, with no line-end translation.
    static void Write(const QString& path, const std::string& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    // Must name the same file that MakeLog writes, since tests remove this path to show whether
    // the wizard reads it again.
    QString RunMapPath(const vex::IVexAssetPtr& log) const
    {
        return log->Property("AgentLogFilesPath").toString() + "/run_mapfile";
    }

    // Runs the filter wizard of def; inside sees the sheet while it is up.
    bool RunWizard(CLoadTestReportDef& def, int type, const std::function<void(CSheetAnaFilter&)>& inside)
    {
        CSheetAnaFilter sheet("Change Filters", &def, nullptr);
        // DoFilters blocks while the wizard is open, so inside is run during that time. The result
        // is true when the wizard was finished and false when it was cancelled.
        return WhileModal<bool>(sheet, [&] { return sheet.DoFilters(type); }, [&] { inside(sheet); });
    }
    static QPushButton* Button(CDialog& d, int id) { return qobject_cast<QPushButton*>(d.GetDlgItemWidget(id)); }
    // Needs the button to be both visible and enabled, because the wizard hides some buttons and
    // greys out others.
    static bool Offered(CDialog& d, int id)
    {
        QPushButton* b = Button(d, id);
        return b && b->isVisible() && b->isEnabled();
    }
    static void Click(CDialog& d, int id)
    {
        QPushButton* b = Button(d, id);
        ASSERT_NE(b, nullptr);
        // A disabled or hidden button would swallow the click without a trace, so the test stops
        // here instead of failing later on a page that did not change.
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // Looks on page 0, the log page, and gives null when that page or the control is missing.
    // Items accepts null and then returns an empty list.
    static QComboBox* Combo(CSheetAnaFilter& sheet, int id)
    {
        CPropertyPage* page = sheet.GetPage(0);
        return page ? qobject_cast<QComboBox*>(page->GetDlgItemWidget(id)) : nullptr;
    }
    static QStringList Items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; c && i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Declared first so that it is destroyed last, after app and the server that use files in it.
    QTemporaryDir dir;
    CWinApp app{QStringLiteral("FilterWizardTest")};
    vex::IVexServerPtr server;
    vex::IVexAssetPtr good;
};

// Next walks the pages the type keeps, Back returns, Finish ends on the last.
TEST_F(FilterWizard, PagesPerTypeWithBackNextAndFinish)
{
    const struct {
        int type;
        std::vector<int> pages;
    } cases[] = {{ANA_PERFORMANCE, {0, 1, 2, 3}}, {ANA_USAGE, {0, 1, 2}}, {ANA_COMMAND_DATA, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CLoadTestReportDef def(c.type);
        std::vector<int> visited;
        const bool finished = RunWizard(def, c.type, [&](CSheetAnaFilter& sheet) {
            EXPECT_EQ(sheet.GetDialog()->windowTitle(), "Change Filters");
            visited.push_back(sheet.GetActiveIndex());
            EXPECT_FALSE(Button(sheet, ID_WIZBACK)->isEnabled()) << "no Back on the first page";
            EXPECT_TRUE(Offered(sheet, ID_WIZNEXT));
            // The limit of 6 ends the loop if Next is still offered on the last page; the
            // comparison of visited pages then reports the failure.
            while (Offered(sheet, ID_WIZNEXT) && visited.size() < 6) {
                Click(sheet, ID_WIZNEXT);
                ASSERT_TRUE(PumpUntil([&] { return sheet.GetActiveIndex() != visited.back(); }))
                    << "Next moved on from page " << visited.back();
                visited.push_back(sheet.GetActiveIndex());
            }
            EXPECT_TRUE(Offered(sheet, ID_WIZFINISH)) << "Finish on the last page";
            EXPECT_TRUE(Button(sheet, ID_WIZBACK)->isEnabled());
            // Back and forth over the pages the mask keeps.
            Click(sheet, ID_WIZBACK);
            // The page before the last one visited, so Back is checked against the real path. For
            // Command Data that is page 0, where Back must be disabled again.
            EXPECT_EQ(sheet.GetActiveIndex(), visited[visited.size() - 2]);
            if (sheet.GetActiveIndex() == 0)
                EXPECT_FALSE(Button(sheet, ID_WIZBACK)->isEnabled());
            Click(sheet, ID_WIZNEXT);
            EXPECT_EQ(sheet.GetActiveIndex(), visited.back());
            Click(sheet, ID_WIZFINISH);
        });
        EXPECT_EQ(visited, c.pages);
        EXPECT_TRUE(finished);
    }
}

TEST_F(FilterWizard, StoredSelectionIsAppliedAndCancelChangesNothing)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    def.bSelectedUsers = 1;
    // The third name has no group in the run map. It must be passed over without hindering the two
    // that exist.
    def.szzSelectedUsers = {"G[005]", "G[100]", "Gone[1]"};
    def.bSelectedScripts = 1;
    def.szzSelectedScripts = {"Login"};
    const CLoadTestReportDef before(def);
    const bool finished = RunWizard(def, ANA_PERFORMANCE, [&](CSheetAnaFilter& sheet) {
        // Leaving the log page loads the run map, and the stored lists can be applied to it only
        // then.
        Click(sheet, ID_WIZNEXT);
        ASSERT_TRUE(PumpUntil([&] { return sheet.GetActiveIndex() == 1; }));
        CAnaWizardData* data = sheet.GetWizardData();
        ASSERT_TRUE(data && data->IsLoaded());
        EXPECT_TRUE(data->m_bUsersTouched);
        // Choosing users clears a script choice, so both flags can be set only if the stored users
        // are applied before the stored scripts.
        EXPECT_TRUE(data->m_bScriptsTouched);
        const RunMapGroup& g = data->Map()->groups[0];
        // Indexes 0, 1 and 2 are users 5, 10 and 100 of G, so the middle one, which is not in the
        // stored list, must stay unselected.
        EXPECT_TRUE(g.users[0].selected && !g.users[1].selected && g.users[2].selected);
        EXPECT_EQ(SelectedScripts(*data), std::vector<std::string>{"Login"});
        QTest::keyClick(sheet.GetDialog(), Qt::Key_Escape);
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(def == before) << "a cancelled wizard changes nothing";
    EXPECT_EQ(def.bSelectedUsers, 1);
}

TEST_F(FilterWizard, TheLogPageReadsTheRunMapOnceAndRefusesBadLogs)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    CScriptedMessageBoxes boxes;
    // Expected in the order they come up: first for Empty, which has no master log, then for
    // Broken, whose run map does not parse.
    boxes.Expect("This test log belongs to a failed/aborted run.\\Performance Testing reports cannot be run against "
                 "this test log.\nUse File->Open Test Log to examine this test log.");
    boxes.Expect("Failed to load test log data for filtering. \nThis test log may be corrupted or  belong to an "
                 "aborted run.");
    RunWizard(def, ANA_PERFORMANCE, [&](CSheetAnaFilter& sheet) {
        auto* log = Combo(sheet, CPageAnaLog::IDC_LOG);
        EXPECT_EQ(Items(log), QStringList({"Broken", "Empty", "Run 1"}));
        EXPECT_EQ(log->currentText(), "Run 1") << "the report bar's log";
        Click(sheet, ID_WIZNEXT);
        ASSERT_TRUE(PumpUntil([&] { return sheet.GetActiveIndex() == 1; }));
        // Back and Next on the same log do not read again: the file may go.
        Click(sheet, ID_WIZBACK);
        ASSERT_EQ(sheet.GetActiveIndex(), 0);
        // With the file gone, a second read would fail and keep the wizard on page 0, so reaching
        // page 1 shows that the loaded map was reused.
        ASSERT_TRUE(QFile::remove(RunMapPath(good)));
        Click(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_TRUE(sheet.GetWizardData()->IsLoaded());
        Click(sheet, ID_WIZBACK);

        PickWithKeys(log, "Empty");
        Click(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "no master log: the page stays";
        PickWithKeys(log, "Broken");
        Click(sheet, ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "a run map that does not read: the page stays";
        // The map of Run 1 was loaded until now. A failed read must not leave it behind, or the
        // next pages would filter one log by the users of another.
        EXPECT_FALSE(sheet.GetWizardData()->IsLoaded());
        auto* page = dynamic_cast<CPageAnaLog*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->LoadedLog().isEmpty()) << "so the next Next reads again";
        QTest::keyClick(sheet.GetDialog(), Qt::Key_Escape);
    });
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(FilterWizard, AnotherBuildTakesTheFirstShownFolderAndLog)
{
    CLoadTestReportDef def(ANA_COMMAND_DATA);
    RunWizard(def, ANA_COMMAND_DATA, [&](CSheetAnaFilter& sheet) {
        auto* build = Combo(sheet, CPageAnaLog::IDC_BUILD);
        auto* folder = Combo(sheet, CPageAnaLog::IDC_FOLDER);
        auto* log = Combo(sheet, CPageAnaLog::IDC_LOG);
        EXPECT_TRUE(Offered(sheet, ID_WIZNEXT));
        // Taken before any choice is made, and also saved in the build folder so that the page can
        // be looked at.
        const QImage shot = sheet.GetDialog()->grab().toImage();
        shot.save(QString(CW_BINARY_DIR) + "/tests/ltanalysis/filter-wizard-log-page.png");
        for (QWidget* w : {static_cast<QWidget*>(build), static_cast<QWidget*>(folder), static_cast<QWidget*>(log),
                           sheet.GetDlgItemWidget(ID_WIZNEXT), sheet.GetDlgItemWidget(IDCANCEL)})
            EXPECT_TRUE(ShotShowsChild(shot, sheet.GetDialog(), w)) << w->objectName().toStdString();
        // Command Data keeps pages 0 and 1, so Finish has no place on the first page.
        EXPECT_FALSE(sheet.GetDlgItemWidget(ID_WIZFINISH)->isVisible());

        // One choice refills two lists in turn: the folders of B2 with the first selected, then
        // the logs of that folder with the first selected.
        PickWithKeys(build, "B2");
        EXPECT_EQ(Items(folder), QStringList({"Alpha", "beta", "zeta"})) << "sorted without case";
        EXPECT_EQ(folder->currentText(), "Alpha");
        EXPECT_EQ(Items(log), QStringList({"X", "y"}));
        EXPECT_EQ(log->currentText(), "X");
        auto* page = dynamic_cast<CPageAnaLog*>(sheet.GetPage(0));
        // The page's own members must follow the lists, also where the new value came from a
        // refill and not from the user.
        EXPECT_EQ(page->m_strFolder, "Alpha");
        EXPECT_EQ(page->m_strLog, "X");
        PickWithKeys(folder, "zeta");
        EXPECT_EQ(log->currentText(), "q");
        Click(sheet, ID_WIZNEXT);
        ASSERT_TRUE(PumpUntil([&] { return sheet.GetActiveIndex() == 1; }));
        EXPECT_EQ(page->LoadedLog(), "q");
        Click(sheet, ID_WIZFINISH);
    });
}

// A log without a run map asks the test log to provide one: provided, it is
// read; nothing to provide, the wizard offers nothing and Finish keeps the
// definition's lists; a failure is a run map that cannot be read.
TEST_F(FilterWizard, AMissingRunMapIsAskedOfTheTestLog)
{
    // Taken once because the file at this path is removed and, in the first case, written again by
    // the provider.
    const QString path = RunMapPath(good);
    const std::string map = MapText();
    const struct {
        const char* what;
        // The provider's result: 0 when it wrote the file, 1 when there is nothing to provide, and
        // a negative value for a failure.
        int answer;
        bool writes;
        bool loaded;
        std::vector<QString> messages;
    } cases[] = {
        {"provided", 0, true, true, {}},
        {"nothing to provide", 1, false, false, {"There are no Virtual testers within the selected log."}},
        {"a failure", -1, false, false,
         {"Failed to load test log data for filtering. \nThis test log may be corrupted or  belong to an aborted run."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case writes the file, so it is removed again before each case; otherwise the
        // provider would not be asked.
        QFile::remove(path);
        QStringList asked;
        // The provider captures locals of this loop by reference, so it has to be unset below
        // before they go out of scope.
        SetRunMapProvider([&](const vex::IVexAssetPtr& log, const QString& at) {
            asked << log->Name() + ":" + at;
            if (c.writes)
                Write(at, map);
            return c.answer;
        });
        CScriptedMessageBoxes boxes;
        for (const QString& m : c.messages)
            boxes.Expect(m);
        CLoadTestReportDef def(ANA_COMMAND_DATA);
        def.szzSelectedUsers = {"G[005]"};
        const bool finished = RunWizard(def, ANA_COMMAND_DATA, [&](CSheetAnaFilter& sheet) {
            Click(sheet, ID_WIZNEXT);
            // A failure keeps the wizard on the log page, so there is no Finish to press. The
            // other two cases move on, even with nothing loaded.
            if (c.answer < 0) {
                EXPECT_EQ(sheet.GetActiveIndex(), 0);
                return;
            }
            ASSERT_TRUE(PumpUntil([&] { return sheet.GetActiveIndex() == 1; }));
            EXPECT_EQ(sheet.GetWizardData()->IsLoaded(), c.loaded);
            Click(sheet, ID_WIZFINISH);
        });
        SetRunMapProvider(nullptr);
        // A list with one entry: the log is asked just once in each case, and with the path where
        // the run map is expected.
        EXPECT_EQ(asked, QStringList{"Run 1:" + path});
        EXPECT_EQ(finished, c.answer >= 0);
        EXPECT_TRUE(boxes.AllShown());
        if (!c.loaded)
            EXPECT_EQ(def.szzSelectedUsers, StringList{"G[005]"}) << "no run map, no change to the lists";
    }
}

// Without a project the builds cannot be listed: the datastore error box
// says so, the lists stay empty and Next is not offered.
TEST_F(FilterWizard, NoProjectIsADatastoreErrorAndNothingToChoose)
{
    auto repository = LoadTestRepository();
    // The copy taken above keeps the repository alive while the global is empty, so that it can be
    // put back at the end.
    SetLoadTestRepository(nullptr);
    CScriptedMessageBoxes boxes;
    boxes.Expect(DatastoreErrorText(3, "builds", QString(), "Error contacting repo for available builds."));
    CLoadTestReportDef def(ANA_PERFORMANCE);
    RunWizard(def, ANA_PERFORMANCE, [&](CSheetAnaFilter& sheet) {
        for (int id : {CPageAnaLog::IDC_BUILD, CPageAnaLog::IDC_FOLDER, CPageAnaLog::IDC_LOG})
            EXPECT_EQ(Combo(sheet, id)->count(), 0) << id;
        EXPECT_FALSE(Button(sheet, ID_WIZNEXT)->isEnabled());
        QTest::keyClick(sheet.GetDialog(), Qt::Key_Escape);
    });
    EXPECT_TRUE(boxes.AllShown());
    SetLoadTestRepository(repository);
}

// Finish turns the chosen entries into the definition's lists; a hidden
// page contributes none.
TEST_F(FilterWizard, FinishCopiesTheSelectionIntoTheDefinition)
{
    CLoadTestReportDef def(ANA_COMMAND_DATA);
    def.bSelectedUsers = 1;
    // Stored in the opposite order to the run map. The lists are rebuilt from the map on Finish,
    // so the order comes back as G and then H.
    def.szzSelectedUsers = {"H[3]", "G[010]"};
    def.szzSelectedScripts = {"Login"};
    const bool finished = RunWizard(def, ANA_COMMAND_DATA, [&](CSheetAnaFilter& sheet) {
        Click(sheet, ID_WIZNEXT);
        ASSERT_TRUE(PumpUntil([&] { return sheet.GetActiveIndex() == 1; }));
        Click(sheet, ID_WIZFINISH);
    });
    ASSERT_TRUE(finished);
    // The users page kept its stored choice.
    EXPECT_EQ(def.bSelectedUsers, 1);
    EXPECT_EQ(def.szzSelectedUsers, (StringList{"G[010]", "H[3]"})) << "groups and users in file order";
    // These are the identifiers from the map's u lines, in step with the names: G[010] has 210 and
    // H[3] has 13.
    EXPECT_EQ(def.szzSelectedUserNumbers, (StringList{"210", "13"}));
    EXPECT_TRUE(def.szzSelectedScripts.empty()) << "the scripts page is hidden for Command Data";
}

// ---------------------------------------------------------------- Advanced Options

TEST(AdvancedOptions, PagesPerType)
{
    // Template numbers in tab order. The last row shows that an unknown type yields no pages.
    const struct {
        int type;
        std::vector<UINT> pages;
    } cases[] = {
        {ANA_PERFORMANCE, {4085, 4086, 4087, 4100, 4089, 4093, 4090, 4094}},
        {ANA_STATUS, {4085, 4086, 4087, 4101, 4089, 4090, 4091}},
        {ANA_RESPONSE, {4085, 4086, 4087, 4101, 4109, 4093, 4111, 4095}},
        {ANA_USAGE, {4105}},
        {ANA_COMPARE, {4086, 4090}},
        {ANA_COMMAND_DATA, {4099}},
        {ANA_COMMAND_TRACE, {4088, 4095, 4096, 4097, 4098}},
        {9, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSheetAnaReportNew::PageTemplates(c.type), c.pages) << c.type;
}

// Keeps a CWinApp in being while a test opens its sheets. Unlike FilterWizard, these tests set up
// no project or repository.
class AdvancedOptionsSheet : public testing::Test {
protected:
    CWinApp app{QStringLiteral("AdvancedOptionsTest")};
};

TEST_F(AdvancedOptionsSheet, ShowsTheTypesPagesAndCancelKeepsTheDefinition)
{
    CLoadTestReportDef def(ANA_COMPARE);
    def.szHeaderLine = "Nightly";
    const CLoadTestReportDef before(def);
    // Escape comes first, while the definition is untouched, so the full comparison tests Cancel
    // alone. After Return only the header line and the type are compared.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        SCOPED_TRACE(key);
        CSheetAnaReportNew sheet("Advanced Options", &def, nullptr);
        const bool ok = WhileModal<bool>(sheet, [&] { return sheet.DoOptions(ANA_COMPARE); }, [&] {
            EXPECT_EQ(sheet.GetDialog()->windowTitle(), "Advanced Options");
            EXPECT_EQ(sheet.GetPageCount(), 2);
            EXPECT_EQ(sheet.GetTabControl()->count(), 2);
            EXPECT_EQ(sheet.GetPage(0)->GetTemplateId(), 4086u);
            EXPECT_EQ(sheet.GetPage(1)->GetTemplateId(), 4090u);
            EXPECT_EQ(sheet.GetDlgItemWidget(int(ID_APPLY_NOW)), nullptr) << "no Apply button";
            QTest::keyClick(sheet.GetDialog(), Qt::Key(key));
        });
        EXPECT_EQ(ok, key == Qt::Key_Return);
        if (key == Qt::Key_Escape)
            EXPECT_TRUE(def == before) << "Cancel changes nothing";
        EXPECT_EQ(def.szHeaderLine, before.szHeaderLine);
        EXPECT_EQ(def.nType, ANA_COMPARE);
    }
}

TEST_F(AdvancedOptionsSheet, WithoutADefinitionSaysSo)
{
    CScriptedMessageBoxes boxes;
    boxes.Expect("Data object is not available");
    CSheetAnaReportNew sheet("Advanced Options", nullptr, nullptr);
    // Runs without WhileModal, so it must return false after the message box and not open the
    // sheet.
    EXPECT_FALSE(sheet.DoOptions(ANA_PERFORMANCE));
    EXPECT_TRUE(boxes.AllShown());
}

// ---------------------------------------------------------------- Report Output Settings

namespace {

// Stands in for the chart view that the settings sheet notifies. It counts redraw messages and
// passes every message on to CWnd, including the ones it counted.
class RedrawCounter : public CWnd {
public:
    RedrawCounter() { Attach(new QWidget); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CSheetAnaProperty::WM_REDRAW_CHART)
            ++redraws;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int redraws = 0;
};

// Makes rows with distinct names, so the number of rows is also the number of command IDs that a
// pie chart would have to show. The graph starts as type 2, the bar graph.
CAnaReportOutputData Output(int kind, int rows)
{
    CAnaReportOutputData d;
    d.nDataKind = kind;
    d.nGraphType = 2;
    for (int i = 1; i <= rows; ++i) {
        CAnaGraphRow r;
        r.name = "Cmd" + std::to_string(i);
        d.ppRows.push_back(r);
    }
    return d;
}

} // namespace

TEST_F(AdvancedOptionsSheet, GraphSettingsPagesAndThePieLimit)
{
    // The limit lies between the first two rows: 11 commands are refused and 10 are accepted. The
    // third shows that it does not apply to performance data, where 12 commands still give a pie.
    const struct {
        int kind, rows;
        std::vector<UINT> pages;
        bool refused; // pie refused: 3113 and a bar graph
    } cases[] = {
        {GDK_STATUS, 11, {4083, 4082, 4084}, true},
        {GDK_STATUS, 10, {4083, 4082, 4084}, false},
        {GDK_PERFORMANCE, 12, {4083, 4082, 4084, 4048}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.rows));
        CAnaReportOutputData data = Output(c.kind, c.rows);
        RedrawCounter view;
        CScriptedMessageBoxes boxes;
        if (c.refused)
            boxes.Expect("Because pie charts can report only up to 10 command IDs, displaying a bar graph.");
        CSheetAnaProperty sheet(&data, "Report Output Settings", &view);
        WhileModal<int>(sheet, [&] { return sheet.DoModal(); }, [&] {
            std::vector<UINT> pages;
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                pages.push_back(sheet.GetPage(i)->GetTemplateId());
            EXPECT_EQ(pages, c.pages);
            auto* pie = qobject_cast<QAbstractButton*>(sheet.GetPage(0)->GetDlgItemWidget(1062));
            ASSERT_NE(pie, nullptr);
            // On the indicator: a radio button takes clicks on its mark and text only.
            QTest::mouseClick(pie, Qt::LeftButton, {}, QPoint(6, pie->height() / 2));
            auto* apply = qobject_cast<QPushButton*>(sheet.GetDlgItemWidget(int(ID_APPLY_NOW)));
            ASSERT_NE(apply, nullptr);
            // Apply leaves the sheet open, so the page can be checked afterwards against what was
            // stored in the data.
            QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
            EXPECT_EQ(view.redraws, 1) << "the chart is told to redraw";
            // A refused pie leaves the bar graph, type 2, and an accepted one stores type 4. The
            // view is told to redraw in both cases.
            EXPECT_EQ(data.nGraphType, c.refused ? 2 : 4);
            auto* bar = qobject_cast<QAbstractButton*>(sheet.GetPage(0)->GetDlgItemWidget(103));
            EXPECT_EQ(bar->isChecked(), c.refused) << "the page shows what the chart draws";
            // The page must count as applied even after a refusal, since its buttons have been set
            // back to match the stored type.
            EXPECT_FALSE(sheet.GetPage(0)->IsModified());
            QTest::keyClick(sheet.GetDialog(), Qt::Key_Escape);
        });
        EXPECT_TRUE(boxes.AllShown());
    }
}
