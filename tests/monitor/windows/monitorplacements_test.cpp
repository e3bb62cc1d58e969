// Saved placements of monitor windows: written whatever the view mask says,
// read only with the saved-placements bit, kept on disk, one value per view
// key whatever the key's text, and nothing read back from a damaged value.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitordoc.h"
#include "platform/win/profile.h"
#include "platform/win/windowplacement.h"

#include <QMdiSubWindow>
#include <QTest>

using namespace montest;

namespace {

// Builds a record with the given normal rectangle and show state. The minimised and maximised
// positions are -1, which in Win32 means that none is set, and length keeps its initial value.
WINDOWPLACEMENT Placement(int left, int top, int width, int height, int showCmd = SW_SHOWNORMAL)
{
    WINDOWPLACEMENT wp;
    wp.showCmd = std::uint32_t(showCmd);
    wp.ptMinPosition = {-1, -1};
    wp.ptMaxPosition = {-1, -1};
    wp.SetNormalRect(QRect(left, top, width, height));
    return wp;
}

// Compares the serialised records, so a difference in any stored field counts, the length and show
// state included.
bool SamePlacement(const WINDOWPLACEMENT& a, const WINDOWPLACEMENT& b) { return a.ToBytes() == b.ToBytes(); }

class MonitorPlacements : public MonitorWindowTest {
protected:
    const QString kSection = QString::fromLatin1(CMainFrame::kMonitorPlacementSection);
};

} // namespace

// Saving ignores the view mask and loading obeys it. The same stored value is therefore invisible
// under the first mask and found under the second, with no new save between them.
TEST_F(MonitorPlacements, WrittenAlwaysReadOnlyWithTheMaskBitAndKeptOnDisk)
{
    const WINDOWPLACEMENT wp = Placement(10, 20, 300, 200, SW_SHOWMAXIMIZED);
    SetViewMask(CMonitorState::ViewTestersFull);
    frame->SaveMonitorWindowPlacement("Full", &wp);
    EXPECT_EQ(frame->LoadMonitorWindowPlacement("Full"), nullptr) << "read without bit 0x10000000";

    SetViewMask(CMonitorState::ViewTestersFull | CMonitorState::ViewSavedPlacements);
    std::unique_ptr<WINDOWPLACEMENT> back = frame->LoadMonitorWindowPlacement("Full");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SamePlacement(*back, wp));
    EXPECT_EQ(back->length, 44u);
    // A key that was not saved gives null even with the bit set, so the value of "Full" does not
    // serve other keys.
    EXPECT_EQ(frame->LoadMonitorWindowPlacement("Compact"), nullptr);

    // Another process (the next start of the program) reads it from the file.
    CProfile again(QStringLiteral("Veltran Software\\Veltran Test\\8"), QStringLiteral("Casewright"));
    // A separate profile object on the same path does not share the application's values in
    // memory, so finding the record here means it has reached the file.
    again.SetPath(ProfilePath());
    QByteArray bytes;
    ASSERT_TRUE(again.GetBinary(kSection, CMainFrame::MonitorPlacementValueName("Full"), bytes));
    EXPECT_EQ(bytes, wp.ToBytes());
    EXPECT_EQ(bytes.size(), 44);
}

TEST_F(MonitorPlacements, EmptyKeyOrBadRecordStoresNothing)
{
    WINDOWPLACEMENT wp = Placement(1, 2, 3, 4);
    frame->SaveMonitorWindowPlacement(QString(), &wp);
    // The record is 44 bytes long; 40 is too short and 4000 too long, and both must be refused
    // before anything is written.
    wp.length = 40;
    frame->SaveMonitorWindowPlacement("Full", &wp);
    wp.length = 4000;
    frame->SaveMonitorWindowPlacement("Full", &wp);
    frame->SaveMonitorWindowPlacement("Full", nullptr);
    // Looks at the section itself because, unlike a load, this does not depend on the view mask.
    EXPECT_TRUE(app->GetProfile().Entries(kSection).isEmpty());
}

