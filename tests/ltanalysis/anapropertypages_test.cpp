// The filter wizard's choice pages over a loaded run map, and the graph
// property pages of a report output, driven with the mouse and the keyboard.
#include "ltanalysis/anapropertypages.h"
#include "ltanalysis/anawizarddata.h"
#include "ltanalysis/anawizardserver.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/runmapfile.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/screenshot.h"
#include "tests/ltanalysis/pagefixture.h"

#include <QComboBox>
#include <QFontDialog>
#include <QTreeWidget>

namespace {

// Groups G (testers 1, 2, 12) and H (tester 1); scripts Login (cmd1, cmd2),
// Browse (cmd2, cmd3) and Logout (cmd4). G's testers ran Login and Browse,
// H's tester Browse and Logout.
RunMapData SampleMap()
{
    // Each tester's last list holds indexes into m.scripts, so {0, 1} is Login and Browse and {1,
    // 2} is Browse and Logout. Reordering the scripts changes who ran what. In the texts the tests
    // expect, G's numbers are padded to two digits (G[01], G[12]) while H's single tester stays
    // H[1].
    RunMapData m;
    m.userBound = 10;
    m.scriptCount = 3;
    m.scripts = {{"Login", 0, {"cmd1", "cmd2"}}, {"Browse", 0, {"cmd2", "cmd3"}}, {"Logout", 0, {"cmd4"}}};
    RunMapGroupData g{"G", 3, {}};
    g.users = {{1, 101, 0, {0, 1}}, {2, 102, 0, {0, 1}}, {12, 112, 0, {0, 1}}};
    RunMapGroupData h{"H", 1, {}};
    h.users = {{1, 201, 0, {1, 2}}};
    m.groups = {g, h};
    return m;
}

class FilterPages : public PageFixture {
protected:
    // The wizard of a definition of the type: a stand-in for the log page,
    // then the three choice pages.
    struct Wizard {
        // The definition and the data are only referenced, so both must outlive the wizard. The
        // number given to each choice page is the same as its index in the sheet, and the sheet's
        // last argument, 1, makes it open on the testers page instead of the log page.
        Wizard(CLoadTestReportDef& def, CAnaWizardData& data, int anaType)
            : server(CAnaWizardServer::kCmdChangeFilters, anaType), sheet(QStringLiteral("Change Filters"), nullptr, 1),
              users(&sheet, 1, &def, &output, &server, &data), scripts(&sheet, 2, &def, &output, &server, &data),
              commands(&sheet, 3, &def, &output, &server, &data)
        {
            // The wizard flag has to be set before the sheet runs, because it decides whether the
            // sheet is built with Back, Next and Finish or with tabs.
            sheet.m_psh.dwFlags |= PSH_WIZARD;
            // The order of these calls fixes the indexes the tests compare with GetActiveIndex:
            // log 0, testers 1, scripts 2, commands 3.
            sheet.AddPage(&log);
            sheet.AddPage(&users);
            sheet.AddPage(&scripts);
            sheet.AddPage(&commands);
        }
        // Members are initialised in the order of declaration, whatever the initialiser list says.
        // The output, the server and the sheet must stay above the three choice pages, whose
        // constructors receive their addresses.
        CAnaReportOutput output;
        CAnaWizardServer server;
        CPropertyPage log{0};
        CPropertySheet sheet;
        CPageAnaUser users;
        CPageAnaProcedure scripts;
        CPageAnaCmdID commands;
    };

