// The option pages of a load-test report definition, driven with the mouse
// and the keyboard inside a sheet: what each page shows of a definition, what
// OK writes back, and the checks that refuse an entry or keep a page.
#include "ltanalysis/anaoptionpages.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/screenshot.h"
#include "tests/ltanalysis/pagefixture.h"

#include <QComboBox>
#include <QTimeEdit>

namespace {

using OptionPages = PageFixture;

const QString kExceeds = QStringLiteral("The total number of percentiles exceeds the maximum allowed");
const QString kOutOfRange = QStringLiteral("The percentiles must be at least 0 and at most 100.");
// Shared by the percentile page and the script filter page, which refuse a reversed range with the
// same words.
const QString kMaxBelowMin = QStringLiteral("Maximum number must be greater than the minimum number.");

// --- percentiles --------------------------------------------------------------

TEST_F(OptionPages, PercentileEntriesAreCountedAgainstTheLayoutsMaximum)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    def.bWideFormat = 1;
    def.szPercentiles = "10,20,30";
    CPageAnaAdvPercentiles page;
    page.SetReportDef(&def);
    using P = CPageAnaAdvPercentiles;
    // One attempt to add an entry. The steps share one page and build on the list the earlier ones
    // left, so their order matters and a refused step repeats the count before it.
    struct Step {
        const char* what;
        bool range;
        const char* first;
        const char* second;
        QString message; // empty: accepted
        int count;       // the count afterwards
    };
    // A range counts as many percentiles as it spans. 10 to 20 is 11, and 3 + 11 = 14 is over 12.
    // 10 to 12 adds 3 and gives 6, the two single values give 7 and 8, and 1 to 4 adds 4 and
    // reaches 12 exactly, after which even one more is refused.
    const Step steps[] = {
        {"3 + 11 > 12 is refused", true, "10", "20", kExceeds, 3},
        {"10 to 12 counts 3", true, "10", "12", {}, 6},
        {"the same range again is not listed twice", true, "10", "12", {}, 6},
        {"a maximum below the minimum", true, "40", "35", kMaxBelowMin, 6},
        {"above 100", false, "101", "", kOutOfRange, 6},
        {"an empty first edit", false, "", "", kOutOfRange, 6},
        {"Min - Max without a maximum", true, "5", "", kOutOfRange, 6},
        {"a single value", false, "99", "", {}, 7},
        {"equal ends give a single value", true, "75", "75", {}, 8},
        {"up to the maximum exactly", true, "1", "4", {}, 12},
        {"one more is too many", false, "0", "", kExceeds, 12},
    };
    // The lambda works the page while its sheet is open, and RunPage returns the button that
    // closed the sheet. Checks on the definition come after that, since OK is what writes it.
    const int result = RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        EXPECT_TRUE(Checked(p, P::IDC_TWELVE));
        EXPECT_TRUE(Checked(p, P::IDC_SINGLE));
        EXPECT_FALSE(Enabled(p, P::IDC_SECOND)) << "Single Value disables the second edit";
        EXPECT_FALSE(Enabled(p, P::IDC_SPIN_SECOND));
        EXPECT_FALSE(Enabled(p, P::IDC_DELETE)) << "nothing selected";
        EXPECT_EQ(page.m_nCount, 3);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            // The radio button has to be set first, because it decides whether the second edit
            // accepts typing.
            Click(p, s.range ? P::IDC_MINMAX : P::IDC_SINGLE);
            EXPECT_EQ(Enabled(p, P::IDC_SECOND), s.range);
            Type(p, P::IDC_FIRST, s.first);
            if (s.range)
                Type(p, P::IDC_SECOND, s.second);
            // The expected box is registered before Add is clicked, since it comes up during that
            // click. A script per step keeps a box from being credited to another step.
            CScriptedMessageBoxes boxes;
            if (!s.message.isEmpty())
                boxes.Expect(s.message);
            Click(p, P::IDC_ADD);
            EXPECT_TRUE(boxes.AllShown());
            EXPECT_EQ(page.m_nCount, s.count);
        }
        auto* list = Ctl<QListWidget>(p, P::IDC_LIST);
        // The range 75 to 75 is listed as the plain value 75, and the repeated 10-12 appears once.
        EXPECT_EQ(Entries(list), QStringList({"10", "20", "30", "10-12", "99", "75", "1-4"}));
        // Delete the two ranges.
        ClickEntry(list, "10-12");
        // The last argument adds this entry to the selection instead of replacing it, so one
        // Delete removes both ranges: 12 - 3 - 4 leaves a count of 5.
        ClickEntry(list, "1-4", true);
        ASSERT_TRUE(Enabled(p, P::IDC_DELETE));
        Click(p, P::IDC_DELETE);
        EXPECT_EQ(page.m_nCount, 5);
        EXPECT_FALSE(Enabled(p, P::IDC_DELETE));
        // One click leaves interpolation off, as the 0 stored after OK shows.
        Click(p, P::IDC_INTERPOLATE);
        Ok(sheet);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(def.szPercentiles, std::optional<std::string>("10,20,30,99,75"));
    EXPECT_EQ(def.bWideFormat, 1);
    EXPECT_EQ(def.bPercentileInterpolation, 0);
}

