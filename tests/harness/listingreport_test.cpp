// Listing reports in the full client: a standard layout opens as a listing
// report document over the demo project, asks for its build through the
// asset selector (Cancel stops the opening), shows its pages in the preview
// at the stored place and zoom, keeps zoom and placement, and prints to PDF.
#include "tests/common/screenshot.h"
#include "tests/harness/harnessfixture.h"

#include "platform/print/previewwindow.h"
#include "platform/print/printengine.h"
#include "platform/vexui/assetselectdlg.h"
#include "platform/win/doctemplate.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"
#include "tpreports/crystaldoc.h"
#include "tpreports/crystalview.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

// Fixture that answers message boxes with OK and keeps their texts in m_messages. A test can then
// check what was said, or print it when an opening fails, and an unexpected box does not halt the
// run.
class ListingReport : public HarnessTest {
protected:
    void SetUp() override
    {
        HarnessTest::SetUp();
        // The handler captures this fixture, so TearDown has to put the previous one back before
        // the object goes away.
        m_previous = CMessageBoxService::SetHandler([this](const CMessageBoxRequest& r) {
            m_messages << r.text;
            return IDOK;
        });
    }
    void TearDown() override
    {
        CMessageBoxService::SetHandler(m_previous);
        // An empty picker is set here so that one installed during a test cannot answer for the
        // next test.
        SetListingAssetPicker({});
        HarnessTest::TearDown();
    }

    // Gives null for a null document and also when the first view is of another class, so a test
    // should assert the result before it uses the view.
    CCrystalView* ViewOf(CDocument* doc) { return doc ? dynamic_cast<CCrystalView*>(doc->GetFirstView()) : nullptr; }
    print::CPreviewWindow* PreviewOf(CCrystalView* view)
    {
        return view ? view->GetWidget()->findChild<print::CPreviewWindow*>() : nullptr;
    }
    // Closes the document's window as the user does (the frame's close
    // button) and waits until it is gone.
    void CloseWindow(CCrystalView* view)
    {
        // A QPointer turns null when its widget is destroyed, so the wait below ends whether
        // closing deletes the window or just hides it. A plain pointer would dangle in the first
        // case.
        QPointer<QWidget> frame = view->GetParentFrame()->GetWidget();
        ASSERT_TRUE(frame);
        frame->close();
        ASSERT_TRUE(PumpUntil([&] { return frame.isNull() || !frame->isVisible(); }, 20000));
        // One more round of events, so that work queued by the close is handled before the caller
        // reads the profile or the job count.
        QApplication::processEvents();
    }
    CWinApp* App() { return AfxGetApp(); }

    // Answers the next modal dialog with work, once it is shown.
    void WhenModal(std::function<void(QWidget*)> work)
    {
        // A modal dialog runs its own event loop and blocks the code that opened it, so the answer
        // has to come from a timer that is started before the opening call. The main window owns
        // the timer, which ends its life if no dialog appears.
        auto* timer = new QTimer(Main());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            // Stopped before work runs, because work may spin the event loop and a further tick
            // would answer the dialog twice. It is freed with deleteLater since this lambda
            // belongs to the timer's own connection and is still running.
            timer->stop();
            timer->deleteLater();
            work(w);
        });
        timer->start();
    }

    MessageBoxHandler m_previous;
    QStringList m_messages;
};

