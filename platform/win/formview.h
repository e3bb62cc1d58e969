// A form view: a view that shows the controls of a dialog resource (placed
// in dialog units, as a dialog shows them) and hears their notifications
// and button clicks as commands, through its own message map first and then
// its document's. DoDataExchange and UpdateData work as in a dialog.
#pragma once

#include "platform/win/view.h"

#include <QSize>

#include <memory>

class CDataExchange;
class CDialog;
class QDialog;

class CFormView : public CView {
public:
    explicit CFormView(UINT nIDTemplate);
    ~CFormView() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // The form's size in pixels (the resource's size); a frame fits itself
    // to it.
    QSize FormSize() const { return m_formSize; }
    // Numbers a control made by the form and wires its notifications here.
    QWidget* AddControl(int nID, QWidget* pControl);
    // Grows the parent frame (its MDI window) so that the whole form shows.
    void ResizeParentToFit();

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    // Builds the resource's controls into pForm; a form with controls of its
    // own kinds replaces the placeholders here.
    virtual void BuildControls(QDialog* pForm);
    virtual void DoDataExchange(CDataExchange* pDX) {}
    void OnInitialUpdate() override;
    void OnDestroy() override;

private:
    class CFormControls;
    friend class CFormControls;

    UINT m_nIDTemplate;
    std::unique_ptr<CFormControls> m_pControls;
    QSize m_formSize;
};