TEST_F(MonitorPlacements, AnyKeyTextHasItsOwnValue)
{
    // Other values of the section stay as they are.
    app->WriteProfileString(kSection, "classnames", "Waits,Busy");
    app->WriteProfileInt(kSection, "show_unassigned", 0);
    // The keys hold characters that mean something in a settings file, such as =, [, ;, quotes,
    // backslashes and a line break, and two of them equal the names of the ordinary values written
    // above.
    const QStringList keys = {
        QStringLiteral("All Users"),
        QStringLiteral("Agents*s_grp"),
        QStringLiteral("agents*s_grp"), // differs only in case
        QStringLiteral(" leading and trailing blanks "),
        QStringLiteral("a=b"),
        QStringLiteral("[Monitor]"),
        QStringLiteral("[General]\nx=1"),
        QStringLiteral("back\\slash\\"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("classnames"),
        QStringLiteral("show_unassigned"),
        QStringLiteral(";comment"),
        QStringLiteral("Grüße 名前 ☃*var"),
        QString(2000, QLatin1Char('k')),
    };
    SetViewMask(CMonitorState::ViewSavedPlacements);
    // All keys are saved before the first is read, each with its own rectangle, so two keys
    // sharing one value would show. Index 1 gives (1, 2, 101, 51) and index 2, which differs only
    // in case, (2, 4, 102, 52).
    for (int i = 0; i < keys.size(); ++i) {
        const WINDOWPLACEMENT wp = Placement(i, 2 * i, 100 + i, 50 + i);
        frame->SaveMonitorWindowPlacement(keys[i], &wp);
    }
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].left(40).toStdString());
        std::unique_ptr<WINDOWPLACEMENT> back = frame->LoadMonitorWindowPlacement(keys[i]);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(SamePlacement(*back, Placement(i, 2 * i, 100 + i, 50 + i)));
    }
    EXPECT_EQ(app->GetProfileString(kSection, "classnames"), "Waits,Busy");
    // The default of 1 differs from the stored 0, so a lost value would not go unnoticed.
    EXPECT_EQ(app->GetProfileInt(kSection, "show_unassigned", 1), 0);
    // A key such as "[General]" followed by a line break must not open a section of its own.
    EXPECT_EQ(app->GetProfile().Sections(), QStringList{kSection});
    // The 14 keys and the two ordinary values make 16 entries; fewer would mean that one had
    // overwritten another.
    EXPECT_EQ(app->GetProfile().Entries(kSection).size(), keys.size() + 2);
}

TEST_F(MonitorPlacements, DamagedValueReadsAsNone)
{
    // Without this bit every load gives null, and the cases below would prove nothing.
    SetViewMask(CMonitorState::ViewSavedPlacements);
    const QByteArray good = Placement(5, 6, 70, 80).ToBytes();
    QByteArray wrongLength = good;
    // Changes the low byte of the length field from 44 to 40. The value still has 44 bytes, so
    // only a check of the field itself can reject it.
    wrongLength[0] = char(40);
    const struct {
        const char* key;
        QByteArray bytes;
    } cases[] = {
        {"short", good.left(43)},
        {"long", good + QByteArray(1, '\0')},
        {"empty", QByteArray()},
        {"length field", wrongLength},
    };
    for (const auto& c : cases) {
        // Written past SaveMonitorWindowPlacement, which would refuse such records, but under the
        // name that the load looks up.
        app->WriteProfileBinary(kSection, CMainFrame::MonitorPlacementValueName(c.key), c.bytes);
        EXPECT_EQ(frame->LoadMonitorWindowPlacement(c.key), nullptr) << c.key;
    }
    app->WriteProfileString(kSection, CMainFrame::MonitorPlacementValueName("text"), "not hex at all");
    EXPECT_EQ(frame->LoadMonitorWindowPlacement("text"), nullptr);
}

