/*
 * Pins the text form of a window placement: Parse turns six comma-separated integers into flags,
 * show command and rectangle or refuses them, and Format writes them back.
 */
#include "logview/windowplacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, ParsesOnlySixIntegersOfAProperRectangle)
{
    const auto p = CWindowPlacement::Parse("2,3,10,20,760,420");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->flags, 2);
    EXPECT_EQ(p->showCmd, 3);
    // The last four numbers are left, top, right and bottom edges: 760 - 10 = 750 wide and 420 -
    // 20 = 400 high.
    EXPECT_EQ(p->normal, QRect(10, 20, 750, 400));
    for (const char* bad : {"", "1,1,0,0,10", "1,1,0,0,10,10,5", "1,1,a,0,10,10", "1,1,50,0,10,10", "1, 1,0,0,10,10"})
        EXPECT_FALSE(CWindowPlacement::Parse(bad)) << bad;
}

// A window closed as an icon must not reopen as one.
TEST(WindowPlacement, AMinimisedWindowIsStoredAsItWouldRestore)
{
    struct Case {
        int flags, show;
        const char* stored;
    };
    // Flag 2 decides what a show command of 2 becomes: 3 with it, 1 without.
    const Case cases[] = {
        {2, 2, "2,3,5,6,105,56"},   // minimised from maximised
        {0, 2, "0,1,5,6,105,56"},   // minimised from normal
        {0, 3, "0,3,5,6,105,56"},
        {0, 1, "0,1,5,6,105,56"},
    };
    for (const Case& c : cases) {
        CWindowPlacement p;
        p.flags = c.flags;
        p.showCmd = c.show;
        p.normal = QRect(5, 6, 100, 50);
        EXPECT_EQ(p.Format(), c.stored);
        EXPECT_EQ(CWindowPlacement::Parse(p.Format())->normal, p.normal);
    }
}
