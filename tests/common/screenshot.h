#pragma once
// Checks on a screenshot (a QWidget::grab of a window): that the part where
// a child lies shows that child as it draws itself, with ink on it, so that
// a text the test read from the child is in the picture and not covered,
// clipped away or drawn as an empty box.

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

// Pixels clearly darker than the lightest pixel of a region: the strokes of
// text and lines drawn on a light background.
inline int InkPixels(const QImage& region)
{
    int lightest = 0;
    for (int y = 0; y < region.height(); ++y)
        for (int x = 0; x < region.width(); ++x)
            lightest = std::max(lightest, qGray(region.pixel(x, y)));
    int ink = 0;
    for (int y = 0; y < region.height(); ++y)
        for (int x = 0; x < region.width(); ++x)
            ink += qGray(region.pixel(x, y)) < lightest - 80;
    return ink;
}

// shot is root's grab; child lies inside root.
inline ::testing::AssertionResult ShotShowsChild(const QImage& shot, QWidget* root, QWidget* child)
{
    if (!child->isVisible())
        return ::testing::AssertionFailure() << "the child is not shown";
    const QRect where(child->mapTo(root, QPoint(0, 0)), child->size());
    const qreal dpr = shot.devicePixelRatio();
    const QRect pixels(QPoint(qRound(where.x() * dpr), qRound(where.y() * dpr)),
                       QSize(qRound(where.width() * dpr), qRound(where.height() * dpr)));
    if (!shot.rect().contains(pixels))
        return ::testing::AssertionFailure() << "the child lies outside the picture";
    const QImage inShot = shot.copy(pixels).convertToFormat(QImage::Format_RGB32);
    const QImage alone = child->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (alone.size() != inShot.size())
        return ::testing::AssertionFailure() << "the child's own picture has another size";
    // The same drawing, apart from the background a child without its own
    // fill takes from its parent.
    long differ = 0;
    for (int y = 0; y < inShot.height(); ++y)
        for (int x = 0; x < inShot.width(); ++x) {
            const QRgb a = inShot.pixel(x, y), b = alone.pixel(x, y);
            differ += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
        }
    if (differ * 20 > long(inShot.width()) * inShot.height())
        return ::testing::AssertionFailure() << differ << " pixels differ from the child's own picture";
    if (InkPixels(inShot) < 20)
        return ::testing::AssertionFailure() << "nothing is drawn on the child";
    return ::testing::AssertionSuccess();
}
