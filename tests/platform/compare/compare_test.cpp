/*
 * Follows a comparison from its command line to the picture on screen. Arguments are parsed into a
 * Request, from which ChooseSides picks the left file, the right file and the file that a
 * replacement writes. The diff functions are checked on small data in memory. The window tests
 * then write real files to a temporary folder, build a CompareWindow from the parsed arguments and
 * look at its widgets, its difference count and its drawn pixels. The last test starts a built
 * program as a separate process and judges it by its exit code and the picture it saves.
 */
#include "platform/compare/comparerequest.h"
#include "platform/compare/comparewindow.h"
#include "platform/compare/differences.h"
#include "platform/durable/durablefile.h"
#include "tests/common/screenshot.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace compare;

namespace {

// Returns the path so that it can go straight into an argument list. EXPECT is used because ASSERT
// works only in functions that return void.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(durable::WriteFile(path, bytes));
    return path;
}

// A grey picture with a square of the given colour at 6 to 11 in both directions. Two such
// pictures with different marks therefore differ in 6 * 6 = 36 pixels, and PNG keeps the colours
// exact.
QByteArray Png(const QColor& mark)
{
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(QColor(200, 200, 200));
    for (int y = 6; y < 12; ++y)
        for (int x = 6; x < 12; ++x)
            img.setPixelColor(x, y, mark);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Pixels of a picture close to a colour.
long PixelsNear(const QImage& shot, const QColor& c)
{
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    long n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // All three channels must be less than 12 away, so a distance of 11 counts and 12 does
            // not. The result of the test is added as 0 or 1.
            n += std::abs(p.red() - c.red()) < 12 && std::abs(p.green() - c.green()) < 12 && std::abs(p.blue() - c.blue()) < 12;
        }
    return n;
}

// Has to equal the colour the comparators paint: the table tests compare it exactly, the picture
// tests through PixelsNear.
const QColor kChangedMark(255, 236, 170);

} // namespace

TEST(CompareArguments, EachSwitchTakesOneArgumentAndCaseDoesNotMatter)
{
    const Request r = ParseArguments({"/CurrentBaseline", "/a b/c\"d.grd", "/baseline", "/x/b.grd", "/ACTUAL",
                                      "/x/a.grd", "/readonly"});
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.currentBaseline, "/a b/c\"d.grd");
    EXPECT_EQ(r.baseline, "/x/b.grd");
    EXPECT_EQ(r.actual, "/x/a.grd");
    EXPECT_TRUE(r.readOnly);

    const Request web = ParseArguments({"/compare_open", "/x/b.cwm", "/x/b.vpm"});
    EXPECT_TRUE(web.compareOpen);
    EXPECT_EQ(web.files, QStringList({"/x/b.cwm", "/x/b.vpm"}));

    EXPECT_FALSE(ParseArguments({"/baseline"}).error.isEmpty());
    EXPECT_FALSE(ParseArguments({"/compare_open", "/x/one"}).error.isEmpty());
    // An unknown switch is an error even when a file follows it, so a misspelt one does not pass
    // unnoticed.
    EXPECT_FALSE(ParseArguments({"/frobnicate", "/x/a.txt"}).error.isEmpty());
    EXPECT_FALSE(ParseArguments({}).error.isEmpty());
    // A bare absolute path is a file, not a switch.
    EXPECT_EQ(ParseArguments({"/tmp/result.txt"}).files, QStringList({"/tmp/result.txt"}));
}