// The page keeps one list per layout while it is open. A switch shows the list of the layout
// chosen, with earlier edits, and OK stores the list of the layout that is then active.
TEST_F(OptionPages, SwitchingThePercentileLayoutRestoresEachLayoutsList)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    def.bWideFormat = 0;
    def.szPercentiles = "50,90";
    CPageAnaAdvPercentiles page;
    page.SetReportDef(&def);
    using P = CPageAnaAdvPercentiles;
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        auto* list = Ctl<QListWidget>(p, P::IDC_LIST);
        EXPECT_EQ(Entries(list), QStringList({"50", "90"}));
        Click(p, P::IDC_TWELVE);
        EXPECT_EQ(Entries(list).join(","), "20,25,30,40,50,60,70,75,80,90,95,98") << "the other layout's default";
        EXPECT_EQ(page.m_nMaxCount, 12);
        // An edit made in the twelve layout, so that the later switch back can tell a remembered
        // list from a freshly loaded default.
        ClickEntry(list, "98");
        Click(p, P::IDC_DELETE);
        Click(p, P::IDC_FIVE);
        EXPECT_EQ(Entries(list), QStringList({"50", "90"})) << "the five layout's own list";
        EXPECT_EQ(page.m_nMaxCount, 5);
        Click(p, P::IDC_TWELVE);
        EXPECT_EQ(Entries(list).join(","), "20,25,30,40,50,60,70,75,80,90,95") << "the edited twelve list";
        // Back on five, the twelve entries beyond the maximum stay listed.
        Click(p, P::IDC_FIVE);
        Click(p, P::IDC_TWELVE);
        Ok(sheet);
    });
    EXPECT_EQ(def.bWideFormat, 1);
    // The eleven entries are the twelve defaults without 98; the list of the five layout, 50 and
    // 90, is not stored.
    EXPECT_EQ(def.szPercentiles, std::optional<std::string>("20,25,30,40,50,60,70,75,80,90,95"));
}

TEST_F(OptionPages, PercentileEntryCounts)
{
    // Both ends belong to a range, so 10-20 gives 20 - 10 + 1 = 11, and a reversed one gives 0. A
    // leading minus does not make a range, so -3 counts as one entry. The last range is far too
    // long for an int, and its count is held at 1000000, which is still over either layout's
    // maximum.
    const std::pair<const char*, int> cases[] = {{"50", 1}, {"10-20", 11}, {"20-10", 0}, {"5-5", 1},
                                                 {"0-100", 101}, {"-3", 1}, {"1-99999999999999", 1000000}};
    for (const auto& [entry, count] : cases)
        EXPECT_EQ(CPageAnaAdvPercentiles::EntryCount(entry), count) << entry;
}

// --- time period and response range ------------------------------------------------

TEST_F(OptionPages, TimePeriodRefusesAnEndBeforeTheBeginAndStoresSecondsOfTheDay)
{
    CLoadTestReportDef def(ANA_STATUS);
    def.bBeginTime = 1;
    def.nBeginTime = 3723; // 01:02:03
    def.bEndTime = 0;
    // A stray value behind a limit that is off. It would read as 00:16:39, but the page has to
    // ignore it and show midnight.
    def.nEndTime = 999;
    CPageAnaAdvP1Time page;
    page.SetReportDef(&def);
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        auto* begin = Ctl<QTimeEdit>(p, 1068);
        auto* end = Ctl<QTimeEdit>(p, 1069);
        ASSERT_TRUE(begin && end);
        EXPECT_EQ(begin->time(), QTime(1, 2, 3));
        EXPECT_EQ(end->time(), QTime(0, 0, 0)) << "not custom: midnight";
        EXPECT_TRUE(begin->isEnabled());
        EXPECT_FALSE(end->isEnabled());
        // Switches the end to a custom time, which enables its edit; keys sent to a disabled edit
        // would be lost.
        Click(p, 1061);
        ASSERT_TRUE(end->isEnabled());
        // Typing starts in the hours, whether or not the window has the
        // focus yet on a loaded machine.
        end->setFocus(Qt::TabFocusReason);
        end->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(end, "010000");
        EXPECT_EQ(end->time(), QTime(1, 0, 0));
        {
            CScriptedMessageBoxes boxes;
            // 01:00:00 is second 3600 of the day, before the begin at 3723, so OK must be refused.
            boxes.Expect("The Begin Time cannot be greater than the End Time");
            Ok(sheet);
            EXPECT_TRUE(boxes.AllShown());
        }
        // An assertion that stops here: had the sheet closed, the edits used below would no longer
        // be on screen.
        ASSERT_EQ(CDialog::ActiveModal(), &sheet) << "the page stays";
        end->setFocus(Qt::TabFocusReason);
        end->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(end, "235958");
        Ok(sheet);
    });
    EXPECT_EQ(def.bBeginTime, 1);
    EXPECT_EQ(def.nBeginTime, 3723);
    EXPECT_EQ(def.bEndTime, 1);
    // 82800 + 3540 + 58 = 86398, the time typed as seconds since midnight.
    EXPECT_EQ(def.nEndTime, 23 * 3600 + 59 * 60 + 58);

    // Start of run stores 0.
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        // Turns the custom begin off. The 3723 shown before must not survive in the definition, so
        // both the switch and the time are checked.
        Click(p, 101);
        EXPECT_FALSE(Enabled(p, 1068));
        Ok(sheet);
    });
    EXPECT_EQ(def.bBeginTime, 0);
    EXPECT_EQ(def.nBeginTime, 0);
}

