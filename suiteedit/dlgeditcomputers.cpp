/*
 * Shows the suite's computer entries as grid rows and writes the edited values back on OK. Name,
 * update tick and directory sit in table items, while the two file choices are tool buttons with a
 * check menu, each keeping its bit mask in a dynamic property. SetMask alone changes that property
 * and keeps button text and menu ticks in step with it; CellValue turns either kind of storage
 * into text for OnOK. The grid has to be initialized before SetRow is called, and an open editor
 * must be ended before values are read.
 */
#include "suiteedit/dlgeditcomputers.h"

#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/suite.h"
#include "suite/suiterecords.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>

namespace
{
constexpr UINT IDS_READ_ONLY = 628;
constexpr UINT IDS_MULTIPLE = 460, IDS_NONE = 461, IDS_OUTPUT = 462, IDS_RESULT = 463, IDS_ERROR = 464,
               IDS_LOG = 738;
// Ordered like the menu items: kBits[i] belongs to the action at position i + 1.
constexpr int kBits[] = {1, 2, 4, 8};
const char* const kMaskProperty = "cwMask";

// Matches the whole mask, not single bits: 2 has a string of its own, but 3 (1 and 2 together)
// falls through to IDS_MULTIPLE.
UINT SummaryString(int mask)
{
    switch (mask) {
    case 0: return IDS_NONE;
    case 1: return IDS_OUTPUT;
    case 2: return IDS_RESULT;
    case 4: return IDS_ERROR;
    case 8: return IDS_LOG;
    default: return IDS_MULTIPLE;
    }
}
} // namespace

CGridEditComputers::CGridEditComputers(QWidget* parent) : CExtGrid(parent)
{
    SetCaption(QStringLiteral("EDITCOMPUTER"));
}

