#pragma once
// The test case distribution report form (form 3001): the user defines a
// distribution of the project's test cases over the values of one field
// (Distribute Over), optionally stacked by a second field, or for the two
// planning trees the planning measures to show; saves it as a report asset
// ("TCDistReport", kind 1) and runs it. Loading fills every control from the
// asset's properties; SaveReportDefinition writes them back without saving
// the asset. Run writes the form into its own asset object (saved or not)
// and runs that.
#include "tpreports/casecustomfields.h"
#include "tpreports/listvalues.h"
#include "tpreports/reportformprotocol.h"
#include "tpreports/reportformview.h"
#include "tpreports/testplanreportbackend.h"
#include "tpreports/treevalues.h"

#include <QString>
#include <QStringList>

#include <memory>

class CCmdUI;
class CDataExchange;
class CTestPlanReportAsset;
class QComboBox;
class QListWidget;

class CDistReport : public CReportFormView, public IReportForm {
public:
    enum { IDD = 3001 };
    enum {
        IDC_DISTRIBUTE_OVER = 10016,
        IDC_DISTRIBUTE_VALUES = 1023,
        IDC_STACK = 1003,
        IDC_STACK_VALUES = 1027,
        IDC_SHOW_LIST = 10140,
        IDC_QUERY = 10078,
        IDC_NEW_QUERY = 10079,
        IDC_EDIT_QUERY = 10081,
        IDC_DESCRIPTION = 10080,
        IDC_TITLE = 1006,
        IDC_X_AXIS = 10017,
        IDC_Y_AXIS = 1005,
        IDC_SORT_ORDER = 10093,
        IDC_SHOW_ZERO = 1009,
        IDC_SHOW_LIMIT = 1010,
        IDC_COUNT = 1022,
        IDC_COUNT_SPIN = 10031,
        IDC_COUNT_ORDER = 10032,
        IDC_SAVE_AS = 10128,
        IDC_SAVE = 10018,
        IDC_CLOSE = 10019,
        IDC_RUN = 1020,
        IDC_HELP = 9,
    };
    // Chart-style commands of the frame's toolbar 3021.
    enum {
        ID_BAR_CHART = 50027,
        ID_STACK_CHART = 50047,
        ID_HBAR_CHART = 50043,
        ID_HSTACK_CHART = 50051,
        ID_AREA_CHART = 50045,
        ID_LINE_CHART = 50029,
        ID_PIE_CHART = 50046,
        ID_TREE_CHART = 50042,
    };

    CDistReport();
    ~CDistReport() override;

    void OnInitialUpdate() override;
    // Writes the form into asset without saving it; a datastore error is
    // passed on (a save reports it and saves nothing).
    void SaveReportDefinition(CTestPlanReportAsset& asset);
    void ApplyDistributeOver();
    void EnableSortControls(bool enable);
    void EnableEditing(bool right);
    static void CopyStringList(const QStringList& source, QStringList& target);

    // State the document, the protocol and tests read.
    CTestPlanReportAsset* ReportAsset() const { return m_protocol.Asset(); }
    int Style() const { return m_nStyle; }
    const QString& ChartKind() const { return m_strChartKind; }
    int RunCount() const { return m_nRunCount; }
    bool IsInitialised() const { return m_bInitialised; }
    bool RightToChange() const { return m_protocol.HasRightToChange(); }
    bool IsModified() const { return m_protocol.IsModified(); }
    const QString& DistributeOverText() const { return m_strDistributeOver; }
    CTreeValues& TreeValues() { return m_treeValues; }
    ListValues& ListPicker() { return m_listValues; }
    // The chosen values of the list value picker for a target
    // ("Distribute Over" or "Stack").
    QStringList& ChosenListValues(const QString& target);

    // The protocol the three report forms share.
    CReportFormProtocol& Protocol() override { return m_protocol; }
    CWnd& FormWnd() override { return *this; }
    void ReadControls() override { UpdateData(TRUE); }
    void WriteDefinition(CTestPlanReportAsset& asset) override { SaveReportDefinition(asset); }
    void RememberSavedValues() override;
    bool RequiredChoiceEmpty() const override;

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

protected:
    void DoDataExchange(CDataExchange* pDX);

