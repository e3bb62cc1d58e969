// The sync point's run properties: a new name or one of the suite's (whose
// values it then shows), the release type with its times, the staggered
// range check, and OK following the name as the user types.
#include "tests/suiteedit/itemdialogfixture.h"

#include "platform/win/scriptedmessageboxes.h"
#include "suite/suiterecords.h"
#include "suiteedit/dlginssyncnew.h"

#include <QRadioButton>
#include <QTimeEdit>

namespace
{
using S = CDlgInsSyncNew;
const QString kTitle = QStringLiteral("Run Properties of Synchronization Point");
const QString kRange = QStringLiteral("Maximum time must be greater than Minimum time.");
} // namespace

class SyncPointDialogTest : public ItemDialogTest
{
  protected:
    // The answer is registered before Edit is called, because Edit returns after the dialog closes
    // and the answer is what closes it. Without the check on seen, a test that expects false could
    // pass although no dialog had opened.
    bool EditPoint(CSyncPoint& point, std::function<void(QDialog*)> answer)
    {
        bool seen = false;
        OnDialog(kTitle, answer, &seen);
        const bool ok = CDlgInsSyncNew::Edit(m_view, m_view, point);
        EXPECT_TRUE(seen) << "the dialog did not open";
        return ok;
    }
};

TEST_F(SyncPointDialogTest, ANewSyncPointReleasesTogetherAndOkFollowsTheName)
{
    // Nothing but the name is set, so the states checked below come from the defaults of
    // CSyncPoint. A release together uses the restart time and the timeout, and leaves the minimum
    // and maximum boxes disabled.
    CSyncPoint point;
    point.name = QStringLiteral("Synchronization1");
    EXPECT_TRUE(EditPoint(point, [](QDialog* dlg) {
        EXPECT_EQ(Ctrl<QComboBox>(dlg, S::IDC_NAME)->currentText(), QStringLiteral("Synchronization1"));
        EXPECT_TRUE(Ctrl<QRadioButton>(dlg, S::IDC_TOGETHER)->isChecked());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, S::kRestartIds.seconds)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, S::kMinimumIds.seconds)->isEnabled());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, S::kMaximumIds.seconds)->isEnabled());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, S::kTimeoutIds.seconds)->isEnabled());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        // OK goes off and on again while the user types, without leaving the field or pressing a
        // key such as Enter.
        Type(dlg, S::IDC_NAME, QString());
        EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled()) << "no name, no OK";
        Type(dlg, S::IDC_NAME, QStringLiteral("Checkout open"));
        EXPECT_TRUE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Type(dlg, S::kRestartIds.seconds, QStringLiteral("15"));
        Type(dlg, S::kTimeoutIds.seconds, QStringLiteral("300"));
        Click(dlg, IDOK);
    }));
    // The third value is the restart time for a release together and the minimum time for a
    // staggered one. Here 15 comes from the restart box, the maximum stays 0 and 300 is the
    // timeout.
    EXPECT_EQ(point, (CSyncPoint{QStringLiteral("Checkout open"), S::ReleaseTogether, 15, 0, 300, 0}));
}

