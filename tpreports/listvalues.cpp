/*
 * Lets the user pick values of one test-case field by moving entries between an Available and a
 * Selected list, or fills the chosen values without a window. Values come from a Source, by
 * default one backed by the datastore; CollectValues hands them to AddValue, which puts them into
 * the Available list or the chosen keys. When the dialog opens, OnInitDialog fills Available and
 * Preselect then shows the earlier choice in Selected, so field and target must be set beforehand.
 * The buttons move items with their keys attached, and OnOK writes the Selected keys back to the
 * current target's list.
 */
#include "tpreports/listvalues.h"

#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

#include <QDialog>
#include <QListWidget>

namespace {

constexpr UINT IDS_MANUAL_SCRIPT_NAME = 28;   // the script type's own name
constexpr UINT IDS_CAPTION = 1429;            // "%s - Values"
constexpr UINT IDS_SELECT_ITEM = 1433;
constexpr UINT IDS_IMPLEMENTATION_TYPES = 50084;
constexpr UINT IDS_MANUAL_SCRIPT = 50085;
constexpr UINT IDS_NONE_VALUE = 50086;

// kDistributeOver is compared with m_strTarget. The other three serve as keys in the chosen lists,
// so they stay the same whatever text the string table shows for them.
const QString kDistributeOver = QStringLiteral("Distribute Over");
const QString kSuite = QStringLiteral("Suite");
const QString kManual = QStringLiteral("Manual");
const QString kNone = QStringLiteral("None");

// The key travels in the item's user data, so it survives a move between the lists and OnOK can
// read it back.
constexpr int kKeyRole = Qt::UserRole;

QString KeyOf(const QListWidgetItem* item) { return item->data(kKeyRole).toString(); }

void Append(QListWidget* list, const QString& text, const QString& key)
{
    auto* item = new QListWidgetItem(text);
    item->setData(kKeyRole, key);
    list->addItem(item);
}

bool HasText(const QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return true;
    return false;
}

void RemoveText(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) {
            // takeItem hands ownership to the caller, so the item has to be deleted here.
            delete list->takeItem(i);
            return;
        }
}

// The application's datastore.
class CDatastoreValues : public ListValues::Source {
public:
    explicit CDatastoreValues(vex::IVexServerPtr server) : m_server(std::move(server)) {}

    vex::IVexServerPtr Server() const
    {
        // A connection given at construction wins. Otherwise the application's one is looked up on
        // every call, so a later change of m_spServer is picked up; with neither, E_POINTER is
        // thrown.
        if (m_server)
            return m_server;
        CZandorApp* app = AfxGetZandorApp();
        if (!app || !app->m_spServer)
            throw vex::_com_error(vex::HRESULT(0x80004003u), QStringLiteral("Invalid pointer"));
        return app->m_spServer;
    }

    QList<Entry> Assets(const QString& type) override
    {
        QList<Entry> out;
        const vex::IVexAssetCollectionPtr all = Server()->Assets(type);
        // The collection counts from 1; a null collection or item adds nothing.
        for (long i = 1; all && i <= all->Count(); ++i)
            if (const vex::IVexAssetPtr a = all->Item(i))
                out.append({a->Name(), a->Key()});
        return out;
    }
    QString NameOf(const QString& type, const QString& key) override
    {
        // A failed lookup gives the same empty string as a missing asset, and Preselect leaves out
        // keys without a name.
        try {
            const vex::IVexAssetPtr a = Server()->AssetByKey(type, key);
            return a ? a->Name() : QString();
        } catch (const vex::_com_error&) {
            return QString();
        }
    }
    QStringList UserNames() override { return Server()->UserNames(); }
    QStringList AllowedValues(const QString& field) override
    {
        for (const vex::PropertyDefinition& d : Server()->PropertyDefinitions(QString::fromLatin1(vex::type::Case)))
            if (d.name == field)
                return d.choices;
        return {};
    }
    QStringList CaseValues(const QString& field) override
    {
        QStringList out;
        const vex::IVexAssetCollectionPtr cases = Server()->AllAssets(QString::fromLatin1(vex::type::Case));
        // Empty and repeated values are left in; CollectValues filters them.
        for (long i = 1; cases && i <= cases->Count(); ++i)
            if (const vex::IVexAssetPtr c = cases->Item(i))
                out << c->Property(field).toString();
        return out;
    }

private:
    vex::IVexServerPtr m_server;
};

} // namespace

