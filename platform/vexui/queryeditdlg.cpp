/*
 * Edits a query's name and conditions in memory and touches the stored query only when OK is
 * pressed. The constructor loads the conditions and fills the field choices; Add and Remove change
 * m_conditions and rebuild the list from it, so a row's index is also its index in the vector.
 * accept checks everything again, stores it and closes the window. When a check or the save fails,
 * the reason shows in the error line and the window stays open with what was entered.
 */
#include "platform/vexui/queryeditdlg.h"

#include "platform/controls/errortext.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/propertynames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kAssetType = QStringLiteral("AssetType");
const QString kConditions = QStringLiteral("Conditions");
const QString kName = QStringLiteral("Name");
// Enough of the class's assets to learn the property names in use without
// reading a large project whole.
constexpr long kSampledAssets = 200;
} // namespace

// A query not yet created has no stored state to return to, so what was set on it stays and the
// next try sets it again.
void DropStaged(const vex::IVexAssetPtr& asset)
{
    // Values staged for a save that failed would read back as if stored.
    if (!asset->IsCreated())
        return;
    // This runs while a failed save is being handled; a second error from the refresh must not
    // replace the first, which the user is about to see.
    try {
        asset->Refresh();
    } catch (const vex::_com_error&) {
    }
}

// The operator box and Refusal both use this list, so the window cannot offer an operator that it
// then refuses.
const QStringList& CQueryEditDlg::Operators()
{
    static const QStringList ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("contains"),
                                 QStringLiteral("begins")};
    return ops;
}

std::vector<CQueryEditDlg::Condition> CQueryEditDlg::StoredConditions(const vex::IVexAssetPtr& query)
{
    const QVariant stored = query->Property(kConditions);
    // In the list form a missing entry reads as an empty string. Such a condition still loads and
    // shows, and Refusal stops it when OK is pressed.
    if (stored.metaType().id() == QMetaType::QVariantList) {
        std::vector<Condition> out;
        for (const QVariant& v : stored.toList()) {
            const QVariantMap m = v.toMap();
            out.push_back({m.value(QStringLiteral("field")).toString(), m.value(QStringLiteral("op")).toString(),
                           m.value(QStringLiteral("value")).toString()});
        }
        return out;
    }
    // Anything but a list is read as text. The parser throws on text it cannot read, so a caller
    // must be ready for vex::CReportRunError, as the constructor is.
    return vex::CVexReportRun::ParseConditions(stored.toString());
}

QString CQueryEditDlg::Refusal(const Condition& c)
{
    // The checks run in order and the first that fails gives the message.
    if (c.field.trimmed().isEmpty())
        return tr("A condition needs a field.");
    // Case does not matter here because accept stores the operator in small letters.
    if (!Operators().contains(c.op, Qt::CaseInsensitive))
        return tr("\"%1\" is not an operator of a condition.").arg(c.op);
    // The text form reads the value up to the end of the condition; a value
    // of blanks only would read as no value at all.
    if (c.value.trimmed().isEmpty())
        return tr("A condition needs a value.");
    // In the text form ";" separates conditions, so one inside a field or value would split the
    // condition in two.
    if (c.field.contains(QLatin1Char(';')) || c.value.contains(QLatin1Char(';')))
        return tr("A field or value may not hold \";\".");
    return {};
}

CQueryEditDlg::CQueryEditDlg(const QString& caption, const QString& assetClass, vex::IVexAssetPtr query,
                             const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent), m_query(std::move(query)), m_project(project), m_class(assetClass),
      m_name(new QLineEdit(this)), m_list(new QTreeWidget(this)), m_field(new QComboBox(this)),
      m_op(new QComboBox(this)), m_value(new QLineEdit(this)), m_add(new QPushButton(tr("&Add"), this)),
      m_remove(new QPushButton(tr("&Remove"), this)), m_error(new QLabel(this))
{
    // The query must not be null: its state and name are read at once. A new query is passed in as
    // an asset that is not created yet.
    setWindowTitle(caption.isEmpty() ? (m_query->IsCreated() ? tr("Query Properties") : tr("New Query")) : caption);
    m_name->setText(m_query->Name());
    m_name->setMaxLength(vex::kMaxNameLength);
    m_error->setWordWrap(true);
    m_error->hide();
    try {
        m_conditions = StoredConditions(m_query);
    } catch (const vex::CReportRunError&) {
        // Kept as it is unless the user saves new conditions.
        ShowError(tr("The stored conditions of this query cannot be read; saving replaces them."));
    }

    // Fields: the name, then the properties that assets of the class hold.
    QSet<QString> seen{kName};
    QStringList fields;
    const auto assets = project->AllAssets(m_class);
    // Of 1000 assets only the first 200 are read, and of 50 all 50.
    for (long i = 1; assets && i <= std::min(assets->Count(), kSampledAssets); ++i) {
        for (const QString& key : assets->Item(i)->PropertyNames()) {
            if (!seen.contains(key)) {
                seen.insert(key);
                fields << key;
            }
        }
    }
    fields.sort(Qt::CaseInsensitive);
    // Editable, so that a property which none of the sampled assets holds can still be typed.
    m_field->setEditable(true);
    m_field->addItem(kName);
    m_field->addItems(fields);
    m_op->addItems(Operators());

    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("Field"), tr("Operator"), tr("Value")});
    m_list->setRootIsDecorated(false);
    m_list->header()->setStretchLastSection(true);
    ShowConditions();

    connect(m_add, &QPushButton::clicked, this, &CQueryEditDlg::AddCondition);
    connect(m_remove, &QPushButton::clicked, this, &CQueryEditDlg::RemoveCondition);
    // Remove works on the selected row, so it is enabled only while there is one.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    m_remove->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("Selects:"), new QLabel(CVexPropertyNames::AssetTypeLabel(m_class), this));
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(m_field, 2);
    editRow->addWidget(m_op, 1);
    editRow->addWidget(m_value, 2);
    editRow->addWidget(m_add);
    editRow->addWidget(m_remove);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CQueryEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CQueryEditDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Conditions (all must hold):"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(editRow);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    resize(560, 400);
}

