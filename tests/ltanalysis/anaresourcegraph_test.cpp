// The resource graph of a Response vs Time output and the Show Resource dialog.
#include "ltanalysis/anaresourcegraph.h"
#include "ltanalysis/dlganashowresource.h"

#include "../common/pumpuntil.h"
#include "../common/screenshot.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Makes values that tell where they came from: set s holds base + s, base + s + 1 and base + s + 2
// at times 0, 5000 and 10000. With base 50, set 2 is 52, 53, 54, so a mixed-up computer, counter
// or point shows in the number.
ResourceCounterFile Counters(char kind, const std::string& computer, double base)
{
    ResourceCounterFile f{kind, computer, std::vector<ResourceCounterSet>(size_t(ResourceCounterFile::SetsOfKind(kind)))};
    for (size_t s = 0; s < f.sets.size(); ++s)
        f.sets[s] = {{0, 5000, 10000}, {base + double(s), base + double(s) + 1, base + double(s) + 2}};
    return f;
}

// A run of three listed computers: the first with system counters only (its
// disk 4 not measured), the second with both files, the third with a damaged
// file only, so it is left out.
struct RunFolder {
    QTemporaryDir dir;
    // Declared after dir because its initialiser reads dir's path, and members are initialised in
    // declaration order.
    std::string agents = dir.path().toStdString();

    RunFolder()
    {
        // A computer's place in this list is the index in its counter file names: 0, 1 and 2 in
        // the ResourceCounterPath calls below.
        EXPECT_TRUE(WriteRunComputerList(agents, {"perf-agent-01", "lab-linux-01", "lab-win-01"}));
        ResourceCounterFile a0 = Counters('a', "perf-agent-01", 10);
        // Replaces the whole set with a single point that carries the not-measured mark. The tests
        // rely on this at counter index 10 of the first computer.
        a0.sets[10] = {{0}, {ResourceCounterFile::kNotMeasured}};
        EXPECT_TRUE(WriteResourceCounterFile(ResourceCounterPath(agents, 'a', 0), a0));
        EXPECT_TRUE(WriteResourceCounterFile(ResourceCounterPath(agents, 'a', 1), Counters('a', "lab-linux-01", 50)));
        EXPECT_TRUE(WriteResourceCounterFile(ResourceCounterPath(agents, 'n', 1), Counters('n', "lab-linux-01", 90)));
        QFile bad(QString::fromStdString(ResourceCounterPath(agents, 'a', 2)));
        EXPECT_TRUE(bad.open(QIODevice::WriteOnly));
        // The header promises 12 sets and 5 points in the first, but the text ends after one
        // point, so the reader cannot complete it. The QFile closes when the constructor ends,
        // before a test loads the folder.
        bad.write("CWRESOURCE 1\nCOMPUTER lab-win-01\nKIND a\nSETS 12\nSET 0 5\n0 1\n");
    }
};

// Keeps the order of the overlay's sets, so comparing the result checks their order as well as
// their presence.
QStringList Labels(const ResourceOverlay& overlay)
{
    QStringList out;
    for (const auto& s : overlay.sets)
        out << s.label;
    return out;
}

} // namespace

TEST(AnaResourceGraph, LoadsTheListedComputersThatHaveCounters)
{
    RunFolder run;
    CAnaResourceGraph graph;
    // One damaged file does not fail the load: the call still returns true, the computer is left
    // out and the damage goes to Problems.
    ASSERT_TRUE(graph.LoadComputers(QString::fromStdString(run.agents)));
    EXPECT_EQ(graph.ComputerNames(), (QStringList{"perf-agent-01", "lab-linux-01"}));
    EXPECT_EQ(graph.Problems().size(), 1) << "the damaged file is told";
    EXPECT_EQ(graph.CounterNames().size(), CAnaResourceGraph::kCounters);
    EXPECT_EQ(graph.CounterNames()[0], "CPU: System Time: %");
    EXPECT_EQ(graph.CounterNames()[13], "Network: Service Time: ms");
    EXPECT_EQ(graph.MostPoints(), 3u);
    const auto& first = graph.Computers()[0];
    // The two marks differ: kNotShown means there is data that is not on the overlay now, while
    // kNotAvailable means there is nothing to show, whether the set was not measured or its file
    // is absent.
    EXPECT_EQ(first.position[0], CAnaResourceGraph::kNotShown);
    EXPECT_EQ(first.position[10], CAnaResourceGraph::kNotAvailable);
    EXPECT_EQ(first.position[12], CAnaResourceGraph::kNotAvailable) << "no network file";
    EXPECT_EQ(graph.Computers()[1].position[13], CAnaResourceGraph::kNotShown);
    // Indexes 0 to 11 come from the file of kind a, and 12 and 13 from the one of kind n. Index 12
    // is therefore set 0 of the second file, made with base 90.
    EXPECT_EQ(graph.Computers()[1].data[12].y, (std::vector<double>{90, 91, 92}));

    CAnaResourceGraph none;
    EXPECT_FALSE(none.LoadComputers(QString::fromStdString(run.agents) + QStringLiteral("/missing")));
    EXPECT_TRUE(none.Computers().empty());
}

