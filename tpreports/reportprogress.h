#pragma once

#include <QString>

#include <memory>

class QWidget;
class CReportsProgressDlg;

// The progress of one test-planning report run: the shared report progress
// dialog with its analysis and display bars. The run owns it from the caller
// until the run ends.
class CReportProgress {
public:
    CReportProgress();
    ~CReportProgress();
    CReportProgress(const CReportProgress&) = delete;
    CReportProgress& operator=(const CReportProgress&) = delete;

    bool Create(QWidget* parent, const QString& caption);
    bool IsCreated() const;
    void SetRange(int n);        // analysis bar 0..n
    void SetDisplayRange(int n); // display bar 0..n
    void SetAnalysisPos(int n);
    void SetPos(int n);          // display bar; -1 advances by one
    QWidget* Window() const;
    CReportsProgressDlg* Dialog() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
