// The load-test report output windows in the full client: Run Report on the
// demo's load-test log opens each kind in its window, which saves the output
// under the log, reopens it from the Results tab, exports CSV, prints to
// PDF, and a second process sees the open output read-only.
#include "harnessfixture.h"

#include "assets/tcworkspacewnd.h"
#include "platform/controls/assetbrowser.h"
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/chart2d.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportoutputdoc.h"
#include "ltanalysis/reportoutputframe.h"
#include "ltanalysis/reportoutputgrid.h"
#include "ltanalysis/reportoutputstore.h"
#include "ltanalysis/reportoutputwindow.h"
#include "platform/analyzer/masterlog.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/controls/tableprinter.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/common/csvread.h"
#include "tests/common/screenshot.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

namespace {

// These three names are the path to one log: build, folder, log. The run, the store lookup and the
// walk down the Results tree use them, so each must match the demo project's text exactly.
const QString kBuild = QStringLiteral("Load tests");
const QString kFolder = QStringLiteral("Performance");
const QString kLog = QStringLiteral("Browse and buy 20 users");


// Fixture for the tests that run inside the full client. The demo gets a generated log, the
// save-name prompt is answered from m_saveName, and the helpers work the windows with mouse
// clicks. Helpers that use ASSERT return only from themselves on failure, so the calling test goes
// on unless it checks.
class ReportOutputs : public HarnessTest {
protected:
    void DemoOptions(vex::VexDemoOptions& demo) override
    {
        // Captures nothing, so it stays valid whenever the demo builder calls it after this
        // function has returned.
        demo.writeMasterLog = [](const QString& master, const QString& runMap) {
            DemoMasterLogOptions o;
            o.records = 3000;
            o.runMapPath = runMap.toStdString();
            return WriteDemoMasterLog(master.toStdString(), o);
        };
    }

    void SetUp() override
    {
        HarnessTest::SetUp();
        // Stands in for the dialog that asks for an output's name. The lambda reads m_saveName
        // when it is called, not now, so a test can set the name just before it saves. It also
        // holds this fixture's pointer, so it must not outlive the fixture.
        CAnaRODocServer::NameAsker() = [this](const QString&, QWidget*) -> std::optional<QString> {
            return m_saveName;
        };
    }
    void TearDown() override
    {
        // Cleared before the base class shuts down, because the installed lambda would otherwise
        // keep a pointer to a destroyed fixture.
        CAnaRODocServer::NameAsker() = {};
        HarnessTest::TearDown();
    }

    // The newest open output document, once there is one more than before.
    CAnaRODocServer* WaitForNewOutput(qsizetype before)
    {
        // Waits on the number of documents, so the caller must take the count before it starts the
        // run; a count taken later could already include the new window and the wait would time
        // out with null.
        if (!PumpUntil([&] { return CAnaRODocServer::OpenDocuments().size() > before; }, 60000))
            return nullptr;
        return CAnaRODocServer::OpenDocuments().back();
    }