    static QTreeWidget* Tree(CPropertyPage& p, int id) { return Ctl<QTreeWidget>(p, id); }
    // "G: G[01] G[02]; H: H[1]"
    static QString TreeText(QTreeWidget* t)
    {
        // Reads two levels, groups and their testers. A null tree gives an empty string, just as a
        // tree without items does.
        QStringList roots;
        for (int i = 0; t && i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = t->topLevelItem(i);
            QStringList kids;
            for (int c = 0; c < r->childCount(); ++c)
                kids << r->child(c)->text(0);
            roots << r->text(0) + ": " + kids.join(' ');
        }
        return roots.join("; ");
    }
    static void ClickItem(QTreeWidget* t, const QString& text, bool add = false)
    {
        // A failed ASSERT here leaves only this helper. The calling test goes on with its next
        // line.
        ASSERT_NE(t, nullptr);
        // The match is on the whole text, so "H" finds the group and not its tester "H[1]". The
        // text must occur exactly once in the tree, otherwise it would be unclear which row to
        // click.
        const auto found = t->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // An item scrolled out of view has a rectangle outside the viewport, and the click would
        // miss it. The rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the tree itself.
        t->scrollToItem(found.first());
        const QPoint at = t->visualItemRect(found.first()).center();
        // Control adds the item to the current selection, while a plain click replaces it.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::NoModifier, at);
    }
    // A control that does not exist counts as not shown, so a false result does not tell a hidden
    // button from an absent one.
    static bool Shown(CPropertySheet& s, int id) { return s.GetDlgItemWidget(id) && s.GetDlgItemWidget(id)->isVisible(); }
};

// One pass through the whole wizard, in which each page's offer depends on what was selected on
// the page before: testers decide the scripts, and scripts decide the commands. The steps
// therefore can't be reordered or left out without changing the later expectations.
TEST_F(FilterPages, ChoosingTestersScriptsAndCommandsThroughTheWizard)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    CAnaWizardData data;
    data.Load(SampleMap());
    Wizard w(def, data, ANA_PERFORMANCE);
    using F = CAnaFilterPage;
    // The lambda drives the sheet while it is open, and the call returns the ID of the button that
    // ended it. An ASSERT that fails inside leaves only the lambda, so the checks after the call
    // still run.
    const int result = RunSheet(w.sheet, [&](CPropertySheet& s) {
        ASSERT_EQ(s.GetActiveIndex(), 1);
        CPropertyPage& u = w.users;
        QTreeWidget* avail = Tree(u, CPageAnaUser::IDC_AVAILABLE);
        QTreeWidget* chosen = Tree(u, CPageAnaUser::IDC_SELECTED);
        EXPECT_EQ(TreeText(avail), "G: G[01] G[02] G[12]; H: H[1]");
        EXPECT_EQ(TreeText(chosen), "");
        // All: lists and buttons off, Next on.
        EXPECT_TRUE(Checked(u, F::IDC_ALL));
        EXPECT_FALSE(avail->isEnabled());
        for (int id : {F::IDC_MOVE, F::IDC_MOVE_ALL, F::IDC_BACK, F::IDC_BACK_ALL})
            EXPECT_FALSE(Enabled(u, id)) << id;
        EXPECT_TRUE(Enabled(s, ID_WIZNEXT));
        EXPECT_TRUE(Enabled(s, ID_WIZBACK)) << "the log page comes before";

        Click(u, F::IDC_SELECT);
        EXPECT_TRUE(avail->isEnabled());
        // All needs no entries, but Select does: Next stays off until at least one tester is under
        // Selected.
        EXPECT_FALSE(Enabled(s, ID_WIZNEXT)) << "select mode with nothing selected";
        EXPECT_TRUE(Enabled(u, F::IDC_MOVE_ALL));
        // Two separate testers are picked in one go, leaving G[02] between them. G then has to
        // appear in both trees, each time with only its own share of the testers.
        ClickItem(avail, "G[01]");
        ClickItem(avail, "G[12]", true);
        Click(u, F::IDC_MOVE);
        EXPECT_EQ(TreeText(avail), "G: G[02]; H: H[1]");
        EXPECT_EQ(TreeText(chosen), "G: G[01] G[12]");
        EXPECT_TRUE(Enabled(s, ID_WIZNEXT));
        // The last tester of G moves: G leaves Available and stays under Selected.
        ClickItem(avail, "G[02]");
        Click(u, F::IDC_MOVE);
        EXPECT_EQ(TreeText(avail), "H: H[1]");
        EXPECT_EQ(TreeText(chosen), "G: G[01] G[02] G[12]");
        // A group moves with its testers, and back.
        ClickItem(avail, "H");
        Click(u, F::IDC_MOVE);
        EXPECT_EQ(TreeText(avail), "");
        EXPECT_FALSE(Enabled(u, F::IDC_MOVE_ALL));
        // Clicking the group row is enough to bring H back. This leaves exactly G's three testers
        // selected, which the scripts page relies on further down.
        ClickItem(chosen, "H");
        Click(u, F::IDC_BACK);
        EXPECT_EQ(TreeText(avail), "H: H[1]");
        {
            QWidget* root = s.GetWidget();
            // One picture of the whole sheet serves both the controls of the page and the sheet's
            // own Next button, so it must be taken before Next changes the page.
            const QImage shot = root->grab().toImage();
            for (int id : {F::IDC_ALL, F::IDC_SELECT, CPageAnaUser::IDC_AVAILABLE, CPageAnaUser::IDC_SELECTED,
                           F::IDC_MOVE_ALL, F::IDC_BACK_ALL})
                EXPECT_TRUE(ShotShowsChild(shot, root, u.GetDlgItemWidget(id))) << "users page " << id;
            EXPECT_TRUE(ShotShowsChild(shot, root, s.GetDlgItemWidget(ID_WIZNEXT)));
        }
        Click(s, ID_WIZNEXT);

        ASSERT_EQ(s.GetActiveIndex(), 2);
        CPropertyPage& sp = w.scripts;
        auto* sAvail = Ctl<QListWidget>(sp, CAnaFilterListPage::IDC_AVAILABLE);
        auto* sChosen = Ctl<QListWidget>(sp, CAnaFilterListPage::IDC_SELECTED);
        // G's testers all ran scripts 0 and 1, and Logout was run only by H's tester, so it is not
        // offered. The list is in alphabetical order, although the map has Login before Browse.
        EXPECT_EQ(Entries(sAvail), QStringList({"Browse", "Login"})) << "only the scripts G's testers ran";
        EXPECT_TRUE(sAvail->item(0)->isSelected()) << "the first entry is chosen";
        EXPECT_FALSE(sAvail->isEnabled());
        // The lists are off in All mode, so Select has to come before any move.
        Click(sp, F::IDC_SELECT);
        Click(sp, F::IDC_MOVE_ALL);
        EXPECT_EQ(Entries(sChosen), QStringList({"Browse", "Login"}));
        // Back and forth keeps the choice.
        Click(s, ID_WIZBACK);
        ASSERT_EQ(s.GetActiveIndex(), 1);
        Click(s, ID_WIZNEXT);
        ASSERT_EQ(s.GetActiveIndex(), 2);
        EXPECT_EQ(Entries(sChosen), QStringList({"Browse", "Login"}));
        Click(s, ID_WIZNEXT);

        ASSERT_EQ(s.GetActiveIndex(), 3);
        CPropertyPage& cp = w.commands;
        auto* cAvail = Ctl<QListWidget>(cp, CAnaFilterListPage::IDC_AVAILABLE);
        // Login brings cmd1 and cmd2, Browse brings cmd2 and cmd3. The cmd4 of Logout is missing
        // because that script was not selected.
        EXPECT_EQ(Entries(cAvail), QStringList({"cmd1", "cmd2", "cmd3"})) << "cmd2 of both scripts once";
        EXPECT_TRUE(Shown(s, ID_WIZFINISH)) << "the last page offers Finish";
        EXPECT_FALSE(Shown(s, ID_WIZNEXT));
        EXPECT_TRUE(Enabled(s, ID_WIZFINISH));
        Click(cp, F::IDC_SELECT);
        EXPECT_FALSE(Enabled(s, ID_WIZFINISH)) << "nothing selected";
        // No click on the move button follows: this action on the entry alone takes cmd2 over to
        // Selected.
        ClickEntry(cAvail, "cmd2", false, true);
        EXPECT_EQ(Entries(Ctl<QListWidget>(cp, CAnaFilterListPage::IDC_SELECTED)), QStringList({"cmd2"}));
        EXPECT_TRUE(Enabled(s, ID_WIZFINISH));
        // Switching to All disables the lists and the buttons and allows Finish.
        Click(cp, F::IDC_ALL);
        EXPECT_FALSE(cAvail->isEnabled());
        for (int id : {F::IDC_MOVE, F::IDC_MOVE_ALL, F::IDC_BACK, F::IDC_BACK_ALL})
            EXPECT_FALSE(Enabled(cp, id)) << id;
        // Returning to Select shows that All only suspends the choice. Finish is accepted without
        // selecting anything again, and cmd2 is still in the lists built below.
        Click(cp, F::IDC_SELECT);
        Click(s, ID_WIZFINISH);
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    // Finishing the wizard leaves the mode of each page in the definition, where 1 stands for
    // Select.
    EXPECT_EQ(def.bSelectedUsers, 1);
    EXPECT_EQ(def.bSelectedScripts, 1);
    EXPECT_EQ(def.bSelectedCommands, 1);
    // The test marks all three choices as touched by hand before it has the lists built. Each list
    // is an optional, and one left without a value would fail its comparison, just as a wrong list
    // would.
    data.m_bUsersTouched = data.m_bScriptsTouched = data.m_bCommandsTouched = true;
    ASSERT_TRUE(data.BuildSelectionLists());
    EXPECT_EQ(data.m_users, std::optional<StringList>(StringList{"G[01]", "G[02]", "G[12]"}));
    // The built list follows the order of the map, Login before Browse, not the alphabetical order
    // shown on the page. Commands are likewise collected script by script, so the single entry
    // cmd2 turns into two: one for Login and one for Browse.
    EXPECT_EQ(data.m_scripts, std::optional<StringList>(StringList{"Login", "Browse"}));
    EXPECT_EQ(data.m_commands, std::optional<StringList>(StringList{"cmd2", "cmd2"}))
        << "selected in each script that has it";
}

TEST_F(FilterPages, EmptySourcesAreReportedAndUsageEndsOnTheScriptsPage)
{
    struct Case {
        const char* what;
        int anaType;
        bool emptyMap;
        QString message;
        bool scriptsLast;
    };
    const Case cases[] = {
        {"no virtual testers", ANA_PERFORMANCE, true, "There are no Virtual testers within the selected log.", false},
        {"usage has no commands page", ANA_USAGE, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoadTestReportDef def(c.anaType);
        // Set before the wizard is built, so that the testers page opens in Select mode and has to
        // deal with its source lists at once.
        def.bSelectedUsers = 1;
        CAnaWizardData data;
        RunMapData map = SampleMap();
        // Only the groups go. The scripts stay in the map, so it is the lack of testers alone that
        // leaves nothing to choose.
        if (c.emptyMap)
            map.groups.clear();
        data.Load(std::move(map));
        Wizard w(def, data, c.anaType);
        // The expected message is registered before the sheet runs, because it appears without any
        // click from the lambda.
        CScriptedMessageBoxes boxes;
        if (!c.message.isEmpty())
            boxes.Expect(c.message);
        RunSheet(w.sheet, [&](CPropertySheet& s) {
            EXPECT_TRUE(Checked(w.users, CAnaFilterPage::IDC_SELECT)) << "the definition's mode";
            EXPECT_EQ(w.server.m_bNothingToChoose, c.emptyMap);
            // With no testers, Select can never be satisfied and Next stays off. Switching to All
            // is the way on. The return leaves only the lambda, and the message check after the
            // run still takes place.
            if (c.emptyMap) {
                EXPECT_FALSE(Enabled(s, ID_WIZNEXT));
                Click(w.users, CAnaFilterPage::IDC_ALL);
                EXPECT_TRUE(Enabled(s, ID_WIZNEXT)) << "the wizard stays usable";
                return;
            }
            // Both groups move this time, so Logout joins the offered scripts through H's tester.
            Click(w.users, CAnaFilterPage::IDC_MOVE_ALL);
            Click(s, ID_WIZNEXT);
            ASSERT_EQ(s.GetActiveIndex(), 2);
            // The fixture adds the commands page for usage too, yet Finish must already show on
            // the scripts page. It is the analysis type that ends the wizard here, not the number
            // of pages in the sheet.
            EXPECT_EQ(Shown(s, ID_WIZFINISH), c.scriptsLast);
            EXPECT_EQ(Entries(Ctl<QListWidget>(w.scripts, CAnaFilterListPage::IDC_AVAILABLE)),
                      QStringList({"Browse", "Login", "Logout"}));
        });
        EXPECT_TRUE(boxes.AllShown());
    }
}

// --- graph property pages ---------------------------------------------------------------

using GraphPages = PageFixture;

TEST_F(GraphPages, GeneralPagesCopySwitchesAndSetTheGraphType)
{
    // The clicks are control IDs, pressed in the order given. The remaining fields are what the
    // output data must hold after OK. The chart type depends on the kind of data as well as on the
    // graph type: graph type 3 becomes chart type 4 for status and 1 for response.
    struct Case {
        const char* what;
        int kind;
        std::vector<int> clicks;
        int graphType, chartType;
        bool logScale, legend, dataLabels;
    };
    const Case cases[] = {
        {"performance pie with log scale", GDK_PERFORMANCE, {1062, 104}, 4, 3, true, false, false},
        {"status stack with legend and labels", GDK_STATUS, {1061, 1173, 1172}, 3, 4, false, true, true},
        {"response scatter with its legend", GDK_RESPONSE, {1061, 1175}, 3, 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAnaReportOutputData data;
        data.nDataKind = c.kind;
        // Gives every case the same starting point, with button 101 checked when the page opens.
        data.SetGraphType(0);
        CPageAnaPropertyGeneral general;
        CPageAnaPropertyGeneralResponse response;
        // The reference binds to one of the two objects without copying, so the response page
        // keeps its own overrides although it is used through its base type.
        CPageAnaPropertyGeneral& page = c.kind == GDK_RESPONSE ? response : general;
        page.SetOutputData(&data);
        RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
            EXPECT_TRUE(Checked(p, 101));
            for (int id : c.clicks)
                Click(p, id);
            EXPECT_TRUE(p.IsModified()) << "a change marks the page";
            Ok(sheet);
        });
        EXPECT_EQ(data.nGraphType, c.graphType);
        EXPECT_EQ(data.nChartType, c.chartType);
        EXPECT_EQ(data.bLogScale, c.logScale);
        EXPECT_EQ(data.bLegend, c.legend);
        EXPECT_EQ(data.bDataLabels, c.dataLabels);
    }
}

TEST_F(GraphPages, FontTextsParseAndFormat)
{
    struct Case {
        const char* text;
        const char* face;
        int size;
        bool bold, italic;
        const char* formatted;
    };
    // The form is face, size and style, separated by commas. A size of zero or below becomes 11,
    // so "Courier, -4,Bold Italic" is formatted as "Courier, 11,Bold Italic". An unknown style
    // such as Heavy falls back to Regular but keeps face and size. Text that is empty or has no
    // commas gives the complete default font.
    const Case cases[] = {
        {"Arial, 12,Bold", "Arial", 12, true, false, "Arial, 12,Bold"},
        {"Times, 0,Italic", "Times", 11, false, true, "Times, 11,Italic"},
        {"Courier, -4,Bold Italic", "Courier", 11, true, true, "Courier, 11,Bold Italic"},
        {"Serif, 9,Heavy", "Serif", 9, false, false, "Serif, 9,Regular"},
        {"", "MS Sans Serif", 11, false, false, "MS Sans Serif, 11,Regular"},
        {"JustAName", "MS Sans Serif", 11, false, false, "MS Sans Serif, 11,Regular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QFont f = CPageAnaPropertyEdit::ParseFontText(c.text);
        // QFont returns the family that was asked for, not the one the system substitutes, so
        // these faces need not be installed.
        EXPECT_EQ(f.family(), c.face);
        EXPECT_EQ(f.pointSize(), c.size);
        EXPECT_EQ(f.bold(), c.bold);
        EXPECT_EQ(f.italic(), c.italic);
        EXPECT_EQ(CPageAnaPropertyEdit::FontText(f), c.formatted);
    }
}

TEST_F(GraphPages, LabelPageLimitsTitlesAndSelectsFonts)
{
    CAnaReportOutputData data;
    data.nDataKind = GDK_STATUS;
    data.strXTitle = "Commands";
    data.strAxesFont = "Arial, 10,Bold";
    CPageAnaPropertyEdit page;
    page.SetOutputData(&data);
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        EXPECT_EQ(p.GetDlgItemText(1010), "Commands");
        EXPECT_EQ(p.GetDlgItemText(1175), "Arial, 10,Bold");
        // Select opens the font dialog; its OK takes the font it shows.
        QString chosen;
        // The click on Select does not return until the font dialog is closed, so the answer has
        // to be scheduled beforehand. It tries again every 10 ms until the font dialog is the
        // active modal widget. It captures itself and the chosen text by reference, so both must
        // stay alive until the click returns.
        std::function<void()> answer = [&] {
            auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dlg) {
                QTimer::singleShot(10, answer);
                return;
            }
            for (QComboBox* box : dlg->findChildren<QComboBox*>())
                EXPECT_FALSE(box->isVisible()) << "no script choice";
            QFont f = dlg->currentFont();
            f.setPointSize(14);
            f.setItalic(true);
            dlg->setCurrentFont(f);
            // Read back from the dialog instead of from f, so that the comparison holds even if
            // the dialog settles on a slightly different font.
            chosen = CPageAnaPropertyEdit::FontText(dlg->currentFont());
            dlg->accept();
        };
        QTimer::singleShot(10, answer);
        Click(p, 4019);
        // Also fails if the dialog was never answered, since the text would then still be empty.
        EXPECT_TRUE(chosen.contains(", 14,")) << chosen.toStdString();
        EXPECT_EQ(p.GetDlgItemText(4064), chosen);
        // 101 characters is one more than the page accepts. OK must then show the message and keep
        // the sheet open, so that the title can be corrected and confirmed a second time.
        Type(p, 1048, QString(101, u'x'));
        {
            CScriptedMessageBoxes boxes;
            boxes.Expect("Enter no more than 100 characters.");
            Ok(sheet);
            EXPECT_TRUE(boxes.AllShown());
        }
        // The refused OK must not have closed the sheet, as the steps below still need it.
        ASSERT_EQ(CDialog::ActiveModal(), &sheet);
        Type(p, 1048, "Status");
        Ok(sheet);
    });
    // Only the header and its font were edited. The X title and the axes font must come back
    // exactly as they went in.
    EXPECT_EQ(data.strHeader, "Status");
    EXPECT_EQ(data.strXTitle, "Commands");
    EXPECT_TRUE(QString::fromStdString(data.strHeaderFont).endsWith(", 14,Italic")) << data.strHeaderFont;
    EXPECT_EQ(data.strAxesFont, "Arial, 10,Bold");
}

