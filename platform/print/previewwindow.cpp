/*
 * A window around the preview of a job's pages. It keeps no zoom level of its own: a zoom button
 * asks the job for a new level, and the job limits it and calls ShowZoom back. The preview widget
 * likewise asks the job to paint. The job may go first and then calls Detach, after which the null
 * m_job keeps the handlers from reaching it.
 */
#include "platform/print/previewwindow.h"

#include "platform/print/printengine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace print {

CPreviewWindow::CPreviewWindow(CPrintJob* job, std::shared_ptr<QPrinter> printer, QWidget* parent)
    : QWidget(parent), m_job(job), m_printer(std::move(printer))
{
    setObjectName(QStringLiteral("ListingPreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    auto button = [&](const QString& text, const QString& name) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    m_print = button(tr("&Print..."), QStringLiteral("PrintButton"));
    m_pdf = button(tr("PDF..."), QStringLiteral("PdfButton"));
    m_zoomOut = button(tr("Zoom Out"), QStringLiteral("ZoomOutButton"));
    m_zoomIn = button(tr("Zoom In"), QStringLiteral("ZoomInButton"));
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    bar->addWidget(m_zoomLabel);
    bar->addStretch(1);
    m_title = new QLabel(this);
    bar->addWidget(m_title);
    column->addLayout(bar);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    column->addWidget(m_preview, 1);

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        if (m_job)
            m_job->PaintPreview(*p);
    });
    connect(m_print, &QToolButton::clicked, this, [this] {
        if (m_job)
            m_job->PrintWithDialog();
    });
    connect(m_pdf, &QToolButton::clicked, this, [this] {
        if (m_job)
            m_job->PrintToPdfWithDialog();
    });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { zoomBy(kZoomStep); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { zoomBy(-kZoomStep); });
    ShowZoom(100);
}

// Left to itself, the preview would be deleted by the QWidget base destructor, which runs after
// m_printer is released, and this window may hold the printer's last reference.
CPreviewWindow::~CPreviewWindow()
{
    // The pages go before the printer they are drawn on.
    delete m_preview;
}

void CPreviewWindow::SetTitle(const QString& title) { m_title->setText(title); }

// Changes the display only, so the job can call it without being called back. The zoom buttons go
// off at the limits and, through the m_job test, stay off after Detach.
void CPreviewWindow::ShowZoom(int zoom)
{
    m_zoomLabel->setText(tr("%1%").arg(zoom));
    if (m_preview) {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // Dividing by 100.0 keeps the fraction: 125 gives 1.25.
        m_preview->setZoomFactor(zoom / 100.0);
    }
    m_zoomIn->setEnabled(m_job && zoom < kMaxZoom);
    m_zoomOut->setEnabled(m_job && zoom > kMinZoom);
}

// updatePreview emits paintRequested, which leads to the job's PaintPreview.
void CPreviewWindow::Refresh()
{
    if (m_preview)
        m_preview->updatePreview();
}

void CPreviewWindow::Detach()
{
    m_job = nullptr;
    m_print->setEnabled(false);
    m_pdf->setEnabled(false);
    m_zoomIn->setEnabled(false);
    m_zoomOut->setEnabled(false);
}

void CPreviewWindow::zoomBy(int delta)
{
    if (!m_job)
        return;
    // The job sets the limits: 25 - 25 asks for 0 and ends at 10.
    m_job->ZoomPreviewWindow(m_job->Zoom() + delta);
}

} // namespace print