TEST_F(OptionPages, ResponseRangeKeepsItsTextsAndRefusesAMaximumBelowTheMinimum)
{
    // A case gives the stored switches and texts, the edits made on the page, and what the
    // definition holds after OK. The limits are compared as texts, since the page stores them as
    // typed and 5 must not turn into 5.0.
    struct Case {
        const char* what;
        int lowerOn, upperOn;
        OptString lowerText, upperText;
        std::function<void(CPropertySheet&, CPropertyPage&)> edit;
        int storedLowerOn, storedUpperOn;
        const char* storedLower;
        const char* storedUpper;
    };
    const Case cases[] = {
        {"defaults store 0.0 in both texts", 0, 0, std::nullopt, std::nullopt,
         [](CPropertySheet&, CPropertyPage& p) {
             EXPECT_FALSE(Enabled(p, 1010));
             EXPECT_EQ(p.GetDlgItemText(1010), "0.0");
             EXPECT_EQ(p.GetDlgItemText(1160), "0.0");
         },
         0, 0, "0.0", "0.0"},
        {"stored limits are shown and kept", 1, 1, std::string("1.5"), std::string("-"),
         [](CPropertySheet&, CPropertyPage& p) {
             EXPECT_TRUE(Enabled(p, 1010));
             EXPECT_EQ(p.GetDlgItemText(1010), "1.5");
             Type(p, 1160, "2.25");
         },
         1, 1, "1.5", "2.25"},
        {"an emptied edit shows 0.0 again and a turned off limit keeps its text", 1, 1, std::string("3"),
         std::string("9"),
         [](CPropertySheet&, CPropertyPage& p) {
             Type(p, 1010, "");
             EXPECT_EQ(p.GetDlgItemText(1010), "0.0");
             auto* e = Ctl<QLineEdit>(p, 1010);
             // The text put back is selected, so that the next keys replace it. Otherwise the
             // typed 0.125 would be joined to the old 0.0.
             EXPECT_EQ(e->selectedText(), "0.0");
             QTest::keyClicks(e, "0.125");
             // Turns the upper limit off. Its edit is disabled, but the 9 in it is still stored.
             Click(p, 103);
             EXPECT_FALSE(Enabled(p, 1160));
         },
         1, 0, "0.125", "9"},
        {"a maximum below the minimum keeps the page until mended", 1, 1, std::string("5"), std::string("6"),
         [](CPropertySheet& sheet, CPropertyPage& p) {
             // The limits are compared as numbers with fractions: 4.999 is below 5 and refused,
             // while the equal 5 typed afterwards is accepted.
             Type(p, 1160, "4.999");
             CScriptedMessageBoxes boxes;
             boxes.Expect("The Lower limit cannot be more than the Upper limit");
             Ok(sheet);
             EXPECT_TRUE(boxes.AllShown());
             EXPECT_EQ(CDialog::ActiveModal(), &sheet);
             Type(p, 1160, "5");
         },
         1, 1, "5", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoadTestReportDef def(ANA_COMPARE);
        def.bLowerResponseLimit = c.lowerOn;
        def.bUpperResponseLimit = c.upperOn;
        def.szLowerResponseLimit = c.lowerText;
        def.szUpperResponseLimit = c.upperText;
        CPageAnaAdvP2Range page;
        page.SetReportDef(&def);
        const int result = RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
            c.edit(sheet, p);
            // The edits are expected to leave the sheet open. If one closed it by mistake, this
            // skips the click on a sheet that is gone.
            if (CDialog::ActiveModal() == &sheet)
                Ok(sheet);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(def.bLowerResponseLimit, c.storedLowerOn);
        EXPECT_EQ(def.bUpperResponseLimit, c.storedUpperOn);
        EXPECT_EQ(def.szLowerResponseLimit, std::optional<std::string>(c.storedLower));
        EXPECT_EQ(def.szUpperResponseLimit, std::optional<std::string>(c.storedUpper));
    }
}

TEST_F(OptionPages, CancelLeavesTheDefinitionUntouched)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    // A full copy taken before the page is shown, so the comparison at the end covers the fields
    // the page does not edit as well.
    const CLoadTestReportDef before = def;
    CPageAnaAdvP2Range page;
    page.SetReportDef(&def);
    const int result = RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        // Turns the lower limit on and types a value, so a page that wrote its edits before OK
        // would be noticed.
        Click(p, 102);
        Type(p, 1010, "7");
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(def == before);
}

// --- stable load ----------------------------------------------------------------------