TEST(AnaResourceGraph, RemovingAShownCounterRemovesExactlyItsSet)
{
    RunFolder run;
    CAnaResourceGraph graph;
    ASSERT_TRUE(graph.LoadComputers(QString::fromStdString(run.agents)));
    // A reference into the graph, so the writes to selected below change the choices that
    // UpdateOverlay compares with the sets already shown.
    auto& c = graph.Computers();
    ResourceOverlay overlay;
    c[0].selected[0] = 1;
    c[1].selected[1] = 1;
    c[1].selected[12] = 1;
    c[0].selected[10] = 1; // not measured: never shown
    graph.UpdateOverlay(overlay);
    ASSERT_EQ(overlay.sets.size(), 3u);
    // New sets are added by computer and then by counter, not in the order they were selected.
    EXPECT_EQ(Labels(overlay), (QStringList{"Computer = perf-agent-01, Resource = CPU: System Time: %",
                                           "Computer = lab-linux-01, Resource = CPU: User Time: %",
                                           "Computer = lab-linux-01, Resource = Network: Delay: ms"}));
    EXPECT_EQ(overlay.sets[2].y, (std::vector<double>{90, 91, 92}));
    EXPECT_EQ(overlay.sets[2].x, (std::vector<double>{0, 5000, 10000}));

    // Takes away the set at position 0 while adding another for the same computer. The two
    // remaining sets move down from 1 and 2 to 0 and 1, and the new one is appended at 2. The
    // stored positions must follow, or a later removal would take the wrong set.
    c[0].selected[0] = 0;
    c[0].selected[3] = 1;
    graph.UpdateOverlay(overlay);
    EXPECT_EQ(Labels(overlay), (QStringList{"Computer = lab-linux-01, Resource = CPU: User Time: %",
                                           "Computer = lab-linux-01, Resource = Network: Delay: ms",
                                           "Computer = perf-agent-01, Resource = CPU: Queue Length"}));
    EXPECT_EQ(c[1].position[1], 0);
    EXPECT_EQ(c[1].position[12], 1);
    EXPECT_EQ(c[0].position[3], 2);
    EXPECT_EQ(c[0].position[0], CAnaResourceGraph::kNotShown);
    EXPECT_EQ(overlay.sets[1].y, (std::vector<double>{90, 91, 92}));

    // Nothing changed: nothing moves.
    graph.UpdateOverlay(overlay);
    EXPECT_EQ(overlay.sets.size(), 3u);
}

TEST(DlgAnaShowResource, OffersTwelveCountersOnTheFirstComputerAndFourteenOnOthers)
{
    RunFolder run;
    CAnaResourceGraph graph;
    ASSERT_TRUE(graph.LoadComputers(QString::fromStdString(run.agents)));
    ResourceOverlay overlay;
    int firstCount = 0, secondCount = 0;
    bool disabledNotMeasured = false;
    // ShowResourceDialog blocks until the dialog closes, so the steps are queued first and run
    // from the dialog's own event loop. Results are copied to locals because the dialog is out of
    // reach after the call.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(PumpUntil([] { return CDialog::ActiveModal() != nullptr; }));
        auto* dlg = dynamic_cast<CDlgAnaShowResource*>(CDialog::ActiveModal());
        ASSERT_NE(dlg, nullptr);
        QComboBox* combo = dlg->ComputerCombo();
        QListWidget* list = dlg->CounterList();
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentIndex(), 0);
        firstCount = list->count();
        // Read while the first computer is chosen, because the list is refilled when the combo
        // changes. Item 10 is the set RunFolder marks as not measured.
        disabledNotMeasured = !(list->item(10)->flags() & Qt::ItemIsEnabled);
        // The dialog shows its computers and counters.
        QWidget* window = dlg->GetWidget();
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(ShotShowsChild(shot, window, list));
        EXPECT_TRUE(ShotShowsChild(shot, window, combo));
        // Checked before switching computers: the final labels show that a choice made on one
        // computer survives a move to another.
        list->item(0)->setCheckState(Qt::Checked);
        combo->setCurrentIndex(1);
        secondCount = list->count();
        list->item(13)->setCheckState(Qt::Checked);
        dlg->ClickButton(IDOK);
    });
    ASSERT_TRUE(ShowResourceDialog(nullptr, graph, overlay));
    EXPECT_EQ(firstCount, 12);
    EXPECT_EQ(secondCount, 14);
    EXPECT_TRUE(disabledNotMeasured);
    EXPECT_EQ(Labels(overlay), (QStringList{"Computer = perf-agent-01, Resource = CPU: System Time: %",
                                           "Computer = lab-linux-01, Resource = Network: Service Time: ms"}));
}

