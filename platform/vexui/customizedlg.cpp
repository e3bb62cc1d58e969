/*
 * Edits the custom property definitions of one asset type in a table, one row per definition.
 * AddRow turns a definition into cells and Definitions turns the cells back, so the two must agree
 * on columns and on the separator of the choices. On OK accept reads the table, checks each row
 * and stores the whole list in one call, in table order. Without the Customize right the table
 * only shows, and accept closes without storing.
 */
#include "platform/vexui/customizedlg.h"

#include "platform/controls/errortext.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/assetform.h"
#include "platform/vexui/propertynames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// Any value other than Number and Choice is shown as text.
QString CCustomizeDlg::KindText(int kind)
{
    switch (kind) {
    case vex::PropertyDefinition::Number: return tr("Number");
    case vex::PropertyDefinition::Choice: return tr("List of choices");
    default: return tr("Text");
    }
}

CCustomizeDlg::CCustomizeDlg(const QString& caption, const QString& typeName, const vex::IVexProjectPtr& project,
                             QWidget* parent)
    : QDialog(parent), m_type(typeName), m_project(project), m_table(new QTableWidget(this)),
      m_add(new QPushButton(tr("&Add"), this)), m_remove(new QPushButton(tr("&Remove"), this)),
      m_error(new QLabel(this))
{
    setWindowTitle(caption.isEmpty() ? tr("Customize %1").arg(CVexPropertyNames::AssetTypeLabel(typeName)) : caption);
    try {
        m_editable = project && project->CurrentUser()->HasRight(typeName, vex::right::Customize) != 0;
    } catch (const vex::_com_error&) {
        m_editable = false;
    }
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({tr("Property"), tr("Kind"), tr("Default"), tr("Choices")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    if (!m_editable)
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Reading may fail: the caller shows the error.
    for (const vex::PropertyDefinition& d : project->PropertyDefinitions(typeName))
        AddRow(d);
    m_table->clearSelection();
    m_add->setEnabled(m_editable);
    m_remove->setEnabled(m_editable);
    connect(m_add, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(m_remove, &QPushButton::clicked, this, &CCustomizeDlg::RemoveRow);

    auto* layout = new QVBoxLayout;
    layout->addWidget(new QLabel(tr("Properties of every %1:").arg(CVexPropertyNames::AssetTypeLabel(typeName)), this));
    auto* row = new QHBoxLayout;
    row->addWidget(m_table, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_add);
    side->addWidget(m_remove);
    side->addStretch(1);
    row->addLayout(side);
    layout->addLayout(row, 1);
    assetform::LayOut(this, layout, m_error, m_editable);
    resize(560, 320);
}

// Appends one row. Each text column gets an item even when its text is empty, because Definitions
// reads the items without a null test.
void CCustomizeDlg::AddRow(const vex::PropertyDefinition& definition)
{
    const int r = m_table->rowCount();
    m_table->insertRow(r);
    m_table->setItem(r, NameColumn, new QTableWidgetItem(definition.name));
    auto* kind = new QComboBox(m_table);
    // Each entry carries its kind as item data, and Definitions reads that data back rather than
    // the index or the translated label.
    for (int k = vex::PropertyDefinition::Text; k <= vex::PropertyDefinition::Choice; ++k)
        kind->addItem(KindText(k), k);
    // Keeps an out-of-range kind inside the combo's three entries: 5 becomes 2 and -1 becomes 0.
    kind->setCurrentIndex(std::clamp(definition.kind, 0, 2));
    kind->setEnabled(m_editable);
    m_table->setCellWidget(r, KindColumn, kind);
    m_table->setItem(r, DefaultColumn, new QTableWidgetItem(definition.defaultValue));
    auto* choices = new QTableWidgetItem(definition.choices.join(QLatin1String("; ")));
    choices->setToolTip(tr("The choices of a list, separated by \";\""));
    m_table->setItem(r, ChoicesColumn, choices);
    // A nameless row is a fresh one, so its name cell opens for typing at once.
    if (m_editable && definition.name.isEmpty()) {
        m_table->setCurrentCell(r, NameColumn);
        m_table->editItem(m_table->item(r, NameColumn));
    }
}

void CCustomizeDlg::RemoveRow()
{
    const int r = m_table->currentRow();
    // currentRow is -1 when no cell is current, and then nothing is removed.
    if (r >= 0)
        m_table->removeRow(r);
}

// Rebuilds the definitions from the table with all texts trimmed. It checks nothing; empty names
// and unfit defaults come through for accept to refuse.
QList<vex::PropertyDefinition> CCustomizeDlg::Definitions() const
{
    QList<vex::PropertyDefinition> out;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        vex::PropertyDefinition d;
        d.name = m_table->item(r, NameColumn)->text().trimmed();
        if (auto* kind = qobject_cast<QComboBox*>(m_table->cellWidget(r, KindColumn)))
            d.kind = kind->currentData().toInt();
        d.defaultValue = m_table->item(r, DefaultColumn)->text().trimmed();
        // Choices are taken only for the Choice kind, so text left in that column after switching
        // to another kind is not stored. "red; ;blue" gives "red" and "blue": the blank part
        // survives the split and is dropped after trimming.
        if (d.kind == vex::PropertyDefinition::Choice) {
            for (const QString& c : m_table->item(r, ChoicesColumn)->text().split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!c.trimmed().isEmpty())
                    d.choices << c.trimmed();
        }
        out << d;
    }
    return out;
}

void CCustomizeDlg::accept()
{
    if (!m_editable) {
        QDialog::accept();
        return;
    }
    // An open cell editor gives up its text first.
    if (QWidget* editor = m_table->focusWidget(); editor && editor != m_table)
        m_table->setFocus();
    // Must come after the focus change above, or the cell being edited would still give its old
    // text.
    const QList<vex::PropertyDefinition> definitions = Definitions();
    // All rows are checked before anything is stored, and the first one that fails ends the
    // attempt with its message. An empty default is accepted for each kind.
    for (const vex::PropertyDefinition& d : definitions) {
        if (d.name.isEmpty()) {
            assetform::ShowError(m_error, tr("Every property needs a name."));
            return;
        }
        if (d.kind == vex::PropertyDefinition::Number && !d.defaultValue.isEmpty()) {
            bool ok = false;
            d.defaultValue.toDouble(&ok);
            if (!ok) {
                assetform::ShowError(m_error, tr("The default of \"%1\" is not a number.").arg(d.name));
                return;
            }
        }
        // The comparison is exact: with the choices "red" and "blue", a default of "Red" is
        // refused.
        if (d.kind == vex::PropertyDefinition::Choice && !d.defaultValue.isEmpty() && !d.choices.contains(d.defaultValue)) {
            assetform::ShowError(m_error, tr("The default of \"%1\" is not one of its choices.").arg(d.name));
            return;
        }
    }
    try {
        m_project->SetPropertyDefinitions(m_type, definitions);
    } catch (const vex::_com_error& e) {
        // The dialog stays open with what was typed.
        assetform::ShowError(m_error, ErrorText(e));
        return;
    }
    QDialog::accept();
}
