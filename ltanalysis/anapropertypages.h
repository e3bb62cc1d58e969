// Two groups of property pages.
//
// The filter pages of a definition's "Change Filters" wizard: after the test
// log page come the virtual testers, the test scripts and the command IDs of
// the chosen log. Each offers all entries or a selection from two lists (or
// trees) and, on Next and Finish, stores its mode in the definition and
// marks the chosen entries in the wizard data.
//
// The graph property pages of a report output's chart: style and type,
// titles and fonts, the command IDs drawn and, for Performance outputs, the
// response-range filter. They edit the output data; every change marks the
// page changed so that the sheet's Apply comes alive.
#pragma once

#include "platform/win/propertysheet.h"

#include <QFont>
#include <QString>

#include <utility>
#include <vector>

class CAnaReportOutput;
class CAnaReportOutputData;
class CAnaWizardData;
class CAnaWizardServer;
class CLoadTestReportDef;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// What the three choice pages share: the wizard's objects, the mode (0 all,
// 1 select), the four move buttons and the wizard buttons.
class CAnaFilterPage : public CPropertyPage {
public:
    static constexpr int IDC_ALL = 4054;
    static constexpr int IDC_SELECT = 4060;
    static constexpr int IDC_MOVE = 4057;
    static constexpr int IDC_MOVE_ALL = 4058;
    static constexpr int IDC_BACK = 4061;
    static constexpr int IDC_BACK_ALL = 4059;

    CAnaFilterPage(UINT nIDTemplate, CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef,
                   CAnaReportOutput* pOutput, CAnaWizardServer* pServer, CAnaWizardData* pData);

    int GetIndex() const { return m_nIndex; }
    // 0 all entries, 1 the selected ones.
    int GetMode() const { return m_nMode; }
    // Complete unless in select mode with nothing selected.
    bool IsComplete() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The definition's flag of this page.
    virtual int& DefinitionFlag() = 0;
    // Fills the lists from the wizard data; false when there is nothing.
    virtual bool Fill() = 0;
    virtual UINT EmptyMessage() const = 0;
    // Marks the entries of both lists in the wizard data.
    virtual void StoreChoices() = 0;
    virtual void Move(bool bToSelected, bool bAll) = 0;
    virtual bool HasAvailable(bool bSelectedOnly) const = 0;
    virtual bool HasSelected(bool bSelectedOnly) const = 0;
    virtual void EnableLists(bool bEnable) = 0;
    virtual void ConnectLists() = 0;

    void UpdateButtons();
    void StoreMode();

    CPropertySheet* m_pSheet;
    int m_nIndex;
    CLoadTestReportDef* m_pReportDef;
    CAnaReportOutput* m_pOutput;
    CAnaWizardServer* m_pServer;
    CAnaWizardData* m_pData;
    int m_nMode = 0;
};

// Shared by the scripts and commands pages: two sorted lists.
class CAnaFilterListPage : public CAnaFilterPage {
public:
    static constexpr int IDC_AVAILABLE = 4016;
    static constexpr int IDC_SELECTED = 4017;
    using CAnaFilterPage::CAnaFilterPage;

protected:
    bool Fill() override;
    void StoreChoices() override;
    // What the wizard data offers, each with whether it goes under Selected.
    virtual std::vector<std::pair<QString, bool>> Offered() = 0;
    // Marks an entry selected (1) or not (0) in the wizard data.
    virtual void Mark(const QString& entry, int state) = 0;
    void Move(bool bToSelected, bool bAll) override;
    bool HasAvailable(bool bSelectedOnly) const override;
    bool HasSelected(bool bSelectedOnly) const override;
    void EnableLists(bool bEnable) override;
    void ConnectLists() override;
    QListWidget* Available() const;
    QListWidget* Selected() const;
};

class CPageAnaUser : public CAnaFilterPage {
public:
    static constexpr UINT IDD = 4079;
    static constexpr int IDC_AVAILABLE = 4015;
    static constexpr int IDC_SELECTED = 4056;
    CPageAnaUser(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                 CAnaWizardServer* pServer, CAnaWizardData* pData);

protected:
    void BuildControls(QDialog* pDialog) override;
    int& DefinitionFlag() override;
    bool Fill() override;
    UINT EmptyMessage() const override { return 3371; }
    void StoreChoices() override;
    void Move(bool bToSelected, bool bAll) override;
    bool HasAvailable(bool bSelectedOnly) const override;
    bool HasSelected(bool bSelectedOnly) const override;
    void EnableLists(bool bEnable) override;
    void ConnectLists() override;

private:
    QTreeWidget* Tree(int nID) const;
    void MoveItem(QTreeWidgetItem* item, QTreeWidget* to);
};

