// The grid window base: layouts named by the grid's caption, the default GUI
// font as every grid's standard font, and the font helpers.
#include "app/controls/extgrid.h"
#include "app/controls/guifont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(GridLayouts, EveryLayoutTheProgramCarriesReads)
{
    // The loop below goes through whatever names are found, so a few known ones are asked for
    // first; an empty list would otherwise pass unseen.
    const QStringList names = GridLayoutNames();
    for (const char* expected : {"EDITCOMPUTER", "EDITUSERDATA", "EDITUSERFIXED", "EDITUSERSCALE", "1171", "2050"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto layout = LoadGridLayout(name);
        ASSERT_TRUE(layout.has_value());
        // A layout may name just these cell kinds. A new kind in a layout has to be added here
        // too.
        for (const auto& c : layout->columns)
            EXPECT_TRUE(QStringList({"static", "edit", "spin", "check", "checklist", "list", "button"}).contains(c.cell))
                << c.cell.toStdString();
    }
    EXPECT_EQ(LoadGridLayout(QStringLiteral("EDITUSERDATA"))->columns.size(), 10u);
    // Names are resource names only.
    EXPECT_FALSE(LoadGridLayout(QStringLiteral("../gridlayouts/EDITCOMPUTER")).has_value());
    EXPECT_FALSE(LoadGridLayout(QString()).has_value());
    // "columns" has to be a list. A wrong type fails the whole layout instead of giving one
    // without columns.
    EXPECT_FALSE(ParseGridLayout(QStringLiteral("x"), "{\"columns\": 3}").has_value());
    EXPECT_FALSE(ParseGridLayout(QStringLiteral("x"), "not json").has_value());
}

TEST(ExtGrid, TheCaptionNamesTheLayoutAndEveryGridGetsTheGuiFont)
{
    // The font every grid below is measured against, whether it has a layout or not.
    QFont gui;
    GetDefaultGuiLogFont(gui);
    struct Case {
        const char* caption;
        int columns;
        const char* firstHeader;
    };
    // An empty caption and an unknown one are no failure: the grid is still initialised and gets
    // the font, with 0 columns and no layout.
    const Case cases[] = {{"EDITCOMPUTER", 5, "Computer"}, {"EDITUSERFIXED", 4, "User Group"}, {"", 0, ""}, {"NOSUCHLAYOUT", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        CExtGrid grid;
        grid.SetCaption(QLatin1String(c.caption));
        grid.Initialize();
        EXPECT_TRUE(grid.IsInitialized());
        EXPECT_EQ(grid.columnCount(), c.columns);
        EXPECT_EQ(grid.Layout().has_value(), c.columns > 0);
        if (c.columns > 0) {
            EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QLatin1String(c.firstHeader));
        }
        EXPECT_EQ(grid.StandardFont(), gui);
        EXPECT_EQ(grid.font(), gui);
    }
}

TEST(ExtGrid, AnInitialisedGridKeepsItsLayoutAndAGridShownWithoutInitialiseGetsOne)
{
    CExtGrid grid;
    grid.SetCaption(QStringLiteral("EDITCOMPUTER"));
    grid.Initialize();
    // Caption and font are both changed between two calls of Initialize. The second call keeps the
    // five columns of the first layout but puts the standard font back.
    grid.SetCaption(QStringLiteral("EDITUSERFIXED"));
    grid.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 20));
    grid.Initialize();
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Computer"));
    EXPECT_EQ(grid.CellKind(1), QStringLiteral("check"));
    QFont gui;
    GetDefaultGuiLogFont(gui);
    EXPECT_EQ(grid.font(), gui);

    CExtGrid shown;
    shown.SetCaption(QStringLiteral("EDITUSERSCALE"));
    // Showing the grid does the initialisation that was not asked for, so the caption has to be
    // set before this.
    shown.show();
    EXPECT_TRUE(shown.IsInitialized());
    EXPECT_EQ(shown.columnCount(), 4);
    EXPECT_EQ(shown.horizontalHeaderItem(3)->text(), QStringLiteral("%"));
}

// What the grid shows: the layout's headers drawn over the default grid.
TEST(ExtGrid, ScreenshotShowsTheLayoutsHeaders)
{
    // Without a font that can draw letters the counts of dark pixels would say nothing about the
    // headers, so the test stops here.
    ASSERT_TRUE(QFontMetrics(QApplication::font()).inFont(u'C'));
    CExtGrid withLayout;
    withLayout.SetCaption(QStringLiteral("EDITUSERFIXED"));
    withLayout.Initialize();
    withLayout.setRowCount(1);
    withLayout.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Browsers")));
    withLayout.resize(500, 120);
    withLayout.show();
    CExtGrid plain;
    plain.Initialize();
    // The same size as the other grid, because the header rectangle of that one is also used on
    // this one's picture.
    plain.resize(500, 120);
    plain.show();

    const QImage shot = withLayout.grab().toImage();
    const QImage empty = plain.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The header row and the first row hold drawn text: dark pixels that the
    // grid without a layout does not have.
    auto darkIn = [](const QImage& img, const QRect& r) {
        // Counts the pixels with a grey value below 100, on a scale where 0 is black and 255
        // white. The loops also stop at the picture's edge, since a rectangle may reach beyond it
        // and pixel needs valid coordinates.
        int n = 0;
        for (int y = r.top(); y <= r.bottom() && y < img.height(); ++y)
            for (int x = r.left(); x <= r.right() && x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 100;
        return n;
    };
    const QRect header = withLayout.horizontalHeader()->geometry();
    // visualItemRect counts from the viewport's corner, but the picture shows the whole grid with
    // its headers. Adding the viewport's position brings the two together; the header's geometry
    // already counts from the grid.
    const QRect firstCell = withLayout.visualItemRect(withLayout.item(0, 0)).translated(withLayout.viewport()->pos());
    EXPECT_GT(darkIn(shot, header), 20);
    EXPECT_GT(darkIn(shot, firstCell), 20);
    EXPECT_EQ(darkIn(empty, header), 0);
}

TEST(GuiFont, DescriptionsAndWeights)
{
    const QString face = GetDefaultGuiFontFace();
    ASSERT_FALSE(face.isEmpty());
    // The flag adds ",Bold" after the size. 0x100 has 0 as its lowest byte and so gives the plain
    // text.
    EXPECT_EQ(FormatGuiFontDescription(8, 1), face + QStringLiteral(", 8,Bold"));
    EXPECT_EQ(FormatGuiFontDescription(8, 0), face + QStringLiteral(", 8"));
    // Only the lowest byte of the flag counts.
    EXPECT_EQ(FormatGuiFontDescription(12, 0x100), face + QStringLiteral(", 12"));

    QFont f;
    // The sign of the height is dropped: -13 gives 13 pixels and 16 gives 16. The last argument
    // chooses between the weights 400 and 700.
    MakeGuiLogFont(f, -13, 0);
    EXPECT_EQ(f.weight(), 400);
    EXPECT_EQ(f.pixelSize(), 13);
    EXPECT_EQ(f.family(), face);
    // The same font object is filled again, so weight and size must both replace what the first
    // call left.
    MakeGuiLogFont(f, 16, 1);
    EXPECT_EQ(f.weight(), 700);
    EXPECT_EQ(f.pixelSize(), 16);

    QFont fixed;
    GetAnsiFixedLogFont(fixed);
    EXPECT_EQ(GetAnsiFixedFontFace(), fixed.family());
    EXPECT_TRUE(fixed.fixedPitch());
    EXPECT_EQ(fixed.styleHint(), QFont::TypeWriter);
}

} // namespace
