#pragma once
// The print engine's preview window: the pages of a started job in a print
// preview, with buttons to print, print to PDF and zoom. Zooming goes
// through the job, which tells its event callback.
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;

namespace print {

class CPrintJob;

class CPreviewWindow : public QWidget {
public:
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 400;
    static constexpr int kZoomStep = 25;

    // printer: the page setup the job lays its pages out for; shared with
    // the job, as either may go first.
    CPreviewWindow(CPrintJob* job, std::shared_ptr<QPrinter> printer, QWidget* parent);
    ~CPreviewWindow() override;

    void SetTitle(const QString& title);
    // Shows the zoom level (percent) without telling anyone.
    void ShowZoom(int zoom);
    // Lays the pages out again (after the job has started).
    void Refresh();
    // The job is gone: the buttons do nothing from now on.
    void Detach();

    QPrintPreviewWidget* Preview() const { return m_preview; }
    QToolButton* PrintButton() const { return m_print; }
    QToolButton* PdfButton() const { return m_pdf; }
    QToolButton* ZoomInButton() const { return m_zoomIn; }
    QToolButton* ZoomOutButton() const { return m_zoomOut; }

private:
    void zoomBy(int delta);

    CPrintJob* m_job;
    std::shared_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_pdf = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_title = nullptr;
};

} // namespace print
