// File > Run Suite in the full client: the Run Suite dialog on the suite run
// last, then the run through the launch window into the log the dialog
// named.
#include "monitorrunfixture.h"

#include "app/mainframe.h"
#include "app/scheduledocumentopener.h"
#include "launch/dialogs/dlgrunsched.h"
#include "platform/vex/vexlogrecords.h"
#include "platform/win/menu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

using D = CDlgRunSched;

class RunSuiteCommandTest : public monrun::MonitorRunTest
{
  protected:
    template <class T> static T* Ctrl(QDialog* dlg, int id)
    {
        return dlg->findChild<T*>(QString::number(id));
    }

    bool MenuItemEnabled(UINT id) const
    {
        CMenu* menu = m_frame->GetMenuBar() ? m_frame->GetMenuBar() : &m_frame->GetDefaultMenu();
        QAction* a = menu->FindAction(id);
        EXPECT_NE(a, nullptr) << "no menu item " << id;
        return a && a->isEnabled();
    }

    vex::IVexLogPtr Log(const QString& build, const QString& folder, const QString& log) const
    {
        try {
            return m_app->m_spServer->LogByNames(build, folder, log);
        } catch (const vex::_com_error&) {
            return nullptr;
        }
    }
};

TEST_F(RunSuiteCommandTest, RunsTheSuiteRunLastIntoTheLogTheDialogNamed)
{
    qputenv("VELT_VXHOME", QByteArray(CW_BINARY_DIR "/app"));
    m_app->WriteProfileString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule"),
                              QStringLiteral("Load - shop demo"));
    QString build, folder, log;
    bool seen = false;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            EXPECT_EQ(Ctrl<QLineEdit>(dlg, D::IDC_NAME)->text(), QStringLiteral("Load - shop demo"));
            EXPECT_TRUE(Ctrl<QLineEdit>(dlg, D::IDC_USERS)->isVisible());
            // Run Suite and Check Agents are grey while the dialog is up.
            EXPECT_FALSE(MenuItemEnabled(32780));
            EXPECT_FALSE(MenuItemEnabled(32856));
            build = Ctrl<QLineEdit>(dlg, D::IDC_BUILD)->text();
            folder = Ctrl<QLineEdit>(dlg, D::IDC_LOG_FOLDER)->text();
            log = Ctrl<QLineEdit>(dlg, D::IDC_LOG)->text();
            auto* ok = Ctrl<QPushButton>(dlg, IDOK);
            ASSERT_TRUE(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({QStringLiteral("&File"), QStringLiteral("R&un Suite...")});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    ASSERT_FALSE(log.isEmpty());
    // The run writes its events into that log, then the launch is idle again.
    ASSERT_TRUE(PumpUntil([&] { return GetLaunchState() != LaunchIdle || vxengine::CurrentRun(); }, 30000))
        << "no launch began";
    ASSERT_TRUE(PumpUntil([&] { return MonitoredRunOver(); }, 120000));
    const vex::IVexLogPtr l = Log(build, folder, log);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->RootEvent(), nullptr);
    EXPECT_EQ(l->RootEvent()->TypeName(), QStringLiteral("Suite Start"));
}

// With no suite window and no suite run before, the dialog starts with no
// suite; after Cancel both menu items are enabled again.
TEST_F(RunSuiteCommandTest, StartsWithoutASuiteAndEnablesTheItemsAfterCancel)
{
    bool seen = false;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Run Suite"));
            EXPECT_TRUE(Ctrl<QLineEdit>(dlg, D::IDC_NAME)->text().isEmpty());
            EXPECT_FALSE(Ctrl<QPushButton>(dlg, IDOK)->isEnabled());
            QTest::mouseClick(Ctrl<QPushButton>(dlg, IDCANCEL), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({QStringLiteral("&File"), QStringLiteral("R&un Suite...")});
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(MenuItemEnabled(32780));
    EXPECT_TRUE(MenuItemEnabled(32856));
}

// From a suite window with unsaved changes: the suite is saved first and
// the dialog opens on it.
TEST_F(RunSuiteCommandTest, SavesTheActiveSuiteWindowAndOffersItsSuite)
{
    m_app->WriteProfileString(QStringLiteral("Run Info"), QStringLiteral("Last Schedule"),
                              QStringLiteral("Smoke"));
    const vex::IVexAssetPtr suite = SuiteAssetNamed(m_app->m_spServer, QStringLiteral("Load - shop demo"));
    auto* doc = dynamic_cast<CSchedDoc*>(OpenScheduleDocument(suite, FALSE, TRUE));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_frame->MDIGetActive() != nullptr; }));
    doc->SetModifiedFlag(TRUE);
    bool seen = false;
    bool savedFirst = false;
    AnswerModal<QDialog>(
        [&](QDialog* dlg) {
            savedFirst = !doc->IsModified();
            EXPECT_EQ(Ctrl<QLineEdit>(dlg, D::IDC_NAME)->text(), QStringLiteral("Load - shop demo"));
            QTest::mouseClick(Ctrl<QPushButton>(dlg, IDCANCEL), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({QStringLiteral("&File"), QStringLiteral("R&un Suite...")});
    ASSERT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(savedFirst);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
