#pragma once
// The progress dialog shown while a graph data file is read ("Opening report
// output"); the reader drives its bar.
#include <QDialog>

class QProgressBar;

class CDlgOpenReportProgress : public QDialog {
    Q_OBJECT
public:
    explicit CDlgOpenReportProgress(QWidget* parent = nullptr);
    bool Create();
    // The bar follows the reader: range 0..n rows, position = rows read.
    void SetProgress(long long pos, long long range);
    QProgressBar* Bar() const { return m_bar; }

private:
    QProgressBar* m_bar = nullptr;
    int m_position = 0;
};
