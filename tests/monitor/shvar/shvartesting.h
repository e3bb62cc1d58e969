// What the shared variables window's tests share: a double-click on a grid
// cell as the window system delivers it, and the answer to a "Change Shared
// Variable Value" dialog that a command opens from the event loop (a
// double-click, a menu command): once it is the active modal dialog the
// test's steps run inside it; a dialog the steps left open is cancelled,
// and a dialog that never came is reported.
#pragma once

#include "monitor/monitorshvardlg.h"
#include "platform/grid/gridview.h"
#include "tests/common/pumpuntil.h"

#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace shvartest {

// The point of a cell in the widget that takes its clicks (the header for
// header rows, the table otherwise).
inline QPoint CellPoint(CGXGridView* view, ROWCOL row, ROWCOL col, QWidget** target)
{
    const QRect cell = view->CellRect(row, col);
    EXPECT_TRUE(cell.isValid()) << row << "," << col;
    *target = row < ROWCOL(view->GetHeaderRowCount()) ? view->GetHeaderWidget() : view->GetTable()->viewport();
    return (*target)->mapFrom(view->GetWidget(), cell.center());
}

// A double-click: a click, then a press, the double-click and a release.
inline void DoubleClickCell(CGXGridView* view, ROWCOL row, ROWCOL col)
{
    QWidget* target = nullptr;
    const QPoint at = CellPoint(view, row, col, &target);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

class ShVarDialogAnswer
{
public:
    explicit ShVarDialogAnswer(std::function<void(CMonitorShVarDlg&)> steps)
        : m_state(std::make_shared<State>())
    {
        m_state->steps = std::move(steps);
        Poll(m_state);
    }
    ~ShVarDialogAnswer() { m_state->over = true; }
    ShVarDialogAnswer(const ShVarDialogAnswer&) = delete;
    ShVarDialogAnswer& operator=(const ShVarDialogAnswer&) = delete;

    // Pumps until the dialog came and went (a generous limit for loaded machines).
    ::testing::AssertionResult Answered(int limitMs = 20000)
    {
        const bool done = PumpUntil([&] { return m_state->ran && !CDialog::ActiveModal(); }, limitMs);
        m_state->over = true;
        if (!m_state->ran)
            return ::testing::AssertionFailure() << "no value dialog was shown";
        if (!done)
            return ::testing::AssertionFailure() << "the value dialog stayed open";
        return ::testing::AssertionSuccess();
    }

private:
    struct State {
        std::function<void(CMonitorShVarDlg&)> steps;
        bool ran = false;
        bool over = false;
    };
    static void Poll(const std::shared_ptr<State>& state)
    {
        QTimer::singleShot(10, [state] {
            if (state->over || state->ran)
                return;
            auto* dlg = dynamic_cast<CMonitorShVarDlg*>(CDialog::ActiveModal());
            if (!dlg) {
                Poll(state);
                return;
            }
            state->ran = true;
            state->steps(*dlg);
            if (CDialog::ActiveModal() == dlg)
                QTimer::singleShot(0, [dlg] { dlg->EndDialog(IDCANCEL); });
        });
    }

    std::shared_ptr<State> m_state;
};

} // namespace shvartest