TEST_F(OptionPages, StableLoadModesFromTheDefinitionAndBack)
{
    constexpr int kAll = CLoadTestReportDef::kAll;
    // A case goes from the stored fields to what the page shows, then through an edit to what OK
    // stores. Shown and stored are kept apart because the page tidies up inconsistent definitions
    // even if nothing is edited.
    struct Case {
        const char* what;
        int bLoadLevel, nLoadLevel, nLoadLevelMax, bRange;
        int shownMode; // radio id
        const char* shownLeast;
        const char* shownMost;
        std::function<void(CPropertyPage&)> edit;
        int storedOn, storedLevel, storedMax, storedRange;
    };
    // Radio button 101 is Disabled, 102 is all virtual testers and 103 is Custom. A maximum of
    // kAll is shown as 2147483647. Disabled is stored as level 0, maximum kAll and no range,
    // whatever came before: the stray level 6 is still shown in the edit, but 0 is stored.
    const Case cases[] = {
        {"custom with a range", 1, 4, 9, 1, 103, "4", "9", [](CPropertyPage&) {}, 1, 4, 9, 1},
        {"all virtual testers", 1, kAll, kAll, 0, 102, "1", "2147483647", [](CPropertyPage&) {}, 1, kAll, kAll, 0},
        {"off with a stray level shows Disabled", 0, 6, kAll, 0, 101, "6", "2147483647", [](CPropertyPage&) {}, 0,
         0, kAll, 0},
        {"on with level 0 shows Disabled", 1, 0, 3, 0, 101, "1", "3", [](CPropertyPage&) {}, 0, 0, kAll, 0},
        {"custom with at least 0 and no range is stored as Disabled", 1, 5, kAll, 0, 103, "5", "2147483647",
         [](CPropertyPage& p) { Type(p, 1010, "0"); }, 0, 0, kAll, 0},
        {"custom typed from Disabled with a range", 0, 0, kAll, 0, 101, "1", "2147483647",
         [](CPropertyPage& p) {
             // Custom enables the first edit, and the range check box then brings up the second.
             // The edits have to follow this order, since the second cannot be typed into while
             // hidden.
             Click(p, 103);
             EXPECT_TRUE(Enabled(p, 1010));
             EXPECT_FALSE(p.GetDlgItemWidget(1160)->isVisible()) << "at most shows only with Range";
             Click(p, 9026);
             EXPECT_TRUE(p.GetDlgItemWidget(1160)->isVisible());
             EXPECT_EQ(p.GetDlgItemText(1160), "1") << "a maximum of all becomes at least";
             Type(p, 1010, "2");
             Type(p, 1160, "8");
         },
         1, 2, 8, 1},
        {"without range a hidden at most below at least means no bound", 1, 4, 9, 0, 103, "4", "9",
         [](CPropertyPage& p) { Type(p, 1010, "50"); }, 1, 50, kAll, 0},
        {"with range at least above at most keeps the page", 1, 4, 9, 1, 103, "4", "9",
         [](CPropertyPage& p) {
             // At least 10 is above at most 9, so OK is refused, and the message names the current
             // at most as the upper bound. Raising it to 12 mends the entry, and the OK click
             // after the edit closes the sheet.
             Type(p, 1010, "10");
             CScriptedMessageBoxes boxes;
             boxes.Expect("Please enter an integer between 0 and 9.");
             Ok(*p.GetSheet());
             EXPECT_TRUE(boxes.AllShown());
             EXPECT_EQ(CDialog::ActiveModal(), p.GetSheet()) << "the page stays";
             Type(p, 1160, "12");
         },
         1, 10, 12, 1},
        {"range turned off: at most below at least becomes all", 1, 4, 9, 1, 103, "4", "9",
         [](CPropertyPage& p) {
             // 3 is below the at least of 4. Once the range is off this value no longer bounds
             // anything, so the page resets it to all instead of keeping a contradiction.
             Type(p, 1160, "3");
             Click(p, 9026);
             EXPECT_EQ(p.GetDlgItemText(1160), "2147483647");
         },
         1, 4, kAll, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoadTestReportDef def(ANA_PERFORMANCE);
        def.bLoadLevel = c.bLoadLevel;
        def.nLoadLevel = c.nLoadLevel;
        def.nLoadLevelMax = c.nLoadLevelMax;
        def.bLoadLevelRange = c.bRange;
        CPageAnaAdvP3Stable page;
        page.SetReportDef(&def);
        RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
            EXPECT_TRUE(Checked(p, c.shownMode));
            EXPECT_EQ(p.GetDlgItemText(1010), c.shownLeast);
            EXPECT_EQ(p.GetDlgItemText(1160), c.shownMost);
            // At least can be edited in Custom mode and in neither of the other two, even where a
            // level is shown.
            EXPECT_EQ(Enabled(p, 1010), c.shownMode == 103);
            c.edit(p);
            Ok(sheet);
        });
        EXPECT_EQ(def.bLoadLevel, c.storedOn);
        EXPECT_EQ(def.nLoadLevel, c.storedLevel);
        EXPECT_EQ(def.nLoadLevelMax, c.storedMax);
        EXPECT_EQ(def.bLoadLevelRange, c.storedRange);
    }
}

TEST_F(OptionPages, StableLoadSpinsSteppingAtTheTopOfTheRange)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    def.bLoadLevel = 1;
    // One below the largest 32-bit value: the first Up reaches it, and the second would overflow
    // if the page did not hold the number.
    def.nLoadLevel = 2147483646;
    def.nLoadLevelMax = 2147483647;
    def.bLoadLevelRange = 1;
    CPageAnaAdvP3Stable page;
    page.SetReportDef(&def);
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        QWidget* spin = p.GetDlgItemWidget(4027);
        ASSERT_NE(spin, nullptr);
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(spin, Qt::Key_Up);
        EXPECT_EQ(p.GetDlgItemText(1010), "2147483647") << "held at the 32-bit maximum";
        // At most has to be as large as at least, or OK would refuse the range and the sheet would
        // stay open.
        Type(p, 1160, "2147483647");
        Ok(sheet);
    });
    EXPECT_EQ(def.nLoadLevel, 2147483647);
}

