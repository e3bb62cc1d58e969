// A frame drawn while hidden, before it is shown: drawing shows nothing, and
// the window on screen shows what it holds when it is shown, not what it
// held when it was drawn.
#include "platform/win/mdiframewnd.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "tests/common/pumpuntil.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class CPrepareApp : public CWinApp {
public:
    CPrepareApp() : CWinApp("Test") {}
};

// How many of the image's pixels are `color`.
int PixelsOf(const QImage& image, QColor color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == color.rgb();
    return n;
}

void Fill(QLabel* label, QColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, color);
    label->setPalette(palette);
}

TEST(PrepareToShow, ShowsNothingAndTheShownWindowShowsItsContentsThen)
{
    CPrepareApp app;
    auto* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(1217));
    app.m_pMainWnd = frame;
    QWidget* window = frame->GetWidget();
    window->resize(640, 480);
    // A patch of colour over the frame, red while it is drawn hidden.
    auto* patch = new QLabel(window);
    patch->setAutoFillBackground(true);
    patch->setGeometry(100, 100, 200, 100);
    Fill(patch, Qt::red);

    frame->PrepareToShow();
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(window->windowHandle(), nullptr) << "given its native window";
    EXPECT_FALSE(window->windowHandle()->isExposed());

    // Changed before it is shown, as the frame is once the login is in.
    Fill(patch, Qt::blue);
    frame->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QImage shown;
    EXPECT_TRUE(PumpUntil([&] {
        shown = window->screen()->grabWindow(window->winId()).toImage();
        return PixelsOf(shown, Qt::blue) >= 200 * 100;
    })) << "blue pixels: " << PixelsOf(shown, Qt::blue);
    EXPECT_EQ(PixelsOf(shown, Qt::red), 0);

    // A window already shown is left alone.
    Fill(patch, Qt::green);
    frame->PrepareToShow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(PumpUntil([&] {
        shown = window->screen()->grabWindow(window->winId()).toImage();
        return PixelsOf(shown, Qt::green) >= 200 * 100;
    }));
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
