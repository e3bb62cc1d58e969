// Modal and modeless dialogs with numbered controls. A dialog resource
// (DIALOG in resources/*.cwrc) gives the caption and the controls, placed in
// dialog units; a dialog without a resource builds its own controls and
// numbers them with AddControl. Buttons send WM_COMMAND with their id (IDOK
// and IDCANCEL end the dialog through OnOK / OnCancel); edits, combo and
// list boxes send their change notifications (ON_EN_CHANGE ...).
//
// Tests answer a modal dialog from a QTimer: find it with
// QApplication::activeModalWidget() (or CDialog::ActiveModal()), then
// click a button by id with ClickButton.
#pragma once

#include "platform/win/wnd.h"

class CDataExchange;
class QDialog;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual int DoModal();
    // Modeless: creates and shows the dialog; it lives until DestroyWindow.
    virtual BOOL Create(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    QDialog* GetDialog() const;
    BOOL IsModal() const { return m_bModal; }
    int GetModalResult() const { return m_nModalResult; }

    // Numbers a control and wires its notifications to this dialog.
    QWidget* AddControl(int nID, QWidget* pControl);
    // Clicks the button with that id (as the user would).
    BOOL ClickButton(int nID);
    static CDialog* ActiveModal();

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX) {}
    void OnClose() override;
    // Fills the dialog from the resource (caption, size, controls); a
    // dialog without a resource overrides this or adds controls in
    // OnInitDialog.
    virtual void BuildControls(QDialog* pDialog);
    // Builds the dialog as a child widget of pHost (a property page in its
    // sheet) and runs OnInitDialog; it is neither modal nor shown.
    BOOL CreateEmbedded(QWidget* pHost);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    BOOL BuildWindow(UINT nIDTemplate, CWnd* pParentWnd);

    BOOL m_bModal = FALSE;
    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()
};