TEST_F(MonitorPlacements, ClosedWindowSavesItsPlacementAndTheNextOneGetsIt)
{
    auto* t = AddTemplate<CMonitorDoc, CMonitorChildFrame, CStandInView>("Groups");
    auto* f = OpenWindow(t, "Suite");
    ASSERT_NE(f, nullptr);
    // Opening with a key does not give the frame one, and a frame without a key saves nothing on
    // closing, so it is set by hand.
    f->SetViewKey("Suite");
    QMdiSubWindow* sub = f->GetSubWindow();
    // The rectangle is set before maximising because it is this normal rectangle, not the
    // maximised one, that has to survive the close.
    sub->setGeometry(QRect(30, 40, 420, 260));
    sub->showMaximized();
    ASSERT_TRUE(PumpUntil([&] { return sub->isMaximized(); }));

    ASSERT_TRUE(CloseByUser(f));

    // Set only after the close, so the save took place without the test having asked for the
    // saved-placements bit.
    SetViewMask(CMonitorState::ViewSavedPlacements);
    std::unique_ptr<WINDOWPLACEMENT> wp = frame->LoadMonitorWindowPlacement("Suite");
    ASSERT_NE(wp, nullptr);
    EXPECT_EQ(wp->showCmd, std::uint32_t(SW_SHOWMAXIMIZED));
    EXPECT_EQ(wp->NormalRect(), QRect(30, 40, 420, 260));

    // Applied to a new window it gives it the same place and state.
    auto* next = OpenWindow(t, "Suite");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(SetWindowPlacement(next, wp.get()));
    EXPECT_TRUE(next->GetSubWindow()->isMaximized());
    // Leaving the maximised state shows that the normal rectangle was applied too and not just the
    // show state.
    next->GetSubWindow()->showNormal();
    EXPECT_EQ(next->GetSubWindow()->geometry(), QRect(30, 40, 420, 260));
}

TEST_F(MonitorPlacements, WindowWithoutKeySavesNothing)
{
    auto* t = AddTemplate<CMonitorDoc, CMonitorChildFrame, CStandInView>("Groups");
    auto* f = OpenWindow(t, "Suite");
    ASSERT_NE(f, nullptr);
    // The precondition of the test: if the frame had a key, the empty section below would be the
    // wrong expectation.
    ASSERT_TRUE(f->GetViewKey().isEmpty());
    ASSERT_TRUE(CloseByUser(f));
    EXPECT_TRUE(app->GetProfile().Entries(kSection).isEmpty());
}

TEST_F(MonitorPlacements, MinimizedWindowKeepsItsNormalRectangle)
{
    auto* t = AddTemplate<CMonitorDoc, CMonitorChildFrame, CStandInView>("Groups");
    auto* f = OpenWindow(t, "Suite");
    ASSERT_NE(f, nullptr);
    QMdiSubWindow* sub = f->GetSubWindow();
    sub->setGeometry(QRect(12, 14, 333, 222));
    sub->showMinimized();
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(GetWindowPlacement(f, &wp));
    EXPECT_EQ(wp.showCmd, std::uint32_t(SW_SHOWMINIMIZED));
    EXPECT_EQ(wp.NormalRect(), QRect(12, 14, 333, 222));

    // Applying a normal placement has to do two things to the minimised window: restore it and
    // move it to the new rectangle.
    wp.showCmd = SW_SHOWNORMAL;
    wp.SetNormalRect(QRect(50, 60, 200, 150));
    ASSERT_TRUE(SetWindowPlacement(f, &wp));
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(sub->geometry(), QRect(50, 60, 200, 150));
    // One byte short of 44: a record with a wrong length is refused when it is applied, as it is
    // when saved or loaded.
    wp.length = 43;
    EXPECT_FALSE(SetWindowPlacement(f, &wp));
}
