#pragma once

#include "tpreports/testplanreportbackend.h"

#include <QDialog>

#include <optional>

class QTreeWidget;

// The log picker of the report runs: builds, their log folders and logs as a
// tree with check boxes. OK answers the checked logs in tree order.
class CDlgSelectLogs : public QDialog {
    Q_OBJECT
public:
    CDlgSelectLogs(QWidget* owner, const std::vector<ITestPlanReportBackend::LogEntry>& logs);

    QStringList CheckedLogs() const;
    QTreeWidget* Tree() const { return m_tree; }

    // Shows the picker modally; nothing when it was not answered with OK.
    static std::optional<QStringList> PickLogs(QWidget* owner,
                                               const std::vector<ITestPlanReportBackend::LogEntry>& logs);

private:
    QTreeWidget* m_tree;
};
