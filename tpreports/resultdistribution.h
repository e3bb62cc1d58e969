#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/formview.h"

#include <QDialog>
#include "tpreports/reportformprotocol.h"
#include "tpreports/testplanreportbackend.h"

#include <QStringList>

#include <memory>

class CTestPlanReportAsset;
class CTreeValues;
class ListValues;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The form in which a test case results distribution report is defined
// (report kind 3): the field distributed over and its values, the measures
// shown, chart labels, sort order, a top-N limit, a test-case query and a
// description. Run writes the form into its own definition, unsaved, and
// runs it.
class CResultDistribution : public CFormView, public IReportForm {
public:
    static constexpr int IDD = 3013;
    static constexpr int IDC_DISTRIBUTE_OVER = 10082, IDC_VALUES = 10046, IDC_SHOW = 10045;
    static constexpr int IDC_QUERY = 10083, IDC_NEW_QUERY = 10084, IDC_EDIT_QUERY = 10086;
    static constexpr int IDC_DESCRIPTION = 10085, IDC_TITLE = 10048, IDC_XLABEL = 10049, IDC_YLABEL = 10050;
    static constexpr int IDC_SORT_ORDER = 10094, IDC_SHOW_ZERO = 10051, IDC_SHOW_LIMIT = 10058;
    static constexpr int IDC_COUNT = 10052, IDC_COUNT_SPIN = 10053, IDC_COUNT_ORDER = 10032;
    static constexpr int IDC_SAVE_AS = 10128, IDC_SAVE = 10059, IDC_CLOSE = 10060, IDC_RUN = 10061, IDC_HELP = 9;
    // Chart-style commands of the frame's toolbar.
    static constexpr int ID_BAR = 50027, ID_STACK = 50047, ID_HBAR = 50043, ID_HSTACK = 50051, ID_AREA = 50045,
                         ID_LINE = 50029, ID_PIE = 50046, ID_TREE = 50042;

    // One row of the Distribute Over list.
    struct FieldRow {
        QString text;
        int code;
    };
    // One measure of the Show list.
    struct Measure {
        int code;
        QString text;
        int testInputOrder; // 0 when not listed
        int testPlanOrder;
        int otherOrder;
    };
    static const std::vector<Measure>& Measures();
    // The Show list of a Distribute Over position, in list order.
    static QStringList ShowTexts(int distributeOverPosition);
    static QString TitleFormat() { return QStringLiteral("Test Case Result Distribution %s"); }

    CResultDistribution();
    ~CResultDistribution() override;

    // Fills the form; when the application's Open left a results
    // distribution's key, the stored definition is opened and loaded.
    void OnInitialUpdate() override;
    // The chart-style commands of the frame's toolbar reach the form here.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void ApplyDistributeOver();
    void EnableSortControls(bool enable);
    void EnableEditing(bool right);
    void LoadDefinition(const CTestPlanReportAsset& asset);
    // Writes the form into the asset's properties; the asset is not saved.
    void SaveReportDefinition(CTestPlanReportAsset& asset);

    // The protocol of the report forms.
    CReportFormProtocol& Protocol() override { return m_protocol; }
    CWnd& FormWnd() override { return *this; }
    void WriteDefinition(CTestPlanReportAsset& asset) override { SaveReportDefinition(asset); }
    void RememberSavedValues() override;
    bool RequiredChoiceEmpty() const override;
    // The definition the form edits (a new one until saved).
    CTestPlanReportAsset* ReportAsset() const { return m_protocol.Asset(); }
    bool IsModified() const { return m_protocol.IsModified(); }

    void OnDistributeOverChange();
    void OnValues();
    void OnShowChange();
    void OnSortOrderChange();
    void OnShowLimit();
    void OnCountChange();
    void OnCountOrderChange();
    void OnFieldChange();
    void OnRun();
    void OnHelp();
    // The chart-style commands and their update state.
    void OnChartStyle(int commandId);
    bool IsStyleEnabled(int commandId) const;
    bool IsStyleChecked(int commandId) const;

    QWidget* Control(int id) const { return m_pForm ? m_pForm->findChild<QWidget*>(QString::number(id)) : nullptr; }
    QComboBox* DistributeOverList() const { return m_distributeOver; }
    QListWidget* ShowList() const { return m_show; }
    QComboBox* SortOrderList() const { return m_sortOrder; }
    QComboBox* CountOrderList() const { return m_countOrder; }
    QComboBox* QueryList() const { return m_query; }
    QLineEdit* CountEdit() const { return m_countEdit; }
    CTreeValues& TreeValues() const { return *m_treeValues; }
    bool IsTreeField() const;

    int m_nDistributeOver = -1;
    QString m_strDistributeOver;
    int m_nStyle = 1;
    QString m_strChartKind = QStringLiteral("Graph");
    QStringList m_arrValueList;
    // The values chosen for an ordinary field: the list value picker's.
    QStringList& DistributeOverValues();
    ListValues& ListPicker() const { return *m_listValues; }
    QStringList m_customNames{QStringLiteral("Custom1"), QStringLiteral("Custom2"), QStringLiteral("Custom3")};
    int m_nRunCount = 0;
    bool m_bInitialised = false;

    // Saved values, compared by the change handlers.
    QString m_strSavedDistributeOver, m_strSavedDescription, m_strSavedTitle, m_strSavedX, m_strSavedY;
    int m_nSavedSort = 0, m_nSavedCountOrder = -1, m_nSavedStyle = 1;

protected:
    void SetModified(bool mark) { m_protocol.SetModified(mark); }
    bool RightToChange() const { return m_protocol.HasRightToChange(); }

    void BuildControls(QDialog* pForm) override;

private:
    void MarkModified();
    // Readies the list value picker for the chosen ordinary field.
    void PrepareListPicker(bool interactive);
    void SetCount(int n);

    CReportFormProtocol m_protocol{ReportFormTraits::ResultsDistribution(), *this};
    QDialog* m_pForm = nullptr;
    vex::IVexServerPtr m_server;
    std::unique_ptr<CTreeValues> m_treeValues;
    std::unique_ptr<ListValues> m_listValues;
    int m_nCount = 1;

    QComboBox* m_distributeOver = nullptr;
    QPushButton* m_values = nullptr;
    QListWidget* m_show = nullptr;
    QComboBox* m_query = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_xLabel = nullptr;
    QLineEdit* m_yLabel = nullptr;
    QComboBox* m_sortOrder = nullptr;
    QCheckBox* m_showZero = nullptr;
    QCheckBox* m_showLimit = nullptr;
    QLineEdit* m_countEdit = nullptr;
    QWidget* m_countSpin = nullptr;
    QComboBox* m_countOrder = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_run = nullptr;
    bool m_bLoading = false;
};