TEST(DlgAnaShowResource, ClearAllThenCancelKeepsTheChoiceAndWithoutComputersItSaysSo)
{
    RunFolder run;
    CAnaResourceGraph graph;
    ASSERT_TRUE(graph.LoadComputers(QString::fromStdString(run.agents)));
    graph.Computers()[1].selected[2] = 1;
    ResourceOverlay overlay;
    // Brings the overlay into step with the choice before the dialog opens, so that any difference
    // found after Cancel comes from the dialog.
    graph.UpdateOverlay(overlay);
    bool allClear = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(PumpUntil([] { return CDialog::ActiveModal() != nullptr; }));
        auto* dlg = dynamic_cast<CDlgAnaShowResource*>(CDialog::ActiveModal());
        ASSERT_NE(dlg, nullptr);
        dlg->ComputerCombo()->setCurrentIndex(1);
        EXPECT_EQ(dlg->CounterList()->item(2)->checkState(), Qt::Checked);
        dlg->ClickButton(CDlgAnaShowResource::IDC_CLEAR_ALL);
        allClear = dlg->CounterList()->item(2)->checkState() == Qt::Unchecked;
        // Clear All has emptied the list on screen, yet the graph's choice and the overlay's
        // single set must come through Cancel untouched.
        dlg->ClickButton(IDCANCEL);
    });
    EXPECT_FALSE(ShowResourceDialog(nullptr, graph, overlay));
    EXPECT_TRUE(allClear);
    EXPECT_EQ(graph.Computers()[1].selected[2], 1);
    EXPECT_EQ(overlay.sets.size(), 1u);

    CAnaResourceGraph empty;
    CScriptedMessageBoxes boxes;
    boxes.Expect("Resource Accounting data is not available for this test log.");
    // No steps are queued here, so the call must return false after the message box without
    // waiting in the dialog.
    EXPECT_FALSE(ShowResourceDialog(nullptr, empty, overlay));
}

#include "ltanalysis/outputchartcontroller.h"
#include "platform/win/winapp.h"

#include <QChartView>
#include <QSignalSpy>
#include <QTest>