// --- list pairs -------------------------------------------------------------------------

TEST_F(OptionPages, ListPairPagesMoveNamesAndStoreLettersNullOrN)
{
    using L = CAnaListPairPage;
    // One set of steps for two pages: env chooses between the environment variable page and the
    // response type page, and stored and result then refer to that page's field.
    struct Case {
        const char* what;
        bool env;
        OptString stored;
        QStringList shownSelected;
        std::function<void(CPropertyPage&)> edit;
        OptString result;
    };
    // A null field means that all names are selected and the letter n means none; otherwise the
    // field holds a letter per selected name. Moving everything over or back must therefore end in
    // null or n and not in a list of letters.
    const Case cases[] = {
        {"null shows every name selected", true, std::nullopt,
         {"Connect-related", "IIOP-related", "Reporting", "SQL-related", "Sequences", "Stack variables", "Timeouts",
          "Virtual Tester"},
         [](CPropertyPage& p) {
             EXPECT_FALSE(Enabled(p, L::IDC_MOVE_ALL));
             Click(p, L::IDC_BACK_ALL);
         },
         std::string("n")},
        {"n shows none; all moved to Selected stores null", true, std::string("n"), {},
         [](CPropertyPage& p) {
             EXPECT_FALSE(Enabled(p, L::IDC_BACK_ALL));
             EXPECT_FALSE(Enabled(p, L::IDC_MOVE)) << "nothing chosen yet";
             Click(p, L::IDC_MOVE_ALL);
         },
         std::nullopt},
        {"letters pick names; a double click and > move single names", true, std::string("rq"),
         {"Reporting", "SQL-related"},
         [](CPropertyPage& p) {
             // The last argument makes this a double click, which moves the name without a button.
             // The two names chosen after it are selected together and moved by one click on the
             // button.
             ClickEntry(Ctl<QListWidget>(p, L::IDC_AVAILABLE), "Timeouts", false, true);
             ClickEntry(Ctl<QListWidget>(p, L::IDC_AVAILABLE), "Connect-related");
             ClickEntry(Ctl<QListWidget>(p, L::IDC_AVAILABLE), "Stack variables", true);
             Click(p, L::IDC_MOVE);
             // Moving this name back takes its q out of the result, while the three names moved
             // over add h, m and t. The r that was there first ends up second, so the letters do
             // not follow the order of the moves.
             ClickEntry(Ctl<QListWidget>(p, L::IDC_SELECTED), "SQL-related");
             Click(p, L::IDC_BACK);
         },
         std::string("hrmt")},
        {"response-type letters that are not in the table show every name available", false, std::string("xyz"),
         {}, [](CPropertyPage&) {}, std::string("n")},
        {"response types: case matters", false, std::string("tT"), {"Timers", "VU TUXEDO-related"},
         [](CPropertyPage&) {}, std::string("tT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoadTestReportDef def(ANA_COMMAND_TRACE);
        // The field of the other page gets n, so the two fields cannot be mixed up unnoticed in
        // the cases that expect something else.
        def.szEnvVars = c.env ? c.stored : std::string("n");
        def.szResponseTypes = c.env ? std::string("n") : c.stored;
        CPageAnaAdvEnv env;
        CPageAnaAdvP4Types types;
        // The cast gives the conditional expression the base class as its type, so one reference
        // can stand for either page. Both page objects live until the end of the round.
        CAnaListPairPage& page = c.env ? static_cast<CAnaListPairPage&>(env) : types;
        page.SetReportDef(&def);
        RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
            EXPECT_EQ(Entries(Ctl<QListWidget>(p, L::IDC_SELECTED)), c.shownSelected);
            c.edit(p);
            Ok(sheet);
        });
        EXPECT_EQ(c.env ? def.szEnvVars : def.szResponseTypes, c.result);
    }
}

// --- the radio and check pages ------------------------------------------------------------