TEST_F(ListingReport, BuildListingOpensAt700By600AndKeepsZoomAndPlace)
{
    ASSERT_NE(ListingReportTemplate(), nullptr);
    CDocument* doc = OpenListingReport(print::StandardTemplatePath(QStringLiteral("Build"), false));
    ASSERT_NE(doc, nullptr) << m_messages.join(u'\n').toStdString();
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Build Listing"));
    CCrystalView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsPreviewShown());
    QWidget* frame = view->GetParentFrame()->GetWidget();
    ASSERT_TRUE(PumpUntil([&] { return frame->isVisible(); }, 20000));
    // With no placement stored yet the frame takes its default, 700 by 600 at the origin.
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 700, 600));
    print::CPreviewWindow* preview = PreviewOf(view);
    ASSERT_NE(preview, nullptr);
    EXPECT_NEAR(preview->Preview()->zoomFactor(), 1.0, 0.001);

    // Zoom In: the new level is stored as it changes.
    QTest::mouseClick(preview->ZoomInButton(), Qt::LeftButton);
    // The level is stored as a percentage: 125 stands for the zoom factor 1.25 checked below. The
    // default passed is 0, so a missing entry fails the test.
    EXPECT_EQ(App()->GetProfileInt(QStringLiteral("ListingReport View"), QStringLiteral("ZoomMode"), 0), 125);
    EXPECT_NEAR(preview->Preview()->zoomFactor(), 1.25, 0.001);

    // Position and size all differ from the default, so a value that is not stored or not restored
    // shows up.
    frame->setGeometry(QRect(10, 20, 640, 480));
    QApplication::processEvents();
    CloseWindow(view);
    // The last four numbers are edges, not a size: left 10, top 20, right 10 + 640 = 650, bottom
    // 20 + 480 = 500. Reopening has to turn them back into 640 by 480.
    EXPECT_EQ(App()->GetProfileString(QStringLiteral("ListingReport View"), QStringLiteral("WindowSettings")),
              QStringLiteral("0,1,10,20,650,500"));
    // Closing the window must also close the print job that the document had opened.
    EXPECT_EQ(print::CPrintEngine::Instance().OpenJobCount(), 0);

    // Opened again: where it was closed, at the zoom it had.
    CDocument* again = OpenListingReport(print::StandardTemplatePath(QStringLiteral("Build"), false));
    ASSERT_NE(again, nullptr);
    CCrystalView* view2 = ViewOf(again);
    ASSERT_TRUE(PumpUntil([&] { return view2->GetParentFrame()->GetWidget()->isVisible(); }, 20000));
    EXPECT_EQ(view2->GetParentFrame()->GetWidget()->geometry(), QRect(10, 20, 640, 480));
    EXPECT_NEAR(PreviewOf(view2)->Preview()->zoomFactor(), 1.25, 0.001);
    CloseWindow(view2);
}

TEST_F(ListingReport, PreviewShowsThePages)
{
    CDocument* doc = OpenListingReport(print::StandardTemplatePath(QStringLiteral("Build"), false));
    ASSERT_NE(doc, nullptr);
    CCrystalView* view = ViewOf(doc);
    QWidget* frame = view->GetParentFrame()->GetWidget();
    ASSERT_TRUE(PumpUntil([&] { return frame->isVisible(); }, 20000));
    print::CPreviewWindow* preview = PreviewOf(view);
    ASSERT_NE(preview, nullptr);
    QApplication::processEvents();
    const QImage shot = frame->grab().toImage();
    // The page area of the preview has the listing's ink on it, and the
    // buttons are drawn.
    QWidget* pages = preview->Preview();
    // The picture is taken of the whole frame, so the page area is mapped into the frame's
    // coordinates before it is cut out.
    const QRect where(pages->mapTo(frame, QPoint(0, 0)), pages->size());
    const qreal dpr = shot.devicePixelRatio();
    // A grabbed image is measured in device pixels while widgets use logical ones. At a ratio of
    // 2, an area starting at (10, 20) starts at (20, 40) in the image, so position and size are
    // both scaled.
    const QImage pageArea = shot.copy(QRect(where.topLeft() * dpr, where.size() * dpr));
    // The threshold asks for more than 200 pixels, so that a few stray ones do not pass for a
    // printed page.
    EXPECT_GT(InkPixels(pageArea), 200);
    EXPECT_TRUE(ShotShowsChild(shot, frame, preview->PrintButton()));
    EXPECT_TRUE(ShotShowsChild(shot, frame, preview->ZoomInButton()));
    CloseWindow(view);
}

