/*
 * Puts a dialog resource inside a scrolling view. The view owns a Pane that builds the dialog's
 * controls and passes their commands back to the view, while the Pane keeps only a reference to
 * it.
 */
#include "tpreports/reportformview.h"

#include "platform/win/dialog.h"

#include <QDialog>
#include <QScrollArea>
#include <QVBoxLayout>

// The dialog resource built inside the view; its controls' notifications
// go to the view.
class CReportFormView::Pane : public CDialog {
public:
    Pane(CReportFormView& view, UINT id) : CDialog(id), m_view(view) {}
    BOOL Build(QWidget* host) { return CreateEmbedded(host); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override { return m_view.OnCommand(wParam, lParam); }

protected:
    BOOL OnInitDialog() override { return TRUE; }

private:
    CReportFormView& m_view;
};

CReportFormView::CReportFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

CReportFormView::~CReportFormView() = default;

QWidget* CReportFormView::CreateViewWidget(QWidget* pParent)
{
    auto* host = new QWidget(pParent);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(host);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll);
    auto* inner = new QWidget;
    m_pPane = std::make_unique<Pane>(*this, m_nIDTemplate);
    // The inner widget has no parent yet, so it needs its own delete; deleting the host takes the
    // scroll area and layout with it.
    if (!m_pPane->Build(inner)) {
        delete inner;
        delete host;
        return nullptr;
    }
    // The form keeps the size its resource gives it.
    if (QWidget* pane = m_pPane->GetWidget()) {
        inner->setMinimumSize(pane->size());
        inner->resize(pane->size());
    }
    // From here the scroll area owns the inner widget.
    scroll->setWidget(inner);
    return host;
}

QWidget* CReportFormView::AddControl(int nID, QWidget* pControl)
{
    // Without a pane the control comes back unchanged and unnumbered.
    return m_pPane ? m_pPane->AddControl(nID, pControl) : pControl;
}

void CReportFormView::OnDestroy()
{
    // The dialog is taken down while the view is still whole, since its commands end in the view.
    if (m_pPane)
        m_pPane->DestroyWindow();
    CView::OnDestroy();
}