TEST_F(OptionPages, RadioPagesShowStoredValuesAndFallBackOnUnknownOnes)
{
    // Page, stored value and checked field are given as functions, so pages of different classes
    // that edit different fields can go through the same steps.
    struct Case {
        const char* what;
        std::function<CAnaDefPage*()> make;
        std::function<void(CLoadTestReportDef&)> store;
        int shown; // radio id
        // With 0 nothing is clicked, and OK alone has to store the value of the button shown. That
        // is how an unknown stored value gets replaced.
        int click; // 0: none
        std::function<int(const CLoadTestReportDef&)> field;
        int result;
    };
    // Unknown values fall back on a default that OK then writes: sort 7 becomes 0 and status 5
    // becomes 97. The two graph pages share nGraphTypeChecked but accept different values. 8 is
    // scatter on the response graph and unknown on the other page, which turns it into 3, while 3
    // is unknown on the response graph, which turns it into 5.
    const Case cases[] = {
        {"sort numeric", [] { return new CPageAnaAdvP5Sorting; }, [](auto& d) { d.bMagnitudeSort = 1; }, 102, 101,
         [](auto& d) { return d.bMagnitudeSort; }, 0},
        {"sort by run time", [] { return new CPageAnaAdvSortingResp; }, [](auto& d) { d.nSorting = 2; }, 103, 0,
         [](auto& d) { return d.nSorting; }, 2},
        {"an unknown sort becomes alphabetic", [] { return new CPageAnaAdvSortingResp; },
         [](auto& d) { d.nSorting = 7; }, 101, 0, [](auto& d) { return d.nSorting; }, 0},
        {"summary by script", [] { return new CPageAnaAdvP7Summary; }, [](auto& d) { d.nSummaryChecked = 3; }, 1061,
         102, [](auto& d) { return d.nSummaryChecked; }, 1},
        {"usage summary", [] { return new CPageAnaAdvUsageSummary; }, [](auto& d) { d.nSummaryChecked = 0; }, 101,
         1061, [](auto& d) { return d.nSummaryChecked; }, 3},
        {"status fail", [] { return new CPageAnaAdvRespStatus; }, [](auto& d) { d.nResponseStatus = 117; }, 102, 101,
         [](auto& d) { return d.nResponseStatus; }, 101},
        {"an unknown status shows All", [] { return new CPageAnaAdvRespStatus; },
         [](auto& d) { d.nResponseStatus = 5; }, 103, 0, [](auto& d) { return d.nResponseStatus; }, 97},
        {"graph pie", [] { return new CPageAnaAdvP6Graph; }, [](auto& d) { d.nGraphTypeChecked = 4; }, 1064, 1065,
         [](auto& d) { return d.nGraphTypeChecked; }, 2},
        {"an unknown graph type shows Bar", [] { return new CPageAnaAdvP6Graph; },
         [](auto& d) { d.nGraphTypeChecked = 8; }, 1063, 0, [](auto& d) { return d.nGraphTypeChecked; }, 3},
        {"an unknown method shows Both", [] { return new CPageAnaAdvP6Graph; },
         [](auto& d) { d.nGraphMethodChecked = -1; }, 103, 101, [](auto& d) { return d.nGraphMethodChecked; }, 0},
        {"response graph scatter", [] { return new CPageAnaAdvGraphResp; }, [](auto& d) { d.nGraphTypeChecked = 8; },
         1064, 1065, [](auto& d) { return d.nGraphTypeChecked; }, 9},
        {"the response types page is bound to no field", [] { return new CPageAnaAdvTypesResp; },
         [](auto&) {}, 101, 103, [](auto& d) { return d == CLoadTestReportDef(ANA_PERFORMANCE) ? 1 : 0; }, 1},
        {"a bar type on the response graph shows User", [] { return new CPageAnaAdvGraphResp; },
         [](auto& d) { d.nGraphTypeChecked = 3; }, 1061, 0, [](auto& d) { return d.nGraphTypeChecked; }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoadTestReportDef def(ANA_PERFORMANCE);
        c.store(def);
        // The case hands over a new page, and the unique pointer deletes it at the end of the
        // round, after the sheet has closed.
        std::unique_ptr<CAnaDefPage> page(c.make());
        page->SetReportDef(&def);
        RunPage(*page, [&](CPropertySheet& sheet, CPropertyPage& p) {
            EXPECT_TRUE(Checked(p, c.shown));
            if (c.click)
                Click(p, c.click);
            Ok(sheet);
        });
        // For the page bound to no field the function compares the whole definition with a fresh
        // one, so a change anywhere in it would show.
        EXPECT_EQ(c.field(def), c.result);
    }
}

TEST_F(OptionPages, GraphLabelsAreLimitedTo100CharactersAndEmptyOnesStoreNull)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    def.szXAxisLabel = "Commands";
    def.szFooterLine = "old footer";
    CPageAnaAdvP6Graph page;
    page.SetReportDef(&def);
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        EXPECT_EQ(p.GetDlgItemText(4042), "Commands");
        // One character over the limit. The edit takes the text, and the check comes with OK.
        Type(p, 4043, QString(101, u'h'));
        {
            CScriptedMessageBoxes boxes;
            boxes.Expect("Enter no more than 100 characters.");
            Ok(sheet);
            EXPECT_TRUE(boxes.AllShown());
        }
        ASSERT_EQ(CDialog::ActiveModal(), &sheet);
        // Exactly 100 characters are accepted, so the limit itself is allowed.
        Type(p, 4043, QString(100, u'h'));
        Type(p, 4044, "");
        Ok(sheet);
    });
    EXPECT_EQ(def.szHeaderLine, std::optional<std::string>(std::string(100, 'h')));
    EXPECT_EQ(def.szFooterLine, std::nullopt);
    // The label that was not edited has to come back unchanged, although OK writes the page as a
    // whole.
    EXPECT_EQ(def.szXAxisLabel, std::optional<std::string>("Commands"));

    // The response graph has no limit.
    CPageAnaAdvGraphResp resp;
    resp.SetReportDef(&def);
    RunPage(resp, [&](CPropertySheet& sheet, CPropertyPage& p) {
        // 150 characters would be refused on the page above; here the sheet closes without a
        // message.
        Type(p, 4044, QString(150, u'f'));
        Ok(sheet);
    });
    EXPECT_EQ(def.szFooterLine, std::optional<std::string>(std::string(150, 'f')));
}

