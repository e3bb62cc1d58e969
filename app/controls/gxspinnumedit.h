#pragma once
// The grid cell editor for numbers: an edit with spin buttons whose text is
// acceptable when every character is a decimal digit or a point (any number
// of points passes; signs and exponents do not). Installed as the item
// delegate of a grid's column.
#include <QStyledItemDelegate>

class CGXSpinNumEdit : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The control id under which a grid registers the editor (the fixed
    // user-group grid uses 5001).
    CGXSpinNumEdit(QObject* grid, int controlId);

    int ControlId() const { return m_nId; }
    static bool ValidateString(const QString& text);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int m_nId;
};
