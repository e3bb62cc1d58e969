// The test script view in the full client during a run of the demo load
// test: Monitor > Test Script, a tester chosen in "Select Virtual Tester",
// the window on that tester's script with its line marked, following the
// tester within two refresh intervals.
#include "monitorrunfixture.h"

#include "monitor/monitordialogs.h"
#include "monitor/monitorscriptform.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "platform/win/winapi.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace {

using MonitorScriptTest = monrun::MonitorRunTest;

TEST_F(MonitorScriptTest, TestScriptFollowsTheChosenTestersScriptDuringTheDemoRun)
{
    m_app->SetMonitorUpdateRate(2);
    const int intervalMs = int(m_app->GetMonitorUpdateRate()) * 1000;
    CDocTemplate* scripts = m_app->m_pMonitorScriptTemplate;
    ASSERT_NE(scripts, nullptr) << "the full client registers the test script view";

    StartDemoRun(QStringLiteral("Script run"));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsMonitoring() && m_frame->GetWindowsToTile() == 0; }, 90000));
    // A browser: browsers play the longest.
    CMonitorUserData* target = nullptr;
    for (CMonitorUserData* tester : CMonitorState::Snapshot(m_app->m_allTesters))
        if (!target && tester->FormatName().startsWith(QStringLiteral("Browsers")) && !tester->IsExited())
            target = tester;
    ASSERT_NE(target, nullptr) << "every browser has exited already";

    // Monitor > Test Script; the tester is chosen with a click in the list.
    bool chooserSeen = false;
    CMonitorUserData* chosen = nullptr;
    AnswerModal<QDialog>(
        [&](QDialog* shown) {
            auto* dlg = dynamic_cast<CMonitorScriptDlg*>(CWnd::FromWidget(shown));
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(shown->windowTitle(), QStringLiteral("Select Virtual Tester"));
            auto* list = qobject_cast<QListWidget*>(dlg->GetDlgItemWidget(monitordlg::kScriptList));
            auto* ok = qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK));
            ASSERT_TRUE(list && ok);
            const auto& candidates = dlg->GetCandidates();
            int row = 0;
            for (size_t i = 0; i < candidates.size(); ++i)
                if (candidates[i] == target)
                    row = int(i);
            ASSERT_LT(row, list->count());
            chosen = candidates[size_t(row)];
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            EXPECT_TRUE(PumpUntil([&] { return ok->isEnabled(); }, 5000));
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &chooserSeen);
    ChooseFromMenu({QStringLiteral("&Monitor"), QStringLiteral("Test Scr&ipt")});
    ASSERT_TRUE(PumpUntil([&] { return !Documents(scripts).empty(); }, 20000));
    auto* form = FirstView<CMonitorScriptForm>(scripts);
    ASSERT_NE(form, nullptr);
    // The window closes itself once its tester has exited: it is looked at
    // only while its handle lives.
    const HWND formWindow = form->GetSafeHwnd();
    auto alive = [&] { return CWnd::FromHandle(formWindow) == form; };
    ASSERT_TRUE(PumpUntil([&] { return !alive() || form->IsInitialised(); }, 10000));
    ASSERT_TRUE(alive()) << "the window closed at once";
    if (!chooserSeen) // one tester left to choose: no dialog
        chosen = form->GetTester();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(form->GetTester(), chosen);

    QPlainTextEdit* edit = form->GetScriptEdit().GetEdit();
    ASSERT_NE(edit, nullptr);
    auto markedText = [&] {
        const int n = form->GetMarkedLine();
        return n >= 1 ? edit->document()->findBlockByNumber(n - 1).text() : QString();
    };
    auto shows = [&](const QString& file, int line) {
        return alive() && form->GetScriptPath() == file && form->GetMarkedLine() == line &&
               edit->textCursor().selectedText() == markedText();
    };

    // Each time the tester is on a line of its script that the view does not
    // show, the view catches up within two refresh intervals (showing where
    // the tester was at the refresh), unless the tester exits first and the
    // window closes.
    int followed = 0;
    QString lastFile;
    int lastLine = -1;
    while (alive() && !chosen->IsExited() && followed < 2) {
        PumpUntil(
            [&] {
                return chosen->IsExited() || !alive() ||
                       (chosen->GetSourceLine() >= 1 && !shows(chosen->GetSourceFile(), chosen->GetSourceLine()));
            },
            30000);
        if (chosen->IsExited() || !alive())
            break;
        const QString file = form->GetScriptPath();
        const int line = form->GetMarkedLine();
        QElapsedTimer shown;
        shown.start();
        const bool caught = PumpUntil(
            [&] {
                return !alive() || chosen->IsExited() ||
                       ((form->GetScriptPath() != file || form->GetMarkedLine() != line) && form->GetMarkedLine() >= 1 &&
                        edit->textCursor().selectedText() == markedText());
            },
            2 * intervalMs + 2000);
        EXPECT_TRUE(caught) << "the view stayed on line " << line << " while the tester went to "
                            << chosen->GetSourceLine();
        EXPECT_LE(shown.elapsed(), 2 * intervalMs + 2000);
        if (!caught || !alive() || form->GetMarkedLine() < 1)
            break;
        ++followed;
        lastFile = form->GetScriptPath();
        lastLine = form->GetMarkedLine();
    }
    ASSERT_GE(followed, 1) << "the view never showed the tester on a line of its script";

    // The script shown is the tester's source file, read as the view reads it.
    EXPECT_TRUE(lastFile.endsWith(QStringLiteral(".s"))) << lastFile.toStdString();
    EXPECT_TRUE(QFileInfo(lastFile).isFile());
    EXPECT_GE(lastLine, 1);
    if (!alive())
        return;
    QFile source(form->GetScriptPath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(edit->toPlainText(), CMonitorScriptForm::DisplayText(CMonitorScriptForm::ConvertLineEnds(source.readAll())));
    EXPECT_EQ(form->GetDocument()->GetTitle(),
              QStringLiteral("Test Script View: %1 - %2").arg(chosen->FormatName(), form->GetScriptPath()));

    // What the window shows, in the main frame.
    const QImage shot = Main()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, Main(), edit->viewport()));
    shot.save(m_dir.filePath(QStringLiteral("monitor-script.png")));
}