BEGIN_MESSAGE_MAP(ListValues, CDialog)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_ADD_ALL, OnAddAll)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_OK, OnOK)
    ON_BN_CLICKED(IDC_CANCEL, OnCancel)
END_MESSAGE_MAP()

ListValues::ListValues(CWnd* pParent) : CDialog(IDD, pParent) {}

ListValues::~ListValues() = default;

std::shared_ptr<ListValues::Source> ListValues::DatastoreSource(vex::IVexServerPtr server)
{
    return std::make_shared<CDatastoreValues>(std::move(server));
}

ListValues::Source& ListValues::Values()
{
    // Without a source from SetSource, the datastore one is created on first use. Its null server
    // stands for the application's connection.
    if (!m_source)
        m_source = DatastoreSource(nullptr);
    return *m_source;
}

// Any target other than "Distribute Over" uses the stack list. The result is a reference, so
// callers change the stored choice directly.
QStringList& ListValues::ChosenValues() { return m_strTarget == kDistributeOver ? m_distributeOverValues : m_stackValues; }

void ListValues::AddValue(const QString& text, const QString& key)
{
    // Interactive mode fills the Available list and does nothing when that list is missing.
    // Otherwise just the key is kept, appended after what the target already holds.
    if (m_bInteractive) {
        if (m_pAvailable)
            Append(m_pAvailable, text, key);
    } else {
        ChosenValues().append(key);
    }
}

void ListValues::CollectValues()
{
    const QString& field = m_strFieldName;
    try {
        if (field == QLatin1String("Configuration") || field == QLatin1String("Iteration")) {
            for (const Source::Entry& e : Values().Assets(field))
                AddValue(e.text, e.key);
        } else if (field == QLatin1String("Created By") || field == QLatin1String("Owner")) {
            for (const QString& user : Values().UserNames())
                AddValue(user, user);
        } else if (field == QLatin1String("Custom1") || field == QLatin1String("Custom2")) {
            // With m_strCustomField set to "Priority", "Custom1" lists the values allowed for
            // "Priority"; with it empty, those allowed for "Custom1".
            for (const QString& v : Values().AllowedValues(m_strCustomField.isEmpty() ? field : m_strCustomField))
                AddValue(v, v);
        } else if (field == QLatin1String("Custom3")) {
            // Each distinct value once; a test case without a value adds none.
            for (const QString& v : Values().CaseValues(field)) {
                if (v.isEmpty())
                    continue;
                // Text and key are equal for this field, so comparing list texts or chosen keys is
                // the same test. Starting empty, the case values "A", "", "B", "A" give "A" and
                // "B".
                const bool known = m_bInteractive ? (m_pAvailable && HasText(m_pAvailable, v)) : ChosenValues().contains(v);
                if (!known)
                    AddValue(v, v);
            }
        } else if (field == AfxLoadString(IDS_IMPLEMENTATION_TYPES) && m_strTarget == kDistributeOver) {
            AddValue(kSuite, kSuite);
            const QString manualName = AfxLoadString(IDS_MANUAL_SCRIPT_NAME);
            // The manual type is recognised by its name and gets a fixed key instead of its asset
            // key; Preselect tests for that fixed key.
            for (const Source::Entry& e : Values().Assets(QString::fromLatin1(vex::type::TestScriptType)))
                AddValue(e.text, e.text == manualName ? kManual : e.key);
            AddValue(AfxLoadString(IDS_NONE_VALUE), kNone);
        }
    } catch (const std::exception&) {
        // What was collected stays.
    }
}

BOOL ListValues::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDialog()->setWindowTitle(AfxFormatPrintf(AfxLoadString(IDS_CAPTION), {m_strCaptionField}));
    m_pAvailable = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_AVAILABLE));
    m_pSelected = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SELECTED));
    for (QListWidget* list : {m_pAvailable, m_pSelected})
        if (list)
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (!m_pAvailable || !m_pSelected)
        return TRUE;
    // Available has to be filled even when the object is set to non-interactive; otherwise the
    // collected keys would be appended to the earlier choice. The flag is put back afterwards.
    const bool interactive = m_bInteractive;
    m_bInteractive = true;
    CollectValues();
    m_bInteractive = interactive;
    // Must follow the collecting, because it takes preselected entries out of the filled Available
    // list.
    Preselect();
    if (m_pAvailable->count() > 0)
        SelectFirst(m_pAvailable);
    return TRUE;
}

