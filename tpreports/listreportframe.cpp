/*
 * Gives the listing definition form its fixed-size child window and its document template, and
 * opens either the form or a finished listing from the application's hand-off. The template enters
 * itself in a static pointer while it lives, and OpenListReportsForm finds it there. Closing by
 * the title bar is turned into the form's own Close command, so both ways run through the view.
 */
#include "tpreports/listreportframe.h"

#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "tpreports/listinglayouts.h"

#include "tpreports/listreportsview.h"
#include "tpreports/reportdoc.h"

#include "platform/win/document.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/view.h"

#include <QMdiSubWindow>

namespace {

CDocTemplate*& Registered()
{
    // Handed out by reference, so the template's constructor and destructor write the same pointer
    // that ListReportsTemplate reads.
    static CDocTemplate* tmpl = nullptr;
    return tmpl;
}

class CListReportsTemplate : public CMultiDocTemplate {
public:
    CListReportsTemplate()
        : CMultiDocTemplate(CListReportsView::IDD, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CListReportFrame),
                            RUNTIME_CLASS(CListReportsView))
    {
        Registered() = this;
    }
    ~CListReportsTemplate() override
    {
        // A template made later may have taken the place over; the end of an older one must not
        // clear it.
        if (Registered() == this)
            Registered() = nullptr;
    }
};

} // namespace

QWidget* CListReportFrame::CreateFrameWidget(CWnd* pParentWnd)
{
    QWidget* w = CMDIChildWnd::CreateFrameWidget(pParentWnd);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        // No maximize box, and no sizing border: the frame keeps the form's size.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint);
        sub->setOption(QMdiSubWindow::RubberBandResize, false);
    }
    return w;
}

void CListReportFrame::OnClose()
{
    // The title bar's close asks as the form's Close does.
    CDocument* doc = GetActiveDocument();
    CView* view = doc ? doc->GetFirstView() : nullptr;
    // Posted, not sent, so the form's Close runs after this handler has returned. Without a view
    // there is no form to ask, and the base class closes the window.
    if (view)
        view->PostMessage(WM_COMMAND, CListReportsView::IDC_CLOSE, 0);
    else
        CMDIChildWnd::OnClose();
}

CDocTemplate* CreateListReportsTemplate() { return new CListReportsTemplate; }

CDocTemplate* ListReportsTemplate() { return Registered(); }

CDocument* OpenListReportsForm()
{
    CDocTemplate* tmpl = ListReportsTemplate();
    // An empty path makes the template start a new document instead of reading a file.
    return tmpl ? tmpl->OpenDocumentFile(QString()) : nullptr;
}

CDocument* OpenListingFromHandOff(bool runLayout)
{
    if (!runLayout)
        return OpenListReportsForm();
    CZandorApp* app = AfxGetZandorApp();
    // Run needs both the report and its type, since the type works out the file from the report's
    // stored layout name.
    if (!app || !app->m_extLogData.reportAsset || !app->m_extLogData.listingType)
        return nullptr;
    QString layout;
    try {
        layout = app->m_extLogData.listingType->LayoutFile(
            app->m_extLogData.reportAsset->Property(QStringLiteral("LayoutFilePath")).toString());
    } catch (const vex::_com_error&) {
        return nullptr;
    }
    // The path is already worked out, so the hand-off's references are dropped before the layout
    // opens. They are dropped for an empty path too, whereas the returns above leave the hand-off
    // filled.
    app->m_extLogData.reportAsset.reset();
    app->m_extLogData.listingType.reset();
    return layout.isEmpty() ? nullptr : OpenListingLayout(layout);
}
