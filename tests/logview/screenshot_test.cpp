// An open log drawn off screen, both panes and the results tab, written as
// a PNG for a person to look at (build folder, logview-window.png).
#include "logviewfixture.h"

#include "logview/logdetailview.h"
#include "logview/logsummarytextview.h"
#include "platform/controls/eventtree.h"

#include "logview/logwnd.h"
#include "platform/controls/resultsgrid.h"

#include <QTableView>
#include <QTreeView>

#include <QMdiSubWindow>

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

using namespace logtest;

TEST_F(LogViewTest, ScreenshotOfAnOpenLogShowsBothPanes)
{
    ASSERT_TRUE(QFontMetrics(QApplication::font()).inFont(QLatin1Char('A'))) << "no font: the picture would show boxes";
    auto iteration = server->CreateAsset(vex::type::Iteration, "Release 2");
    auto build = server->CreateAsset(vex::type::Build, "Build 12");
    build->SetProperty("Iteration", iteration->Key());
    build->Commit();
    for (const auto& [key, name] : {std::pair{"_Vex17", "Script name"}, {"_Vex18", "Line"}, {"_Vex22", "Computer"}}) {
        auto type = server->CreateAsset(vex::type::LogEventPropertyType, key);
        type->SetProperty("DisplayName", QString::fromLatin1(name));
        type->Commit();
    }
    auto log = MakeLog("Build 12", "Nightly", "Checkout run",
                       {{5, "Checkout suite", {{"_Vex7", "Checkout suite"}},
                         {{3, "Login script", {{"_Vex17", "Login"}, {"_Vex18", "12"}, {"_Vex22", "lab-3"}, {"_Vex99", "x"}},
                           {{20, "Title check"}}}}}},
                       12);
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 12", "Nightly", "Checkout run"));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    const QPixmap shot = w->GetSubWindow()->grab();
    const QString path = QStringLiteral(CW_BINARY_DIR "/logview-window.png");
    ASSERT_TRUE(shot.save(path));

    // The summary pane on the left is painted and wide enough to read.
    const QWidget* summary = w->GetSummaryTextView()->GetWidget();
    EXPECT_TRUE(summary->isVisible());
    EXPECT_GE(summary->width(), 150);
    EXPECT_GT(w->GetLogWnd()->GetWidget()->width(), 400);
    const QImage image = shot.toImage();
    EXPECT_EQ(image.size(), w->GetSubWindow()->size());

    // The results grid scrolled to its date and time column.
    QTableView* grid = w->GetSummaryView()->GetGrid()->View();
    grid->scrollTo(grid->model()->index(0, CCaseResultModel::TimeCol));
    QApplication::processEvents();
    ASSERT_TRUE(w->GetSubWindow()->grab().save(QStringLiteral(CW_BINARY_DIR "/logview-results-dates.png")));

    // The details tab of the same window, its first node open.
    w->ActivateTab(1);
    w->GetDetailView()->GetTree()->View()->expandToDepth(1);
    QApplication::processEvents();
    ASSERT_TRUE(w->GetSubWindow()->grab().save(QStringLiteral(CW_BINARY_DIR "/logview-details.png")));

    // The properties of the script event, its properties named.
    ASSERT_TRUE(w->GetDetailView()->GetTree()->LocateEvent(log->EventById(2)));
    w->GetDetailView()->OnEventProperties();
    QWidget* props = w->GetDetailView()->GetPropertiesWindow();
    ASSERT_NE(props, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(props->grab().save(QStringLiteral(CW_BINARY_DIR "/logview-event-properties.png")));

    // The main window with its status bar: no log filter, so its last pane
    // is empty.
    ASSERT_TRUE(frame->GetWidget()->grab().save(QStringLiteral(CW_BINARY_DIR "/logview-frame.png")));
}