TEST_F(GraphPages, CommandIdPageListsEachNameOnceAndSetsEveryRowsFlag)
{
    struct Case {
        const char* what;
        int kind;
    };
    for (const Case& c : {Case{"response rows repeat their command IDs", GDK_RESPONSE}, Case{"status rows", GDK_STATUS}}) {
        SCOPED_TRACE(c.what);
        CAnaReportOutputData data;
        data.nDataKind = c.kind;
        for (const auto& [name, shown] : {std::pair{"A", 1}, {"B", 1}, {"A", 1}, {"C", 0}, {"A", 1}}) {
            CAnaGraphRow row;
            row.name = name;
            row.nShownFile = shown;
            data.ppRows.push_back(row);
            if (c.kind == GDK_STATUS && data.ppRows.size() == 3)
                break; // status rows name each command once
        }
        CPageAnaPropertySelect page;
        page.SetOutputData(&data);
        using S = CPageAnaPropertySelect;
        RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
            // C is the one row that starts hidden. The status data ends before reaching it, so
            // nothing is available there.
            const QStringList available = c.kind == GDK_RESPONSE ? QStringList{"C"} : QStringList{};
            EXPECT_EQ(Entries(Ctl<QListWidget>(p, S::IDC_AVAILABLE)), available);
            EXPECT_EQ(Entries(Ctl<QListWidget>(p, S::IDC_SELECTED)), QStringList({"A", "B"}));
            EXPECT_EQ(page.SelectedCount(), 2);
            EXPECT_FALSE(Enabled(p, S::IDC_BACK)) << "nothing chosen";
            ClickEntry(Ctl<QListWidget>(p, S::IDC_SELECTED), "A");
            // A single entry stands for all rows of that name. Moving A back leaves B as the only
            // selected name.
            Click(p, S::IDC_BACK);
            EXPECT_EQ(page.SelectedCount(), 1);
            Ok(sheet);
        });
        // The flag must reach each row named A, not just the first one. C was hidden from the
        // start and stays at 0, so only B keeps 1.
        for (const CAnaGraphRow& row : data.ppRows)
            EXPECT_EQ(row.nShownFile, row.name == "B" ? 1 : 0) << row.name;
    }
}

