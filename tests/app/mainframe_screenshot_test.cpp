// A picture of the main window after login on a 1280x1024 screen. The
// screen size is fixed when the application starts, so the picture is taken
// by a child run of this test program on a screen of that size.
#include "mainframe_fixture.h"

#include "tests/common/screenshot.h"
#include "assets/tcworkspacewnd.h"

#include "app/dlgcustomize.h"
#include "app/toolbarmanager.h"
#include "platform/win/toolbar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>

using namespace frametest;

namespace {
const char* const kChildVar = "CW_FRAME_SCREENSHOT";

QString ScreenshotPath() { return QString(CW_BINARY_DIR) + "/tests/app/mainframe-after-login.png"; }
} // namespace

TEST_F(FrameTest, ScreenshotChild)
{
    const char* out = std::getenv(kChildVar);
    if (!out)
        GTEST_SKIP() << "taken by FrameTest.ScreenshotAfterLogin";
    ASSERT_TRUE(QFontMetrics(QApplication::font()).inFont('A')) << "no font: the picture would show boxes";
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(CMainFrame::InitialShowCommand());
    QApplication::processEvents();
    const QImage image = frame->GetWidget()->grab().toImage();
    ASSERT_TRUE(image.save(QString::fromLocal8Bit(out)));

    // What the picture shows: the project in the title, the menu bar, the
    // workspace's one tab and the user's name in the status bar.
    QWidget* main = frame->GetWidget();
    EXPECT_EQ(main->windowTitle(), "Orbit - Veltran Casewright (Perusa Edition)");
    QStringList menus;
    for (QAction* a : Main()->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Tools", "&Window", "&Help"}));
    EXPECT_TRUE(ShotShowsChild(image, main, Main()->menuBar()));
    auto* tabs = main->findChild<QTabWidget*>(QString::number(TCWorkspaceWnd::IDC_TABS));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Results");
    EXPECT_TRUE(ShotShowsChild(image, main, tabs->tabBar()));
    QLabel* user = nullptr;
    for (QLabel* l : main->findChildren<QLabel*>())
        if (l->text() == kUser && l->isVisible())
            user = l;
    ASSERT_NE(user, nullptr) << "the user's name is not in the status bar";
    EXPECT_TRUE(ShotShowsChild(image, main, user));
}

TEST(FrameScreenshot, ScreenshotAfterLogin)
{
    const QString dir = QString(CW_BINARY_DIR) + "/tests/app";
    QDir().mkpath(dir);
    const QString config = dir + "/screen-1280x1024.json";
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(R"({"screens":[{"name":"ci","x":0,"y":0,"width":1280,"height":1024}]})");
    f.close();
    QFile::remove(ScreenshotPath());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    env.insert(kChildVar, ScreenshotPath());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FrameTest.ScreenshotChild"});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    QImage image(ScreenshotPath());
    ASSERT_FALSE(image.isNull());
    // First start: 10 pixels in from the top left, 20 from the far edges.
    EXPECT_EQ(image.size(), QSize(1250, 994));
    // Something was drawn: not one colour.
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied);
}

// The Customize sheet: caption, its two pages, and a user toolbar made on
// the first page.
TEST_F(FrameTest, CustomizeSheetMakesUserToolbar)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto* sheet = dynamic_cast<CDlgCustomize*>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        seen = true;
        EXPECT_EQ(sheet->windowTitle(), "Customize");
        ASSERT_EQ(sheet->Tabs()->count(), 2);
        EXPECT_EQ(sheet->Tabs()->tabText(1), "Commands");
        EXPECT_EQ(sheet->GroupList()->count(), 10);
        EXPECT_EQ(sheet->GroupList()->item(0)->text(), "File");
        sheet->GroupList()->setCurrentRow(9); // Help
        EXPECT_EQ(sheet->CommandList()->count(), 1);
        sheet->NewNameEdit()->setText("My Bar");
        sheet->OnNewToolbar();
        sheet->reject();
    });
    // Closes a sheet left open so that a failure cannot hang the run.
    QTimer::singleShot(10000, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            static_cast<QDialog*>(w)->reject();
    });
    frame->SendMessage(WM_COMMAND, 32778);
    EXPECT_TRUE(seen);
    CToolBar* bar = frame->GetToolBar(59424);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetToolBar()->windowTitle(), "My Bar");
    EXPECT_TRUE(frame->GetToolBarManager()->IsUserToolBar(bar));
}
