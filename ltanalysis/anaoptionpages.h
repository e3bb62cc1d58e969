// The option pages of a load-test report definition: one property page per
// topic (time period, response range, stable load, response types, sorting,
// calculation, graph, summary, response status, percentiles, the Command
// Trace filters and the Command Data options). Each page fills its controls
// from the definition when it is first shown and writes them back in
// OnApply, which the sheet runs when it ends with OK; pages never shown
// change nothing, and Cancel leaves the definition untouched.
#pragma once

#include "platform/analyzer/loadtestreportdef.h"
#include "platform/win/propertysheet.h"

#include <QString>
#include <QStringList>

#include <vector>

class QListWidget;

// What every definition page shares: the definition the sheet hands it, and
// the controls the resource only marks by class (spin buttons, time edits,
// decimal edits), made in the places the resource gives.
class CAnaDefPage : public CPropertyPage {
public:
    explicit CAnaDefPage(UINT nIDTemplate);

    // The sheet sets the definition after adding the page.
    void SetReportDef(CLoadTestReportDef* pDef) { m_pReportDef = pDef; }
    CLoadTestReportDef* GetReportDef() const { return m_pReportDef; }

protected:
    void BuildControls(QDialog* pDialog) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A button, radio or check of the page was clicked (id).
    virtual void OnClicked(int /*nID*/) {}
    // An edit's text changed (id).
    virtual void OnEditChange(int /*nID*/) {}
    // A list was double clicked (id).
    virtual void OnListDblClk(int /*nID*/) {}
    // A list's selection changed (id).
    virtual void OnListSelChange(int /*nID*/) {}

    void Enable(int nID, bool bEnable);
    void Show(int nID, bool bShow);
    QListWidget* List(int nID) const;

    CLoadTestReportDef* m_pReportDef = nullptr;
};

// Entries of a list box joined with "," (and back).
QString JoinListEntries(const QListWidget* pList);
QStringList SplitListEntries(const QString& joined);

class CPageAnaAdvP1Time : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4085;
    CPageAnaAdvP1Time();

    int m_bBeginTime = 0;
    int m_bEndTime = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    void OnClicked(int nID) override;

private:
    void UpdateEdits();
    int EditSeconds(int nID) const;
};

class CPageAnaAdvP2Range : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4086;
    CPageAnaAdvP2Range();

    int m_bLower = 0;
    int m_bUpper = 0;
    QString m_strLower;
    QString m_strUpper;

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnClicked(int nID) override;
    void OnEditChange(int nID) override;

private:
    void UpdateEdits();
};

class CPageAnaAdvP3Stable : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4087;
    CPageAnaAdvP3Stable();

    int m_nMode = 0; // 0 disabled, 1 all virtual testers, 2 custom
    int m_bRange = 0;
    int m_nAtLeast = 1;
    int m_nAtMost = CLoadTestReportDef::kAll;

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnClicked(int nID) override;

private:
    void UpdateControls();
    void RereadEdits();
};

// The performance and status response types: all, or the checked kinds.
class CPageAnaAdvP4TypesPerf : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4100;
    CPageAnaAdvP4TypesPerf();

protected:
    explicit CPageAnaAdvP4TypesPerf(UINT nIDTemplate);
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void OnClicked(int nID) override;

    struct TypeCheck {
        int nID;
        char letter;
        int CLoadTestReportDef::*field;
    };
    virtual QList<TypeCheck> Checks() const;

private:
    void UpdateChecks();
};

class CPageAnaAdvP4TypesStatus : public CPageAnaAdvP4TypesPerf {
public:
    static constexpr UINT IDD = 4101;
    CPageAnaAdvP4TypesStatus();

protected:
    QList<TypeCheck> Checks() const override;
};

// Two sorted lists, Available and Selected, over a letter table: a null
// field means every name, "n" none, other text the names whose letters it
// holds.
class CAnaListPairPage : public CAnaDefPage {
public:
    static constexpr int IDC_AVAILABLE = 1058;
    static constexpr int IDC_MOVE = 1059;
    static constexpr int IDC_MOVE_ALL = 1060;
    static constexpr int IDC_BACK = 1061;
    static constexpr int IDC_BACK_ALL = 1062;
    static constexpr int IDC_SELECTED = 1063;

    CAnaListPairPage(UINT nIDTemplate, const LetterName* table, int count, OptString CLoadTestReportDef::*field);

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void OnClicked(int nID) override;
    void OnListDblClk(int nID) override;
    void OnListSelChange(int nID) override;

private:
    void Move(int nFrom, int nTo, bool bAll);
    void UpdateButtons();

    const LetterName* m_pTable;
    int m_nCount;
    OptString CLoadTestReportDef::*m_pField;
};

class CPageAnaAdvP4Types : public CAnaListPairPage {
public:
    static constexpr UINT IDD = 4088;
    CPageAnaAdvP4Types();
};

class CPageAnaAdvEnv : public CAnaListPairPage {
public:
    static constexpr UINT IDD = 4096;
    CPageAnaAdvEnv();
};

class CPageAnaCalculation : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4093;
    static constexpr int IDC_CALCULATION = 4006;
    CPageAnaCalculation();

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
};

