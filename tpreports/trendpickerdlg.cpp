/*
 * Shows a two-list picker for trend report items, with captions, control ids, asset type, date
 * column and sorting all taken from a layout. DoModal fills the lists through OnInitDialog, runs
 * the window and empties the lists again, so the result outlives it only in m_arrChosenKeys. That
 * key list is both input and output: its keys become the selected rows at the start, and OnOK
 * replaces them with the rows then selected. Each row carries its asset's key in the first column,
 * which the moves between the lists preserve.
 */
#include "tpreports/trendpickerdlg.h"

#include "platform/win/messagebox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kKeyRole = Qt::UserRole;

// The start date of an iteration as the date alone, empty when not a date.
QString StartDateText(const QVariant& value)
{
    // A date with time is tried first and loses its time; a plain date is the fallback. ISO text
    // converts too, so 2024-03-05T10:30:00 is shown as 5 March 2024 in the short format of the
    // default locale.
    QDate date;
    if (value.canConvert<QDateTime>() && value.toDateTime().isValid())
        date = value.toDateTime().date();
    else if (value.canConvert<QDate>())
        date = value.toDate();
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

} // namespace

CTrendPickerDlg::CTrendPickerDlg(const Layout& layout, vex::IVexServerPtr server, QWidget* parent)
    : QDialog(parent), m_layout(layout), m_server(std::move(server))
{
    setWindowTitle(m_layout.caption);
    // The layout member must be set before this call, because the ids, labels and sizes all come
    // from it.
    BuildControls();
}

CTrendPickerDlg::~CTrendPickerDlg() = default;

QPushButton* CTrendPickerDlg::Button(int id) const
{
    // Controls are found by their id written as text, the object name set in BuildControls. An id
    // that belongs to no push button gives null.
    return findChild<QPushButton*>(QString::number(id));
}