TEST_F(OptionPages, ResponseTypeChecksGiveTheirLetters)
{
    // The clicks are made in order on a page that opens on all types. 102 has to come first where
    // it occurs, because it enables the check boxes that the later clicks change.
    struct Case {
        const char* what;
        bool status;
        std::vector<int> clicks;
        int on;
        OptString letters;
    };
    // Specific starts with the boxes checked, so a click on a box takes its letter away: without
    // timers the performance page leaves c and r. With nothing left checked the page stores the
    // same as for all types, 0 and null. The status page starts from cbir, and turning three boxes
    // off leaves i. Keeping all four still counts as specific.
    const Case cases[] = {
        {"all types", false, {101}, 0, std::nullopt},
        {"specific without timers", false, {102, 1093}, 1, std::string("cr")},
        {"specific with nothing checked is all", false, {102, 104, 1093, 1172}, 0, std::nullopt},
        {"status: test cases only", true, {102, 104, 1093, 1173}, 1, std::string("i")},
        {"status: everything", true, {102}, 1, std::string("cbir")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoadTestReportDef def(c.status ? ANA_STATUS : ANA_PERFORMANCE);
        // Makes the page open on all types whatever the definition starts with, as the checks
        // below rely on it.
        def.bResponseTypes = 0;
        CPageAnaAdvP4TypesPerf perf;
        CPageAnaAdvP4TypesStatus status;
        CAnaDefPage& page = c.status ? static_cast<CAnaDefPage&>(status) : perf;
        page.SetReportDef(&def);
        RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
            EXPECT_TRUE(Checked(p, 101));
            EXPECT_FALSE(Enabled(p, 104)) << "the checks wait for Specific";
            for (int id : c.clicks)
                Click(p, id);
            Ok(sheet);
        });
        EXPECT_EQ(def.bResponseTypes, c.on);
        EXPECT_EQ(def.szRespTypes, c.letters);
    }
}

TEST_F(OptionPages, CalculationTimestampsAndCommandDataOptions)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    // The code names the earlier event first and the label puts it last: fs and fr read as first
    // received - first sent. The lcfr stored below is in the same way first received - last
    // connect.
    def.szCalculation = "fsfr";
    CPageAnaCalculation calc;
    calc.SetReportDef(&def);
    RunPage(calc, [&](CPropertySheet& sheet, CPropertyPage& p) {
        auto* combo = Ctl<QComboBox>(p, CPageAnaCalculation::IDC_CALCULATION);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 10);
        EXPECT_EQ(combo->itemText(0), "first received - first connect") << "sorted";
        EXPECT_EQ(combo->currentText(), "first received - first sent");
        combo->setFocus();
        // The list is sorted, so one key down from the first sent entry lands on the last connect
        // one.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), "first received - last connect");
        Ok(sheet);
    });
    EXPECT_EQ(def.szCalculation, std::optional<std::string>("lcfr"));

    def.bTimestamps = 1;
    CPageAnaAdvTimestamps stamps;
    stamps.SetReportDef(&def);
    RunPage(stamps, [&](CPropertySheet& sheet, CPropertyPage& p) {
        // The box is the reverse of the field: stored 1 shows it unchecked, and checking it stores
        // 0.
        EXPECT_FALSE(Checked(p, 104));
        Click(p, 104);
        Ok(sheet);
    });
    EXPECT_EQ(def.bTimestamps, 0);

    CPageAnaAdvOptions options;
    options.SetReportDef(&def);
    // Set after the page was given the definition, and still shown as checked: the page reads the
    // definition when its sheet runs, not when SetReportDef is called.
    def.bNewLine = 1;
    RunPage(options, [&](CPropertySheet& sheet, CPropertyPage& p) {
        EXPECT_TRUE(Checked(p, 1173));
        // Turns on three boxes beside the new line one that is already checked, so the result
        // holds old and new settings together.
        for (int id : {104, 1172, 4009})
            Click(p, id);
        Ok(sheet);
    });
    EXPECT_EQ(def.bProcessInFull, 1);
    EXPECT_EQ(def.bProcessErrors, 0);
    EXPECT_EQ(def.bCarriageReturn, 1);
    EXPECT_EQ(def.bHorizontalTab, 1);
    // The text holds a backslash and a letter for each escape, not the control characters
    // themselves. The new line was on first but stands second, so the order is fixed and not that
    // of the clicks.
    EXPECT_EQ(def.szEscapeSequence, std::optional<std::string>("\\r,\\n,\\t"));

    RunPage(options, [&](CPropertySheet& sheet, CPropertyPage& p) {
        // The three escapes were left on by the run before, so these clicks turn them off again.
        for (int id : {1172, 1173, 4009})
            Click(p, id);
        Ok(sheet);
    });
    EXPECT_EQ(def.szEscapeSequence, std::nullopt) << "no escapes: null";
}

// --- test script filters --------------------------------------------------------------------