// Table, graph or both; the graph type; the four labels.
class CPageAnaAdvP6Graph : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4090;
    CPageAnaAdvP6Graph();

    int m_nMethod = 2;
    int m_nType = 3;
    QString m_strXAxis, m_strYAxis, m_strHeader, m_strFooter;

protected:
    explicit CPageAnaAdvP6Graph(UINT nIDTemplate);
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The graph type radios, in the order of their values, and the first value.
    virtual QList<int> TypeRadios() const;
    virtual int FirstType() const { return 0; }
    virtual int FallbackType() const { return 3; }
    virtual int LabelLimit() const { return 100; }
};

class CPageAnaAdvGraphResp : public CPageAnaAdvP6Graph {
public:
    static constexpr UINT IDD = 4111;
    CPageAnaAdvGraphResp();

protected:
    QList<int> TypeRadios() const override;
    int FirstType() const override { return 5; }
    int FallbackType() const override { return 5; }
    int LabelLimit() const override { return 0; }
};

class CPageAnaAdvPercentiles : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4094;
    static constexpr int IDC_FIVE = 101;
    static constexpr int IDC_TWELVE = 102;
    static constexpr int IDC_SINGLE = 9034;
    static constexpr int IDC_MINMAX = 9035;
    static constexpr int IDC_FIRST = 1010;
    static constexpr int IDC_SECOND = 1160;
    static constexpr int IDC_SPIN_FIRST = 4028;
    static constexpr int IDC_SPIN_SECOND = 4029;
    static constexpr int IDC_LIST = 4016;
    static constexpr int IDC_ADD = 1159;
    static constexpr int IDC_DELETE = 4018;
    static constexpr int IDC_INTERPOLATE = 104;

    CPageAnaAdvPercentiles();

    // The current list, each layout's remembered list, the layout's
    // maximum and the current count.
    QString m_strPercentiles;
    QString m_strFiveList;
    QString m_strTwelveList;
    int m_nMaxCount = 5;
    int m_nCount = 0;

    // An entry's count: 1, or b - a + 1 for "a-b" (never below 0).
    static int EntryCount(const QString& entry);

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void OnClicked(int nID) override;
    void OnListSelChange(int nID) override;

private:
    void OnAdd();
    void OnDelete();
    void SwitchLayout(bool bTwelve);
    void FillList(const QString& joined);
    void Recount();
    void UpdateButtons();

    bool m_bTwelve = false;
};

// The source-line and command-count entries of a Command Trace report.
class CPageAnaAdvSourceLine : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4097;
    CPageAnaAdvSourceLine();

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void OnClicked(int nID) override;
    void OnListSelChange(int nID) override;

private:
    struct EntryGroup {
        int nList, nSingle, nMinMax, nFirst, nSecond, nSpinFirst, nSpinSecond, nAdd, nDelete;
        UINT nIDSOrder; // message when maximum < minimum
    };
    static const EntryGroup kGroups[2];
    void OnAdd(const EntryGroup& g);
    void OnDelete(const EntryGroup& g);
    void UpdateGroup(const EntryGroup& g);
};

class CPageAnaAdvTimestamps : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4098;
    CPageAnaAdvTimestamps();

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
};

class CPageAnaAdvOptions : public CAnaDefPage {
public:
    static constexpr UINT IDD = 4099;
    CPageAnaAdvOptions();

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
};

// A page of one radio group bound to one integer field of the definition:
// each radio gives its value; a stored value that no radio gives shows the
// fallback radio and is stored as its value.
class CAnaRadioPage : public CAnaDefPage {
public:
    struct Choice {
        int nID;
        int value;
    };
    CAnaRadioPage(UINT nIDTemplate, std::vector<Choice> choices, int CLoadTestReportDef::*field, int nFallback = 0);

    // The chosen radio's index.
    int m_nChoice = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::vector<Choice> m_choices;
    int CLoadTestReportDef::*m_pField;
    int m_nFallback;
};

class CPageAnaAdvP5Sorting : public CAnaRadioPage {
public:
    static constexpr UINT IDD = 4089;
    CPageAnaAdvP5Sorting();
};

class CPageAnaAdvSortingResp : public CAnaRadioPage {
public:
    static constexpr UINT IDD = 4109;
    CPageAnaAdvSortingResp();
};

class CPageAnaAdvP7Summary : public CAnaRadioPage {
public:
    static constexpr UINT IDD = 4091;
    CPageAnaAdvP7Summary();
};

class CPageAnaAdvUsageSummary : public CAnaRadioPage {
public:
    static constexpr UINT IDD = 4105;
    CPageAnaAdvUsageSummary();
};

class CPageAnaAdvRespStatus : public CAnaRadioPage {
public:
    static constexpr UINT IDD = 4095;
    CPageAnaAdvRespStatus();
};

// All types, timers only or no timers; no sheet offers it and it is bound
// to no field of the definition.
class CPageAnaAdvTypesResp : public CAnaRadioPage {
public:
    static constexpr UINT IDD = 4110;
    CPageAnaAdvTypesResp();
};