TEST_F(SyncPointDialogTest, PickingASuiteSyncPointShowsItsValues)
{
    // Adding the record is its first use, which the count of 2 at the end of this test relies on.
    // Its times are a minimum of 10, a maximum of 40 and a timeout of 90.
    Suite().AddSyncPoint(CSyncPoint{QStringLiteral("Waves"), S::ReleaseStaggered, 10, 40, 90, 0});
    CSyncPoint point;
    point.name = QStringLiteral("Synchronization1");
    EXPECT_TRUE(EditPoint(point, [](QDialog* dlg) {
        auto* name = Ctrl<QComboBox>(dlg, S::IDC_NAME);
        const int at = name->findText(QStringLiteral("Waves"));
        ASSERT_GE(at, 0);
        // Real key presses are used because QComboBox emits activated for a user's choice and not
        // for setCurrentIndex. The loop makes one press more than the index: the first moves from
        // the typed name, which is not one of the entries, onto entry 0, so index 0 needs one
        // press and index 2 needs three.
        name->setFocus();
        for (int i = 0; i <= at; ++i)
            QTest::keyClick(name, Qt::Key_Down);
        ASSERT_EQ(name->currentIndex(), at);
        EXPECT_TRUE(Ctrl<QRadioButton>(dlg, S::IDC_STAGGERED)->isChecked());
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, S::kMinimumIds.seconds)->text(), QStringLiteral("10"));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, S::kMaximumIds.seconds)->text(), QStringLiteral("40"));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, S::kTimeoutIds.seconds)->text(), QStringLiteral("90"));
        // In a staggered record the third value belongs to the minimum box. The restart box must
        // therefore show 0 and not the 10 of the record.
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, S::kRestartIds.seconds)->text(), QStringLiteral("0"));
        EXPECT_FALSE(Ctrl<QWidget>(dlg, S::kRestartIds.seconds)->isEnabled());
        EXPECT_TRUE(Ctrl<QWidget>(dlg, S::kMinimumIds.seconds)->isEnabled());
        Click(dlg, IDOK);
    }));
    // An unchanged OK hands back the picked name together with its release type and times,
    // replacing what the caller passed in.
    EXPECT_EQ(point, (CSyncPoint{QStringLiteral("Waves"), S::ReleaseStaggered, 10, 40, 90, 0}));

    // The command adds a use of the values it got back: a second item on
    // the same sync point makes two uses of one record.
    Suite().AddSyncPoint(point);
    ASSERT_NE(Suite().FindSyncPoint(QStringLiteral("Waves")), nullptr);
    // The lookup goes by name, so adding an equal record raises the count of the existing one from
    // 1 to 2.
    EXPECT_EQ(Suite().FindSyncPoint(QStringLiteral("Waves"))->refCount, 2);
}

