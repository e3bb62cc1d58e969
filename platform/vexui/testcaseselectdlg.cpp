/*
 * Shows the project's test plans and what lies below them as a tree with multiple selection. The
 * constructor reads the tree once; each node carries its asset's type and key as item data, and
 * Picked and SelectKey work from that data without going back to the datastore. Selection changes
 * reach UpdateOk through the tree's signal.
 */
#include "platform/vexui/testcaseselectdlg.h"

#include "platform/vex/comerror.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
constexpr int kTypeRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

// With a null parent the item becomes a top-level one of tree; otherwise tree is not used and may
// be null.
QTreeWidgetItem* Node(QTreeWidgetItem* parent, QTreeWidget* tree, const vex::IVexAssetPtr& asset)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, asset->Name());
    item->setData(0, kTypeRole, asset->Type());
    item->setData(0, kKeyRole, asset->Key());
    return item;
}
} // namespace

CTestCaseSelectDlg::CTestCaseSelectDlg(const QString& caption, const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->header()->hide();
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_tree);
    try {
        const auto plans = project->Assets(QStringLiteral("TestPlan"));
        // The collection counts from 1, hence the inclusive upper bound.
        for (long i = 1; i <= plans->Count(); ++i) {
            QTreeWidgetItem* plan = Node(nullptr, m_tree, plans->Item(i));
            // Keeps a plan out of Picked, and makes SelectKey pass it over even when the key
            // matches.
            plan->setFlags(plan->flags() & ~Qt::ItemIsSelectable);
            AddChildren(plan, plans->Item(i));
        }
    } catch (const vex::_com_error&) {
        // What could be read stays; OK needs a selection.
    }
    m_tree->expandToDepth(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    layout->addWidget(buttons);
    // No selection signal has fired yet, so the initial disabled state of OK has to be set here.
    UpdateOk();
    resize(420, 460);
}

void CTestCaseSelectDlg::AddChildren(QTreeWidgetItem* parent, const vex::IVexAssetPtr& asset)
{
    // The order of these types is the order of siblings in the tree, and so of Picked. Each child
    // is searched for the same types, so the recursion ends at assets that have none of them.
    for (const char* type : {"CaseF", "Case", "CCase"}) {
        const auto children = asset->Children(QLatin1String(type));
        for (long i = 1; i <= children->Count(); ++i)
            AddChildren(Node(parent, nullptr, children->Item(i)), children->Item(i));
    }
}

QStringList CTestCaseSelectDlg::Picked(const QString& type) const
{
    QStringList out;
    for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Selected); *it; ++it)
        if ((*it)->data(0, kTypeRole).toString() == type)
            out << (*it)->data(0, kKeyRole).toString();
    return out;
}

bool CTestCaseSelectDlg::SelectKey(const QString& key)
{
    // The first selectable match wins and is added to the current selection, which is not cleared.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key && ((*it)->flags() & Qt::ItemIsSelectable)) {
            (*it)->setSelected(true);
            m_tree->scrollToItem(*it);
            return true;
        }
    return false;
}

void CTestCaseSelectDlg::UpdateOk() { m_ok->setEnabled(!m_tree->selectedItems().isEmpty()); }