    void OnDistributeOverChange();
    void OnStackChange();
    void OnDistributeOverValues();
    void OnStackValues();
    void OnFieldChange();
    void OnSortOrderChange();
    void OnShowZeroCounts();
    void OnShowLimit();
    void OnCountChange();
    void OnCountOrderChange();
    void OnRun();
    void OnHelp();
    void OnSave();
    void OnSaveAs();
    void OnCloseButton();
    void OnQueryChange();
    void OnNewQuery();
    void OnEditQuery();

    void OnBarChart();
    void OnLineChart();
    void OnAreaChart();
    void OnPieChart();
    void OnHBarChart();
    void OnStackChart();
    void OnHStackChart();
    void OnTreeChart();
    void OnUpdateBarChart(CCmdUI* pCmdUI);
    void OnUpdateLineChart(CCmdUI* pCmdUI);
    void OnUpdateAreaChart(CCmdUI* pCmdUI);
    void OnUpdatePieChart(CCmdUI* pCmdUI);
    void OnUpdateHBarChart(CCmdUI* pCmdUI);
    void OnUpdateStackChart(CCmdUI* pCmdUI);
    void OnUpdateHStackChart(CCmdUI* pCmdUI);
    void OnUpdateTreeChart(CCmdUI* pCmdUI);

private:
    void SetModified(bool mark) { m_protocol.SetModified(mark); }
    void MakeControls();
    void FitFrame();
    void SetPlainStyle(int style);
    void SetStackStyle(int style);
    void UpdatePlainStyle(CCmdUI* pCmdUI, int style);
    bool PlainStylesAllowed() const;
    bool StackStylesAllowed() const;
    void FillLists();
    void LoadProperties();
    void ApplyLimitControls();
    void SelectStoredQuery(const QString& stored);
    int StackCodeOf(const QString& text) const;
    QString StackRowText(int row) const;
    // The field name and definition the list value picker gets for a text
    // shown in the form.
    void PrepareListPicker(const QString& target, const QString& text, int customIndex, bool interactive);
    bool ShowListPicker();
    void CollectListPicker();
    int CustomIndexOf(const QString& text) const;   // 0..2, -1 for none
    QStringList ShowListSelection() const;
    void SelectMeasure(const std::vector<int>& codes);

    QComboBox* Combo(int id) const;
    QListWidget* ShowList() const;
    void Enable(int id, bool enable);
    void SetReadOnly(int id);

    CReportFormProtocol m_protocol;
    vex::IVexProjectPtr m_project;

    // Exchanged with the controls.
    QString m_strTitle;
    QString m_strXAxis;
    QString m_strYAxis;
    QString m_strDescription;
    int m_nShowZeroCounts = 0;
    int m_nShowLimit = 0;
    int m_nCount = 1;

    int m_nDistributeOver = -1;
    QString m_strDistributeOver;
    int m_nStack = -1;
    QString m_strStack;
    int m_nStyle = 1;
    QString m_strChartKind = QStringLiteral("Graph");
    QStringList m_strValueList;
    QString m_strTestInput;
    QString m_strTestPlan;
    CCaseCustomField m_custom[3];
    int m_nRunCount = 0;
    bool m_bInitialised = false;
    bool m_bLoading = false;         // change notifications of the loading are not the user's
    bool m_bLoadingValues = false;   // nor those of putting the values into the controls

    ListValues m_listValues;
    CTreeValues m_treeValues;

    // The snapshot of saved values (the query text is the protocol's).
    QString m_savedDistributeOver;
    QString m_savedStack;
    QString m_savedDescription;
    QString m_savedTitle;
    QString m_savedXAxis;
    QString m_savedYAxis;
    int m_savedSort = -1;
    int m_savedCountOrder = -1;
    int m_savedStyle = 1;

    DECLARE_MESSAGE_MAP()
};
