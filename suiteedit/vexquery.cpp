/*
 * Fills a list widget with the project assets that pass a type, a kind filter, a saved query and
 * one extra condition, and answers index-based questions about it. The setters only store their
 * values; Refresh applies them all, sorts the result into m_rows and copies the names to the
 * widget in the same order, so one index serves both. Selection lives in the widget alone, while
 * names and keys come from m_rows. Owners hear of changes through Fire. The free functions below
 * build on this for pick dialogs: saved query names, completion of typed text, and adding a query.
 */
#include "suiteedit/vexquery.h"

#include "app/controls/vexassetnameeditctrl.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "app/zandorapp.h"

#include <QComboBox>

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QHash>
#include <QListWidget>

#include <algorithm>

namespace
{
// The list widget, with the right-button request as an event.
class CQueryListWidget : public QListWidget
{
  public:
    std::function<void(int)> onContext;
    using QListWidget::QListWidget;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // A click on empty space is still reported, with -1 as the row.
        QListWidgetItem* item = itemAt(event->pos());
        if (onContext)
            onContext(item ? row(item) : -1);
    }
};

// Compares without regard to case. An operator outside these four fails, so a condition carrying
// one keeps every asset out of the list.
bool Holds(const QString& have, const QString& op, const QString& want)
{
    const QString o = op.toLower();
    if (o == QLatin1String("="))
        return have.compare(want, Qt::CaseInsensitive) == 0;
    if (o == QLatin1String("<>"))
        return have.compare(want, Qt::CaseInsensitive) != 0;
    if (o == QLatin1String("contains"))
        return have.contains(want, Qt::CaseInsensitive);
    if (o == QLatin1String("begins"))
        return have.startsWith(want, Qt::CaseInsensitive);
    return false;
}
} // namespace

CVexQuery::CVexQuery() = default;
CVexQuery::~CVexQuery() = default;

QWidget* CVexQuery::Create(QWidget* parent)
{
    // The handlers capture this, so the wrapper has to live as long as the list can emit. The
    // guard on m_filling covers Refresh only: a selection made through SetItemSelected still
    // raises EventSelChange.
    auto* list = new CQueryListWidget(parent);
    m_list = list;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->onContext = [this](int index) { Fire(EventRightButton, index); };
    QObject::connect(list, &QListWidget::itemActivated, list,
                     [this, list](QListWidgetItem* item) { Fire(EventActivate, list->row(item)); });
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, list] {
        if (!m_filling)
            Fire(EventSelChange, list->currentRow());
    });
    Attach(list);
    return list;
}

bool CVexQuery::Fire(int event, int index)
{
    // Events nobody handles answer TRUE.
    return m_handler ? m_handler(event, index) : true;
}

// Stored only; the rows stay those of the former project until the next Refresh.
long CVexQuery::SetProject(const vex::IVexServerPtr& project)
{
    m_project = project;
    return 0;
}

void CVexQuery::Method2(const QString&) {}
void CVexQuery::Method18(long) {}
void CVexQuery::Method23(long) {}

void CVexQuery::SetAssetType(const QString& type, long filter)
{
    m_assetType = type;
    m_filter = filter;
}

short CVexQuery::SetQuery(const vex::IVexAssetPtr& query)
{
    m_query = query;
    return 0;
}