TEST_F(GraphPages, RangePageShowsLimitsWithThreeDecimalsAndTurnsTheFilterOff)
{
    CAnaReportOutputData data;
    data.nDataKind = GDK_PERFORMANCE;
    // The lower limit is a real one. The upper limit of 2147483647 stands for no limit, so its
    // edit 1160 is disabled and reads 0.000 instead of that number.
    data.bResponseFilter = true;
    data.dResponseLower = 2.0;
    data.dResponseUpper = 2147483647.0;
    data.bFilterOr = true;
    CPageAnaPropertyRange page;
    page.SetOutputData(&data);
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        EXPECT_TRUE(Checked(p, 102));
        EXPECT_TRUE(Checked(p, 103));
        EXPECT_EQ(p.GetDlgItemText(1010), "2.000");
        EXPECT_EQ(p.GetDlgItemText(1160), "0.000");
        EXPECT_TRUE(Enabled(p, 1010));
        EXPECT_FALSE(Enabled(p, 1160));
        EXPECT_TRUE(Checked(p, 1063));
        // Gives up the lower limit. As there was no upper one either, OK turns the filter off and
        // stores -2147483648 as the lower limit. The choice between "or" and "and" is kept even
        // though no limit is left to combine.
        Click(p, 101);
        Ok(sheet);
    });
    EXPECT_FALSE(data.bResponseFilter) << "neither limit specified";
    EXPECT_EQ(data.dResponseLower, -2147483648.0);
    EXPECT_EQ(data.dResponseUpper, 2147483647.0);
    EXPECT_TRUE(data.bFilterOr);

    // The same page object runs a second time and has to set its controls from the data the first
    // run left, so the edit of the lower limit is now disabled.
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        EXPECT_FALSE(Enabled(p, 1010));
        // Enables the upper limit before anything is typed into its edit.
        Click(p, 1061);
        Type(p, 1160, "");
        // An emptied edit is filled with one decimal, unlike the three decimals used when the page
        // loads a limit.
        EXPECT_EQ(p.GetDlgItemText(1160), "0.0") << "an emptied edit";
        Type(p, 1160, "-1.25");
        Click(p, 1062);
        Ok(sheet);
    });
    // One limit is enough to turn the filter on, and it may be negative. The lower limit keeps the
    // value that stands for none.
    EXPECT_TRUE(data.bResponseFilter);
    EXPECT_EQ(data.dResponseUpper, -1.25);
    EXPECT_EQ(data.dResponseLower, -2147483648.0);
    EXPECT_FALSE(data.bFilterOr);
}