TEST_F(OptionPages, ScriptFilterEntriesForSourceLinesAndCommandCounts)
{
    CLoadTestReportDef def(ANA_COMMAND_TRACE);
    def.szSourceLine = "7";
    CPageAnaAdvSourceLine page;
    page.SetReportDef(&def);
    // One attempt to add an entry to either list on the page. Exactly one of single and minmax is
    // a radio button id and the other is 0; first, second and add are the controls of the same
    // list.
    struct Step {
        const char* what;
        int single, minmax, first, second, add;
        const char* a;
        const char* b;
        QString message;
    };
    const QString kRange = QStringLiteral("Please enter an integer between 1 and 32767.");
    // Source lines and command counts have separate controls and lists, but the same rules: a
    // duplicate is dropped without a message, a reversed range is refused, and 40000 is over the
    // 32767 allowed. The last range uses both ends of what is allowed.
    const Step steps[] = {
        {"a source line", 1061, 0, 1010, 1160, 1159, "12", "", {}},
        {"a source line range", 0, 103, 1010, 1160, 1159, "20", "30", {}},
        {"a listed range is not added again", 0, 103, 1010, 1160, 1159, "20", "30", {}},
        {"a reversed source range (725)", 0, 103, 1010, 1160, 1159, "9", "3", kMaxBelowMin},
        {"a reversed command range (691)", 0, 101, 1050, 1175, 4019, "9", "3", kMaxBelowMin},
        {"a command count", 102, 0, 1050, 1175, 4019, "4", "", {}},
        {"a command count out of range", 102, 0, 1050, 1175, 4019, "40000", "", kRange},
        {"a command count range", 0, 101, 1050, 1175, 4019, "1", "32767", {}},
    };
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        EXPECT_TRUE(Checked(p, 1061));
        EXPECT_TRUE(Checked(p, 102));
        EXPECT_FALSE(Enabled(p, 1160));
        EXPECT_FALSE(Enabled(p, 4029));
        EXPECT_FALSE(Enabled(p, 1175));
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            Click(p, s.single ? s.single : s.minmax);
            Type(p, s.first, s.a);
            // In single mode the second edit is disabled, so it is typed into just for ranges.
            if (s.minmax)
                Type(p, s.second, s.b);
            CScriptedMessageBoxes boxes;
            if (!s.message.isEmpty())
                boxes.Expect(s.message);
            Click(p, s.add);
            EXPECT_TRUE(boxes.AllShown());
        }
        // Of the five source line steps' worth of typing, the refused and repeated ranges leave no
        // trace: 7 was stored before, and 12 and 20-30 were added.
        EXPECT_EQ(Entries(Ctl<QListWidget>(p, 4016)), QStringList({"7", "12", "20-30"}));
        ClickEntry(Ctl<QListWidget>(p, 4016), "7");
        Click(p, 4018);
        Ok(sheet);
    });
    EXPECT_EQ(def.szSourceLine, std::optional<std::string>("12,20-30"));
    // The count 4 lies inside 1-32767 and is still kept: entries are compared as written, not by
    // the numbers they cover.
    EXPECT_EQ(def.szCommandCount, std::optional<std::string>("4,1-32767"));

    // Long lists are kept whole; an emptied list stores null.
    std::string many;
    // Gives 792 digits and 299 commas, 1091 characters in total, enough to show a list cut off at
    // a smaller fixed length.
    for (int i = 1; i <= 300; ++i)
        many += (i > 1 ? "," : "") + std::to_string(i);
    def.szSourceLine = many;
    RunPage(page, [&](CPropertySheet& sheet, CPropertyPage& p) {
        EXPECT_EQ(Ctl<QListWidget>(p, 4016)->count(), 300);
        ClickEntry(Ctl<QListWidget>(p, 4017), "4");
        // Adds to the selection, so one Delete empties the command count list.
        ClickEntry(Ctl<QListWidget>(p, 4017), "1-32767", true);
        Click(p, 4020);
        Ok(sheet);
    });
    EXPECT_EQ(def.szSourceLine, std::optional<std::string>(many));
    EXPECT_EQ(def.szCommandCount, std::nullopt);
}

// --- what the pages show --------------------------------------------------------------------

TEST_F(OptionPages, PercentileAndScriptFilterPagesShowTheirControls)
{
    CLoadTestReportDef def(ANA_PERFORMANCE);
    def.szSourceLine = "10,20-30";
    def.szCommandCount = "3";
    CPageAnaAdvPercentiles percentiles;
    CPageAnaAdvSourceLine filters;
    percentiles.SetReportDef(&def);
    filters.SetReportDef(&def);
    // Built by hand because two pages have to share one sheet; the order in which they are added
    // gives the filters tab index 1.
    CPropertySheet sheet(QStringLiteral("Advanced Options"));
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&percentiles);
    sheet.AddPage(&filters);
    RunSheet(sheet, [&](CPropertySheet& s) {
        QWidget* root = s.GetWidget();
        QImage shot = root->grab().toImage();
        // The ids are looked up through the page and not the sheet, because the two pages use some
        // of the same numbers, such as 101 and 4016.
        for (int id : {101, 102, 9034, 9035, 1159, 104, 4016})
            EXPECT_TRUE(ShotShowsChild(shot, root, percentiles.GetDlgItemWidget(id))) << "percentiles " << id;
        QTabBar* tabs = s.GetTabControl()->tabBar();
        // Clicks the tab itself, as a user would. The picture has to be taken again afterwards,
        // since the first one shows the percentiles page.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(tabs->tabText(1), "Test Script Filters");
        shot = root->grab().toImage();
        for (int id : {1061, 103, 1010, 1159, 4016, 102, 101, 1050, 4019, 4017})
            EXPECT_TRUE(ShotShowsChild(shot, root, filters.GetDlgItemWidget(id))) << "filters " << id;
        Click(s, IDCANCEL);
    });
}

} // namespace
