// The entry controls the dialogs police typing with: the asset-name edit and
// its completion flag, the decimal box, the custom spin and the grid's
// number cell.
#include "app/controls/controlbeep.h"
#include "app/controls/customspin.h"
#include "app/controls/decimaleditbox.h"
#include "app/controls/gxspinnumedit.h"
#include "app/controls/vexassetnameeditctrl.h"
#include "platform/vex/vexstore.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Counts the information beeps while it lives.
class BeepCounter
{
public:
    // SetInfoBeepHandler hands back the handler it replaces, and the destructor installs that one
    // again. The new handler captures this, so it must not outlive the object, and nested counters
    // have to end in reverse order, as scopes see to.
    BeepCounter() : m_old(controls::SetInfoBeepHandler([this] { ++count; })) {}
    ~BeepCounter() { controls::SetInfoBeepHandler(m_old); }
    // Declared before m_old and therefore already 0 when the constructor installs the handler.
    int count = 0;

private:
    std::function<void()> m_old;
};

// Opens the edit's context menu as a right click does and chooses Paste.
void PasteThroughContextMenu(QLineEdit& edit)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &event);
    // The menu does not block: sendEvent returns with it open, so it can be picked up here as the
    // active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu";
    bool pasted = false;
    for (QAction* a : menu->actions()) {
        // The action's text may carry a mnemonic mark and a shortcut after the word, hence the
        // removal of '&' and the comparison of the beginning alone. The flag keeps a second
        // matching entry from pasting again.
        if (!pasted && a->text().remove(u'&').startsWith(QStringLiteral("Paste"))) {
            a->trigger();
            pasted = true;
        }
    }
    menu->close();
    // Lets the menu finish closing, so that a later call does not meet it as the active popup.
    QApplication::processEvents();
    EXPECT_TRUE(pasted);
}

TEST(AssetNameEdit, EachRefusedCharacterIsTakenBackWithTheCaretWhereItWas)
{
    CVexAssetNameEditCtrl edit;
    edit.show();
    // The loop below takes its characters from the edit itself, so the set is pinned first. With
    // an empty set the loop would check nothing.
    ASSERT_EQ(edit.InvalidCharacters(), QStringLiteral("\\/:*?\"<>|.;"));
    for (const QChar c : edit.InvalidCharacters()) {
        SCOPED_TRACE(QString(c).toStdString());
        edit.clear();
        BeepCounter beeps;
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        // Moves the caret between "a" and "b". From there a caret put back at 1 can be told from
        // one that jumped to the end, at 2.
        QTest::keyClick(&edit, Qt::Key_Left);
        QTest::keyClicks(&edit, QString(c));
        EXPECT_EQ(edit.text(), QStringLiteral("ab"));
        EXPECT_EQ(edit.cursorPosition(), 1);
        // Exactly one beep: neither the two letters nor the arrow key may add to it.
        EXPECT_EQ(beeps.count, 1);
        // The datastore refuses what the edit refuses.
        EXPECT_THROW(vex::VexStore::CheckName(QStringLiteral("a") + c), vex::_com_error);
    }
    BeepCounter beeps;
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("Build 7 (nightly) - 'x', #1"));
    EXPECT_EQ(edit.text(), QStringLiteral("Build 7 (nightly) - 'x', #1"));
    EXPECT_EQ(beeps.count, 0);
    EXPECT_NO_THROW(vex::VexStore::CheckName(edit.text()));
}

TEST(AssetNameEdit, PasteWithARefusedCharacterLeavesTheTextAsItWas)
{
    CVexAssetNameEditCtrl edit;
    edit.show();
    BeepCounter beeps;
    // One refused character, the colon, is enough to reject the whole paste; the rest does not
    // arrive as "CTemp".
    QApplication::clipboard()->setText(QStringLiteral("C:Temp"));
    PasteThroughContextMenu(edit);
    EXPECT_EQ(edit.text(), QString());
    // At least one beep is asked for, as the number for a refused paste is left open.
    EXPECT_GE(beeps.count, 1);

    edit.setText(QStringLiteral("Log "));
    edit.setCursorPosition(4);
    QApplication::clipboard()->setText(QStringLiteral("12"));
    PasteThroughContextMenu(edit);
    EXPECT_EQ(edit.text(), QStringLiteral("Log 12"));
}