TEST(CompareArguments, SidesAndTheFileThatReplacementWrites)
{
    struct Case {
        QStringList args;
        // target is empty when nothing may be replaced, which is so without an actual result, with
        // /ReadOnly and with plain file pairs. With all three files given, B is shown against A
        // but C, the current baseline, is the one written.
        QString left, right, target;
    } cases[] = {
        {{"/baseline", "B", "/actual", "A"}, "B", "A", "B"},
        {{"/currentbaseline", "C", "/baseline", "B", "/actual", "A"}, "B", "A", "C"},
        {{"/currentbaseline", "C", "/actual", "A"}, "C", "A", "C"},
        {{"/currentbaseline", "C", "/baseline", "B"}, "B", "C", ""},
        {{"/currentbaseline", "C"}, "C", "", ""},
        {{"/baseline", "B", "/actual", "A", "/ReadOnly"}, "B", "A", ""},
        {{"/compare_open", "B", "A"}, "B", "A", ""},
        {{"/open", "F"}, "F", "", ""},
    };
    for (const Case& c : cases) {
        const Sides s = ChooseSides(ParseArguments(c.args));
        EXPECT_EQ(s.left, c.left) << c.args.join(' ').toStdString();
        EXPECT_EQ(s.right, c.right) << c.args.join(' ').toStdString();
        EXPECT_EQ(s.saveTarget, c.target) << c.args.join(' ').toStdString();
    }
}

TEST(CompareDifferences, LineDiffPairsChangedLinesAndKeepsTheRest)
{
    // Lines b and B share one Changed row and e gets an Added row of its own, which makes five
    // rows. The unchanged c and d lie between the two changes, so they count as two hunks.
    const TextDiff d = DiffLines({"a", "b", "c", "d"}, {"a", "B", "c", "d", "e"});
    ASSERT_EQ(d.rows.size(), 5u);
    EXPECT_EQ(d.rows[0].kind, TextRow::Same);
    EXPECT_EQ(d.rows[1].kind, TextRow::Changed);
    EXPECT_EQ(d.rows[1].left, "b");
    EXPECT_EQ(d.rows[1].right, "B");
    EXPECT_EQ(d.rows[4].kind, TextRow::Added);
    // Line numbers start at 1: e is the fifth line on the right.
    EXPECT_EQ(d.rows[4].rightLine, 5);
    EXPECT_EQ(d.hunks, 2);
    EXPECT_EQ(DiffLines({"x"}, {"x"}).hunks, 0);
    // A line feed at the end closes the last line and does not start an empty one.
    EXPECT_EQ(SplitLines("one\r\ntwo\n"), QStringList({"one", "two"}));
}

TEST(CompareDifferences, GridsPropertiesAndImages)
{
    const Grid a = ParseGrid("Item,Price\n\"Pen, blue\",1.20\n");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1][0], "Pen, blue");
    const GridDiff g = DiffGrids(a, ParseGrid("Item,Price\n\"Pen, blue\",1.40,extra\n"));
    // The pairs are row and column, counted from 0. Cell (1, 2) exists only on the right and still
    // counts as changed.
    EXPECT_EQ(g.changed, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));
    // With a tab in the text the tab separates the cells, and the comma stays inside its cell.
    EXPECT_EQ(ParseGrid("a\tb,c\n")[0], QStringList({"a", "b,c"}));

    // Properties are matched by name, not by position, so Caption is equal although it moved. Rows
    // follow the left file, and names found only on the right come last, here Height. A section
    // name is put before its properties, as in Size/Width.
    const auto rows = DiffProperties(ParseProperties("Caption=Shop\nEnabled=True\n[Size]\nWidth=640\n"),
                                     ParseProperties("Enabled=False\nCaption=Shop\nHeight=10\n"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].differs());
    EXPECT_TRUE(rows[1].differs());
    EXPECT_EQ(rows[2].name, "Size/Width");
    EXPECT_TRUE(rows[2].differs());
    EXPECT_TRUE(rows[3].inRight && !rows[3].inLeft);

    QImage x(4, 4, QImage::Format_RGB32), y(4, 4, QImage::Format_RGB32);
    x.fill(QColor(100, 100, 100));
    y.fill(QColor(100, 100, 100));
    y.setPixelColor(1, 1, QColor(110, 100, 100));
    y.setPixelColor(2, 2, QColor(160, 100, 100));
    EXPECT_EQ(DiffImages(x, y, 0).differing, 2);
    // The red channel is off by 10 in one pixel and by 60 in the other, so a tolerance of 20
    // leaves only the second.
    EXPECT_EQ(DiffImages(x, y, 20).differing, 1);
    // No channel can differ by more than 255, so the shared 4 x 4 area matches whatever the
    // unfilled picture holds. The 4 pixels left are the fifth row, which has no partner and counts
    // at any tolerance.
    const ImageDiff sized = DiffImages(x, QImage(4, 5, QImage::Format_RGB32), 255);
    EXPECT_FALSE(sized.sameSize);
    EXPECT_EQ(sized.differing, 4);
}