    // Clicks an item of the output window's own menu bar.
    void ChooseFromFrameMenu(QMainWindow* frame, const QString& popup, const QString& item)
    {
        QMenuBar* bar = frame->menuBar();
        // The title is looked up with the mnemonic in front: "File" is searched as "&File". A
        // popup whose mnemonic is not its first letter would not be found this way.
        QAction* top = ActionNamed(bar->actions(), "&" + popup);
        ASSERT_NE(top, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        // The item's position is only worth asking for once the popup is shown, so the click below
        // has to wait for it.
        ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }, 20000));
        QAction* a = nullptr;
        // Compares the plain caption, without the mnemonic mark and without the shortcut text
        // after a tab: "&Save\tCtrl+S" is compared as "Save". The whole caption must match, so
        // "Save As" is not taken for "Save".
        for (QAction* x : menu->actions())
            if (x->text().remove(u'&').section(u'\t', 0, 0) == item)
                a = x;
        ASSERT_NE(a, nullptr) << item.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }

    // Closes the window through File > Close and waits until it is gone.
    void CloseThroughMenu(CAnaRODocServer* doc)
    {
        // A QPointer turns null when the widget is destroyed, so the wait below ends on real
        // destruction and not on mere hiding. The document is not touched after the click.
        QPointer<QWidget> window = doc->Window();
        ASSERT_TRUE(window);
        ChooseFromFrameMenu(qobject_cast<QMainWindow*>(window.data()), "File", "Close");
        ASSERT_TRUE(PumpUntil([&] { return window.isNull(); }, 20000));
    }

    vex::IVexAssetPtr StoredOutput(int kind, const QString& name)
    {
        // The lookup takes a number argument, which this helper has no use for.
        int number = 0;
        return CReportOutputStore(LoadTestRepository()).FindReportOutputAsset(kBuild, kFolder, kLog, name, kind, number, false);
    }

    // Double-clicks the output in the Results tab (builds > folder > log > output).
    void OpenFromResultsTab(const QString& name)
    {
        QTabWidget* tabs = m_frame->GetWorkspace()->GetTabWindow();
        // The tab is found by its caption, so its position may change. Staying at -1 means there
        // is no such tab, and the check below stops the helper.
        int results = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(u'&') == "Results")
                results = i;
        ASSERT_GE(results, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(results).center());
        ASSERT_TRUE(PumpUntil([&] { return tabs->currentIndex() == results; }, 20000));
        auto* browser = tabs->widget(results)->findChild<CAssetBrowser*>();
        ASSERT_NE(browser, nullptr);
        QTreeView* tree = browser->View();
        QAbstractItemModel* model = tree->model();
        // The invalid index stands for the tree's root. Each pass of the loop replaces it with the
        // child found, so the next name is searched one level deeper.
        QModelIndex at;
        // The path down to the output, fetching each level as the tree does.
        for (const QString& step : {kBuild, kFolder, kLog, name}) {
            QModelIndex found;
            // The whole search is repeated on each poll, so rows that arrive later are still found
            // within the 30 seconds.
            ASSERT_TRUE(PumpUntil([&] {
                if (model->canFetchMore(at))
                    model->fetchMore(at);
                for (int r = 0; r < model->rowCount(at); ++r) {
                    const QModelIndex i = model->index(r, 0, at);
                    if (i.data().toString() == step)
                        found = i;
                    // A top folder of builds holds them.
                    if (!found.isValid() && at == QModelIndex() && model->rowCount() == 1)
                        found = QModelIndex();
                }
                // Only the first step may look a level deeper, while the parent is still the root.
                // If the root holds one folder and that folder holds "Load tests", found becomes
                // the inner row and the next step goes on from there.
                if (!found.isValid() && !at.isValid() && model->rowCount() > 0 && step == kBuild) {
                    // The builds may sit under one top folder.
                    for (int r = 0; r < model->rowCount(); ++r) {
                        const QModelIndex top = model->index(r, 0);
                        if (model->canFetchMore(top))
                            model->fetchMore(top);
                        for (int k = 0; k < model->rowCount(top); ++k)
                            if (model->index(k, 0, top).data().toString() == step)
                                found = model->index(k, 0, top);
                    }
                }
                return found.isValid();
            }, 30000)) << "no " << step.toStdString();
            // Every level has to be expanded, because an item under a collapsed parent has no
            // rectangle to click.
            tree->expand(found);
            at = found;
        }
        // The rectangle below is in viewport coordinates, so the row must be scrolled into view,
        // and the events handled, before its centre is a point that can be clicked.
        tree->scrollTo(at);
        QApplication::processEvents();
        const QPoint p = tree->visualRect(at).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, p);
    }

    void CheckGraphicalWindow(CAnaBaseReportOutputFrame* frame, int kind);
    void CheckTextWindow(CAnaTraceFrame* frame);

    // The answer given to the name prompt. While it is unset the asker returns an empty optional,
    // which is how it stays in a test that never saves.
    std::optional<QString> m_saveName;
};