// A staggered release must end after it starts; a release together does
// not compare the two.
TEST_F(SyncPointDialogTest, TheStaggeredRangeIsChecked)
{
    // The minimum and maximum are typed for the staggered cases alone. A refused case expects the
    // range message, a dialog that stays open and a record left as it was.
    struct Case {
        const char* name;
        int release;
        QString minimum, maximum;
        bool refused;
    };
    // The cases sit on both sides of the limit: with a minimum of 30, a maximum of 30 is still
    // refused and 31 is the smallest one accepted.
    const Case cases[] = {
        {"equal", S::ReleaseStaggered, QStringLiteral("30"), QStringLiteral("30"), true},
        {"below", S::ReleaseStaggered, QStringLiteral("30"), QStringLiteral("10"), true},
        {"one above", S::ReleaseStaggered, QStringLiteral("30"), QStringLiteral("31"), false},
        {"together", S::ReleaseTogether, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting range of 30 to 30 is itself one that a staggered release refuses. The
        // "together" case leaves it in place, so an accepted OK there shows that the two were not
        // compared.
        CSyncPoint point{QStringLiteral("Range"), S::ReleaseStaggered, 30, 30, 5, 0};
        const CSyncPoint before = point;
        CScriptedMessageBoxes boxes;
        if (c.refused)
            boxes.Expect(kRange);
        const bool ok = EditPoint(point, [&](QDialog* dlg) {
            if (c.release == S::ReleaseTogether) {
                // Space on the focused radio button selects it as a keyboard user would, and the
                // minimum box must go disabled in response.
                Ctrl<QWidget>(dlg, S::IDC_TOGETHER)->setFocus();
                QTest::keyClick(Ctrl<QWidget>(dlg, S::IDC_TOGETHER), Qt::Key_Space);
                EXPECT_FALSE(Ctrl<QWidget>(dlg, S::kMinimumIds.seconds)->isEnabled());
            } else {
                Type(dlg, S::kMinimumIds.seconds, c.minimum);
                Type(dlg, S::kMaximumIds.seconds, c.maximum);
            }
            Click(dlg, IDOK);
            // A refused OK leaves the dialog running, so it has to be cancelled here for Edit to
            // return.
            if (c.refused) {
                EXPECT_TRUE(dlg->isVisible());
                EXPECT_EQ(Ctrl<QLineEdit>(dlg, S::kMaximumIds.seconds)->text(), c.maximum) << "input kept";
                Click(dlg, IDCANCEL);
            }
        });
        EXPECT_EQ(ok, !c.refused);
        EXPECT_TRUE(boxes.AllShown());
        // Switching to a release together turns the third value from 30 into 0, since it is now
        // read as the restart time. The maximum of 30 survives although its box is disabled.
        if (c.refused)
            EXPECT_EQ(point, before) << "Cancel writes nothing";
        else if (c.release == S::ReleaseTogether)
            EXPECT_EQ(point, (CSyncPoint{QStringLiteral("Range"), S::ReleaseTogether, 0, 30, 5, 0}));
        else
            EXPECT_EQ(point, (CSyncPoint{QStringLiteral("Range"), S::ReleaseStaggered, 30, 31, 5, 0}));
    }
}

TEST_F(SyncPointDialogTest, TimesOfDayInTheHhMmSsForm)
{
    // The setting has to be written before the dialog opens. With the value 1 the times appear in
    // time edits, and the boxes for plain seconds exist but are hidden.
    m_app->WriteProfileInt(QStringLiteral("SchedOpts"), QStringLiteral("Delay Format"), 1);
    // In seconds, 60 is 0:01:00 and 3661 is 1:01:01. The maximum of 100000 exceeds the 86400
    // seconds of a day, so the time edit stops at 23:59:59.
    CSyncPoint point{QStringLiteral("Night"), S::ReleaseStaggered, 60, 100000, 3661, 0};
    EXPECT_TRUE(EditPoint(point, [](QDialog* dlg) {
        EXPECT_FALSE(Ctrl<QWidget>(dlg, S::kMinimumIds.seconds)->isVisible());
        EXPECT_EQ(Ctrl<QTimeEdit>(dlg, S::kMinimumIds.time)->time(), QTime(0, 1, 0));
        EXPECT_EQ(Ctrl<QTimeEdit>(dlg, S::kMaximumIds.time)->time(), QTime(23, 59, 59)) << "a day or more";
        EXPECT_EQ(Ctrl<QTimeEdit>(dlg, S::kTimeoutIds.time)->time(), QTime(1, 1, 1));
        Click(dlg, IDOK);
    }));
    // OK writes back what the time edit shows, so the maximum comes back as 23 * 3600 + 59 * 60 +
    // 59 = 86399 and not as 100000.
    EXPECT_EQ(point, (CSyncPoint{QStringLiteral("Night"), S::ReleaseStaggered, 60, 86399, 3661, 0}));
}

TEST_F(SyncPointDialogTest, AReadOnlySuiteOffersNoOkEvenWithAName)
{
    const auto held = SuiteAssetNamed(m_server, QStringLiteral("Smoke"));
    // The lock is taken before the suite is opened, so that it opens read only.
    held->Lock();
    OpenSuite(QStringLiteral("Smoke"));
    CSyncPoint point{QStringLiteral("Gate"), 0, 0, 0, 0, 0};
    EXPECT_FALSE(EditPoint(point, [](QDialog* dlg) {
        EXPECT_TRUE(dlg->windowTitle().endsWith(QStringLiteral(" (Read Only)")));
        Type(dlg, S::IDC_NAME, QStringLiteral("Gate 2"));
        // Typing a name enables OK in a writable suite. The wait gives a delayed update time to
        // run, so that the check cannot pass merely by coming too early.
        QTest::qWait(150);
        EXPECT_FALSE(Ctrl<QWidget>(dlg, IDOK)->isEnabled());
        Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(point.name, QStringLiteral("Gate"));
    held->Unlock();
}