TEST_F(ListingReport, TestLogListingAsksForTheBuildAndFillsItsUid)
{
    // Looked up first so that its key is at hand to compare with the value the opening fills in.
    const vex::IVexAssetPtr build = m_server->AssetByName(QStringLiteral("Build"), QStringLiteral("Build 1"));
    ASSERT_TRUE(build);
    // The real asset selector: pick "Build 1" and press OK.
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<CAssetSelectDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        QListWidget* list = dlg->List();
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> items = list->findItems(QStringLiteral("Build 1"), Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty());
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list widget itself.
        const QRect r = list->visualItemRect(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    CDocument* doc = OpenListingReport(print::StandardTemplatePath(QStringLiteral("Log"), false));
    ASSERT_NE(doc, nullptr) << m_messages.join(u'\n').toStdString();
    auto* crystal = dynamic_cast<CCrystalDoc*>(doc);
    print::CPrintJob* job = print::CPrintEngine::Instance().Job(crystal->GetPrintJob());
    ASSERT_NE(job, nullptr);
    // One choice in the selector fills two parameters: the first takes the build's name, and the
    // one named "Build Name UID" takes the same asset's key.
    EXPECT_EQ(job->Parameter(0).currentValue.toString(), QStringLiteral("Build 1"));
    EXPECT_EQ(job->Parameter(1).name, QStringLiteral("Build Name UID"));
    EXPECT_EQ(job->Parameter(1).currentValue.toString(), build->Key());
    // The demo's Build 1 has its logs listed.
    EXPECT_GT(job->SectionRowCount(0), 0);

    // Print to PDF from the preview: the file dialog takes a name.
    const QString pdf = m_dir.filePath(QStringLiteral("Test Log Listing.pdf"));
    WhenModal([pdf](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // This is the object name of the name field in Qt's own file dialog, so the step relies on
        // that dialog being shown and not the system's.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(pdf);
        QTest::keyClick(name, Qt::Key_Return);
    });
    CCrystalView* view = ViewOf(doc);
    QTest::mouseClick(PreviewOf(view)->PdfButton(), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(pdf); }, 20000));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    CloseWindow(view);
}

TEST_F(ListingReport, CancelledAssetSelectorStopsTheOpening)
{
    WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // The count is taken before the attempt, so the check finds a document left behind by the
    // cancelled opening whatever the template held already.
    const qsizetype before = ListingReportTemplate()->GetDocuments().size();
    EXPECT_EQ(OpenListingReport(print::StandardTemplatePath(QStringLiteral("Log"), false)), nullptr);
    EXPECT_EQ(ListingReportTemplate()->GetDocuments().size(), before);
    EXPECT_EQ(print::CPrintEngine::Instance().OpenJobCount(), 0);
    // Cancel is the user's own choice, so it must end quietly, without an error box.
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}

TEST_F(ListingReport, ParameterAssetTypesAndBadLayouts)
{
    struct Case {
        // The name is matched as a whole: "Build Name" gives Build, yet "Build Name UID" gives an
        // empty type although it begins the same way. "Owner" names no asset type and is empty as
        // well.
        const char* name;
        const char* type;
    } cases[] = {{"Build Name", "Build"}, {"Build", "Build"}, {"TestPlan", "TestPlan"}, {"Build Name UID", ""},
                 {"Owner", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CCrystalDoc::ParameterAssetType(QString::fromUtf8(c.name)), QString::fromUtf8(c.type)) << c.name;

    // A layout that does not read says why, and nothing opens.
    const QString bad = m_dir.filePath(QStringLiteral("bad.rpt"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("listing-layout 1\nsection S\nquery\nSELECT 1\n");
    f.close();
    EXPECT_EQ(OpenListingReport(bad), nullptr);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("Line 3: the query has no \"end\""))) << m_messages[0].toStdString();

    // A layout of a newer format still opens after saying so.
    const QString newer = m_dir.filePath(QStringLiteral("newer.rpt"));
    QFile n(newer);
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    // Complete except for its format number, 2, so the version is the one thing left to report.
    n.write("listing-layout 2\nsection S\nquery\nSELECT 1\nend\ncolumn A\n");
    n.close();
    CDocument* doc = OpenListingReport(newer);
    ASSERT_NE(doc, nullptr);
    // Messages add up over the test: index 0 is still the one about the bad layout, and index 1 is
    // the one about the version.
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_TRUE(m_messages[1].startsWith(QStringLiteral("The version (2) of the report"))) << m_messages[1].toStdString();
    EXPECT_FALSE(m_messages[1].contains(QStringLiteral("Crystal")));
    CloseWindow(ViewOf(doc));
}

} // namespace

