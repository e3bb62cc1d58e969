/*
 * Checks how a form's children follow its size through CDlgItemResizer. AddItem records a child's
 * rectangle, and the form's size at the first real registration becomes the reference. OnSize then
 * places the child from the difference between the present size and that reference. The flags are
 * bits: 1 and 2 anchor the left and right edges, 8 the bottom, 0x0C stretches vertically and 0x10
 * hides a child that falls outside.
 */
#include "app/controls/dlgitemresizer.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A 200 x 100 form with one child at (10, 20) 50 x 30.
struct Form {
    QWidget parent;
    QWidget* child = new QWidget(&parent);
    Form()
    {
        parent.resize(200, 100);
        child->setGeometry(10, 20, 50, 30);
    }
};

} // namespace

TEST(DlgItemResizer, AnchorsMoveAndStretchFromTheRecordedRectangle)
{
    struct Case {
        const char* name;
        int flags;
        QSize newSize;
        QRect expected;
    };
    // With the form 40 wider and both edges anchored, the width becomes 50 + 40 = 90. With the
    // right edge alone and 30 narrower, x becomes 10 - 30 = -20.
    const Case cases[] = {
        {"stretch horizontally, 40 wider", 0x03, {240, 100}, {10, 20, 90, 30}},
        {"right edge, 30 narrower", 0x02, {170, 100}, {-20, 20, 50, 30}},
        {"left edge keeps its place", 0x01, {300, 100}, {10, 20, 50, 30}},
        {"stretch vertically, 25 taller", 0x0C, {200, 125}, {10, 20, 50, 55}},
        {"bottom edge, 10 shorter", 0x08, {200, 90}, {10, 10, 50, 30}},
        {"both ways", 0x0F, {260, 150}, {10, 20, 110, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        CDlgItemResizer r;
        r.AddItem(f.child, c.flags);
        f.parent.resize(c.newSize);
        r.OnSize(&f.parent);
        EXPECT_EQ(f.child->geometry(), c.expected);
        // Back to the design size: exactly where it started, nothing accumulates.
        f.parent.resize(200, 100);
        r.OnSize(&f.parent);
        EXPECT_EQ(f.child->geometry(), QRect(10, 20, 50, 30));
    }
}

TEST(DlgItemResizer, NothingMovesWithoutRegistrationOrWhileMinimised)
{
    Form f;
    CDlgItemResizer r;
    r.AddItem(f.child, 0);
    EXPECT_EQ(r.GetItemCount(), 0);
    EXPECT_EQ(r.GetReferenceWidth(), 0);
    f.parent.resize(400, 100);
    r.OnSize(&f.parent);
    EXPECT_EQ(f.child->geometry(), QRect(10, 20, 50, 30));

    r.AddItem(f.child, 0x03);
    // The flags of 0 above registered nothing, so the reference is taken here, at width 400.
    EXPECT_EQ(r.GetReferenceWidth(), 400);
    f.parent.show();
    f.parent.showMinimized();
    // If applied, this would stretch the child by 100.
    f.parent.resize(500, 100);
    r.OnSize(&f.parent);
    EXPECT_EQ(f.child->geometry(), QRect(10, 20, 50, 30));
}

// A single-edge anchor keeps a size that other code gave the child.
TEST(DlgItemResizer, SingleEdgeAnchorsUseTheCurrentSize)
{
    Form f;
    CDlgItemResizer r;
    r.AddItem(f.child, 0x02);
    // The recorded right edge is 60 and moves with the form to 90; the present width of 70 then
    // puts the left edge at 20.
    f.child->resize(70, 30);
    f.parent.resize(230, 100);
    r.OnSize(&f.parent);
    EXPECT_EQ(f.child->geometry(), QRect(20, 20, 70, 30));
}

TEST(DlgItemResizer, AChildThatNoLongerFitsIsHiddenAndShownAgain)
{
    Form f;
    f.parent.show();
    CDlgItemResizer r;
    r.AddItem(f.child, 0x18);   // bottom edge, hidden outside
    f.parent.resize(200, 40);   // bottom would be 10..40 -> top -10: outside
    r.OnSize(&f.parent);
    EXPECT_TRUE(f.child->isHidden());
    f.parent.resize(200, 120);
    r.OnSize(&f.parent);
    EXPECT_FALSE(f.child->isHidden());
    EXPECT_EQ(f.child->geometry(), QRect(10, 40, 50, 30));
}