TEST(CompareWindowTest, TextComparatorShowsBothFilesWithTheChangedLineMarked)
{
    QTemporaryDir dir;
    const QString b = Write(dir, "b.txt", "Welcome\nSigned in as tester\nBasket: 2 items\n");
    const QString a = Write(dir, "a.txt", "Welcome\nSigned in as stranger\nBasket: 2 items\n");
    CompareWindow w(Kind::Text, ParseArguments({"/baseline", b, "/actual", a}));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The panes are found by object name, so renaming them in the window breaks these tests.
    auto* left = w.findChild<QPlainTextEdit*>("leftPane");
    auto* right = w.findChild<QPlainTextEdit*>("rightPane");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(right->document()->findBlockByNumber(1).text(), "Signed in as stranger");
    EXPECT_EQ(w.DifferenceCount(), 1);
    const QImage shot = w.grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, &w, left));
    EXPECT_TRUE(ShotShowsChild(shot, &w, right));
    // The changed line is drawn with its mark in both panes.
    EXPECT_GT(PixelsNear(left->grab().toImage(), kChangedMark), 100);
    EXPECT_GT(PixelsNear(right->grab().toImage(), kChangedMark), 100);
    EXPECT_TRUE(w.ReplaceAction()->isEnabled());
}

TEST(CompareWindowTest, GridAndPropertyComparatorsMarkTheCellsThatDiffer)
{
    QTemporaryDir dir;
    const QString b = Write(dir, "b.csv", "Item,Price\nBook,12.50\nPen,1.20\n");
    const QString a = Write(dir, "a.csv", "Item,Price\nBook,12.50\nPen,1.40\n");
    CompareWindow grid(Kind::Grid, ParseArguments({"/baseline", b, "/actual", a}));
    auto* t = grid.findChild<QTableWidget*>("rightPane");
    ASSERT_TRUE(t);
    // The header line of the file is table row 0, so row 2 is the Pen line.
    EXPECT_EQ(t->item(2, 1)->text(), "1.40");
    EXPECT_EQ(t->item(2, 1)->background().color(), kChangedMark);
    EXPECT_NE(t->item(1, 1)->background().color(), kChangedMark);
    EXPECT_EQ(grid.DifferenceCount(), 1);

    const QString pb = Write(dir, "b.obp", "Caption=Shop\nEnabled=True\n");
    const QString pa = Write(dir, "a.obp", "Caption=Shop\nEnabled=False\n");
    CompareWindow props(Kind::Properties, ParseArguments({"/baseline", pb, "/actual", pa}));
    // Here one table holds both files: column 0 is the name, and column 2 the value from the
    // actual file. In a row that differs the name cell is marked too.
    auto* p = props.findChild<QTableWidget*>("leftPane");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->rowCount(), 2);
    EXPECT_EQ(p->item(1, 2)->text(), "False");
    EXPECT_EQ(p->item(1, 0)->background().color(), kChangedMark);
    EXPECT_EQ(props.DifferenceCount(), 1);
}

