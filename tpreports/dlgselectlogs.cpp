/*
 * Turns a flat list of logs into a check-box tree of builds, folders and logs, and reads the
 * checked keys back from that same tree. The constructor puts each log's key into its leaf item,
 * and CheckedLogs later looks for exactly that data, so no second list of the entries is kept.
 * PickLogs joins the two: it runs the dialog and reads the tree while the dialog still exists.
 */
#include "tpreports/dlgselectlogs.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

CDlgSelectLogs::CDlgSelectLogs(QWidget* owner, const std::vector<ITestPlanReportBackend::LogEntry>& logs)
    : QDialog(owner), m_tree(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Select Logs"));
    setObjectName(QStringLiteral("selectLogsDialog"));
    m_tree->setHeaderHidden(true);
    QHash<QString, QTreeWidgetItem*> builds, folders;
    for (const auto& log : logs) {
        // A build seen for the first time yields a null pointer in the hash, and the reference
        // lets the new item be stored straight into it. Logs of one build therefore need not stand
        // next to each other in the list.
        QTreeWidgetItem*& build = builds[log.build];
        if (!build) {
            build = new QTreeWidgetItem(m_tree, {log.build});
            // With auto-tristate, checking a build or folder checks everything below it, and a
            // partly checked branch shows as such.
            build->setFlags(build->flags() | Qt::ItemIsAutoTristate | Qt::ItemIsUserCheckable);
            build->setCheckState(0, Qt::Unchecked);
        }
        // The same folder name can occur in several builds, so the key holds both. The null
        // character keeps "a" + "bc" apart from "ab" + "c".
        QTreeWidgetItem*& folder = folders[log.build + QChar(0) + log.logFolder];
        if (!folder) {
            folder = new QTreeWidgetItem(build, {log.logFolder});
            folder->setFlags(folder->flags() | Qt::ItemIsAutoTristate | Qt::ItemIsUserCheckable);
            folder->setCheckState(0, Qt::Unchecked);
        }
        auto* item = new QTreeWidgetItem(folder, {log.name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kKeyRole, log.key);
    }
    m_tree->expandAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);
}

QStringList CDlgSelectLogs::CheckedLogs() const
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QVariant key = (*it)->data(0, kKeyRole);
        // Builds and folders carry no key, so a checked parent adds nothing itself; its logs do.
        if (key.isValid() && (*it)->checkState(0) == Qt::Checked)
            keys << key.toString();
    }
    return keys;
}

std::optional<QStringList> CDlgSelectLogs::PickLogs(QWidget* owner,
                                                    const std::vector<ITestPlanReportBackend::LogEntry>& logs)
{
    CDlgSelectLogs dlg(owner, logs);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.CheckedLogs();
}