void CQueryEditDlg::ShowError(const QString& text)
{
    m_error->setText(text);
    // An empty text hides the line, which is how AddCondition clears an earlier message.
    m_error->setVisible(!text.isEmpty());
}

void CQueryEditDlg::ShowConditions()
{
    m_list->clear();
    // Rows must stay in the order of the vector: RemoveCondition uses the row number as index, so
    // sorting the list would make it erase the wrong condition.
    for (const Condition& c : m_conditions) {
        auto* row = new QTreeWidgetItem(m_list, {c.field, c.op, c.value});
        // The cell keeps the stored key, which is what the condition compares by; the readable
        // name appears only as its tooltip.
        row->setToolTip(0, CVexPropertyNames::AssetPropertyLabel(c.field));
    }
}

void CQueryEditDlg::AddCondition()
{
    // Field and value are trimmed before the check and are stored that way.
    const Condition c{m_field->currentText().trimmed(), m_op->currentText(), m_value->text().trimmed()};
    if (const QString why = Refusal(c); !why.isEmpty()) {
        ShowError(why);
        return;
    }
    ShowError({});
    m_conditions.push_back(c);
    ShowConditions();
    // Field and operator stay as chosen, ready for another condition on the same field. After a
    // refusal the value stays too, so it can be corrected.
    m_value->clear();
}

void CQueryEditDlg::RemoveCondition()
{
    const QList<QTreeWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = m_list->indexOfTopLevelItem(chosen.first());
    // indexOfTopLevelItem answers -1 for an item it does not find; the range check keeps that away
    // from erase.
    if (row >= 0 && row < int(m_conditions.size()))
        m_conditions.erase(m_conditions.begin() + row);
    ShowConditions();
}

void CQueryEditDlg::accept()
{
    const QString name = m_name->text().trimmed();
    if (!CAssetNameDlg::IsValidName(name)) {
        ShowError(tr("The name is empty, too long or contains a character that a name may not hold."));
        return;
    }
    // Conditions loaded from the query never went through AddCondition, so they are checked here
    // for the first time. An empty list passes.
    for (const Condition& c : m_conditions) {
        if (const QString why = Refusal(c); !why.isEmpty()) {
            ShowError(why);
            return;
        }
    }
    try {
        // Asked inside the try block, so that an error from this call is shown in the same way as
        // one from the save.
        if (!m_project->CurrentUser()->HasRight(QString::fromLatin1(vex::type::Query), vex::right::Change)) {
            ShowError(tr("You do not have the right to change queries."));
            return;
        }
        // Always saved in the list form, so a query that held its conditions as text is converted
        // by its first save.
        QVariantList list;
        for (const Condition& c : m_conditions)
            list << QVariantMap{{QStringLiteral("field"), c.field},
                                {QStringLiteral("op"), c.op.toLower()},
                                {QStringLiteral("value"), c.value}};
        if (!m_query->IsCreated()) {
            // For a new query the class and conditions are set before Create, which gives it the
            // typed name.
            m_query->SetProperty(kAssetType, m_class);
            m_query->SetProperty(kConditions, list);
            m_query->Create(name);
        } else {
            // The name first: a refused name leaves nothing staged behind.
            if (name != m_query->Name())
                m_query->Rename(name);
            m_query->SetProperty(kAssetType, m_class);
            m_query->SetProperty(kConditions, list);
            m_query->Commit();
        }
    } catch (const vex::_com_error& e) {
        // m_conditions and the input fields are untouched by this, so the user can correct the
        // cause and press OK again.
        DropStaged(m_query);
        ShowError(ErrorText(e));
        return;
    }
    QDialog::accept();
}