void CGridEditComputers::InitializeGrid()
{
    CExtGrid::InitializeGrid();
    setColumnCount(COL_COUNT);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers apply to the whole grid, but the item flags set in SetRow leave the directory
    // as the only cell in which an editor opens.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The loaded string may have several lines; the part before the first newline is the summary.
QString CGridEditComputers::SummaryLine(int mask)
{
    return AfxLoadString(SummaryString(mask)).section(QLatin1Char('\n'), 0, 0);
}

// The item captions are the lines of the IDS_NONE string after its first, which is the summary and
// is dropped by mid(1).
QStringList CGridEditComputers::CheckListItems()
{
    return AfxLoadString(IDS_NONE).split(QLatin1Char('\n')).mid(1);
}

// Stores the mask and redraws the cell from it. Mask 5 is 1 and 4, so the "multiple" text appears
// and the first and third items are ticked. The button must already have its menu.
void CGridEditComputers::SetMask(QToolButton* cell, int mask)
{
    cell->setProperty(kMaskProperty, mask);
    cell->setText(SummaryLine(mask));
    const QList<QAction*> actions = cell->menu()->actions();
    // The first line is the summary; the four items follow.
    if (!actions.isEmpty())
        actions.first()->setText(SummaryLine(mask));
    for (int i = 0; i < 4 && i + 1 < actions.size(); ++i) {
        // Without the blocker a changed tick would emit toggled, and its handler would enter
        // SetMask again.
        const QSignalBlocker quiet(actions[i + 1]);
        actions[i + 1]->setChecked((mask & kBits[i]) != 0);
    }
}

void CGridEditComputers::SetRow(int row, const CComputer& entry)
{
    auto* name = new QTableWidgetItem(entry.displayName);
    // The name is not editable because OnOK uses it to find the entry again.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, COL_COMPUTER, name);
    auto* update = new QTableWidgetItem;
    update->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    update->setCheckState(entry.update ? Qt::Checked : Qt::Unchecked);
    setItem(row, COL_UPDATE, update);
    const int masks[] = {entry.returnMask, entry.removeMask};
    const int columns[] = {COL_RETURN, COL_REMOVE};
    for (int i = 0; i < 2; ++i) {
        // A cell without an item is editable by default in a QTableWidget. This item lacks the
        // editable flag, so no text editor opens under the button.
        auto* placeholder = new QTableWidgetItem;
        placeholder->setFlags(Qt::ItemIsEnabled);
        setItem(row, columns[i], placeholder);
        auto* cell = new QToolButton;
        cell->setObjectName(columns[i] == COL_RETURN ? QStringLiteral("returnFiles") : QStringLiteral("removeFiles"));
        cell->setPopupMode(QToolButton::InstantPopup);
        cell->setToolButtonStyle(Qt::ToolButtonTextOnly);
        cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* menu = new QMenu(cell);
        // Takes position 0 for the summary text that SetMask writes; it is disabled so that it
        // cannot be picked.
        menu->addAction(QString())->setEnabled(false);
        const QStringList items = CheckListItems();
        for (int b = 0; b < 4; ++b) {
            QAction* a = menu->addAction(items.value(b));
            a->setCheckable(true);
            const int bit = kBits[b];
            // The mask is read from the property at each toggle, so successive ticks add up: from
            // 2, ticking 4 gives 6, and unticking 2 then gives 4. With the button as context
            // object, the connection ends when the button is destroyed.
            connect(a, &QAction::toggled, cell, [this, cell, bit](bool on) {
                const int mask = cell->property(kMaskProperty).toInt();
                SetMask(cell, on ? (mask | bit) : (mask & ~bit));
            });
        }
        // Editing ends (or is abandoned) when the list closes.
        connect(menu, &QMenu::aboutToHide, cell,
                [this, cell] { SetMask(cell, cell->property(kMaskProperty).toInt()); });
        // Must come before SetMask, which goes through the button's menu. The menu is a child of
        // the button and is deleted with it.
        cell->setMenu(menu);
        SetMask(cell, masks[i]);
        setCellWidget(row, columns[i], cell);
    }
    // Default item flags include editing, which the directory needs.
    setItem(row, COL_DIRECTORY, new QTableWidgetItem(entry.localDir));
}

QToolButton* CGridEditComputers::CheckList(int row, int column) const
{
    return qobject_cast<QToolButton*>(cellWidget(row, column));
}

// Works on rows filled by SetRow, since the update column counts on its item being there. A
// missing check-list button reads as "0" and a missing text item as an empty string.
QString CGridEditComputers::CellValue(int row, int column) const
{
    switch (column) {
    case COL_UPDATE:
        return item(row, column)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    case COL_RETURN:
    case COL_REMOVE: {
        QToolButton* cell = CheckList(row, column);
        return QString::number(cell ? cell->property(kMaskProperty).toInt() : 0);
    }
    default:
        return item(row, column) ? item(row, column)->text() : QString();
    }
}

// Text being typed is in the editor widget and not yet in the item, so OnOK would otherwise read
// the old directory.
void CGridEditComputers::EndEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // The commit comes first because closing gives up the editor; NoHint keeps the view from
        // opening the next cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

BEGIN_MESSAGE_MAP(CDlgEditComputers, CDialog)
ON_COMMAND(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgEditComputers::CDlgEditComputers(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgEditComputers::OnInitDialog()
{
    CDialog::OnInitDialog();
    QDialog* dlg = GetDialog();
    QWidget* placeholder = GetDlgItemWidget(IDC_GRID);
    m_pGrid = new CGridEditComputers(dlg);
    if (placeholder) {
        // The grid takes over the placeholder's place and then its control id, so the geometry is
        // copied before the placeholder is deleted.
        m_pGrid->setGeometry(placeholder->geometry());
        delete placeholder;
    }
    AddControl(IDC_GRID, m_pGrid);
    // Sets the column count, without which the items of SetRow would have no cells to go into.
    m_pGrid->Initialize();
    if (m_pView) {
        const auto& entries = m_pView->Suite().computers;
        m_pGrid->setRowCount(int(entries.size()));
        for (int r = 0; r < int(entries.size()); ++r)
            m_pGrid->SetRow(r, *entries[size_t(r)]);
    }
    m_pGrid->show();
    if (IsSuiteReadOnly(m_pView)) {
        SetWindowText(GetWindowText() + AfxLoadString(IDS_READ_ONLY));
        if (QWidget* ok = GetDlgItemWidget(IDOK))
            ok->setEnabled(false);
    }
    return TRUE;
}

void CDlgEditComputers::OnOK()
{
    if (m_pGrid && m_pView) {
        m_pGrid->EndEditing();
        CSuite& suite = m_pView->Suite();
        for (int r = 0; r < m_pGrid->rowCount(); ++r) {
            // Rows are matched to entries by display name, not by position; a row whose name is no
            // longer found is skipped.
            CComputer* entry = suite.FindComputerByDisplayName(m_pGrid->CellValue(r, CGridEditComputers::COL_COMPUTER));
            if (!entry)
                continue;
            entry->localDir = m_pGrid->CellValue(r, CGridEditComputers::COL_DIRECTORY);
            entry->zeroWord = 0;
            entry->update = m_pGrid->CellValue(r, CGridEditComputers::COL_UPDATE).toInt();
            entry->returnMask = m_pGrid->CellValue(r, CGridEditComputers::COL_RETURN).toInt();
            entry->removeMask = m_pGrid->CellValue(r, CGridEditComputers::COL_REMOVE).toInt();
        }
    }
    EndDialog(IDOK);
}

void CDlgEditComputers::OnHelp() { AfxGetApp()->WinHelp(IDD); }
