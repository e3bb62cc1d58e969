/*
 * Places a dialog's controls inside a view and passes calls between the two. CreateViewWidget
 * makes the helper dialog, whose BuildControls goes to the view's virtual BuildControls; the
 * default there returns through BuildStandard to the dialog's own builder. OnInitialUpdate later
 * fills the controls, and OnDestroy takes them down before the view.
 */
#include "platform/win/formview.h"

#include "platform/win/dataexchange.h"
#include "platform/win/dialog.h"
#include "platform/win/framewnd.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QVBoxLayout>

// The controls live in an embedded dialog widget; what they send goes on to
// the view.
class CFormView::CFormControls : public CDialog {
public:
    CFormControls(CFormView* view, UINT nIDTemplate) : CDialog(nIDTemplate), m_view(view) {}

    BOOL Build(QWidget* host) { return CreateEmbedded(host); }
    // The qualified call skips the override below, which would lead back to the view and recurse
    // without end.
    void BuildStandard(QDialog* form) { CDialog::BuildControls(form); }

protected:
    void BuildControls(QDialog* form) override { m_view->BuildControls(form); }
    BOOL OnInitDialog() override { return TRUE; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override { return m_view->OnCommand(wParam, lParam); }

private:
    CFormView* m_view;
};

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

// Defined here because unique_ptr needs the complete CFormControls to delete it.
CFormView::~CFormView() = default;

QWidget* CFormView::CreateViewWidget(QWidget* pParent)
{
    auto* host = new QWidget(pParent);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stored before Build, since BuildControls does nothing while m_pControls is null.
    m_pControls = std::make_unique<CFormControls>(this, m_nIDTemplate);
    // On failure the view still gets its host widget, only without a form.
    if (!m_pControls->Build(host)) {
        m_pControls.reset();
        return host;
    }
    QDialog* form = m_pControls->GetDialog();
    // Read before the layout takes over; as minimum size it keeps a small view from squeezing the
    // form.
    m_formSize = form->size();
    form->setMinimumSize(m_formSize);
    layout->addWidget(form, 0, Qt::AlignLeft | Qt::AlignTop);
    return host;
}

void CFormView::BuildControls(QDialog* pForm)
{
    if (m_pControls)
        m_pControls->BuildStandard(pForm);
}

QWidget* CFormView::AddControl(int nID, QWidget* pControl)
{
    return m_pControls ? m_pControls->AddControl(nID, pControl) : pControl;
}

BOOL CFormView::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CFormView::OnInitialUpdate()
{
    // The controls hold their data before the base class runs its first update.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::OnDestroy()
{
    // The controls go before the view's widget.
    if (m_pControls)
        m_pControls->DestroyWindow();
    m_pControls.reset();
    CView::OnDestroy();
}

void CFormView::ResizeParentToFit()
{
    CFrameWnd* frame = GetParentFrame();
    QWidget* view = GetWidget();
    if (!frame || !frame->GetWidget() || !view)
        return;
    QWidget* outer = frame->GetWidget();
    // An MDI child's widget sits inside a sub-window, and that is what has to grow.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer->parentWidget()))
        outer = sub;
    // Negative differences become 0, so the frame never shrinks: a 400x300 form in a 350x320 view
    // gives 50x0.
    const QSize missing = (FormSize() - view->size()).expandedTo(QSize(0, 0));
    if (missing.width() > 0 || missing.height() > 0)
        outer->resize(outer->size() + missing);
}