void CTrendPickerDlg::BuildControls()
{
    const QFontMetrics fm(font());
    const int duX = std::max(1, fm.averageCharWidth());
    const int duY = std::max(1, fm.height());
    // The layout's size is in dialog units: a quarter of the average character width across and an
    // eighth of the character height down. With characters 7 wide and 16 high, 300 by 200 units
    // become 525 by 400 pixels. The lower limit of 1 above keeps the size from collapsing to zero.
    resize(m_layout.sizeDu.width() * duX / 4, m_layout.sizeDu.height() * duY / 8);

    auto makeList = [this](int id) {
        auto* list = new QTreeWidget(this);
        list->setObjectName(QString::number(id));
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setAllColumnsShowFocus(true);
        if (m_layout.withDate) {
            list->setColumnCount(2);
            list->setHeaderLabels({QStringLiteral("Iteration"), QStringLiteral("Date")});
            list->header()->resizeSection(0, 180);
            list->header()->resizeSection(1, 90);
        } else {
            list->setColumnCount(1);
            list->setHeaderLabels({QStringLiteral("Name")});
            list->header()->resizeSection(0, 200);
        }
        list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (m_layout.sorted) {
            // From here on the list places rows by name itself, whatever position they are
            // inserted at.
            list->setSortingEnabled(true);
            list->sortByColumn(0, Qt::AscendingOrder);
            // The order is the name order; a click on the header keeps it.
            list->header()->setSectionsClickable(false);
        }
        return list;
    };
    auto makeButton = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // Without this a focused button would become the default one, and Enter would press it
        // instead of OK.
        b->setAutoDefault(false);
        return b;
    };

    auto* grid = new QGridLayout(this);
    auto* availableLabel = new QLabel(m_layout.availableLabel, this);
    auto* selectedLabel = new QLabel(m_layout.selectedLabel, this);
    m_available = makeList(m_layout.availableId);
    m_selected = makeList(m_layout.selectedId);
    availableLabel->setBuddy(m_available);
    selectedLabel->setBuddy(m_selected);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(selectedLabel, 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_selected, 1, 2);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    QPushButton* add = makeButton(m_layout.addId, QStringLiteral(">"));
    QPushButton* addAll = makeButton(m_layout.addAllId, QStringLiteral(">>"));
    QPushButton* remove = makeButton(m_layout.removeId, QStringLiteral("<"));
    QPushButton* removeAll = makeButton(m_layout.removeAllId, QStringLiteral("<<"));
    for (QPushButton* b : {add, addAll, remove, removeAll})
        moves->addWidget(b);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = makeButton(m_layout.okId, QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = makeButton(m_layout.cancelId, QStringLiteral("Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(add, &QPushButton::clicked, this, &CTrendPickerDlg::OnAdd);
    connect(addAll, &QPushButton::clicked, this, &CTrendPickerDlg::OnAddAll);
    connect(remove, &QPushButton::clicked, this, &CTrendPickerDlg::OnRemove);
    connect(removeAll, &QPushButton::clicked, this, &CTrendPickerDlg::OnRemoveAll);
    connect(ok, &QPushButton::clicked, this, &CTrendPickerDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CTrendPickerDlg::DoModal()
{
    // The lists are filled on each call before the window opens, so a picker can be shown
    // repeatedly and starts from the current keys every time.
    OnInitDialog();
    const int result = exec();
    // The items and their keys live only while the window is shown.
    m_available->clear();
    m_selected->clear();
    return result;
}

QTreeWidgetItem* CTrendPickerDlg::NewRow(const QStringList& texts, const QString& key) const
{
    auto* item = new QTreeWidgetItem(texts);
    // The key sits in column 0 whatever the number of columns; OnOK and MoveSelected read it from
    // there.
    item->setData(0, kKeyRole, key);
    return item;
}

QStringList CTrendPickerDlg::RowOf(const vex::IVexAssetPtr& asset) const
{
    QStringList row{asset->Name()};
    if (m_layout.withDate)
        row << StartDateText(asset->Property(QStringLiteral("StartDate")));
    return row;
}

void CTrendPickerDlg::Fill()
{
    try {
        const vex::IVexAssetCollectionPtr items = m_server->Assets(m_layout.assetType);
        const long count = items->Count();
        for (long n = 1; n <= count; ++n) {
            const vex::IVexAssetPtr item = items->Item(n);
            if (!item)
                continue;
            // With a window the items become available rows. Otherwise their keys go straight into
            // the chosen keys, the first item in front and the others at the end: with X already
            // there, items A, B and C give A, X, B, C.
            if (m_bInteractive) {
                m_available->addTopLevelItem(NewRow(RowOf(item), item->Key()));
            } else if (n == 1) {
                m_arrChosenKeys.prepend(item->Key());
            } else {
                m_arrChosenKeys.append(item->Key());
            }
        }
    } catch (const std::exception&) {
        // The picker works with the items it obtained.
    }
}

void CTrendPickerDlg::OnInitDialog()
{
    m_available->clear();
    m_selected->clear();
    // Fill must come before the loop, which takes the chosen items out of the available list and
    // also sees keys that Fill itself added.
    Fill();
    for (const QString& key : std::as_const(m_arrChosenKeys)) {
        vex::IVexAssetPtr asset;
        try {
            asset = m_server->AssetByKey(m_layout.assetType, key);
        } catch (const std::exception&) {
            continue; // gone since it was chosen
        }
        if (!asset)
            continue;
        const QStringList row = RowOf(asset);
        m_selected->addTopLevelItem(NewRow(row, key));
        for (int i = 0; i < m_available->topLevelItemCount(); ++i) {
            // The available row is found by its name in the first column, and only the first match
            // is removed.
            if (m_available->topLevelItem(i)->text(0) == row.first()) {
                delete m_available->takeTopLevelItem(i);
                break;
            }
        }
    }
}

void CTrendPickerDlg::MarkFirst(QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0)
        return;
    // Both lists allow several selected rows, so the old selection is cleared to leave the first
    // row as the only one marked.
    list->clearSelection();
    list->setCurrentItem(list->topLevelItem(0));
    list->topLevelItem(0)->setSelected(true);
}

void CTrendPickerDlg::MoveSelected(QTreeWidget* from, QTreeWidget* to)
{
    QList<int> rows;
    // Row numbers are gathered in ascending order, which both loops below depend on.
    for (int i = 0; i < from->topLevelItemCount(); ++i)
        if (from->topLevelItem(i)->isSelected())
            rows << i;
    if (rows.isEmpty()) {
        AfxMessageBox(QStringLiteral("Please select an item."), MB_ICONINFORMATION);
        return;
    }
    // The moved items keep their order at the end of the other list.
    for (int row : std::as_const(rows)) {
        const QTreeWidgetItem* item = from->topLevelItem(row);
        QStringList texts;
        for (int c = 0; c < item->columnCount(); ++c)
            texts << item->text(c);
        // A copy with the texts and key is added while the original stays, so the row numbers
        // remain valid throughout this loop.
        to->addTopLevelItem(NewRow(texts, item->data(0, kKeyRole).toString()));
    }
    // Originals are deleted from the last to the first. With rows 1 and 3, deleting 1 first would
    // move row 3 to place 2 and the wrong row would go.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete from->takeTopLevelItem(*it);
    MarkFirst(from);
    MarkFirst(to);
}

void CTrendPickerDlg::MoveAll(QTreeWidget* from, QTreeWidget* to)
{
    QList<QTreeWidgetItem*> items;
    // The rows themselves are moved here, not copied, and belong to no list until they are
    // inserted. In an unsorted picker, A and B moved to a list holding C give A, B, C, while
    // MoveSelected would give C, A, B.
    while (from->topLevelItemCount() > 0)
        items << from->takeTopLevelItem(0);
    // Iterations go before the items already there, in their order; builds
    // take their place in the name order anyway.
    to->insertTopLevelItems(0, items);
    if (!m_layout.sorted)
        MarkFirst(to);
}

void CTrendPickerDlg::OnAdd() { MoveSelected(m_available, m_selected); }
void CTrendPickerDlg::OnRemove() { MoveSelected(m_selected, m_available); }
void CTrendPickerDlg::OnAddAll() { MoveAll(m_available, m_selected); }
void CTrendPickerDlg::OnRemoveAll() { MoveAll(m_selected, m_available); }

void CTrendPickerDlg::OnOK()
{
    // The keys are rebuilt in row order, so one whose asset could not be loaded drops out now, and
    // an empty list is accepted too. Cancel does not come through here and leaves the keys as they
    // were.
    m_arrChosenKeys.clear();
    for (int i = 0; i < m_selected->topLevelItemCount(); ++i)
        m_arrChosenKeys << m_selected->topLevelItem(i)->data(0, kKeyRole).toString();
    accept();
}
