#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/formview.h"

#include <QDialog>
#include "tpreports/reportformprotocol.h"
#include "tpreports/testplanreportbackend.h"

#include <QStringList>

#include <memory>

class CBuilds;
class CDateSelectionDlg;
class CIterations;
class CTestPlanReportAsset;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The form in which a test case results trend report is defined (report
// kind 2): the series (builds, iterations or dates) with its values, the
// kind of item followed, the measures, the base of percentages, a
// cumulative switch, chart labels and a description. Run writes the form
// into a definition of its own and runs that, so runs never touch the form's
// stored definition.
class CTestTrend : public CFormView, public IReportForm {
public:
    static constexpr int IDD = 3007;
    static constexpr int IDC_TREND_OVER = 10003, IDC_PERIOD = 1012, IDC_TREND_ON = 10004, IDC_SHOW = 1010;
    static constexpr int IDC_PERCENT_OF = 10063, IDC_CUMULATIVE = 10005;
    static constexpr int IDC_TITLE = 10007, IDC_XLABEL = 10006, IDC_YLABEL = 1006, IDC_DESCRIPTION = 10087;
    static constexpr int IDC_QUERY = 10088, IDC_NEW_QUERY = 10089, IDC_EDIT_QUERY = 10090;
    static constexpr int IDC_SAVE = 10008, IDC_CLOSE = 10009, IDC_RUN = 10010, IDC_HELP = 9, IDC_SAVE_AS = 10128;
    static constexpr int ID_STACK_CHART = 50047, ID_STACK_CHART2 = 50051;

    CTestTrend();
    ~CTestTrend() override;

    // Fills the form; when the application's Open left a trend's key, the
    // stored definition is opened and loaded.
    void OnInitialUpdate() override;
    // The two stack-chart commands of the frame's toolbar reach the form here.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The measures of a (Trend Over, Trend On) pair, in list order; empty for
    // a pair without a list.
    static QStringList ShowTexts(int trendOver, int trendOn);
    static QStringList PercentOfTexts(int trendOver, int trendOn);
    static QString TitleFormat() { return QStringLiteral("Test Case Results Trend  %s"); }

    void ApplyTrendOver();
    void FillShowList();
    bool ValidateRun();
    // Writes the form into the asset's properties; the asset is not saved.
    void SaveTrendReportDefinition(CTestPlanReportAsset& asset);
    void LoadDefinition(const CTestPlanReportAsset& asset);

    // The protocol of the report forms.
    CReportFormProtocol& Protocol() override { return m_protocol; }
    CWnd& FormWnd() override { return *this; }
    void WriteDefinition(CTestPlanReportAsset& asset) override { SaveTrendReportDefinition(asset); }
    void RememberSavedValues() override;
    bool RequiredChoiceEmpty() const override;
    // The stored definition; none for a new form until its first save.
    CTestPlanReportAsset* ReportAsset() const { return m_protocol.Asset(); }
    bool IsModified() const { return m_protocol.IsModified(); }
    void EnableEditing(bool right);

    void OnTrendOverChange();
    void OnTrendOnChange();
    void OnPeriod();
    void OnPercentOfChange();
    void OnFieldChange();
    void OnStackChart();
    void OnStackChart2();
    void RunTrendReport();
    void OnHelp();

    // Command state of the chart-style buttons of the frame.
    bool IsStyleChecked(int commandId) const;

    QWidget* Control(int id) const { return m_pForm ? m_pForm->findChild<QWidget*>(QString::number(id)) : nullptr; }
    QComboBox* TrendOverList() const { return m_trendOver; }
    QComboBox* TrendOnList() const { return m_trendOn; }
    QListWidget* ShowList() const { return m_show; }
    QComboBox* PercentOfList() const { return m_percentOf; }
    QComboBox* QueryList() const { return m_query; }

    CBuilds& BuildsPicker() const { return *m_builds; }
    CIterations& IterationsPicker() const { return *m_iterations; }
    CDateSelectionDlg& PeriodDialog() const { return *m_period; }

    int m_nRunCount = 0;
    int m_nStyle = 9;

    // Saved values, compared by the change handlers.
    QString m_strSavedTrendOver, m_strSavedTrendOn, m_strSavedPercentOf;
    QString m_strSavedTitle, m_strSavedX, m_strSavedY, m_strSavedDescription;
    int m_nSavedStyle = 9;

protected:
    void SetModified(bool mark) { m_protocol.SetModified(mark); }
    void BuildControls(QDialog* pForm) override;

private:
    void MarkModified();
    void SelectShowRows(const std::vector<qint32>& positions);

    CReportFormProtocol m_protocol{ReportFormTraits::Trend(), *this};
    QDialog* m_pForm = nullptr;
    vex::IVexServerPtr m_server;
    std::unique_ptr<CBuilds> m_builds;
    std::unique_ptr<CIterations> m_iterations;
    std::unique_ptr<CDateSelectionDlg> m_period;

    int m_nTrendOver = -1;
    QString m_strTrendOver;
    int m_nTrendOn = -1;
    int m_nPercentOf = 0;

    QComboBox* m_trendOver = nullptr;
    QPushButton* m_periodButton = nullptr;
    QComboBox* m_trendOn = nullptr;
    QListWidget* m_show = nullptr;
    QComboBox* m_percentOf = nullptr;
    QCheckBox* m_cumulative = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_xLabel = nullptr;
    QLineEdit* m_yLabel = nullptr;
    QComboBox* m_query = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_run = nullptr;
    bool m_bLoading = false;
};