// Checks the table and chart of a graphical output by the pixels they draw as well as by the
// model's text. It leaves the table scrolled to the top. The kind is used for the document check
// and to choose the expected number of series.
void ReportOutputs::CheckGraphicalWindow(CAnaBaseReportOutputFrame* frame, int kind)
{
    ASSERT_NE(frame, nullptr);
    CReportOutputTableModel* model = frame->TableModel();
    // Heading rows are ordinary model rows at the top, so with 2 of them the first data row is row
    // 2. Without at least one data row that index would lie past the end.
    ASSERT_GT(model->rowCount(), model->HeadingRows());
    const int first = model->HeadingRows();
    // The first data row's command is drawn in its cell.
    const QString cell = model->Text(first, 1);
    EXPECT_FALSE(cell.isEmpty());
    CReportOutputGridView* table = frame->Table();
    table->scrollToTop();
    // A grab taken before the table is laid out would be empty, so the wait asks for a visible
    // viewport of some height.
    ASSERT_TRUE(PumpUntil([&] { return table->isVisible() && table->viewport()->height() > 40; }, 20000));
    QApplication::processEvents();
    const QRect rect = table->visualRect(model->index(first, 1));
    // The viewport is grabbed, not the whole table, because visualRect gives viewport coordinates.
    const QImage shot = table->viewport()->grab().toImage();
    EXPECT_GT(InkPixels(shot.copy(rect)), 5) << "nothing drawn in the cell of " << cell.toStdString();
    // The heading rows stay in view when the rows scroll.
    const int headingHeight = model->HeadingRows() * table->rowHeight(0);
    // The right 20 pixels are left out, since a vertical scroll bar there would move and make the
    // two pictures differ.
    const QImage before = table->grab().toImage().copy(0, 0, table->width() - 20, headingHeight);
    table->scrollToBottom();
    QApplication::processEvents();
    const QImage after = table->grab().toImage().copy(0, 0, table->width() - 20, headingHeight);
    EXPECT_EQ(before, after);
    // Two blank strips would also be equal, so the strip must have something drawn in it.
    EXPECT_GT(InkPixels(after), 5);
    table->scrollToTop();
    EXPECT_EQ(frame->Document()->Kind(), kind);
    // Both panes by default: the chart above the table.
    ASSERT_EQ(frame->Splitter()->count(), 2);
    CChart2D* chart = frame->Chart();
    ASSERT_NE(chart, nullptr);
    // The chart above draws the output: every response as one batched series.
    if (kind == RK_RESPONSE)
        EXPECT_EQ(chart->SeriesCount(), 1);
    else
        EXPECT_GE(chart->SeriesCount(), 1);
    EXPECT_GT(InkPixels(chart->grab().toImage()), 100);
}

// Checks a text output: read-only, naming its log, with working selection and search. The text
// cursor is left where the last search put it.
void ReportOutputs::CheckTextWindow(CAnaTraceFrame* frame)
{
    ASSERT_NE(frame, nullptr);
    QPlainTextEdit* text = frame->TextView();
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_FALSE(text->toPlainText().isEmpty());
    EXPECT_TRUE(text->toPlainText().contains(kLog));
    // Select All takes the whole text, Find moves to the next match.
    frame->OnSelectAll();
    // Only the sizes are compared, because selectedText gives paragraph separators where
    // toPlainText gives newlines.
    EXPECT_EQ(text->textCursor().selectedText().size(), text->toPlainText().size());
    // Select All leaves the cursor at the end of the text, so the search has to be sent back to
    // the start.
    text->moveCursor(QTextCursor::Start);
    EXPECT_TRUE(frame->FindNext(kLog, true, false));
    EXPECT_EQ(text->textCursor().selectedText(), kLog);
    EXPECT_FALSE(frame->FindNext(QStringLiteral("no such text anywhere"), false, false));
}

} // namespace