TEST_F(GraphPages, LabelAndRangePagesShowTheirControls)
{
    CAnaReportOutputData data;
    data.nDataKind = GDK_PERFORMANCE;
    data.strXTitle = "Command";
    data.strAxesFont = "Arial, 10,Bold";
    CPageAnaPropertyEdit labels;
    CPageAnaPropertyRange range;
    labels.SetOutputData(&data);
    range.SetOutputData(&data);
    // Declared after the pages it holds, so it is destroyed before them.
    CPropertySheet sheet(QStringLiteral("Report Output Settings"));
    sheet.AddPage(&labels);
    sheet.AddPage(&range);
    RunSheet(sheet, [&](CPropertySheet& s) {
        QWidget* root = s.GetWidget();
        QImage shot = root->grab().toImage();
        for (int id : {1010, 1175, 1159, 4019, 4020})
            EXPECT_TRUE(ShotShowsChild(shot, root, labels.GetDlgItemWidget(id))) << "labels " << id;
        QTabBar* tabs = s.GetTabControl()->tabBar();
        // tabRect is in the coordinates of the tab bar, so the click has to go to the bar itself.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_EQ(s.GetActiveIndex(), 1);
        // The first picture shows the labels page. A new one is needed once the range page is in
        // front.
        shot = root->grab().toImage();
        for (int id : {101, 102, 103, 1061, 1062, 1063})
            EXPECT_TRUE(ShotShowsChild(shot, root, range.GetDlgItemWidget(id))) << "range " << id;
        Click(s, IDCANCEL);
    });
}

} // namespace