TEST(AssetNameEdit, NonBlankTextNeedsACharacterOtherThanABlank)
{
    // Blank means the space character here: a lone tab counts as text.
    const std::pair<const char*, bool> table[] = {{"", false}, {"   ", false}, {" a", true}, {"a ", true}, {"\t", true}};
    CVexAssetNameEditCtrl edit;
    for (const auto& [text, expected] : table) {
        SCOPED_TRACE(text);
        edit.setText(QString::fromLatin1(text));
        EXPECT_EQ(edit.HasNonBlankText(), expected);
    }
}

TEST(AutoCompleteEdit, DeletingKeysSwitchCompletionOffAndAnyOtherKeyOn)
{
    // The same edit goes through the whole table and the expected flag changes at every step, from
    // 1 at the start to 0, 1, 0 and so on. A key that left the flag alone would therefore be
    // noticed.
    const std::pair<Qt::Key, int> table[] = {{Qt::Key_Backspace, 0}, {Qt::Key_X, 1},     {Qt::Key_Delete, 0},
                                             {Qt::Key_Left, 1},      {Qt::Key_Clear, 0}, {Qt::Key_Space, 1}};
    CAutoCompleteEdit edit;
    edit.show();
    EXPECT_EQ(edit.CompletionFlag(), 1);
    for (const auto& [key, flag] : table) {
        SCOPED_TRACE(int(key));
        QTest::keyClick(&edit, key);
        EXPECT_EQ(edit.CompletionFlag(), flag);
    }
    // Still a name edit.
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("a/"));
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
}

TEST(DecimalEditBox, TypedCharactersFollowTheRules)
{
    struct Case {
        const char* name;
        bool negative;
        bool limit;
        const char* text;
        int selStart;   // caret when selLength is 0
        int selLength;
        QChar typed;
        const char* after;   // the text after the key
    };
    // The limit counts decimals and depends on where the key lands. In "1.234" a digit at 0 gives
    // "51.234", at the end it would be a fourth decimal and is refused, and over the selected "4"
    // it gives "1.235". A minus is accepted at position 0 alone, and a second one just when the
    // selection covers the first: replacing "-1" in "-12" leaves "-2".
    const Case cases[] = {
        {"fourth decimal refused", false, true, "1.234", 5, 0, u'5', "1.234"},
        {"digit before the point", false, true, "1.234", 0, 0, u'5', "51.234"},
        {"third decimal accepted", false, true, "1.23", 4, 0, u'4', "1.234"},
        {"selected decimal replaced", false, true, "1.234", 4, 1, u'5', "1.235"},
        {"no limit", false, false, "1.234", 5, 0, u'5', "1.2345"},
        {"second point", false, false, "1.5", 3, 0, u'.', "1.5"},
        {"first point", false, false, "15", 1, 0, u'.', "1.5"},
        {"minus not allowed", false, false, "12", 0, 0, u'-', "12"},
        {"minus at 0", true, false, "12", 0, 0, u'-', "-12"},
        {"minus at 1", true, false, "12", 1, 0, u'-', "12"},
        {"second minus", true, false, "-12", 0, 0, u'-', "-12"},
        {"minus replacing the minus", true, false, "-12", 0, 2, u'-', "-2"},
        {"letter", true, false, "12", 2, 0, u'a', "12"},
        {"blank", false, false, "12", 2, 0, u' ', "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDecimalEditBox box;
        box.show();
        // Called for the negative cases alone, so the others check that a new box refuses the
        // minus by default.
        if (c.negative)
            box.AllowNegative(1);
        // 0 switches the limit off, as the "no limit" case shows.
        box.SetLimitDecimals(c.limit ? 3 : 0);
        box.setText(QString::fromLatin1(c.text));
        if (c.selLength > 0)
            box.setSelection(c.selStart, c.selLength);
        else
            box.setCursorPosition(c.selStart);
        // Created after the text is set, so that it counts the beeps of the key alone.
        BeepCounter beeps;
        QTest::keyClicks(&box, QString(c.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.after));
        // A refused key beeps once and an accepted one is silent. Unchanged text can stand for
        // refusal because every accepted key in the table alters the text.
        EXPECT_EQ(beeps.count, box.text() == QString::fromLatin1(c.text) ? 1 : 0);
    }
}

TEST(DecimalEditBox, BackspaceAlwaysWorksAndClipboardKeysAreRefused)
{
    CDecimalEditBox box;
    box.show();
    box.SetLimitDecimals(3);
    // The text is already at the limit of three decimals, which must not stop a deletion. setText
    // leaves the caret at the end, so Backspace takes the "4".
    box.setText(QStringLiteral("1.234"));
    BeepCounter beeps;
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("1.23"));
    EXPECT_EQ(beeps.count, 0);

    QApplication::clipboard()->setText(QStringLiteral("99"));
    // With everything selected, a cut would empty the box and a paste would turn it into "99".
    box.selectAll();
    for (Qt::Key key : {Qt::Key_C, Qt::Key_X, Qt::Key_V}) {
        SCOPED_TRACE(int(key));
        QTest::keyClick(&box, key, Qt::ControlModifier);
        EXPECT_EQ(box.text(), QStringLiteral("1.23"));
    }
    EXPECT_EQ(beeps.count, 3);
    // A copy or cut that went through would have put "1.23" here.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("99"));
}

