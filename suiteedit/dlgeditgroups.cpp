/*
 * Fills two editing grids from the group records in the suite tree, keeps a running total under
 * each, and writes the edited rows back on OK. A grid holds its resources in a vector parallel to
 * the table rows, while names and values are kept in the cells. An edited value cell reaches the
 * owning dialog through SetTotal, which refreshes the total fields by data exchange. On OK both
 * grids are validated before either is written, and the groups are found again by name.
 */
#include "suiteedit/dlgeditgroups.h"

#include "app/controls/gxspinnumedit.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgnewcomputer.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheduleview.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>
#include <cmath>

namespace
{
constexpr int kReadOnlyCaption = 717;
constexpr int kUsersRange = 467;
constexpr int kComputersHeader = 4139;
constexpr int kMultipleComputers = 5098;

QLineEdit* TotalEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    return edit;
}
} // namespace

CGridGroupCommon::CGridGroupCommon(CDlgEditGroups* owner, bool fixed, QWidget* parent)
    : CExtGrid(parent), m_pOwner(owner), m_bFixed(fixed)
{
    SetCaption(fixed ? QStringLiteral("EDITUSERFIXED") : QStringLiteral("EDITUSERSCALE"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // cellChanged also fires when code sets an item, not just after an edit, so code that fills
    // cells blocks the grid's signals first.
    connect(this, &QTableWidget::cellChanged, this, &CGridGroupCommon::OnEndEditing);
}

// Changes its argument when it is empty: a default CGroupResource is added. Callers therefore pass
// the stored row, which then holds what the text shows.
QString CGridGroupCommon::ComputersText(CGroupResourceArray& resources)
{
    if (resources.GetSize() >= 2)
        return AfxLoadString(kMultipleComputers);
    if (resources.GetSize() == 1)
        return resources.ElementAt(0)->GetDisplayName();
    resources.Add(CGroupResource());
    return SuiteString(suitestr::LocalComputer);
}

void CGridGroupCommon::AddGroupRow(const QString& name, const CGroupResourceArray& resources, const QString& value)
{
    const QSignalBlocker quiet(this);
    const int row = rowCount();
    insertRow(row);
    if (m_bFixed)
        setRowHeight(row, kRowHeight);
    // Row r of the table belongs to m_rows[r], so both grow together. The copy must be stored
    // before ComputersText runs below, since that may add the default resource to it.
    m_rows.push_back(resources);
    const auto staticCell = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // Not editable, because WriteBack uses the name text to find the group again.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    setItem(row, kNameColumn, staticCell(name));
    setItem(row, kComputersColumn, staticCell(ComputersText(m_rows.back())));
    auto* valueItem = new QTableWidgetItem(value);
    valueItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setItem(row, kValueColumn, valueItem);
    auto* button = new QPushButton(QStringLiteral("..."), this);
    // A push button in a dialog is auto-default otherwise, and Enter could open the computers
    // dialog instead of pressing the default button.
    button->setAutoDefault(false);
    button->setObjectName(QStringLiteral("computers%1").arg(row));
    connect(button, &QPushButton::clicked, this, [this, button] {
        // The row of the button as it lies now.
        for (int r = 0; r < rowCount(); ++r)
            if (cellWidget(r, kButtonColumn) == button)
                OnClickedButtonRowCol(r, kButtonColumn);
    });
    setCellWidget(row, kButtonColumn, button);
}

// Text that is no number counts as 0. The fixed grid reads integers only, so "12.5" adds nothing
// there but 12.5 in the scalable grid.
double CGridGroupCommon::SumValues() const
{
    double sum = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* cell = item(row, kValueColumn);
        const QString text = cell ? cell->text().trimmed() : QString();
        sum += m_bFixed ? double(text.toInt()) : text.toDouble();
    }
    return sum;
}

void CGridGroupCommon::OnEndEditing(int, int column)
{
    if (column == kValueColumn)
        m_pOwner->SetTotal(m_bFixed, SumValues());
}

void CGridGroupCommon::OnClickedButtonRowCol(int row, int column)
{
    if (column != kButtonColumn || row < 0 || row >= int(m_rows.size()))
        return;
    // The dialog works on a copy, so a cancelled edit leaves the stored row as it was.
    CGroupResourceArray copy(m_rows[size_t(row)]);
    if (!CDlgNewComputer::Edit(window(), copy, m_pOwner->m_bReadOnly))
        return;
    m_rows[size_t(row)] = copy;
    const QSignalBlocker quiet(this);
    // Runs on the stored row, not the copy: if the dialog returned no computers, the row gets the
    // default one here.
    item(row, kComputersColumn)->setText(ComputersText(m_rows[size_t(row)]));
}

CGridEditFixed::CGridEditFixed(CDlgEditGroups* owner, QWidget* parent) : CGridGroupCommon(owner, true, parent) {}

void CGridEditFixed::Initialize()
{
    CGridGroupCommon::Initialize();
    setItemDelegateForColumn(kValueColumn, new CGXSpinNumEdit(this, kSpinEditId));
}

BEGIN_MESSAGE_MAP(CDlgEditGroups, CDialog)
ON_BN_CLICKED(CDlgEditGroups::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgEditGroups::CDlgEditGroups(CWnd* pParent) : CDialog(0, pParent) {}

void CDlgEditGroups::SetTotal(bool fixed, double total)
{
    // Clamped before the cast, because converting a double outside the int range is undefined. Two
    // cells of 2000000000 sum to 4000000000 and show as 2147483647.
    if (fixed)
        m_nFixedTotal = int(std::clamp(total, double(INT_MIN), double(INT_MAX)));
    else
        m_dPercentTotal = total;
    UpdateData(FALSE);
}

int CDlgEditGroups::ToThousandths(const QString& text)
{
    // Cut toward zero, after the error of the binary fraction is taken
    // out: 33.333 is 33333 thousandths, not 33332.
    const double t = text.trimmed().toDouble() * 1000.0;
    // The nudge grows with the size of the number. For 33.3339, t is about 33333.9, the nudge adds
    // about 0.033, and the cut still gives 33333. Negative values are nudged downward, so they too
    // are cut toward zero.
    const double cut = std::trunc(t + (t >= 0 ? 1e-6 : -1e-6) * std::max(1.0, std::abs(t)));
    return int(std::clamp(cut, double(INT_MIN), double(INT_MAX)));
}

BOOL CDlgEditGroups::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("User Groups"));
    auto* grid = new QGridLayout(dlg);
    m_pFixed = new CGridEditFixed(this, dlg);
    m_pScale = new CGridEditScale(this, dlg);
    int line = 0;
    for (auto [grid_, label, gridId, totalId] :
         {std::tuple{static_cast<CGridGroupCommon*>(m_pFixed), "&Fixed user groups:", IDC_FIXED_GRID, IDC_FIXED_TOTAL},
          std::tuple{static_cast<CGridGroupCommon*>(m_pScale), "&Scalable user groups:", IDC_SCALE_GRID,
                     IDC_PERCENT_TOTAL}}) {
        auto* l = new QLabel(QString::fromUtf8(label), dlg);
        l->setBuddy(grid_);
        grid->addWidget(l, line++, 0, 1, 3);
        grid->addWidget(AddControl(gridId, grid_), line++, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Total:"), dlg), line, 1, Qt::AlignRight);
        grid->addWidget(AddControl(totalId, TotalEdit(dlg)), line++, 2);
    }
    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    grid->addLayout(buttons, line, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    dlg->resize(470, 420);

    CDialog::OnInitDialog();
    for (CGridGroupCommon* g : {static_cast<CGridGroupCommon*>(m_pFixed), static_cast<CGridGroupCommon*>(m_pScale)}) {
        g->Initialize();
        // One header over the button and the computers text.
        g->setHorizontalHeaderItem(CGridGroupCommon::kButtonColumn, new QTableWidgetItem(QString()));
        g->setHorizontalHeaderItem(CGridGroupCommon::kComputersColumn,
                                   new QTableWidgetItem(AfxLoadString(kComputersHeader)));
        // Rows must start at 0, or the appended table rows would not match the indexes of m_rows.
        g->setRowCount(0);
    }
    m_nFixedTotal = 0;
    m_dPercentTotal = 0;
    if (m_pView) {
        const CItemTree& tree = m_pView->Suite().Tree();
        const TreeItem root = FirstRoot(tree);
        for (TreeItem g = root ? tree.GetChild(root) : nullptr; g; g = tree.GetNextSibling(g)) {
            const auto* record = dynamic_cast<const GroupItemData*>(tree.GetItemData(g));
            if (!record)
                continue;
            // A percentage of -1 marks a fixed group. Other values are in thousandths of a
            // percent: 33333 is shown as 33.333, padded to seven characters, and the padding is
            // trimmed when the cell is read back.
            if (record->percentage == -1) {
                m_pFixed->AddGroupRow(record->name, record->resources, QString::number(record->fixedUsers));
                m_nFixedTotal += record->fixedUsers;
                m_fixedItems << g;
            } else {
                m_pScale->AddGroupRow(record->name, record->resources,
                                      QString::asprintf("%7.3f", record->percentage / 1000.0));
                m_dPercentTotal += record->percentage / 1000.0;
                m_scaleItems << g;
            }
        }
    }
    UpdateData(FALSE);
    if (m_bReadOnly) {
        dlg->setWindowTitle(AfxFormatString(kReadOnlyCaption, {dlg->windowTitle()}));
        GetDlgItemWidget(IDOK)->setEnabled(false);
    }
    return TRUE;
}

void CDlgEditGroups::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FIXED_TOTAL, m_nFixedTotal);
    // Goes through a local string, so the field is display only and m_dPercentTotal is not set
    // from it. Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    QString percent = QString::number(m_dPercentTotal, 'g', 15);
    DDX_Text(pDX, IDC_PERCENT_TOTAL, percent);
}

