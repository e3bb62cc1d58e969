// The details and results of a log as the datastore serves them: log
// filters, Find with its progress, Expand All and the summary's suite on
// large logs, and the results' time sort.
#include "logviewfixture.h"

#include "logview/logdetailview.h"
#include "logview/logsummarytextview.h"
#include "logview/logwnd.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vex/vexdemo.h"
#include "platform/vexui/assetselectdlg.h"
#include "platform/vexui/eventfinddlg.h"
#include "platform/win/scriptedmessageboxes.h"
#include "tests/platform/vexui/modalscript.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace logtest;
using vex::result::Fail;
using vex::result::Pass;

namespace {

constexpr UINT ID_SET_LOG_FILTER = 35318;
constexpr UINT ID_FIND = 35319;
constexpr UINT ID_EXPAND_ALL = 35548;

vex::LogEventRecord Ev(int type, const QString& name, int result, QList<vex::LogEventProperty> props = {})
{
    vex::LogEventRecord e;
    e.typeCode = type;
    e.typeName = type == 20 ? QStringLiteral("Verification Point") : QStringLiteral("Script Start");
    e.name = name;
    e.result = result;
    e.properties = std::move(props);
    e.startTime = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    return e;
}

// The rows the tree shows, indented by depth.
QStringList Rows(CEventTree* tree)
{
    QStringList out;
    for (QModelIndex i = tree->Model()->index(0, 0); i.isValid(); i = tree->View()->indexBelow(i)) {
        int depth = 0;
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
            ++depth;
        out << QString(depth * 2, u' ') + i.data().toString();
    }
    return out;
}

// Finds events whose name contains text.
std::function<void(QDialog*)> FindText(const QString& text)
{
    return [text](QDialog* d) {
        auto* dlg = qobject_cast<CEventFindDlg*>(d);
        ASSERT_TRUE(dlg);
        dlg->TextEdit()->setText(text);
        d->accept();
    };
}

class LargeLogTest : public LogViewTest {
protected:
    vex::IVexLogPtr Log(const QString& name)
    {
        return MakeLog("Build 1", "Default", name);
    }
    CLogChildWnd* Open(const QString& name, int tab = 1)
    {
        CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", name));
        if (w) {
            w->ActivateTab(tab);
            QApplication::processEvents();
        }
        return w;
    }
};

} // namespace

// Set Test Log Filter > "Failures only" leaves the failed events and the
// events above them; passed ones are gone from the tree.
TEST_F(LargeLogTest, LogFilterLeavesOnlyWhatItKeeps)
{
    auto filter = server->NewAsset(vex::type::LogFilter);
    filter->SetProperty("Results", QVariantList{Fail});
    filter->SetProperty("EventTypes", QVariantList{});
    filter->Create("Failures only");
    auto log = Log("L");
    {
        auto w = log->OpenWriter();
        const qint64 a = w->AddEvent(0, Ev(3, "Script A", Fail));
        w->AddEvent(a, Ev(20, "passed check", Pass));
        w->AddEvent(a, Ev(20, "failed check", Fail));
        const qint64 b = w->AddEvent(0, Ev(3, "Script B", Pass));
        w->AddEvent(b, Ev(20, "another passed check", Pass));
        w->Commit();
    }
    CLogChildWnd* w = Open("L");
    ASSERT_NE(w, nullptr);
    CEventTree* tree = w->GetDetailView()->GetTree();
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CAssetSelectDlg*>(d);
            ASSERT_TRUE(dlg);
            const auto found = dlg->List()->findItems("Failures only", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            dlg->List()->setCurrentItem(found.first());
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        });
        w->SendMessage(WM_COMMAND, ID_SET_LOG_FILTER);
    }
    EXPECT_EQ(w->GetDetailView()->GetFilterName(), "Failures only");
    tree->View()->expandAll();
    QApplication::processEvents();
    ASSERT_TRUE(w->GetSubWindow()->grab().save(QStringLiteral(CW_BINARY_DIR "/logview-filtered.png")));
    EXPECT_EQ(Rows(tree), QStringList({"Script Start - Script A", "  Verification Point - failed check"}));

    // No filter: everything again.
    w->GetDetailView()->ApplyLogFilter(QString(), QString());
    tree->View()->expandAll();
    EXPECT_EQ(Rows(tree).size(), 5);
}