// Works in two passes. The first runs each kind, checks its window, saves and closes it; the
// second reopens them all by their saved names and compares with what the first pass noted.
TEST_F(ReportOutputs, EachKindOpensSavesReopensExportsAndPrints)
{
    const QString base = m_dir.filePath(QStringLiteral("out"));
    QDir().mkpath(base);
    CScriptedMessageBoxes boxes;
    boxes.AnswerAll(IDOK);
    // Filled when the Performance output is saved and read by the Compare run.
    QString performanceFile;
    // What the second pass needs to know of an output; cell is the first data row's command and
    // stays empty for the text kinds.
    struct Saved {
        int kind;
        QString display, cell;
    };
    std::vector<Saved> saved;
    // Performance has to come before Compare, which takes the saved Performance file as both its
    // input and its comparison.
    const int kinds[] = {RK_PERFORMANCE, RK_STATUS, RK_RESPONSE, RK_USAGE, RK_COMMAND_DATA, RK_COMMAND_TRACE, RK_COMPARE};
    for (int kind : kinds) {
        const QString display = QString::fromStdString(ReportKindDisplayName(kind));
        SCOPED_TRACE(display.toStdString());
        // Counted before the run starts, as WaitForNewOutput requires.
        const qsizetype before = CAnaRODocServer::OpenDocuments().size();
        if (kind == RK_COMPARE) {
            // The stored Performance output compared with itself.
            ASSERT_FALSE(performanceFile.isEmpty());
            CLoadTestReportDef def(ANA_COMPARE);
            // The comparison is started from a record filled in by hand, as it has stored files
            // for input and not just a log. Ownership of the record passes to the run.
            auto record = std::make_unique<CAnaReportOutput>();
            record->szInputPath = performanceFile.toStdString();
            record->szCompareFiles = {performanceFile.toStdString()};
            record->szCompareLabel = "\"Saved Performance:Saved Performance\"";
            record->szReportOutput = (kBuild + "/" + kFolder + "/" + kLog + "/Saved Performance").toStdString();
            record->szBuildName = kBuild.toStdString();
            record->szLogFolder = kFolder.toStdString();
            record->szLogName = kLog.toStdString();
            ASSERT_NE(StartAnalyzerRun(def, std::move(record), false), nullptr);
        } else {
            ASSERT_EQ(RunNamedReportOnLog(QStringLiteral("Not stored"), AnaTypeFromReportKind(kind), kBuild, kFolder, kLog), 0);
        }
        CAnaRODocServer* doc = WaitForNewOutput(before);
        ASSERT_NE(doc, nullptr) << "no output window opened";
        ASSERT_EQ(doc->Kind(), kind);
        EXPECT_TRUE(doc->bNew);
        EXPECT_TRUE(doc->Title().startsWith(display + " Report Output - ")) << doc->Title().toStdString();
        EXPECT_TRUE(doc->Title().endsWith("*"));
        EXPECT_EQ(doc->Window()->windowTitle(), doc->Title());
        QString cellBefore;
        if (IsTextReportKind(kind)) {
            CheckTextWindow(qobject_cast<CAnaTraceFrame*>(doc->Window()));
        } else {
            auto* frame = qobject_cast<CAnaBaseReportOutputFrame*>(doc->Window());
            CheckGraphicalWindow(frame, kind);
            // A failed ASSERT in the helper returns only from the helper. The frame may be null
            // then, so the test must stop here before using it.
            if (HasFailure())
                return;
            cellBefore = frame->TableModel()->Text(frame->TableModel()->HeadingRows(), 1);
            // CSV that reads back as the table.
            auto* graph = static_cast<CAnaBaseReportOutputDoc*>(doc);
            const QString csv = base + "/" + display + ".csv";
            ASSERT_TRUE(graph->ExportCsv(csv));
            QFile f(csv);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const auto records = ReadCsvRecords(QString::fromUtf8(f.readAll()));
            // The heading rows are exported too, so the record count equals the model's full row
            // count and the first data row has the same index in both.
            ASSERT_EQ(int(records.size()), frame->TableModel()->rowCount());
            const int first = frame->TableModel()->HeadingRows();
            // Model column 0 is not exported, so model column 1 becomes field 0 and each record is
            // one field shorter: a 6-column table gives 5 fields.
            EXPECT_EQ(records[size_t(first)][0], cellBefore);
            EXPECT_EQ(int(records[0].size()), frame->TableModel()->columnCount() - 1);
            // Print to PDF: the chart's page first, then the table.
            const QString pdf = base + "/" + display + ".pdf";
            int pages = 0;
            ASSERT_TRUE(PrintToPdf(pdf, [&](QPrinter& p) { pages = frame->PrintTo(p); }));
            EXPECT_GE(pages, 2);
            QFile pf(pdf);
            ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pf.read(4) == "%PDF");
        }
        if (IsTextReportKind(kind)) {
            const QString pdf = base + "/" + display + ".pdf";
            auto* frame = qobject_cast<CAnaTraceFrame*>(doc->Window());
            int pages = 0;
            ASSERT_TRUE(PrintToPdf(pdf, [&](QPrinter& p) { pages = frame->PrintTo(p, false); }));
            EXPECT_GE(pages, 1);
        }

        // File > Save stores it under the log by the name given.
        m_saveName = "Saved " + display;
        ChooseFromFrameMenu(qobject_cast<QMainWindow*>(doc->Window()), "File", "Save");
        // The new flag drops once the output is stored; the title then shows the given name and
        // has lost its star.
        ASSERT_TRUE(PumpUntil([&] { return !doc->bNew; }, 20000)) << "not saved";
        EXPECT_EQ(doc->Title(), display + " Report Output - Saved " + display);
        auto asset = StoredOutput(kind, "Saved " + display);
        ASSERT_TRUE(asset);
        int number = 0;
        const auto stored = CReportOutputStore(LoadTestRepository()).GetOutputFilePath(asset, number);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(QFileInfo::exists(*stored));
        // After the save the document works on the stored file, no longer on the one the run
        // wrote.
        EXPECT_EQ(doc->strDataFile, *stored);
        if (kind == RK_PERFORMANCE)
            performanceFile = *stored;

        // Closed here so that the second pass finds no window open for this output and has to load
        // it from the store.
        CloseThroughMenu(doc);
        saved.push_back({kind, display, cellBefore});
    }

    // Each stored output opens again from the Results tab, with the same rows.
    for (const auto& [kind, display, cellBefore] : saved) {
        SCOPED_TRACE(("reopen " + display).toStdString());
        const qsizetype open = CAnaRODocServer::OpenDocuments().size();
        OpenFromResultsTab("Saved " + display);
        CAnaRODocServer* again = WaitForNewOutput(open);
        ASSERT_NE(again, nullptr) << "not reopened";
        EXPECT_EQ(again->Kind(), kind);
        EXPECT_FALSE(again->bNew);
        EXPECT_FALSE(again->bReadOnly);
        EXPECT_EQ(again->Title(), display + " Report Output - Saved " + display);
        if (!IsTextReportKind(kind)) {
            auto* frame = qobject_cast<CAnaBaseReportOutputFrame*>(again->Window());
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->TableModel()->Text(frame->TableModel()->HeadingRows(), 1), cellBefore);
        } else {
            auto* frame = qobject_cast<CAnaTraceFrame*>(again->Window());
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->TextView()->toPlainText().contains(kLog));
        }
        CloseThroughMenu(again);
    }
}

