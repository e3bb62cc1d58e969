#pragma once
// Drives a modal dialog from inside its own event loop: the checks run once
// the dialog is the active modal one, and a dialog that a failed check left
// open is cancelled, so no test waits for a person.
//
//   const bool ok = WhileModal<bool>(sheet, [&] { return sheet.DoFilters(0); }, [&] { ...; Click(...); });
#include "platform/win/dialog.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

template <class Result>
Result WhileModal(CDialog& dlg, const std::function<Result()>& start, const std::function<void()>& inside)
{
    bool ran = false;
    std::function<void()> poll = [&] {
        if (CDialog::ActiveModal() != &dlg) {
            QTimer::singleShot(10, poll);
            return;
        }
        ran = true;
        inside();
        if (CDialog::ActiveModal() == &dlg)
            QTimer::singleShot(0, [&dlg] { dlg.EndDialog(IDCANCEL); });
    };
    QTimer::singleShot(10, poll);
    const Result result = start();
    EXPECT_TRUE(ran) << "the dialog was shown";
    return result;
}

// Picks an entry of a drop-down list with the arrow keys.
inline void PickWithKeys(QComboBox* c, const QString& text)
{
    ASSERT_NE(c, nullptr);
    const int target = c->findText(text, Qt::MatchExactly);
    ASSERT_GE(target, 0) << text.toStdString();
    c->setFocus();
    while (c->currentIndex() != target)
        QTest::keyClick(c, c->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}
