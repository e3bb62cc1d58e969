#pragma once
// The windows of load-test report definitions: form views over a
// CLoadTestReportDoc. The base carries Save, Save As, Close, Run, Help,
// Print and Properties, the title and the loading of a stored definition;
// the generic view (form 4049) shows the filters and the options summary of
// the six single-log kinds, the compare view (form 4050) the four
// comparison settings of Compare Performance.
#include "platform/win/formview.h"
#include "platform/win/messagemap.h"

#include <QList>
#include <QString>

class CCmdUI;
class CLoadTestReportDef;
class CLoadTestReportDoc;
class CDocTemplate;
class QPagedPaintDevice;

class CLoadTestReportBaseView : public CFormView {
public:
    static constexpr int IDC_SUMMARY = 1054;
    static constexpr int IDC_CHANGE_OPTIONS = 4052;
    static constexpr int ID_SAVE = 57603, ID_SAVE_AS = 57604, ID_CLOSE = 57602, ID_RUN = 198, ID_HELP = 9;
    static constexpr int ID_PRINT = 57607, ID_PROPERTIES = 35064;

    CLoadTestReportDoc* GetReportDoc() const;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    // The form's pending values go into the definition; false when the
    // form's data does not validate.
    virtual bool CommitToDefinition();
    // Marks the document modified; once initialised a writable document
    // gets Save enabled and its title updated.
    void SetModified();
    // "<type> - <name>", "*" when modified, " (Read Only)" when read-only.
    QString TitleText() const;
    void UpdateTitle();

    void OnSave();
    void OnSaveAs();
    void OnCloseReport();
    void OnRun();
    void OnHelpReport();
    void OnPrintReport();
    void OnProperties();
    void OnChangeOptions();
    void OnUpdateSave(CCmdUI* pCmdUI);
    void OnUpdateSaveAs(CCmdUI* pCmdUI);

    // The printed page: the title line as the job's name, then the summary.
    BOOL OnPreparePrinting(QPrinter* pPrinter) override;
    void OnPrint(QPrinter* pPrinter) override;
    QString PrintTitle() const;

    // Whether Save may be used now: a writable document that is new or modified.
    bool SaveAllowed() const;
    bool IsInitialised() const { return m_bInitialised; }

    // The printed page layout of a definition: the title line, then each
    // line of the summary, with its point size and page.
    struct PrintLine {
        int page;
        int y;
        int pointSize;
        QString text;
    };
    static QList<PrintLine> LayoutPrint(QPagedPaintDevice& device, const QString& fontFace, const QString& title,
                                        const QString& summary);
    // Draws that layout on the device; false when the device cannot paint.
    static bool PrintDefinition(QPagedPaintDevice& device, const QString& fontFace, const QString& title,
                                const QString& summary);
    // The help topic of a kind (added to 0x20000).
    static int HelpTopic(int kind);

protected:
    explicit CLoadTestReportBaseView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

    // After a save or a change of the read-only flag: the editing controls
    // follow the flag.
    virtual void ApplyReadOnly() {}
    // Fills the form from the definition (after the title is set).
    virtual void FillForm() {}
    void FillSummary();
    void EnableId(int id, bool enable);

    bool m_bInitialised = false;
    CLoadTestReportDef* m_pDefinition = nullptr;
    int m_nAnaType = -1;
    int m_nKind = 0;
    QString m_strDisplayName;
    QString m_strStoredName;

    DECLARE_MESSAGE_MAP()
};

class CGenericLoadTestReportView : public CLoadTestReportBaseView {
public:
    static constexpr UINT IDD = 4049;
    static constexpr int IDC_FILTERS = 1055;
    static constexpr int IDC_CHANGE_FILTERS = 4051;

    CGenericLoadTestReportView() : CLoadTestReportBaseView(IDD) {}

    void OnInitialUpdate() override;
    void OnChangeFilters();
    // The filter text of a definition (lines ended by CR LF).
    static QString FilterText(const CLoadTestReportDef& def);

protected:
    void ApplyReadOnly() override;
    void FillForm() override;

    DECLARE_MESSAGE_MAP()
};

class CCompareLoadTestReportView : public CLoadTestReportBaseView {
public:
    static constexpr UINT IDD = 4050;
    static constexpr int IDC_MEAN = 1040, IDC_STDDEV = 1041, IDC_PERCENTILE = 1042;
    static constexpr int IDC_PERCENTILE_VALUE = 1058;
    static constexpr int IDC_RELATIVE = 1059, IDC_ABSOLUTE = 1060;
    static constexpr int IDC_INDIVIDUAL = 1061, IDC_WEIGHTED = 1062;

    CCompareLoadTestReportView() : CLoadTestReportBaseView(IDD) {}

    void OnInitialUpdate() override;
    bool CommitToDefinition() override;
    // The percentile list: 0, 50, 70, 80, 90, 95, 100 with value in its place.
    static QList<int> PercentileChoices(int value);

    void OnCompareField();
    void OnSettingClicked();
    void OnPercentileChanged();

protected:
    void ApplyReadOnly() override;
    void FillForm() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nCompareField = 0;
    int m_nPercentile = 0;
    int m_nAbsolute = 0;
    int m_nWeighted = 0;

    DECLARE_MESSAGE_MAP()
};

// The two document templates: Compare Performance with its view, and the
// other six kinds with the generic view.
CDocTemplate* CreateCompareReportTemplate();
CDocTemplate* CreateLoadTestReportTemplate();
// Opens a definition window of the kind: a new one (empty stored name) or a
// stored one; null when the kind's template is missing or the window could
// not be made.
class CLoadTestReportDoc* OpenLoadTestReportDefinition(int kind, const QString& name, const QString& storedName);