// Layout commands mark the output changed; closing asks to save, and No
// deletes the run's file of a never-saved output.
TEST_F(ReportOutputs, LayoutChangesAskToSaveOnClose)
{
    CScriptedMessageBoxes boxes;
    boxes.AnswerAll(IDOK);
    // With the option on, an opened output brings the hidden report bar up.
    m_frame->m_reportOptions.m_nAutoReportBarDisplay = 1;
    // The bar must be hidden at first, or its being shown later would prove nothing.
    ASSERT_FALSE(m_frame->m_wndReportBar.IsShown());
    const qsizetype before = CAnaRODocServer::OpenDocuments().size();
    ASSERT_EQ(RunNamedReportOnLog(QStringLiteral("Not stored"), ANA_STATUS, kBuild, kFolder, kLog), 0);
    CAnaRODocServer* doc = WaitForNewOutput(before);
    ASSERT_NE(doc, nullptr);
    auto* frame = qobject_cast<CAnaBaseReportOutputFrame*>(doc->Window());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(m_frame->m_wndReportBar.IsShown());
    // Copied now, because it is needed after the document has closed.
    const QString runFile = doc->strDataFile;
    ASSERT_TRUE(QFileInfo::exists(runFile));
    ChooseFromFrameMenu(frame, "View", "Table");
    // The chart is the splitter's first pane, so a size of 0 means only the table is left.
    ASSERT_TRUE(PumpUntil([&] { return frame->Splitter()->sizes().value(0) == 0; }, 20000));
    EXPECT_TRUE(doc->bModified);
    EXPECT_EQ(frame->Document()->ViewMode(), CAnaBaseReportOutputDoc::TableOnly);
    ChooseFromFrameMenu(frame, "View", "Both");
    ASSERT_TRUE(PumpUntil([&] { return frame->Splitter()->sizes().value(0) > 0; }, 20000));
    const QList<int> sizes = frame->Splitter()->sizes();
    // The chart gets two thirds of the height: panes of 400 and 200 give 2 * 600 / 3 = 400. Two
    // pixels are allowed for rounding.
    EXPECT_NEAR(sizes[0], 2 * (sizes[0] + sizes[1]) / 3, 2);

    // A double click on the "NUM" heading sorts by the count, the next one the other way.
    CReportOutputTableModel* model = frame->TableModel();
    // The headings are clicked in the frozen view, which draws them apart from the scrolling rows,
    // so both the rectangle and the clicks must use that view.
    QTableView* headings = frame->Table()->FrozenView();
    const int first = model->HeadingRows();
    // With 20 rows and 2 heading rows, the data rows are 2 to 18 and row 19 is the summary, which
    // sorting must not move.
    const int last = model->rowCount() - 2; // the summary row stays last
    ASSERT_GT(last, first);
    for (bool descending : {false, true}) {
        const QPoint at = headings->visualRect(model->index(0, 2)).center();
        QTest::mouseClick(headings->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(headings->viewport(), Qt::LeftButton, {}, at);
        // Comparing the ends is a cheap sign that the sort has happened; the loop below then
        // checks each neighbouring pair. It stops at last - 1, so the summary row is never
        // compared.
        ASSERT_TRUE(PumpUntil([&] {
            const long long a = model->Text(first, 2).toLongLong(), b = model->Text(last, 2).toLongLong();
            return descending ? a >= b : a <= b;
        }, 20000));
        for (int r = first; r < last; ++r) {
            const long long a = model->Text(r, 2).toLongLong(), b = model->Text(r + 1, 2).toLongLong();
            EXPECT_TRUE(descending ? a >= b : a <= b) << r;
        }
    }

    // Cancel keeps the window, No closes it and deletes the run's file.
    QPointer<QWidget> window = frame;
    {
        // Each answer lives in its own block, so the one for Cancel is gone before the one for No
        // is set up.
        CScriptedMessageBoxes answers;
        answers.Expect("Save changes to " + doc->strOutputName + "?", IDCANCEL);
        ChooseFromFrameMenu(frame, "File", "Close");
        ASSERT_TRUE(PumpUntil([&] { return answers.AllShown(); }, 20000));
        // Gives a pending close the chance to run; only then does a window that is still there
        // show that Cancel was obeyed.
        QApplication::processEvents();
        EXPECT_TRUE(window);
    }
    {
        CScriptedMessageBoxes answers;
        answers.Expect("Save changes to " + doc->strOutputName + "?", IDNO);
        ChooseFromFrameMenu(frame, "File", "Close");
        ASSERT_TRUE(PumpUntil([&] { return window.isNull(); }, 20000));
    }
    EXPECT_FALSE(QFileInfo::exists(runFile));
}

// A second process that opens the stored output another has open gets it
// read-only.
TEST_F(ReportOutputs, ASecondProcessOpensTheOutputReadOnly)
{
    CScriptedMessageBoxes boxes;
    boxes.AnswerAll(IDOK);
    const qsizetype before = CAnaRODocServer::OpenDocuments().size();
    ASSERT_EQ(RunNamedReportOnLog(QStringLiteral("Not stored"), ANA_PERFORMANCE, kBuild, kFolder, kLog), 0);
    CAnaRODocServer* doc = WaitForNewOutput(before);
    ASSERT_NE(doc, nullptr);
    m_saveName = QStringLiteral("Shared run");
    ASSERT_EQ(doc->SaveOutput(false), CReportOutputStore::Saved);
    // The lock must be held, and the document left open, for the whole life of the child; it is
    // what makes the child's copy read-only.
    ASSERT_TRUE(doc->bLocked);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CW_SHARED_OUTPUT_PROJECT", m_project);
    // The child gets a profile file of its own, apart from the one this process uses.
    env.insert("CW_SHARED_OUTPUT_PROFILE", m_dir.filePath("child-profile.ini"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // Starts this same test program again, limited to the one test that plays the second user. The
    // environment set above tells it which project to open.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ReportOutputChild.OpensTheSharedOutput"});
    ASSERT_TRUE(child.waitForStarted());
    // Waits by pumping events rather than blocking, so this client stays responsive while the
    // child runs.
    ASSERT_TRUE(PumpUntil([&] { return child.state() == QProcess::NotRunning; }, 120000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // The child reports through its output: the window title as it saw it, and SAVE=0 when the
    // document refuses saving.
    EXPECT_TRUE(out.contains("TITLE=Performance Report Output - Shared run (Read Only)")) << out.toStdString();
    EXPECT_TRUE(out.contains("SAVE=0")) << out.toStdString();
}

// The child side of the test above: skipped unless started by it.
TEST(ReportOutputChild, OpensTheSharedOutput)
{
    // This variable is the switch: in an ordinary run of all tests it is not set, and the test is
    // skipped.
    const QString project = qEnvironmentVariable("CW_SHARED_OUTPUT_PROJECT");
    if (project.isEmpty())
        GTEST_SKIP() << "started by ASecondProcessOpensTheOutputReadOnly only";
    setenv("CASEWRIGHT_PWHASH", "min", 1);
    // There is no fixture here, so the test creates, starts and shuts down the client itself.
    auto app = std::make_unique<CHarnessApp>();
    app->SetProfilePath(qEnvironmentVariable("CW_SHARED_OUTPUT_PROFILE"));
    app->m_argv = {"/user", "admin", "/password", QStringLiteral("Harness-test-1"), "/project", project};
    ASSERT_TRUE(app->InitInstance());
    {
        CScriptedMessageBoxes boxes;
        // The notice that the output is in use must appear; AllShown below fails the test if it
        // did not.
        boxes.Expect("This report is being edited by another user. Opening the report Read-Only");
        int number = 0;
        CReportOutputStore store(LoadTestRepository());
        auto asset = store.FindReportOutputAsset(kBuild, kFolder, kLog, "Shared run", RK_PERFORMANCE, number, false);
        ASSERT_TRUE(asset);
        ASSERT_TRUE(OpenReportOutputWindow(store.PackedNameList(asset, RK_PERFORMANCE)));
        EXPECT_TRUE(boxes.AllShown());
        ASSERT_FALSE(CAnaRODocServer::OpenDocuments().isEmpty());
        CAnaRODocServer* doc = CAnaRODocServer::OpenDocuments().back();
        std::printf("TITLE=%s\nSAVE=%d\n", qPrintable(doc->Window()->windowTitle()), int(doc->CanSave()));
        // Output to a pipe is buffered, so it is flushed before the shutdown that follows.
        std::fflush(stdout);
        // Inside the main window the output's frame sits in a parent widget, and deleting the
        // parent deletes the frame with it. A window without a parent is deleted directly.
        if (QWidget* w = doc->Window())
            delete (w->parentWidget() ? w->parentWidget() : w);
    }
    // The main window goes before ExitInstance, and after the output's own window has been
    // deleted.
    if (app->m_pMainWnd)
        app->m_pMainWnd->DestroyWindow();
    app->ExitInstance();
}
