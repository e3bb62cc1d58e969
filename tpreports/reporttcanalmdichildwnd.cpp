/*
 * Builds the window around one chart document. The constructor wires the toolbar, status bar and
 * view together; CreateForDocument then shows the window and only afterwards has the view create
 * its chart, undoing everything if that fails. The frame owns the document, and the view merely
 * points to it.
 */
#include "tpreports/reporttcanalmdichildwnd.h"

#include "tpreports/reporttcanaldoc.h"
#include "tpreports/reporttcanalview.h"

#include "platform/win/mdiframewnd.h"
#include "platform/win/winapp.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

CReportTCAnalMDIChildWnd::CReportTCAnalMDIChildWnd(std::unique_ptr<CReportTCAnalDoc> doc) : m_doc(std::move(doc))
{
    // Closing deletes the frame, so a pointer kept from CreateForDocument must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_doc->Title());
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"})
        statusBar()->addPermanentWidget(new QLabel(QString::fromLatin1(indicator), this));
    m_view = new CReportTCAnalView(m_doc.get(), this);
    setCentralWidget(m_view);
    QToolBar* bar = addToolBar(QStringLiteral("Chart"));
    bar->setObjectName(QStringLiteral("chartToolBar"));
    bar->addAction(QStringLiteral("Print"), m_view, &CReportTCAnalView::OnPrint)->setToolTip(QStringLiteral("Print"));
    bar->addAction(QStringLiteral("Save"), m_view, &CReportTCAnalView::OnSave)->setToolTip(QStringLiteral("Save the chart"));
    bar->addAction(QStringLiteral("Copy"), m_view, &CReportTCAnalView::OnCopy)->setToolTip(QStringLiteral("Copy the chart"));
    bar->addAction(QStringLiteral("Close"), this, &CReportTCAnalMDIChildWnd::CloseFrame)
        ->setToolTip(QStringLiteral("Close the window"));
    // Empty text is passed on as well, which clears the label when the mouse is not on a point.
    connect(m_view, &CReportTCAnalView::statusText, m_status, &QLabel::setText);
    resize(800, 560);
}

// Left to Qt, the view would be deleted by the base class destructor, which runs after m_doc has
// been freed.
CReportTCAnalMDIChildWnd::~CReportTCAnalMDIChildWnd()
{
    // The view refers to the document: it goes first.
    delete m_view;
    m_view = nullptr;
}

CReportTCAnalMDIChildWnd* CReportTCAnalMDIChildWnd::CreateForDocument(std::unique_ptr<CReportTCAnalDoc> doc)
{
    auto* frame = new CReportTCAnalMDIChildWnd(std::move(doc));
    QMdiSubWindow* sub = AfxShowInMainMdiArea(frame);
    if (!frame->m_view->Create()) {
        // With the attribute off, a close during the teardown cannot schedule a second deletion of
        // the frame.
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        if (sub)
            delete sub; // takes the frame with it
        else
            delete frame;
        return nullptr;
    }
    return frame;
}

QMdiSubWindow* CReportTCAnalMDIChildWnd::SubWindow() const
{
    // A frame shown on its own has no such parent, and the cast then gives null.
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void CReportTCAnalMDIChildWnd::CloseFrame()
{
    // Inside the main frame the child window is what closes; the frame goes
    // with it.
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}

QString CReportTCAnalMDIChildWnd::StatusText() const { return m_status->text(); }
