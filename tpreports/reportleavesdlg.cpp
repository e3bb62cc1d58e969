/*
 * Shows the names of a report node's leaves in a list with an OK button. Leaves makes the
 * selection and can be called without a dialog; Entries reads the names back from the list widget.
 */
#include "tpreports/reportleavesdlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

CReportLeavesDlg::CReportLeavesDlg(const VexReportNode& node, ListKind kind, const QString& entryType,
                                   QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("reportLeavesDialog"));
    const std::vector<VexReportLeaf> leaves = Leaves(node, kind);
    // The entry type affects the title only; anything but "TestInput" counts as test cases.
    setWindowTitle(entryType == QStringLiteral("TestInput") ? QStringLiteral("Test Input List")
                                                             : QStringLiteral("Test Case List"));
    for (const auto& leaf : leaves)
        m_list->addItem(leaf.name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

QStringList CReportLeavesDlg::Entries() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

// Compares by name and looks only at direct children. With leaves A, B and C in the node and A and
// C in its children, NotInChildren returns B; order and repeated names are kept.
std::vector<VexReportLeaf> CReportLeavesDlg::Leaves(const VexReportNode& node, ListKind kind)
{
    if (kind == All)
        return node.leaves;
    QSet<QString> counted;
    for (const auto& child : node.children)
        for (const auto& leaf : child.leaves)
            counted.insert(leaf.name);
    std::vector<VexReportLeaf> out;
    for (const auto& leaf : node.leaves)
        if (!counted.contains(leaf.name))
            out.push_back(leaf);
    return out;
}