void CDlgEditGroups::OnHelp() { AfxGetApp()->WinHelp(IDD); }

bool CDlgEditGroups::ValidateGrid(CGridGroupCommon* grid)
{
    // The cell being edited ends its editing first.
    if (QWidget* editor = grid->focusWidget(); editor && editor != grid && grid->isAncestorOf(editor))
        grid->setFocus();
    if (!grid->IsFixed())
        return true;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* cell = grid->item(row, CGridGroupCommon::kValueColumn);
        bool ok = false;
        const int n = cell ? cell->text().trimmed().toInt(&ok) : 0;
        // A missing cell or one that is no integer leaves ok false and is refused like a value
        // outside 0 to 65535. The first bad cell becomes the current one.
        if (!ok || n < 0 || n > CGridEditFixed::kMaxUsers) {
            AfxMessageBox(kUsersRange, MB_OK | MB_ICONEXCLAMATION);
            grid->setFocus();
            grid->setCurrentCell(row, CGridGroupCommon::kValueColumn);
            return false;
        }
    }
    return true;
}

// Needs a non-null m_pView, which OnOK checks. Rows whose name does not lead to a group record are
// skipped.
void CDlgEditGroups::WriteBack(CGridGroupCommon* grid)
{
    CSuite& suite = m_pView->Suite();
    CItemTree& tree = suite.Tree();
    const bool showNumbers = CSuiteEnvironment::ShowNumericValues();
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString name = grid->item(row, CGridGroupCommon::kNameColumn)->text();
        const TreeItem item = FindGroupByName(tree, name);
        auto* record = item ? dynamic_cast<GroupItemData*>(tree.GetItemData(item)) : nullptr;
        if (!record)
            continue;
        m_pView->SetGroupResources(*record, grid->RowResources(row));
        if (!tree.ItemHasChildren(item))
            tree.SetItemImage(item, 2);
        const QString value = grid->item(row, CGridGroupCommon::kValueColumn)->text().trimmed();
        if (grid->IsFixed()) {
            const int users = value.toInt();
            // Compared before the record is overwritten, since the old count is needed. Going from
            // 10 users to 4 calls RemoveGroupUserOptions with 4; an equal or larger count skips
            // the call.
            if (users < record->fixedUsers)
                suite.RemoveGroupUserOptions(record->name, users);
            record->fixedUsers = users;
        } else {
            record->percentage = ToThousandths(value);
        }
        // Last, so that the caption is built from the record's new number; the name is taken out
        // of the old caption.
        FormatScheduleItemLabel(tree, item, ItemNameOfCaption(tree.GetItemText(item)), showNumbers);
    }
}

void CDlgEditGroups::OnOK()
{
    for (CGridGroupCommon* g : {static_cast<CGridGroupCommon*>(m_pFixed), static_cast<CGridGroupCommon*>(m_pScale)})
        if (!ValidateGrid(g))
            return;
    if (m_pView) {
        WriteBack(m_pFixed);
        WriteBack(m_pScale);
    }
    // Must follow WriteBack, which reads the stored resources row by row. The table rows
    // themselves stay.
    m_pFixed->ClearRows();
    m_pScale->ClearRows();
    CDialog::OnOK();
}