// Has no effect before Create. Any mode other than 2 means single selection.
void CVexQuery::SetSelectionMode(short mode)
{
    if (m_list)
        m_list->setSelectionMode(mode == 2 ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
}

// Conditions is read as a list of maps with the keys field, op and value. A null query, or one
// without conditions, passes every asset; otherwise the first failing condition decides. The asset
// itself must not be null.
bool CVexQuery::Matches(const vex::IVexAssetPtr& asset, const vex::IVexAssetPtr& query)
{
    if (!query)
        return true;
    const QVariant stored = query->Property(QStringLiteral("Conditions"));
    const QVariantList list = stored.toList();
    for (const QVariant& v : list) {
        const QVariantMap m = v.toMap();
        const QString field = m.value(QStringLiteral("field")).toString();
        // The name is not read as a property, so the field "Name" is routed to Name() whatever its
        // case.
        const QString have = field.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0
                                 ? asset->Name()
                                 : asset->Property(field).toString();
        if (!Holds(have, m.value(QStringLiteral("op")).toString(), m.value(QStringLiteral("value")).toString()))
            return false;
    }
    return true;
}

void CVexQuery::Refresh()
{
    // A failed call raises the datastore's error to the caller, as every
    // call of the control does.
    if (!m_project)
        vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("The query list has no project."),
                        QStringLiteral("CVexQuery"));
    // Rows are gathered in a local vector, so an error thrown by the datastore midway leaves the
    // former rows and widget untouched.
    std::vector<Row> rows;
    const auto assets = m_project->AllAssets(m_assetType);
    // Scripts are also narrowed by the kinds of the filter: a script passes
    // when the type value of its script type is among them.
    QHash<QString, long> typeValues;
    // The filter counts for scripts alone; for other asset types it is ignored, and zero lets all
    // scripts through.
    const bool byKind = m_filter != 0 && m_assetType == QLatin1String("Script");
    if (byKind)
        if (const auto types = m_project->AllAssets(QStringLiteral("TestScriptType")))
            for (long i = 1; i <= types->Count(); ++i)
                typeValues.insert(types->Item(i)->Name(), types->Item(i)->Property(QStringLiteral("Type")).toLongLong());
    // Collections count from 1, unlike the rows, which count from 0.
    for (long i = 1; assets && i <= assets->Count(); ++i) {
        const auto a = assets->Item(i);
        // The script's Type property names its script type, whose number is tested as bits. With a
        // filter of 6, type values 2 and 4 pass and 1 does not; an unknown type name yields 0 and
        // is dropped.
        if (byKind && (typeValues.value(a->Property(QStringLiteral("Type")).toString()) & m_filter) == 0)
            continue;
        // This is plain QVariant equality, so text must match in case too, unlike the query's
        // conditions.
        if (!m_conditionProperty.isEmpty() && a && a->Property(m_conditionProperty) != m_conditionValue)
            continue;
        if (a && Matches(a, m_query))
            rows.push_back({a->Name(), a->Key()});
    }
    // Stable, so names that differ only in case keep the order the project gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    m_rows = std::move(rows);
    if (m_list) {
        // Clearing and refilling can disturb the selection; the flag keeps that from reaching the
        // owner as a user's choice.
        m_filling = true;
        m_list->clear();
        for (const Row& r : m_rows)
            m_list->addItem(r.name);
        m_filling = false;
    }
    // Sent last, when rows and widget agree again, so a handler may read names or select items at
    // once. It is sent for an empty result too.
    Fire(EventFilled, -1);
}

// An index out of range, such as the -1 of a failed search, gives an empty string.
QString CVexQuery::GetItemName(long index) const
{
    return index >= 0 && index < long(m_rows.size()) ? m_rows[size_t(index)].name : QString();
}

QString CVexQuery::GetItemUID(long index) const
{
    return index >= 0 && index < long(m_rows.size()) ? m_rows[size_t(index)].key : QString();
}