TEST(OutputChartController, ClicksPinInformationTheMouseReadsCountersAndShowResourceOverlays)
{
    RunFolder run;
    CAnaResourceGraph graph;
    ASSERT_TRUE(graph.LoadComputers(QString::fromStdString(run.agents)));
    CAnaReportOutputData d;
    d.nDataKind = GDK_RESPONSE;
    for (int i = 0; i < 3; ++i) {
        // The rows start at 0, 5000 and 10000 and last 400, 500 and 600, so the middle one runs
        // from 5000 to 5500.
        CAnaGraphRow r;
        r.name = "Login";
        r.dStart = 5000.0 * i;
        r.dEnd = 5000.0 * i + 400 + 100 * i;
        d.ppRows.push_back(r);
    }
    d.nRows = 3;
    d.SetGraphType(3);
    // Runs last, once the rows, their count and the graph type are in place.
    d.PrepareRows();

    QWidget parent;
    parent.resize(640, 420);
    auto* chart = new CChart2D;
    chart->Create(QStringLiteral("chart"), QRect(0, 0, 640, 420), &parent, 0);
    parent.show();
    COutputChartController controller(*chart, d, &graph);
    controller.Fill();
    EXPECT_TRUE(controller.Axes().saved);
    // A point has no position until the chart is laid out. The arguments pick the axis, the set
    // and the point, so this is the middle row on the first axis.
    ASSERT_TRUE(PumpUntil([&] { return chart->PointPosition(1, 0, 1).has_value(); }));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    QWidget* viewport = chart->View()->viewport();
    // Point positions are in the chart's coordinates, but the mouse events go to the viewport
    // inside it, so they have to be mapped.
    auto inViewport = [&](QPointF at) { return viewport->mapFrom(chart, at.toPoint()); };
    QSignalSpy clicked(&controller, &COutputChartController::pointInfoClicked);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, inViewport(*chart->PointPosition(1, 0, 1)));
    EXPECT_EQ(chart->TextAreaCount(), 0) << "a plain click pins nothing";
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                      inViewport(*chart->PointPosition(1, 0, 1)));
    ASSERT_EQ(chart->TextAreaCount(), 1);
    // The middle row again: the point stands at its end, 5500, with a duration of 500.
    EXPECT_EQ(chart->TextAreaText(0), "(Login, 5500, 500, P)");
    EXPECT_EQ(clicked.count(), 1);

    // Show Resource: the second computer's total CPU goes on the second axis.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(PumpUntil([] { return CDialog::ActiveModal() != nullptr; }));
        auto* dlg = dynamic_cast<CDlgAnaShowResource*>(CDialog::ActiveModal());
        ASSERT_NE(dlg, nullptr);
        dlg->ComputerCombo()->setCurrentIndex(1);
        dlg->CounterList()->item(2)->setCheckState(Qt::Checked);
        dlg->ClickButton(IDOK);
    });
    ASSERT_TRUE(controller.ShowResource(nullptr));
    ASSERT_EQ(chart->SecondData().size(), 1u);
    EXPECT_EQ(chart->SecondData()[0].label, "Computer = lab-linux-01, Resource = CPU: Total Time: %");
    EXPECT_EQ(chart->TextAreaCount(), 1) << "pinned information stays";

    // The second axis changes the layout, so pending events are handled before a point's position
    // is read; a position taken too early could miss the point.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QSignalSpy readout(&controller, &COutputChartController::readoutChanged);
    const auto counter = chart->PointPosition(2, 0, 1);
    ASSERT_TRUE(counter);
    const QPointF moveTo = inViewport(*counter);
    // Built by hand and sent directly, so it is handled before sendEvent returns and just one
    // readout change is expected.
    QMouseEvent move(QEvent::MouseMove, moveTo, viewport->mapToGlobal(moveTo), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(readout.count(), 1);
    // Base 50 plus set 2 plus point 1 gives 53, at the second time, 5000.
    EXPECT_EQ(controller.Readout(), "Computer = lab-linux-01, Resource = CPU: Total Time: %, Time = 5000.00, Value = 53.00");

    // Replotting drops the pinned text but keeps the overlay, unlike ShowResource above, which
    // left the pinned text in place.
    controller.Replot();
    EXPECT_EQ(chart->TextAreaCount(), 0);
    EXPECT_EQ(chart->SecondData().size(), 1u) << "the overlay stays";
}

TEST(DlgAnaShowResource, OpensOnTheComputerChosenLastTime)
{
    RunFolder run;
    CWinApp app("Casewright");
    // Puts the profile in the run's own folder, so the remembered computer starts out unset. The
    // folder is declared before app and so outlives it.
    app.SetProfilePath(run.dir.filePath(QStringLiteral("profile.ini")));
    CAnaResourceGraph graph;
    ASSERT_TRUE(graph.LoadComputers(QString::fromStdString(run.agents)));
    ResourceOverlay overlay;
    auto answer = [](std::function<void(CDlgAnaShowResource*)> act) {
        // The lambda captures act by value because answer returns before the timer fires, and a
        // reference to its parameter would dangle.
        QTimer::singleShot(0, [act] {
            ASSERT_TRUE(PumpUntil([] { return CDialog::ActiveModal() != nullptr; }));
            auto* dlg = dynamic_cast<CDlgAnaShowResource*>(CDialog::ActiveModal());
            ASSERT_NE(dlg, nullptr);
            act(dlg);
        });
    };
    answer([](CDlgAnaShowResource* dlg) {
        dlg->ComputerCombo()->setCurrentIndex(1);
        dlg->ClickButton(IDOK);
    });
    ShowResourceDialog(nullptr, graph, overlay);
    // The choice is stored as the computer's name, not its index.
    EXPECT_EQ(app.GetProfileString(QStringLiteral("ResourceAccounting"), QStringLiteral("Computer")), "lab-linux-01");
    int shown = -1;
    // Opens the dialog a second time without touching the combo, so the index read here is the one
    // the dialog restored from the profile.
    answer([&](CDlgAnaShowResource* dlg) {
        shown = dlg->ComputerCombo()->currentIndex();
        dlg->ClickButton(IDCANCEL);
    });
    ShowResourceDialog(nullptr, graph, overlay);
    EXPECT_EQ(shown, 1);
}
