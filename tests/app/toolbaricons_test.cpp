// The toolbars draw pictures of what each command does, from the icon theme
// compiled into the program, instead of tiles with two letters.
#include "mainframe_fixture.h"

#include "app/toolbarmanager.h"
#include "platform/win/menu.h"
#include "platform/win/toolbar.h"
#include "resources/resourcestore.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

using namespace frametest;

// Works on the toolbar resources alone, without a frame, so a command whose picture is absent is
// found even when its toolbar is not shown.
TEST(ToolbarIcons, EveryButtonOfTheToolbarResourcesHasAPictureAtBothSizes)
{
    for (unsigned bar : {1173u, 1175u, 1232u}) {
        const CToolbarDef* def = CResourceStore::Instance().FindToolbar(bar);
        ASSERT_TRUE(def) << bar;
        for (unsigned id : def->buttons) {
            // An entry of 0 names no command, so there is no picture to ask for.
            if (!id)
                continue;
            SCOPED_TRACE(id);
            EXPECT_TRUE(CToolBarManager::HasThemeIcon(id));
            const QIcon icon = CToolBarManager::ButtonIcon(id);
            // QIcon may answer with a pixmap smaller than the one asked for, so the exact size is
            // what proves a picture for 24 as well as 16.
            for (int size : {16, 24})
                EXPECT_EQ(icon.pixmap(size).size(), QSize(size, size)) << "drawn at " << size << ", not scaled";
        }
    }
}

// What a button paints where its icon goes is the theme's picture: the
// opaque pixels of the icon, as its state draws it, are found on screen.
TEST_F(FrameTest, ToolbarButtonsPaintTheirThemePictures)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    // Lets the pending layout and paint events run before the toolbar is grabbed.
    QApplication::processEvents();
    for (UINT barId : {UINT(CMainFrame::ID_BAR_STANDARD), UINT(CMainFrame::ID_BAR_TOOLS)}) {
        CToolBar* bar = frame->GetToolBar(barId);
        ASSERT_TRUE(bar);
        QToolBar* tb = bar->GetToolBar();
        ASSERT_TRUE(tb->isVisible());
        const QImage shot = tb->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_TRUE(shot.save(QStringLiteral(CW_BINARY_DIR "/tests/app/toolbar-%1.png").arg(barId)));
        int buttons = 0;
        for (QAction* a : tb->actions()) {
            auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a));
            // Separators and other embedded widgets have no icon of their own to compare.
            if (!button || a->isSeparator())
                continue;
            SCOPED_TRACE(a->text().toStdString());
            ++buttons;
            EXPECT_TRUE(CToolBarManager::HasThemeIcon(CMenu::CommandIdOf(a)));
            // The icon may be smaller than the toolbar's icon size, and the search below needs the
            // size really drawn.
            const QSize size = a->icon().actualSize(tb->iconSize());
            // A disabled button is painted with the icon's disabled form, whose colours differ
            // from the normal one.
            const QImage icon = a->icon()
                                    .pixmap(size, button->isEnabled() ? QIcon::Normal : QIcon::Disabled)
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
            const QRect r = button->geometry();
            // Tries each position of the icon inside the button and keeps the best match. A
            // 16-pixel icon in a 24-pixel button has 9 by 9 positions. If the button is smaller
            // than the icon no position is tried, opaque stays 0 and the assertion after the loops
            // fails.
            int best = 0, opaque = 0;
            // The style may shift the icon by a pixel or two within the button.
            for (int dy = 0; dy + size.height() <= r.height(); ++dy)
                for (int dx = 0; dx + size.width() <= r.width(); ++dx) {
                    int same = 0;
                    // Counted anew for each position; it depends on the icon alone, so the last
                    // count holds for all of them.
                    opaque = 0;
                    for (int y = 0; y < icon.height(); ++y)
                        for (int x = 0; x < icon.width(); ++x) {
                            const QRgb p = icon.pixel(x, y);
                            // A translucent pixel mixes with the button's background, so its
                            // colour on screen can't be foretold.
                            if (qAlpha(p) < 255)
                                continue;
                            ++opaque;
                            const QRgb s = shot.pixel(r.left() + dx + x, r.top() + dy + y);
                            // The three channel differences are added up: 8 + 8 + 7 = 23 still
                            // matches, 8 + 8 + 8 = 24 does not.
                            same += std::abs(qRed(s) - qRed(p)) + std::abs(qGreen(s) - qGreen(p)) +
                                        std::abs(qBlue(s) - qBlue(p)) <
                                    24;
                        }
                    best = std::max(best, same);
                }
            ASSERT_GT(opaque, 20) << "the picture has a body";
            // Nine tenths in whole numbers: 200 opaque pixels need at least 180 matches.
            EXPECT_GE(best * 10, opaque * 9) << "the button shows its picture";
        }
        // Guards against a toolbar whose actions were all skipped, which would pass without a
        // single comparison.
        EXPECT_GT(buttons, 4);
    }
}
