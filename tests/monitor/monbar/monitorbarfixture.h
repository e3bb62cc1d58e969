// The monitor bar of a main frame and its run-progress panel drawn into
// pictures of a chosen size, with the panel's colours and geometry.
#pragma once

#include "tests/monitor/monitorwindowfixture.h"

#include "app/blackwnd.h"
#include "app/monitorgeneralbar.h"

#include <QImage>
#include <QPainter>

namespace monbar {

inline const QColor kGreen(0, 255, 0);
inline const QColor kHeading(0, 148, 255);
inline const QColor kInitialising(41, 241, 252);

inline bool Is(QRgb pixel, const QColor& colour) { return QColor(pixel).rgb() == colour.rgb(); }

// A pixel of that colour, or of that colour blended at least half into the
// black background (the smoothed edges of text).
inline bool Tinted(QRgb pixel, const QColor& colour)
{
    const int top = std::max({colour.red(), colour.green(), colour.blue()});
    const int seen = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    if (top == 0 || seen * 2 < top)
        return false;
    const double a = double(seen) / top;
    return std::abs(qRed(pixel) - a * colour.red()) < 24 && std::abs(qGreen(pixel) - a * colour.green()) < 24 &&
           std::abs(qBlue(pixel) - a * colour.blue()) < 24;
}

// Pixels of that colour (Tinted) in the rectangle (clipped to the picture).
inline int CountColour(const QImage& image, const QColor& colour, QRect where = QRect())
{
    where = where.isNull() ? image.rect() : where.intersected(image.rect());
    int n = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x)
            n += Tinted(image.pixel(x, y), colour);
    return n;
}

class MonitorBarTest : public montest::MonitorWindowTest {
protected:
    void SetUp() override
    {
        montest::MonitorWindowTest::SetUp();
        app->m_nRunPhase = 5;
    }
    CMonitorGeneralBar& Bar() { return frame->m_wndMonitorBar; }
    QWidget* Button(UINT id) { return Bar().GetPaneWidget()->findChild<QWidget*>(QString::number(id)); }
    // The bar on screen, made ready for the run as the opening step does.
    void ShowBar()
    {
        Bar().PrepareForRun();
        frame->ShowControlBar(&Bar(), TRUE, FALSE);
        ASSERT_TRUE(PumpUntil([&] { return Bar().GetWidget()->isVisible(); }));
    }

    // The panel of a bar that is not on screen, drawn in a font of cell
    // height fontSize into a picture of width by height.
    QImage Draw(CMonitorGeneralBar& bar, int width, int height, int fontSize = 12)
    {
        bar.m_panel.SetBar(&bar);
        bar.m_panel.SetFontSize(fontSize);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        bar.m_panel.Paint(p, width, height);
        return image;
    }
    // The line height of the panel's font.
    static int LineHeight(CMonitorGeneralBar& bar)
    {
        return QFontMetrics(bar.m_panel.GetFont())
            .boundingRect(QRect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("XXXXX"))
            .height();
    }
    static int TextWidth(CMonitorGeneralBar& bar, const QString& text)
    {
        return QFontMetrics(bar.m_panel.GetFont()).boundingRect(QRect(), Qt::AlignCenter | Qt::TextSingleLine, text).width();
    }
};

// The pie of a panel width by height: its box (right and bottom exclusive).
inline QRect PieBox(int wc, int hc, int lineHeight)
{
    const int w = std::max(wc * 5 / 6, wc - hc);
    const int s = std::min(wc - w, hc - lineHeight);
    return QRect(QPoint(wc - s - 2, 2), QPoint(wc - 2 - 1, s - 2 - 1));
}

// The colour in the middle of each quarter of the pie, clockwise from the
// upper right: true where it is green.
inline std::array<bool, 4> PieQuarters(const QImage& image, const QRect& box)
{
    const QPointF c = QRectF(box).center();
    const double rx = box.width() / 4.0, ry = box.height() / 4.0;
    const std::array<QPointF, 4> at = {QPointF(c.x() + rx, c.y() - ry), QPointF(c.x() + rx, c.y() + ry),
                                       QPointF(c.x() - rx, c.y() + ry), QPointF(c.x() - rx, c.y() - ry)};
    std::array<bool, 4> green{};
    for (size_t i = 0; i < 4; ++i)
        green[i] = Is(image.pixel(at[i].toPoint()), kGreen);
    return green;
}

} // namespace monbar
