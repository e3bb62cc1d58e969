/*
 * Edits a private copy of the named options, so the caller's set stays untouched until it reads
 * Options after OK. The option array is the truth and the list is only a view of it: Set and
 * Remove change the array and then rebuild the list. Each pair passes the same Refusal test twice,
 * when it is set and again for the whole array on OK.
 */
#include "platform/vexui/execoptionsdlg.h"

#include "platform/vex/vextypes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Zero or less gives the fallback, 40 gives 40, and anything above the datastore's longest value
// is cut to that. The bound is applied while the number is still a long, so the narrowing to int
// cannot overflow.
int Limit(long asked, int fallback)
{
    return asked > 0 ? int(std::min<long>(asked, vex::kMaxValueLength)) : fallback;
}
} // namespace

CExecOptionsDlg::CExecOptionsDlg(const QString& caption, const CVexVariantArray& options, long nameLimit,
                                 long valueLimit, QWidget* parent)
    : QDialog(parent), m_options(options), m_nameLimit(Limit(nameLimit, 255)),
      m_valueLimit(Limit(valueLimit, vex::kMaxValueLength)), m_list(new QTreeWidget(this)),
      m_name(new QLineEdit(this)), m_value(new QLineEdit(this)), m_set(new QPushButton(tr("&Set"), this)),
      m_remove(new QPushButton(tr("&Remove"), this)), m_error(new QLabel(this))
{
    setWindowTitle(caption.isEmpty() ? tr("Test Script Options") : caption);
    // The edits enforce the limits while typing, and they also cut longer text that is put in from
    // a chosen row.
    m_name->setMaxLength(m_nameLimit);
    m_value->setMaxLength(m_valueLimit);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({tr("Option"), tr("Value")});
    m_list->setRootIsDecorated(false);
    m_list->header()->setStretchLastSection(true);
    ShowOptions();
    m_error->setWordWrap(true);
    m_error->hide();
    m_remove->setEnabled(false);
    connect(m_set, &QPushButton::clicked, this, &CExecOptionsDlg::SetOption);
    connect(m_remove, &QPushButton::clicked, this, &CExecOptionsDlg::RemoveOption);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> chosen = m_list->selectedItems();
        m_remove->setEnabled(!chosen.isEmpty());
        if (!chosen.isEmpty()) {
            // The chosen pair goes to the edits, to be changed and set again.
            m_name->setText(chosen.first()->text(0));
            m_value->setText(chosen.first()->text(1));
        }
    });
    auto* form = new QFormLayout;
    form->addRow(tr("&Option:"), m_name);
    form->addRow(tr("&Value:"), m_value);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_set);
    row->addWidget(m_remove);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExecOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CExecOptionsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(form);
    layout->addLayout(row);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    resize(480, 360);
}

void CExecOptionsDlg::ShowError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Answers why a pair cannot be taken, or an empty text when it can. The missing name is tested
// first because the other messages quote the name, shortened to 40 characters to keep them
// readable.
QString CExecOptionsDlg::Refusal(const QString& name, const QString& value) const
{
    if (name.isEmpty())
        return tr("An option needs a name.");
    if (name.size() > m_nameLimit)
        return tr("The option name \"%1\" is longer than %2 characters.").arg(name.left(40)).arg(m_nameLimit);
    if (value.size() > m_valueLimit)
        return tr("The value of option \"%1\" is longer than %2 characters.").arg(name.left(40)).arg(m_valueLimit);
    return {};
}

void CExecOptionsDlg::ShowOptions()
{
    // Clearing deletes the items, so pointers to rows taken earlier are dead after this call.
    m_list->clear();
    // Options count from 1 and list rows from 0, so row 0 shows option 1. The order must stay the
    // same in both, as RemoveOption finds the option by its row.
    for (int i = 1; i <= m_options.Count(); ++i)
        new QTreeWidgetItem(m_list, {m_options.ItemName(i), m_options.Item(i).toString()});
}

void CExecOptionsDlg::SetOption()
{
    const QString name = m_name->text().trimmed();
    const QString value = m_value->text();
    if (const QString why = Refusal(name, value); !why.isEmpty()) {
        // A refused pair stays in the edits, ready to be corrected.
        ShowError(why);
        return;
    }
    ShowError({});
    m_options.SetValue(name, value);
    ShowOptions();
    m_name->clear();
    m_value->clear();
}

void CExecOptionsDlg::RemoveOption()
{
    const QList<QTreeWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        return;
    // The row is read before ShowOptions deletes the item; choosing the third row gives 2 and
    // removes option 3.
    const int row = m_list->indexOfTopLevelItem(chosen.first());
    if (row >= 0 && row < m_options.Count())
        m_options.Remove(row + 1);
    ShowOptions();
    m_name->clear();
    m_value->clear();
}

// Only pairs already set are checked and kept: text still waiting in the edits is not taken by OK.
// The first refused option stops the loop and keeps the dialog open.
void CExecOptionsDlg::accept()
{
    // Options handed in over the limits are shown but not handed back.
    for (int i = 1; i <= m_options.Count(); ++i) {
        if (const QString why = Refusal(m_options.ItemName(i), m_options.Item(i).toString()); !why.isEmpty()) {
            ShowError(why);
            return;
        }
    }
    QDialog::accept();
}