// Ascending row order, which GetFirstSelectedItem and GetNextSelectedItem rely on.
std::vector<long> CVexQuery::SelectedRows() const
{
    std::vector<long> rows;
    if (!m_list)
        return rows;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

long CVexQuery::GetFirstSelectedItem() const
{
    const auto rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

// Pass the index returned last. With rows 2 and 5 selected, 2 gives 5 and 5 gives -1, which ends
// the loop.
long CVexQuery::GetNextSelectedItem(long index) const
{
    for (long r : SelectedRows())
        if (r > index)
            return r;
    return -1;
}

long CVexQuery::GetSelectedCount() const
{
    return long(SelectedRows().size());
}

// A negative index with select false clears the whole selection and with select true does nothing;
// both answer 0. The answer is 1 only when a row was addressed.
long CVexQuery::SetItemSelected(long index, bool select)
{
    if (!m_list)
        return 0;
    if (index < 0) {
        if (!select)
            m_list->clearSelection();
        return 0;
    }
    if (index >= m_list->count())
        return 0;
    // In single mode the former selection goes first, so one row at most stays selected.
    if (m_list->selectionMode() == QAbstractItemView::SingleSelection && select)
        m_list->clearSelection();
    m_list->item(int(index))->setSelected(select);
    if (select) {
        // NoUpdate moves the current row without touching the selection; a plain call would drop
        // the other rows chosen in extended mode.
        m_list->setCurrentRow(int(index), QItemSelectionModel::NoUpdate);
        m_list->scrollToItem(m_list->item(int(index)));
    }
    return 1;
}

// Searches the rows of the last Refresh in two passes, whole name before beginning. Empty text is
// refused up front, since every name begins with it.
long CVexQuery::FindItem(const QString& text) const
{
    if (text.isEmpty())
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name.compare(text, Qt::CaseInsensitive) == 0)
            return long(i);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name.startsWith(text, Qt::CaseInsensitive))
            return long(i);
    return -1;
}

void CVexQuery::SetCondition(const QString& property, const QVariant& value)
{
    m_conditionProperty = property;
    m_conditionValue = value;
}

// allName is always entry 0, even without a project; the rest follow in project order, not sorted.
QStringList SavedQueryNames(const vex::IVexServerPtr& project, const QString& assetType, const QString& allName)
{
    QStringList names{allName};
    const auto queries = project ? project->AllAssets(QString::fromLatin1(vex::type::Query)) : nullptr;
    for (long i = 1; queries && i <= queries->Count(); ++i) {
        const auto q = queries->Item(i);
        if (q && q->Property(QStringLiteral("AssetType")).toString() == assetType)
            names << q->Name();
    }
    return names;
}

// allName is tested first, so it means "no query" even if a saved query bears the same name.
vex::IVexAssetPtr SavedQueryNamed(const vex::IVexServerPtr& project, const QString& name, const QString& allName)
{
    if (name == allName || !project)
        return nullptr;
    const auto found = project->FindByName(QString::fromLatin1(vex::type::Query), name);
    return found && found->Count() > 0 ? found->Item(1) : nullptr;
}

long CompleteFromList(CAutoCompleteEdit* edit, CVexQuery* list)
{
    const QString text = edit->text();
    if (text.trimmed().isEmpty()) {
        list->SetItemSelected(-1, false);
        return -1;
    }
    // The old selection is dropped before the result is known, so text that names nothing leaves
    // nothing selected.
    const long index = list->FindItem(text);
    list->SetItemSelected(-1, false);
    if (index < 0)
        return -1;
    const QString name = list->GetItemName(index);
    if (name.compare(text, Qt::CaseInsensitive) == 0) {
        list->SetItemSelected(index, true);
        return index;
    }
    // Typing "Lo" with "Login" in the list puts "Login" in the edit and selects three characters
    // from position 2. Without the completion flag a mere beginning selects nothing.
    if (edit->CompletionFlag() && name.startsWith(text, Qt::CaseInsensitive)) {
        list->SetItemSelected(index, true);
        edit->setText(name);
        // The completed tail stays selected, so typing on replaces it.
        edit->setSelection(int(text.size()), int(name.size() - text.size()));
        return index;
    }
    return -1;
}

void AddNewSavedQuery(QWidget* parent, const vex::IVexServerPtr& project, const QString& assetType,
                      QStringList& names, QComboBox* combo)
{
    if (!project || !combo)
        return;
    try {
        const auto query = project->NewAsset(QString::fromLatin1(vex::type::Query));
        if (CVexAssetEditor::EditQuery(parent, {}, assetType, query, project) != 1)
            return;
        // Appended to names first, because the combo item carries its index there: with three
        // names present the new one gets 3. Leaving the editor with anything but 1 changes neither
        // list.
        names << query->Name();
        combo->addItem(query->Name(), int(names.size() - 1));
        combo->setCurrentIndex(combo->count() - 1);
    } catch (const vex::_com_error& e) {
        if (CZandorApp* app = AfxGetZandorApp())
            app->DisplayComError(e);
    }
}