TEST(CustomSpin, EachClickStepsTheBuddysNumberWithinTheRange)
{
    struct Case {
        const char* name;
        int min, max;
        const char* buddy;
        bool up;
        const char* after;
    };
    // The buddy's text is read as a number, stepped by one and then held to the range. "12abc"
    // reads as 12 and gives 13, "abc" reads as 0 and gives 1. With the range 10 to 5, "7" ends at
    // 10, and a number too large for int ends at the maximum instead of counting as 0.
    const Case cases[] = {
        {"down at the minimum", 1, 65535, "1", false, "1"},
        {"up", 1, 65535, "1", true, "2"},
        {"letters read as 0", 1, 65535, "abc", true, "1"},
        {"typed number", 1, 65535, "41", false, "40"},
        {"up at the maximum", 1, 65535, "65535", true, "65535"},
        {"leading number", 1, 65535, "12abc", true, "13"},
        {"inverted range: the minimum wins", 10, 5, "7", true, "10"},
        {"beyond int", 1, 65535, "99999999999", true, "65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto* buddy = new QLineEdit(&host);
        auto* spin = new CCustomSpin(&host);
        spin->move(100, 0);
        // The arrows need a real area, since the click goes to the centre of one of them.
        spin->resize(16, 24);
        spin->SetBuddy(buddy);
        spin->SetRange(c.min, c.max);
        host.show();
        buddy->setText(QString::fromLatin1(c.buddy));
        QToolButton* arrow = c.up ? spin->UpButton() : spin->DownButton();
        QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
        EXPECT_EQ(buddy->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(spin->GetPos(), buddy->text().toInt());
    }
    // SetPos stores the value and leaves the buddy's text alone.
    QLineEdit buddy;
    // Declared after the buddy and so destroyed before it; the spin does not outlive the edit it
    // points to.
    CCustomSpin spin;
    spin.SetBuddy(&buddy);
    buddy.setText(QStringLiteral("5"));
    spin.SetPos(9);
    EXPECT_EQ(spin.GetPos(), 9);
    EXPECT_EQ(buddy.text(), QStringLiteral("5"));
    EXPECT_EQ(spin.GetBuddy(), &buddy);
}

TEST(SpinNumEdit, CellTextIsDigitsAndPoints)
{
    // The check looks at characters and not at the number as a whole, so "1.2.3" and the empty
    // text pass while a sign, an exponent or a leading blank fails.
    const std::pair<const char*, bool> table[] = {{"12.5", true}, {"1.2.3", true}, {"", true},
                                                  {"-3", false},  {"1e5", false},  {" 1", false}};
    for (const auto& [text, ok] : table) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CGXSpinNumEdit::ValidateString(QString::fromLatin1(text)), ok);
    }

    // Typed into a grid cell, the refused characters never arrive.
    QTableWidget grid(1, 1);
    // The grid is given as parent because setItemDelegateForColumn does not take ownership of the
    // delegate.
    auto* editor = new CGXSpinNumEdit(&grid, 5001);
    grid.setItemDelegateForColumn(0, editor);
    EXPECT_EQ(editor->ControlId(), 5001);
    grid.show();
    grid.setItem(0, 0, new QTableWidgetItem);
    grid.setCurrentCell(0, 0);
    grid.editItem(grid.item(0, 0));
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Without an active window no widget may have the focus; the open editor is then looked up
    // among the viewport's children.
    if (!cell)
        cell = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->validator(), nullptr);
    // The minus and the "e" are dropped one by one as they are typed and the rest goes in, leaving
    // "12.5".
    QTest::keyClicks(cell, QStringLiteral("-1e2.5"));
    EXPECT_EQ(cell->text(), QStringLiteral("12.5"));
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();   // the view commits the editor's data from a queued call
    EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("12.5"));
}

} // namespace
