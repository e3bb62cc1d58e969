#pragma once

#include "tpreports/testplanreportbackend.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The "Open Report" chooser (dialog 3016) of the test-planning report
// commands: the stored definitions of one kind, sorted by name. OK is
// enabled once one is chosen; after OK the caller reads its name and key.
class COpenReport : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 3016;
    static constexpr int IDC_REPORT_LIST = 10101;

    // openMode selects the caption: "Open ...Report" when set, else
    // "Run ...Report".
    COpenReport(int reportKind, bool openMode, ITestPlanReportBackend* backend, QWidget* parent = nullptr);

    int DoModal() { return exec(); }

    QString m_strReportName;
    QString m_strReportKey;

    QListWidget* ReportList() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    // The caption of a kind's chooser.
    static QString Caption(int reportKind, bool openMode);
    // The width a window needs for its whole caption in a title bar.
    static int CaptionWidth(const QWidget* window);

private:
    void FillList(ITestPlanReportBackend* backend);
    void OnSelChange();

    int m_nReportKind;
    QStringList m_arrReportKeys;
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
};