// Find on a long log shows its progress with Cancel, and Cancel stops it
// quietly; Find Next then finds the match at the end.
TEST_F(LargeLogTest, LongFindShowsProgressAndCancelStopsIt)
{
    auto log = Log("Long");
    {
        auto w = log->OpenWriter();
        for (int i = 0; i < 45000; ++i)
            w->AddEvent(0, Ev(20, QStringLiteral("step"), Pass));
        w->AddEvent(0, Ev(20, QStringLiteral("needle"), Fail));
        w->Commit();
    }
    CLogChildWnd* w = Open("Long");
    ASSERT_NE(w, nullptr);
    CLogDetailView* details = w->GetDetailView();
    CEventTree* tree = details->GetTree();
    CLogDetailView::SetSearchProgressDelay(0);
    // Presses Cancel on the progress dialog as soon as it shows.
    int shown = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(top); p && p->isVisible() && !p->wasCanceled()) {
                ++shown;
                EXPECT_TRUE(p->isModal());
                auto* cancel = p->findChild<QPushButton*>();
                ASSERT_TRUE(cancel);
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
    });
    canceller.start(0);
    {
        CScriptedMessageBoxes none;   // a stopped search says nothing
        ModalAnswer answer(FindText("needle"));
        w->SendMessage(WM_COMMAND, ID_FIND);
    }
    canceller.stop();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tree->GetSelectedEvent(), nullptr);
    EXPECT_TRUE(details->IsSearchActive());

    details->OnFindNext();
    CLogDetailView::SetSearchProgressDelay(400);
    ASSERT_TRUE(tree->GetSelectedEvent());
    EXPECT_EQ(tree->GetSelectedEvent()->Name(), "needle");
    // The progress dialog is gone with the search.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(top) && top->isVisible());
}

