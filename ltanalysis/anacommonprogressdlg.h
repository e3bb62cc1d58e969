#pragma once
// The modeless progress dialog of one analyzer run ("Progress Dialog"): it
// runs the analyzer on a worker thread, polls the shared block every 200 ms,
// offers Cancel, and once the worker is done opens the output (or says that
// there is none) and has the main frame delete it (message 0x465).
#include "platform/analyzer/analyzerparams.h"

#include <QDialog>
#include <memory>
#include <thread>

class QProgressBar;
class QPushButton;
class QTimer;

class CAnaCommonProgressDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 200;

    // The dialog keeps its own copy of the definition and owns the run
    // record; the caller's definition may go away at once.
    CAnaCommonProgressDlg(const CLoadTestReportDef& definition, std::unique_ptr<CAnaReportOutput> record,
                          bool automatic, QWidget* parent);
    ~CAnaCommonProgressDlg() override;

    // Starts the worker and the timer, takes the reports flag, shows the dialog.
    void Start();
    void Cancel();

    const AnalyzerParams& Params() const { return m_params; }
    const CAnaReportOutput& Record() const { return *m_record; }
    bool IsFinished() const { return m_finished; }
    bool OutputOpened() const { return m_opened; }
    QPushButton* CancelButton() const { return m_cancel; }
    QProgressBar* ProgressBar() const { return m_bar; }

signals:
    void finished();

protected:
    void reject() override; // Escape and the title bar close cancel, as Cancel does
    void closeEvent(QCloseEvent* e) override;

private:
    void OnTimer();
    void Finish();
    void DeleteRunFiles();
    void EndGeneration();

    CLoadTestReportDef m_definition;
    std::unique_ptr<CAnaReportOutput> m_record;
    AnalyzerParams m_params;
    bool m_automatic;
    bool m_generating = false;
    bool m_finished = false;
    bool m_opened = false;
    std::thread m_worker;
    QTimer* m_timer = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