// With the view mask's "always" bit the run opens a script window on the
// first tester itself, counted among the windows that are tiled; it closes
// once that tester has exited.
TEST_F(MonitorScriptTest, TheViewMaskOpensAScriptWindowAtTheRunsStart)
{
    m_app->SetMonitorUpdateRate(2);
    m_app->SetMonitorViewMask(CMonitorState::ViewTestersFull | CMonitorState::ViewSuiteGroups |
                              CMonitorState::ViewScriptAlways);
    CDocTemplate* scripts = m_app->m_pMonitorScriptTemplate;
    ASSERT_NE(scripts, nullptr);
    StartDemoRun(QStringLiteral("Masked run"));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsMonitoring(); }, 90000));
    ASSERT_TRUE(PumpUntil([&] { return !Documents(scripts).empty() || MonitoredRunOver(); }, 90000));
    ASSERT_FALSE(Documents(scripts).empty()) << "no script window opened";
    auto* form = FirstView<CMonitorScriptForm>(scripts);
    ASSERT_NE(form, nullptr);
    const HWND frame = form->GetParentFrame()->GetSafeHwnd();
    CMonitorUserData* tester = form->GetTester();
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->GetId(), 0);
    EXPECT_TRUE(form->GetDocument()->GetTitle().startsWith(QStringLiteral("Test Script View: ") + tester->FormatName()));
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetWindowsToTile() == 0; }, 30000)) << "the countdown reached 0";
    // The tester exits before the run ends: its window closes within two
    // refreshes.
    ASSERT_TRUE(PumpUntil([&] { return tester->IsExited() || !IsWindow(frame); }, 60000));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(frame); }, 2 * 2000 + 2000));
}

} // namespace
