/*
 * Offers computers and computer lists as two branches of one tree and hands back the checked
 * assets. The branch number ties everything together: 0 is computers and 1 is lists, as top-level
 * item, as index into m_assets and as argument of Checked. Within a branch, child i belongs to
 * m_assets[branch][i], so sorting the tree or adding a branch in front would break the lookup.
 */
#include "platform/vexui/computerselectdlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

CComputerSelectDlg::CComputerSelectDlg(const QString& caption, const vex::IVexProjectPtr& project,
                                       const QStringList& computers, const QStringList& computerLists,
                                       QWidget* parent)
    : QDialog(parent), m_tree(new QTreeWidget(this))
{
    setWindowTitle(caption.isEmpty() ? tr("Select Computers") : caption);
    m_tree->setHeaderHidden(true);
    // The preselections are held as pointers to the constructor's parameters, which outlive this
    // local table.
    const struct {
        const char* type;
        QString label;
        const QStringList* preselected;
    } branches[2] = {{vex::type::Computer, tr("Computers"), &computers},
                     {vex::type::ComputerList, tr("Computer Lists"), &computerLists}};
    for (int b = 0; b < 2; ++b) {
        auto* branch = new QTreeWidgetItem(m_tree, {branches[b].label});
        // A branch is enabled only, so it can be opened but neither selected nor checked itself.
        branch->setFlags(Qt::ItemIsEnabled);
        const auto assets = project->Assets(QString::fromLatin1(branches[b].type));
        for (long i = 1; assets && i <= assets->Count(); ++i) {
            const vex::IVexAssetPtr asset = assets->Item(i);
            auto* row = new QTreeWidgetItem(branch, {asset->Name()});
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            // The match is by name and ignores case, so "lab1" checks "LAB1", and entries of equal
            // name are all checked. A preselected name without an asset is ignored.
            const bool chosen = branches[b].preselected->contains(asset->Name(), Qt::CaseInsensitive);
            row->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
            m_assets[b] << asset;
        }
    }
    m_tree->expandAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);
    resize(360, 420);
}

QTreeWidgetItem* CComputerSelectDlg::ComputersBranch() const { return m_tree->topLevelItem(0); }

QTreeWidgetItem* CComputerSelectDlg::ListsBranch() const { return m_tree->topLevelItem(1); }

QList<vex::IVexAssetPtr> CComputerSelectDlg::Checked(int branch) const
{
    QList<vex::IVexAssetPtr> out;
    QTreeWidgetItem* item = m_tree->topLevelItem(branch);
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->checkState(0) == Qt::Checked)
            out << m_assets[branch][i];
    return out;
}

QList<vex::IVexAssetPtr> CComputerSelectDlg::CheckedComputers() const { return Checked(0); }

QList<vex::IVexAssetPtr> CComputerSelectDlg::CheckedComputerLists() const { return Checked(1); }
