#pragma once
// Runs property pages in a modal sheet and drives them as a user does:
// mouse clicks on buttons, radios and list entries, typed text, OK.

#include "platform/win/propertysheet.h"
#include "platform/win/winapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

class PageFixture : public testing::Test {
protected:
    // Shows the sheet modally; inside runs while it is up and should end it
    // (a sheet still up afterwards is cancelled). Returns DoModal's result.
    static int RunSheet(CPropertySheet& sheet, const std::function<void(CPropertySheet&)>& inside)
    {
        bool ran = false;
        std::function<void()> poll = [&] {
            if (CDialog::ActiveModal() != &sheet || !sheet.GetActivePage() || !sheet.GetActivePage()->IsCreated()) {
                QTimer::singleShot(10, poll);
                return;
            }
            ran = true;
            inside(sheet);
            if (CDialog::ActiveModal() == &sheet)
                QTimer::singleShot(0, [&sheet] { sheet.EndDialog(IDCANCEL); });
        };
        QTimer::singleShot(10, poll);
        const int result = sheet.DoModal();
        EXPECT_TRUE(ran) << "the sheet was shown";
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (CPropertyPage* page = sheet.GetPage(i); page && page->GetWidget())
                page->DestroyWindow();
        return result;
    }

    // One page in a sheet without Apply.
    static int RunPage(CPropertyPage& page, const std::function<void(CPropertySheet&, CPropertyPage&)>& inside)
    {
        CPropertySheet sheet(QStringLiteral("Advanced Options"));
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        return RunSheet(sheet, [&](CPropertySheet& s) { inside(s, page); });
    }

    template <class W>
    static W* Ctl(const CWnd& wnd, int id)
    {
        return qobject_cast<W*>(wnd.GetDlgItemWidget(id));
    }
    static bool Enabled(const CWnd& wnd, int id)
    {
        QWidget* w = wnd.GetDlgItemWidget(id);
        return w && w->isEnabled();
    }
    static bool Checked(const CWnd& wnd, int id)
    {
        auto* b = Ctl<QAbstractButton>(wnd, id);
        return b && b->isChecked();
    }

    static void Click(const CWnd& wnd, int id)
    {
        auto* b = Ctl<QAbstractButton>(wnd, id);
        ASSERT_NE(b, nullptr) << "control " << id;
        ASSERT_TRUE(b->isEnabled()) << "control " << id << " is enabled";
        // Radios and checks take the click on their box at the left.
        const QPoint at = qobject_cast<QPushButton*>(b) ? b->rect().center() : QPoint(6, b->height() / 2);
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
    }
    static void Ok(CPropertySheet& sheet) { Click(sheet, IDOK); }

    // Clears an edit with the keyboard and types the text.
    static void Type(const CWnd& wnd, int id, const QString& text)
    {
        auto* e = Ctl<QLineEdit>(wnd, id);
        ASSERT_NE(e, nullptr) << "edit " << id;
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        QTest::keyClick(e, Qt::Key_End);
        while (!e->text().isEmpty() && e->cursorPosition() > 0) {
            const int before = e->text().size();
            QTest::keyClick(e, Qt::Key_Backspace);
            if (e->text().size() == before)
                break;
        }
        if (!text.isEmpty())
            QTest::keyClicks(e, text);
    }

    static QStringList Entries(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; list && i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Clicks a list entry (with Ctrl to add it to the selection), or
    // double clicks it.
    static void ClickEntry(QListWidget* list, const QString& text, bool add = false, bool twice = false)
    {
        ASSERT_NE(list, nullptr);
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->scrollToItem(found.first());
        const QPoint at = list->visualItemRect(found.first()).center();
        // A double click is a click and then the second press, as the
        // window system delivers it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::NoModifier, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    CWinApp app{QStringLiteral("OptionPagesTest")};
};
