#pragma once
// A view that shows a dialog resource as a form: its controls are built from
// the DIALOG resource, numbered by their ids, and send their notifications
// (button clicks, selection and edit changes) to the view's message map, so
// that a form handles ON_BN_CLICKED, ON_CBN_SELCHANGE ... like a dialog.

#include "platform/win/view.h"

#include <memory>

class CReportFormView : public CView {
public:
    explicit CReportFormView(UINT nIDTemplate);
    ~CReportFormView() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    // Numbers a control the form makes itself (in the place of a
    // placeholder of its resource) and sends its notifications here.
    QWidget* AddControl(int nID, QWidget* pControl);
    void OnDestroy() override;

    UINT m_nIDTemplate;

private:
    class Pane;
    std::unique_ptr<Pane> m_pPane;
};
