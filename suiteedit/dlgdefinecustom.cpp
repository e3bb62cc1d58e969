/*
 * Fills a two-level tree from the view's suite, groups at the top and their testers beneath, and
 * appends picked nodes as plain text to an ordered list widget. The row texts of that widget are
 * the working state: adding, deleting and moving change only the widget, and OnOK copies the rows
 * to the string list. Set m_pView and m_pCustomList before the dialog opens, since OnInitDialog
 * reads both once. It also creates the controls and starts the poller that keeps calling
 * UpdateButtons.
 */
#include "suiteedit/dlgdefinecustom.h"

#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteitemkind.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgpoller.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/sortedlistbox.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int kReadOnly = 628;
constexpr int kOnlyOnce = 5778;

// OnInitDialog adds groups to the tree itself and testers as children of a group, so having no
// parent is what marks a group. Null gives false.
bool IsGroupNode(const QTreeWidgetItem* item)
{
    return item && !item->parent();
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgDefineCustom, CDialog)
ON_BN_CLICKED(CDlgDefineCustom::IDC_ADD, OnAddToList)
ON_BN_CLICKED(CDlgDefineCustom::IDC_DELETE, OnDelete)
ON_BN_CLICKED(CDlgDefineCustom::IDC_MOVE_UP, OnMoveUp)
ON_BN_CLICKED(CDlgDefineCustom::IDC_MOVE_DOWN, OnMoveDown)
ON_BN_CLICKED(CDlgDefineCustom::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgDefineCustom::CDlgDefineCustom(CWnd* pParent) : CDialog(0, pParent) {}
CDlgDefineCustom::~CDlgDefineCustom() = default;

BOOL CDlgDefineCustom::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Define Custom Execution Order"));
    auto* grid = new QGridLayout(dlg);
    m_pTree = new QTreeWidget(dlg);
    m_pTree->setHeaderHidden(true);
    m_pTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* treeLabel = new QLabel(QStringLiteral("&Groups:"), dlg);
    treeLabel->setBuddy(m_pTree);
    grid->addWidget(treeLabel, 0, 0);
    grid->addWidget(AddControl(IDC_TREE, m_pTree), 1, 0, 6, 1);
    auto* add = new QPushButton(QStringLiteral("&Add to List"), dlg);
    // A push button in a QDialog is an auto-default button unless told otherwise, and Enter would
    // then press it while it has the focus instead of OK.
    add->setAutoDefault(false);
    grid->addWidget(AddControl(IDC_ADD, add), 1, 1);

    m_pList = new QListWidget(dlg);
    auto* listLabel = new QLabel(QStringLiteral("&Custom execution order"), dlg);
    listLabel->setBuddy(m_pList);
    grid->addWidget(listLabel, 0, 2);
    grid->addWidget(AddControl(IDC_LIST, m_pList), 1, 2, 6, 1);
    auto* side = new QVBoxLayout;
    const auto button = [&](int id, const char* text) { return AddColumnButton(this, dlg, side, id, text); };
    auto* ok = button(IDOK, "OK");
    ok->setDefault(true);
    button(IDCANCEL, "Cancel");
    button(IDC_DELETE, "Dele&te");
    button(IDC_MOVE_UP, "Move &Up");
    button(IDC_MOVE_DOWN, "Move &Down");
    side->addStretch(1);
    button(IDC_HELP, "Help");
    grid->addLayout(side, 1, 3, 6, 1);

    CDialog::OnInitDialog();
    if (m_pView) {
        const CItemTree& tree = m_pView->Suite().Tree();
        const TreeItem root = FirstRoot(tree);
        // Walks the direct children of the first root; an empty tree has no root and leaves the
        // dialog's tree empty.
        for (TreeItem g = root ? tree.GetChild(root) : nullptr; g; g = tree.GetNextSibling(g)) {
            const auto* record = dynamic_cast<const GroupItemData*>(tree.GetItemData(g));
            // Only groups whose percentage is -1 are offered; the cast also drops items that carry
            // another kind of record.
            if (!IsGroupKind(tree.GetItemImage(g)) || !record || record->percentage != -1)
                continue;
            const QString name = ItemNameOfCaption(tree.GetItemText(g));
            auto* node = new QTreeWidgetItem(m_pTree, {name});
            // Testers are numbered from 1, so fixedUsers = 3 gives three children, and 0 leaves a
            // group that can only be picked whole. Conflict finds the group of a tester by the
            // text before "[", so the string behind CustomOrderEntry must keep the name in front
            // of that bracket.
            for (int n = 1; n <= record->fixedUsers; ++n)
                new QTreeWidgetItem(node, {FormatInserts(SuiteString(suitestr::CustomOrderEntry),
                                                         {name, QString::number(n)})});
        }
    }
    // The entries are taken over as they stand, without a look at whether the tree still has such
    // a group or tester.
    if (m_pCustomList)
        for (const QString& entry : *m_pCustomList)
            m_pList->addItem(entry);
    // Kept in a member because UpdateButtons sets the state of OK anew at each call; disabling the
    // button here alone would not last.
    m_bReadOnly = IsSuiteReadOnly(m_pView);
    if (m_bReadOnly) {
        dlg->setWindowTitle(dlg->windowTitle() + AfxLoadString(kReadOnly));
        ok->setEnabled(false);
    }
    QObject::connect(m_pTree, &QTreeWidget::itemClicked, dlg,
                     [this](QTreeWidgetItem* item, int) { OnTreeClicked(item); });
    // Started last, as UpdateButtons needs the list, the registered buttons and m_bReadOnly.
    m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });
    return TRUE;
}