namespace {

// Follows a window through maximized and minimized to its closing, to check that the state before
// minimizing is the one brought back.
TEST_F(ListingReport, AWindowClosedMinimizedFromMaximizedReopensMaximized)
{
    CDocument* doc = OpenListingReport(print::StandardTemplatePath(QStringLiteral("Computer"), false));
    ASSERT_NE(doc, nullptr);
    CCrystalView* view = ViewOf(doc);
    QWidget* frame = view->GetParentFrame()->GetWidget();
    ASSERT_TRUE(PumpUntil([&] { return frame->isVisible(); }, 20000));
    frame->showMaximized();
    ASSERT_TRUE(PumpUntil([&] { return frame->isMaximized(); }, 20000));
    frame->showMinimized();
    ASSERT_TRUE(PumpUntil([&] { return frame->isMinimized(); }, 20000));
    CloseWindow(view);
    // The rectangle is the normal one, 0,0 to 700,600, not that of the maximized or minimized
    // window, so a later restore has a usable size. The first two numbers differ from the "0,1"
    // stored for a window closed in its normal state.
    EXPECT_EQ(App()->GetProfileString(QStringLiteral("ListingReport View"), QStringLiteral("WindowSettings")),
              QStringLiteral("2,3,0,0,700,600"));

    CDocument* again = OpenListingReport(print::StandardTemplatePath(QStringLiteral("Computer"), false));
    ASSERT_NE(again, nullptr);
    QWidget* frame2 = ViewOf(again)->GetParentFrame()->GetWidget();
    // The window system may apply the state after the window is shown, so the test waits for it
    // instead of checking once.
    EXPECT_TRUE(PumpUntil([&] { return frame2->isMaximized(); }, 20000));
    CloseWindow(ViewOf(again));
}

} // namespace

namespace {

// Opening a report never writes its layout file nor lifts its protection.
TEST_F(ListingReport, AReadOnlyLayoutOpensAndStaysAsItWas)
{
    const QString path = m_dir.filePath(QStringLiteral("Builds.rpt"));
    // Works on a copy, since the permissions are changed next and the shipped layout must stay as
    // it is.
    ASSERT_TRUE(QFile::copy(print::StandardTemplatePath(QStringLiteral("Build"), false), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();
    // Both content and time are recorded: writing the same bytes again would leave the content
    // equal but move the time.
    const QDateTime modified = QFileInfo(path).lastModified();

    CDocument* doc = OpenListingReport(path);
    ASSERT_NE(doc, nullptr) << m_messages.join(u'\n').toStdString();
    CloseWindow(ViewOf(doc));
    // Tests the write bits of owner, group and others, so lifting the protection for one of them
    // is enough to fail.
    EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
}

} // namespace

namespace {

// A parameter with no asset type and no default is asked for by the engine;
// Cancel there stops the opening as well.
TEST_F(ListingReport, OtherParametersAreAskedForByTheEngine)
{
    const QString path = m_dir.filePath(QStringLiteral("Named.rpt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "Name" has no default, and its value takes the place of @{Name} in the query. The WHERE
    // clause compares it with the build's name, which lets the row count show that the typed value
    // was used.
    f.write("listing-layout 1\nparameter Name prompt=\"Build name:\"\nsection S\nquery\n"
            "SELECT name FROM vex_asset WHERE type = 'Build' AND name = @{Name}\nend\ncolumn Build\n");
    f.close();
    WhenModal([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QStringLiteral("Build 2"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    CDocument* doc = OpenListingReport(path);
    ASSERT_NE(doc, nullptr) << m_messages.join(u'\n').toStdString();
    print::CPrintJob* job = print::CPrintEngine::Instance().Job(dynamic_cast<CCrystalDoc*>(doc)->GetPrintJob());
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Parameter(0).currentValue.toString(), QStringLiteral("Build 2"));
    // Just one row is left by the filter on "Build 2"; more would mean that the parameter did not
    // reach the query.
    EXPECT_EQ(job->SectionRowCount(0), 1);
    CloseWindow(ViewOf(doc));

    // The same layout is opened again and must ask anew, without reusing "Build 2" from the first
    // opening.
    WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(OpenListingReport(path), nullptr);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_EQ(print::CPrintEngine::Instance().OpenJobCount(), 0);
}

} // namespace