TEST(CompareWindowTest, ImageComparatorShowsTheDifferenceWithinItsTolerance)
{
    QTemporaryDir dir;
    const QString b = Write(dir, "b.img", Png(QColor(0, 120, 0)));
    const QString a = Write(dir, "a.img", Png(QColor(200, 0, 0)));
    CompareWindow w(Kind::Image, ParseArguments({"/baseline", b, "/actual", a}));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.DifferenceCount(), 36);
    auto* diff = w.findChild<QLabel*>("differencePane");
    ASSERT_TRUE(diff);
    EXPECT_GT(PixelsNear(diff->grab().toImage(), QColor(230, 0, 0)), 30);
    // The new tolerance must take effect at once on the open window, without loading the files
    // again.
    w.SetTolerance(255);
    EXPECT_EQ(w.DifferenceCount(), 0);
    EXPECT_TRUE(w.StatusText().startsWith("No differences"));
}

TEST(CompareWindowTest, ReplaceBaselineWritesTheActualResultUnlessReadOnly)
{
    QTemporaryDir dir;
    const QString c = Write(dir, "c.txt", "old\n");
    const QString b = Write(dir, "b.txt", "old\n");
    const QString a = Write(dir, "a.txt", "new\n");
    {
        CompareWindow ro(Kind::Text, ParseArguments({"/currentbaseline", c, "/baseline", b, "/actual", a, "/ReadOnly"}));
        EXPECT_FALSE(ro.ReplaceAction()->isEnabled());
        // The call itself has to refuse, as a disabled action does not stop code that calls it
        // directly.
        EXPECT_FALSE(ro.ReplaceBaseline());
        EXPECT_TRUE(ro.windowTitle().contains("Read Only"));
    }
    CompareWindow w(Kind::Text, ParseArguments({"/currentbaseline", c, "/baseline", b, "/actual", a}));
    {
        // A full disk keeps the old baseline whole.
        durable::testing::ScopedFault full(durable::testing::Step::Write, ENOSPC);
        // The simulated fault lasts until the end of this block, so the second replacement below
        // can succeed in the same window.
        QString error;
        EXPECT_FALSE(w.ReplaceBaseline(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    // The file to check is c, the current baseline, and not b, which is only shown on the left.
    QFile old(c);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old\n");
    old.close();
    ASSERT_TRUE(w.ReplaceBaseline());
    QFile now(c);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), "new\n");
}

TEST(CompareWindowTest, AMissingFileIsSaidAndNothingIsReplaced)
{
    QTemporaryDir dir;
    const QString b = Write(dir, "b.txt", "x\n");
    // The window is still built when a file is missing, and the failure is told in its status
    // text.
    CompareWindow w(Kind::Text, ParseArguments({"/baseline", b, "/actual", dir.filePath("gone.txt")}));
    EXPECT_FALSE(w.ReplaceAction()->isEnabled());
    EXPECT_TRUE(w.StatusText().contains("could not be read"));
}

// The built programs themselves: started as the client starts them, each
// draws its window with the differences marked.
TEST(ComparePrograms, TheTextComparatorProgramDrawsTheMarkedDifference)
{
    QTemporaryDir dir;
    const QString b = Write(dir, "b.txt", "Welcome\nSigned in as tester\n");
    const QString a = Write(dir, "a.txt", "Welcome\nSigned in as stranger\n");
    const QString shot = dir.filePath("shot.png");
    QProcess p;
    // Starts from the current environment because setProcessEnvironment replaces all of it, and
    // the program would otherwise lose variables it may need to start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Names the file for the program's picture of its window, which is loaded below. The program
    // is also expected to end by itself, as nothing here closes it.
    env.insert("CASEWRIGHT_COMPARE_SNAPSHOT", shot);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CW_COMPARE_DIR "/vxcmpt"), {"/baseline", b, "/actual", a});
    // Also false if the program could not be started, so a missing program fails here and not at
    // the exit code.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage img(shot);
    ASSERT_FALSE(img.isNull());
    // One picture shows both panes, so the limit is twice the 100 pixels asked of a single pane
    // above.
    EXPECT_GT(PixelsNear(img, kChangedMark), 200);
}