// Expand All from the menu opens every node the user scrolls to, far
// beyond the first 5,000 rows, reading only what comes into view.
TEST_F(LargeLogTest, ExpandAllReachesDeepIntoALargeLog)
{
    auto log = Log("Large");
    vex::VexDemo::WriteLargeLog(log, 30000, 0);
    CLogChildWnd* w = Open("Large");
    ASSERT_NE(w, nullptr);
    CEventTree* tree = w->GetDetailView()->GetTree();
    tree->LocateEvent(log->EventById(1));
    w->SendMessage(WM_COMMAND, ID_EXPAND_ALL);
    QApplication::processEvents();
    EXPECT_TRUE(tree->IsExpandingAll());
    // Drag the scroll bar to the end until the last script is on screen.
    const QModelIndex lastScript = tree->Model()->index(tree->Model()->rowCount() - 1, 0);
    long shownRows = 0;
    for (int drag = 0; drag < 2000; ++drag) {
        tree->View()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        if (tree->View()->isExpanded(lastScript) &&
            tree->Model()->FetchedChildren(lastScript) == tree->Model()->rowCount(lastScript) &&
            !tree->Model()->canFetchMore(lastScript))
            break;
    }
    for (QModelIndex i = tree->Model()->index(0, 0); i.isValid(); i = tree->View()->indexBelow(i))
        ++shownRows;
    EXPECT_GT(shownRows, 5000);
    EXPECT_LT(shownRows, 30000);   // the scripts' groups were never all read
    // Its chain of steps is open all the way down.
    tree->View()->scrollTo(tree->Model()->index(0, 0, lastScript), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    ASSERT_TRUE(w->GetSubWindow()->grab().save(QStringLiteral(CW_BINARY_DIR "/logview-expand-all.png")));
    QModelIndex step = tree->Model()->index(0, 0, lastScript);
    for (int depth = 1; depth < 12; ++depth) {
        tree->View()->scrollTo(step, QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        ASSERT_TRUE(tree->View()->isExpanded(step)) << depth;
        step = tree->Model()->index(0, 0, step);
    }
    EXPECT_EQ(step.data().toString(), "Step - Step 12");
}

// The summary's suite is the first suite start in tree order, however far
// into the log it is.
TEST_F(LargeLogTest, SummaryFindsTheSuiteStartAnywhere)
{
    struct Case
    {
        const char* log;
        bool nested;
    };
    for (const Case& c : {Case{"Top", false}, Case{"Nested", true}}) {
        SCOPED_TRACE(c.log);
        auto log = Log(c.log);
        {
            auto w = log->OpenWriter();
            qint64 last = 0;
            for (int i = 0; i < 100; ++i)
                last = w->AddEvent(0, Ev(3, QStringLiteral("Setup %1").arg(i), Pass));
            w->AddEvent(c.nested ? last : 0,
                        Ev(5, "Suite", Pass, {{"_Vex13", "x"}, {"_Vex7", QString::fromLatin1(c.log) + " suite"}}));
            w->Commit();
        }
        CLogChildWnd* w = Open(c.log, 0);
        ASSERT_NE(w, nullptr);
        auto* edit = w->GetSummaryTextView()->GetWidget()->findChild<QLineEdit*>(
            QStringLiteral("edit%1").arg(CLogSummaryTextView::IDC_SUITE));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.log) + " suite");
    }
}

// A click on the Date and Time header sorts the rows by time, a second
// click the other way; a click on Comments leaves the arrow where it was.
TEST_F(LargeLogTest, DateAndTimeHeaderSortsTheResults)
{
    auto log = Log("Results");
    {
        auto w = log->OpenWriter();
        const std::pair<const char*, int> rows[] = {{"Alpha", 30}, {"Beta", 10}, {"Gamma", 20}};
        for (const auto& [name, minute] : rows) {
            vex::CaseResultRecord r;
            r.name = QString::fromLatin1(name);
            r.actualResult = Pass;
            r.interpretedResult = Pass;
            r.time = QDateTime(QDate(2026, 3, 4), QTime(10, minute), Qt::UTC);
            w->AddCaseResult(r);
        }
        w->Commit();
    }
    CLogChildWnd* w = Open("Results", 0);
    ASSERT_NE(w, nullptr);
    QTableView* view = w->GetSummaryView()->GetGrid()->View();
    QHeaderView* header = view->horizontalHeader();
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, CCaseResultModel::NameCol).data().toString();
        return out;
    };
    auto click = [&](int section) {
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    view->scrollTo(view->model()->index(0, CCaseResultModel::TimeCol));
    QApplication::processEvents();
    click(CCaseResultModel::TimeCol);
    EXPECT_EQ(names(), QStringList({"Beta", "Gamma", "Alpha"}));
    EXPECT_EQ(header->sortIndicatorSection(), CCaseResultModel::TimeCol);
    ASSERT_TRUE(w->GetSubWindow()->grab().save(QStringLiteral(CW_BINARY_DIR "/logview-results-by-time.png")));
    click(CCaseResultModel::TimeCol);
    EXPECT_EQ(names(), QStringList({"Alpha", "Gamma", "Beta"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    view->scrollTo(view->model()->index(0, CCaseResultModel::CommentsCol));
    QApplication::processEvents();
    click(CCaseResultModel::CommentsCol);
    EXPECT_EQ(names(), QStringList({"Alpha", "Gamma", "Beta"}));
    EXPECT_EQ(header->sortIndicatorSection(), CCaseResultModel::TimeCol);
}