// Sets the buttons from the row count and the selected row. With three rows and row 0 selected,
// Move Up is off because it needs row 1 or higher, and Move Down is on because 0 < 2.
void CDlgDefineCustom::UpdateButtons()
{
    const int count = m_pList->count();
    const int row = sortedlist::SelectedRow(m_pList);
    GetDlgItemWidget(IDOK)->setEnabled(!m_bReadOnly && count > 0);
    GetDlgItemWidget(IDC_DELETE)->setEnabled(count > 0 && row >= 0);
    GetDlgItemWidget(IDC_MOVE_UP)->setEnabled(count > 0 && row >= 1);
    GetDlgItemWidget(IDC_MOVE_DOWN)->setEnabled(count > 0 && row >= 0 && row < count - 1);
}

void CDlgDefineCustom::OnTreeClicked(QTreeWidgetItem* item)
{
    // A Ctrl click can also deselect the item, and then nothing has to give way.
    if (!item || !item->isSelected())
        return;
    // The item just clicked wins: a group deselects its testers, a tester deselects its group. A
    // range selection can still hold both, so OnAddToList checks each entry again.
    if (IsGroupNode(item)) {
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setSelected(false);
    } else if (item->parent()) {
        item->parent()->setSelected(false);
    }
}

int CDlgDefineCustom::Conflict(const QString& entry, bool isGroup)
{
    // For the tester "Clients[2]" this gives "Clients"; a group's entry is its name already.
    const QString group = isGroup ? entry : entry.section(QLatin1Char('['), 0, 0);
    // The row advances only past a line that is kept. After a deletion the next line has moved
    // into the same row, and stepping on would miss it.
    for (int row = 0; row < m_pList->count();) {
        const QString line = m_pList->item(row)->text();
        if (IsBlankText(line)) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete m_pList->takeItem(row);
            continue;
        }
        // A group clashes with itself and with its testers; a tester with
        // its whole group.
        if (isGroup ? line.section(QLatin1Char('['), 0, 0) == group : line == group)
            return row;
        ++row;
    }
    return -1;
}

void CDlgDefineCustom::OnAddToList()
{
    const QModelIndexList picked = m_pTree->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : picked) {
        QTreeWidgetItem* node = m_pTree->itemFromIndex(index);
        if (!node)
            continue;
        const QString entry = node->text(0);
        // MatchFixedString ignores letter case, so "clients" counts as listed when "Clients" is,
        // while the comparisons in Conflict are exact.
        const QList<QListWidgetItem*> same = m_pList->findItems(entry, Qt::MatchFixedString);
        int clash = same.isEmpty() ? -1 : m_pList->row(same.front());
        if (clash < 0)
            clash = Conflict(entry, IsGroupNode(node));
        if (clash >= 0) {
            // A clash refuses only this entry: the message appears, the clashing row becomes
            // current, and the loop goes on with the rest of the selection.
            AfxMessageBox(kOnlyOnce, MB_OK | MB_ICONEXCLAMATION);
            m_pList->setCurrentRow(clash);
            continue;
        }
        m_pList->addItem(entry);
    }
}

void CDlgDefineCustom::OnDelete() { sortedlist::DeleteCurrentKeepingPlace(m_pList); }
void CDlgDefineCustom::OnMoveUp() { sortedlist::MoveCurrent(m_pList, -1); }
void CDlgDefineCustom::OnMoveDown() { sortedlist::MoveCurrent(m_pList, 1); }
void CDlgDefineCustom::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgDefineCustom::OnOK()
{
    // With no rows the caller's list keeps its former content and none is created.
    if (m_pList->count() > 0) {
        if (!m_pCustomList) {
            // The new list belongs to the dialog, so m_pCustomList is valid only while m_created
            // holds it.
            m_created = std::make_unique<QStringList>();
            m_pCustomList = m_created.get();
        }
        m_pCustomList->clear();
        for (int row = 0; row < m_pList->count(); ++row)
            *m_pCustomList << m_pList->item(row)->text();
    }
    CDialog::OnOK();
}