void ListValues::Preselect()
{
    const QString& field = m_strFieldName;
    for (const QString& key : ChosenValues()) {
        QString text;
        if (field == QLatin1String("Configuration") || field == QLatin1String("Iteration")) {
            try {
                // If the source throws, the text stays empty and the key is skipped like a missing
                // one.
                text = Values().NameOf(field, key);
            } catch (const std::exception&) {
            }
            // A value the store no longer has is not shown.
            if (text.isEmpty())
                continue;
        } else if (field == AfxLoadString(IDS_IMPLEMENTATION_TYPES)) {
            if (m_strTarget != kDistributeOver)
                continue;
            // The three fixed keys are turned into text without asking the source; any other key
            // is looked up as a script type.
            if (key == kNone)
                text = AfxLoadString(IDS_NONE_VALUE);
            else if (key == kManual)
                text = AfxLoadString(IDS_MANUAL_SCRIPT);
            else if (key == kSuite)
                text = kSuite;
            else {
                try {
                    text = Values().NameOf(QString::fromLatin1(vex::type::TestScriptType), key);
                } catch (const std::exception&) {
                }
                if (text.isEmpty())
                    continue;
            }
        } else if (field == QLatin1String("Created By") || field == QLatin1String("Owner") ||
                   field.startsWith(QLatin1String("Custom"))) {
            // Users and custom values were added with the value as its own key, so no lookup is
            // needed.
            text = key;
        } else {
            continue;
        }
        Append(m_pSelected, text, key);
        // Available is matched by displayed text, not by key.
        RemoveText(m_pAvailable, text);
    }
}

void ListValues::SelectFirst(QListWidget* list)
{
    list->clearSelection();
    if (list->count() == 0)
        return;
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
}

void ListValues::OnAdd()
{
    if (!m_pAvailable || !m_pSelected)
        return;
    if (m_pAvailable->selectedItems().isEmpty()) {
        AfxMessageBox(IDS_SELECT_ITEM, MB_OK);
        return;
    }
    // From the last selected entry to the first; an entry already chosen
    // stays where it is.
    for (int i = m_pAvailable->count() - 1; i >= 0; --i) {
        // Going backwards keeps the remaining row numbers valid, since takeItem shifts just the
        // rows after the one taken. With B and D selected among A, B, C, D, row 3 goes first and
        // then row 1, so unsorted lists receive D before B.
        QListWidgetItem* item = m_pAvailable->item(i);
        if (!item->isSelected() || HasText(m_pSelected, item->text()))
            continue;
        m_pSelected->addItem(m_pAvailable->takeItem(i));
    }
    SelectFirst(m_pAvailable);
    SelectFirst(m_pSelected);
}

void ListValues::OnRemove()
{
    if (!m_pAvailable || !m_pSelected)
        return;
    if (m_pSelected->selectedItems().isEmpty()) {
        AfxMessageBox(IDS_SELECT_ITEM, MB_OK);
        return;
    }
    // Backwards here too, so that taking a row does not shift those still to be checked.
    for (int i = m_pSelected->count() - 1; i >= 0; --i)
        if (m_pSelected->item(i)->isSelected())
            m_pAvailable->addItem(m_pSelected->takeItem(i));
    SelectFirst(m_pAvailable);
    SelectFirst(m_pSelected);
}

void ListValues::OnAddAll()
{
    if (!m_pAvailable || !m_pSelected)
        return;
    // Taking row 0 until none is left hands the entries over in their displayed order.
    while (m_pAvailable->count() > 0)
        m_pSelected->addItem(m_pAvailable->takeItem(0));
}

void ListValues::OnRemoveAll()
{
    if (!m_pAvailable || !m_pSelected)
        return;
    while (m_pSelected->count() > 0)
        m_pAvailable->addItem(m_pSelected->takeItem(0));
}

void ListValues::OnOK()
{
    // The keys are read before the base call ends the dialog, because OnDestroy clears the list
    // pointers.
    QStringList keys;
    if (m_pSelected)
        for (int i = 0; i < m_pSelected->count(); ++i)
            keys << KeyOf(m_pSelected->item(i));
    CDialog::OnOK();
    // An empty Selected list keeps the earlier choice.
    if (!keys.isEmpty())
        ChosenValues() = keys;
}

void ListValues::OnDestroy()
{
    // The object outlives its window. With null pointers the button handlers return early and
    // AddValue skips the list instead of touching deleted widgets.
    m_pAvailable = nullptr;
    m_pSelected = nullptr;
    CDialog::OnDestroy();
}