class CPageAnaProcedure : public CAnaFilterListPage {
public:
    static constexpr UINT IDD = 4080;
    CPageAnaProcedure(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                      CAnaWizardServer* pServer, CAnaWizardData* pData);

protected:
    int& DefinitionFlag() override;
    std::vector<std::pair<QString, bool>> Offered() override;
    UINT EmptyMessage() const override { return 3372; }
    void Mark(const QString& entry, int state) override;
};

class CPageAnaCmdID : public CAnaFilterListPage {
public:
    static constexpr UINT IDD = 4081;
    CPageAnaCmdID(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                  CAnaWizardServer* pServer, CAnaWizardData* pData);

protected:
    int& DefinitionFlag() override;
    std::vector<std::pair<QString, bool>> Offered() override;
    UINT EmptyMessage() const override { return 3373; }
    void Mark(const QString& entry, int state) override;
};

// Graph property pages share the output data the sheet sets.
class CAnaOutputPage : public CPropertyPage {
public:
    explicit CAnaOutputPage(UINT nIDTemplate);
    void SetOutputData(CAnaReportOutputData* pData) { m_pData = pData; }
    CAnaReportOutputData* GetOutputData() const { return m_pData; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CAnaReportOutputData* m_pData = nullptr;
};

class CPageAnaPropertyGeneral : public CAnaOutputPage {
public:
    static constexpr UINT IDD = 4083;
    static constexpr int kPie = 4;
    static constexpr int kBar = 2;
    CPageAnaPropertyGeneral();

    // The graph type the radios give (0-4); the sheet may change it before
    // the page applies.
    int m_nGraphType = 0;
    int m_bLogScale = 0, m_bInvertAxes = 0, m_bDataLabels = 0, m_bLegend = 0, m_bGridLines = 0;

protected:
    explicit CPageAnaPropertyGeneral(UINT nIDTemplate);
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual bool HasDataLabels() const { return true; }
    virtual int LegendCheck() const { return 1173; }
};

class CPageAnaPropertyGeneralResponse : public CPageAnaPropertyGeneral {
public:
    static constexpr UINT IDD = 4106;
    CPageAnaPropertyGeneralResponse();

protected:
    bool HasDataLabels() const override { return false; }
    int LegendCheck() const override { return 1175; }
};

class CPageAnaPropertyEdit : public CAnaOutputPage {
public:
    static constexpr UINT IDD = 4082;
    CPageAnaPropertyEdit();

    QString m_strXTitle, m_strYTitle, m_strHeader, m_strFooter;
    QString m_strAxesFont, m_strHeaderFont, m_strFooterFont;

    // A font text "Face, size,Style" and back; a size of 0 or less is 11,
    // a text without those parts "MS Sans Serif" at 11.
    static QFont ParseFontText(const QString& text);
    static QString FontText(const QFont& font);

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnSelectFont(int nEdit);
};

class CPageAnaPropertySelect : public CAnaOutputPage {
public:
    static constexpr UINT IDD = 4084;
    static constexpr int IDC_AVAILABLE = 1066;
    static constexpr int IDC_MOVE = 1067;
    static constexpr int IDC_MOVE_ALL = 1068;
    static constexpr int IDC_BACK = 1069;
    static constexpr int IDC_BACK_ALL = 1070;
    static constexpr int IDC_SELECTED = 1071;
    CPageAnaPropertySelect();

    // How many names the Selected list holds (the sheet's pie chart check).
    int SelectedCount() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Move(int nFrom, int nTo, bool bAll);
    void UpdateButtons();
};

class CPageAnaPropertyRange : public CAnaOutputPage {
public:
    static constexpr UINT IDD = 4048;
    CPageAnaPropertyRange();

    QString m_strLower, m_strUpper;
    double m_dLower = 0, m_dUpper = 0;
    int m_bLower = 0, m_bUpper = 0, m_bOr = 0;

protected:
    void BuildControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateEdits();
};
