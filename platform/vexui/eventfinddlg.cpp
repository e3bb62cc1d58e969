/*
 * Fills the search fields from the given criteria when built and reads them back into new criteria
 * when asked. It neither searches nor stores anything itself: the caller takes the answer after
 * OK. An unset number travels as -1 and shows as an empty edit or the Any entry, and the property
 * travels as a key but shows as a label.
 */
#include "platform/vexui/eventfinddlg.h"

#include "platform/vex/vextypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CEventFindDlg::CEventFindDlg(const EventSearchCriteria& criteria, QWidget* parent, const CVexPropertyNames& names)
    : QDialog(parent), m_names(names), m_text(new QLineEdit(criteria.text, this)), m_type(new QLineEdit(this)),
      m_result(new QComboBox(this)), m_propertyName(new QLineEdit(m_names.Label(criteria.propertyName), this)),
      m_propertyValue(new QLineEdit(criteria.propertyValue, this)), m_matchCase(new QCheckBox(tr("Match &case"), this))
{
    // The validator limits what is typed, not what setText puts in. A minus sign cannot be typed,
    // so -1 stays free to mean any type.
    m_type->setValidator(new QIntValidator(0, 9999, m_type));
    if (criteria.typeCode >= 0)
        m_type->setText(QString::number(criteria.typeCode));
    m_type->setPlaceholderText(tr("any"));
    m_result->addItem(tr("Any"), -1);
    m_result->addItem(tr("Pass"), vex::result::Pass);
    m_result->addItem(tr("Fail"), vex::result::Fail);
    m_result->addItem(tr("Warning"), vex::result::Warning);
    m_result->addItem(tr("Info"), vex::result::Other);
    m_result->addItem(tr("None"), vex::result::None);
    // findData answers -1 for a result that is not in the list; the lower bound of 0 then selects
    // Any instead of leaving the box blank.
    m_result->setCurrentIndex(std::max(0, m_result->findData(criteria.result)));
    m_propertyName->setPlaceholderText(tr("any"));
    if (const QStringList labels = m_names.Labels(); !labels.isEmpty()) {
        auto* completer = new QCompleter(labels, m_propertyName);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Matching anywhere in the label lets a user find a property by a word from its middle.
        completer->setFilterMode(Qt::MatchContains);
        m_propertyName->setCompleter(completer);
    }
    m_matchCase->setChecked(criteria.matchCase);
    auto* form = new QFormLayout;
    form->addRow(tr("Find &what:"), m_text);
    form->addRow(tr("Event &type number:"), m_type);
    form->addRow(tr("&Result:"), m_result);
    form->addRow(tr("&Property:"), m_propertyName);
    form->addRow(tr("Property &value contains:"), m_propertyValue);
    form->addRow(QString(), m_matchCase);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Find"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

EventSearchCriteria CEventFindDlg::Criteria() const
{
    EventSearchCriteria c;
    c.text = m_text->text();
    // An empty edit gives -1 and "12" gives 12; without the test, toInt would turn empty into 0, a
    // type number of its own.
    c.typeCode = m_type->text().isEmpty() ? -1 : m_type->text().toInt();
    c.result = m_result->currentData().toInt();
    // Only the property name is trimmed before the key lookup; the search text and the value go
    // out as typed, blanks included.
    c.propertyName = m_names.KeyOf(m_propertyName->text().trimmed());
    c.propertyValue = m_propertyValue->text();
    c.matchCase = m_matchCase->isChecked();
    return c;
}
