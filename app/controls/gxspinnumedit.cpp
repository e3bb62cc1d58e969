/*
 * Gives grid cells a line edit limited to digits and points. ValidateString decides both while
 * typing, through the validator, and again before the text is written to the model, so the two
 * checks cannot disagree.
 */
#include "app/controls/gxspinnumedit.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QValidator>

namespace {

class DigitsAndPoints : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // No Intermediate state is needed, since each part of an acceptable text is itself
        // acceptable.
        return CGXSpinNumEdit::ValidateString(input) ? Acceptable : Invalid;
    }
};

} // namespace

CGXSpinNumEdit::CGXSpinNumEdit(QObject* grid, int controlId) : QStyledItemDelegate(grid), m_nId(controlId) {}

bool CGXSpinNumEdit::ValidateString(const QString& text)
{
    // An empty text passes, so a cell can be cleared; 1.2.3 passes and -1 does not.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
}

QWidget* CGXSpinNumEdit::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new DigitsAndPoints(edit));
    return edit;
}

void CGXSpinNumEdit::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit && !ValidateString(edit->text()))
        return; // an unacceptable text never reaches the cell
    QStyledItemDelegate::setModelData(editor, model, index);
}
