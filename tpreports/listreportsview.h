#pragma once
// The listing report definition form (dialog 3000): the listed asset type,
// the layout (a file in the type's layout folder), the description and the
// design type. New copies the type's standard layout (or the chosen one)
// under a new name and opens it in the layout designer, Edit opens the
// chosen layout there, Save and Save As store the definition as a
// "ListingReport" asset, Run opens the layout as a listing report. Without
// right 1 on "ListingReport" the form is read-only: only Close, Run and Help
// work.
#include "tpreports/reportdoc.h"
#include "platform/win/formview.h"
#include "platform/win/messagemap.h"

#include <QString>
#include <QStringList>

#include <functional>

class CReportDoc;
class QComboBox;
class QPlainTextEdit;

class CListReportsView : public CFormView, public IListReportsForm {
public:
    static constexpr UINT IDD = 3000;
    static constexpr int IDC_ASSET_TYPE = 10071, IDC_LAYOUT = 10098, IDC_DESCRIPTION = 10070, IDC_DESIGN_TYPE = 10072;
    static constexpr int IDC_NEW_LAYOUT = 10067, IDC_EDIT_LAYOUT = 10068, IDC_SAVE = 10122, IDC_SAVE_AS = 10134;
    static constexpr int IDC_CLOSE = 8, IDC_RUN = 10097, IDC_HELP = 9;
    static constexpr UINT IDS_NO_DESIGNER = 10047, IDS_LAYOUT_EXISTS = 35524, IDS_COPY_FAILED = 35503;
    static constexpr UINT IDS_NO_VALID_LAYOUT = 35519, IDS_NAME_IN_USE = 1414, IDS_DATASTORE_ERROR = 1415;
    static constexpr UINT IDS_NO_PRINT_ENGINE = 6510, IDS_RETRY_SAVE = 35532;
    static constexpr int kMaxDescription = 255, kMaxName = 40;

    CListReportsView();
    ~CListReportsView() override;

    void OnInitialUpdate() override;

    // IListReportsForm: true when stored or the user declined to store a
    // definition without a valid layout; false when the name dialog was
    // cancelled or the user gave up after a datastore error.
    bool Save() override;
    bool IsFormModified() const override { return m_bModified; }

    void OnNewLayout();
    void OnEditLayout();
    void OnLayoutChanged();
    void OnDescriptionChanged();
    void OnSaveButton();
    void OnSaveAs();
    void OnCloseForm();
    void OnRun();
    void OnHelp();

    // What the form shows and holds.
    QComboBox* LayoutList() const;
    QPlainTextEdit* DescriptionEdit() const;
    QString LayoutFolder() const { return m_strLayoutFolder; }
    QString LayoutChoice() const { return m_strLayout; }
    QString DefinitionName() const { return m_strName; }
    bool HasRight() const { return m_bRight; }
    CReportDoc* GetReportDoc() const;

    // The name dialog (dialog 4077); tests answer it through a real dialog.
    // Answers false on Cancel.
    static bool AskName(const QString& initial, QString& name, QWidget* parent);
    // The layout file of a name: the layout folder, the name and ".rpt".
    QString LayoutFileOf(const QString& name) const;

protected:
    void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void OnFileSave();

private:
    void TakeControlValues();
    void FillLayoutList();
    void EnableEditing();
    void UpdateModifiedTitle();
    bool LayoutExists() const;
    bool OpenInDesigner(const QString& file);
    // The new-definition step of Save and Save As; false on Cancel.
    bool StoreAsNew();
    // Shows the general datastore message and asks whether to try again.
    bool RetryAfterError(const QString& description);
    void SetTitles();

    QString m_strAssetType;
    QString m_strLayoutFolder;
    QString m_strLayout;
    QString m_strDescription;
    QString m_strName;
    bool m_bModified = false;
    bool m_bRight = false;
    bool m_bFilling = false;

    DECLARE_MESSAGE_MAP()
};
