#pragma once
// The report progress dialog of test-planning report runs: an "Analyzing
// Data" bar and a "Generating Display" bar, driven by the code that does the
// work. It offers no way to stop the run.
#include <QDialog>
#include <QString>

class QProgressBar;
class QPushButton;

class CReportsProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReportsProgressDlg(QWidget* parent = nullptr);
    ~CReportsProgressDlg() override;

    // Creates the window (modeless, shown at once) under the parent; both
    // bars start at 0..0. A range set before has no effect.
    bool Create(QWidget* parent);
    bool IsCreated() const { return m_created; }
    void SetWindowTextFromString(QString text);
    void SetRange(int n);        // analysis bar 0..n
    void SetDisplayRange(int n); // display bar 0..n
    void SetAnalysisPos(int n);
    // -1 advances the display bar by one; anything else is its new position.
    void SetPos(int n);
    int DisplayPos() const { return m_displayPos; }
    bool DestroyWindow();

    QProgressBar* AnalysisBar() const { return m_analysis; }
    QProgressBar* DisplayBar() const { return m_display; }

private:
    QProgressBar* m_analysis = nullptr;
    QProgressBar* m_display = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_displayPos = 0;
    bool m_created = false;
};
