/*
 * Reads and writes the text and check state of a control whose class the caller need not know, by
 * trying the widget classes in turn. Widgets of no listed class fall back to their window title
 * for text and to 0 for the check state. A null widget fails every cast, so reading gives an empty
 * string or 0 and writing does nothing.
 */
#include "platform/win/controltext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QString AfxGetControlText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return w ? w->windowTitle() : QString();
}

void AfxSetControlText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* e = qobject_cast<QTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A fixed list can only select an entry it has: findText gives -1 for an unknown text,
        // which clears the selection.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (w)
        w->setWindowTitle(text);
}

int AfxGetControlCheck(const QWidget* w)
{
    // Tested before QAbstractButton, its base class, because only a check box has the third state.
    if (auto* c = qobject_cast<const QCheckBox*>(w))
        return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->isChecked() ? 1 : 0;
    return 0;
}

void AfxSetControlCheck(QWidget* w, int nCheck)
{
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        // The third state is not switched off again for 0 or 1, so after one call with 2 the user
        // can click through all three.
        if (nCheck == 2)
            c->setTristate(true);
        c->setCheckState(nCheck == 1 ? Qt::Checked : nCheck == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Other buttons have no third state, so 2 means checked here. Qt ignores the call on a
        // button that is not checkable.
        b->setChecked(nCheck != 0);
    }
}
