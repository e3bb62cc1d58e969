#pragma once

#include <QMainWindow>

#include <memory>

class CReportTCAnalDoc;
class CReportTCAnalView;
class QLabel;
class QMdiSubWindow;

// The frame of a chart output: toolbar (Print, Save, Copy, Close), status bar
// with the count under the mouse, and the chart view. It opens as a child
// window of the main frame's MDI area (on its own only where a program has
// no main MDI frame). It owns its document; closing the window closes the
// document, which frees the run record.
class CReportTCAnalMDIChildWnd : public QMainWindow {
    Q_OBJECT
public:
    // Makes the frame and its view for doc and shows it; null (and the
    // document freed) when the view cannot be made.
    static CReportTCAnalMDIChildWnd* CreateForDocument(std::unique_ptr<CReportTCAnalDoc> doc);
    ~CReportTCAnalMDIChildWnd() override;

    CReportTCAnalDoc* Document() const { return m_doc.get(); }
    CReportTCAnalView* View() const { return m_view; }
    QString StatusText() const;
    // The MDI child window that holds this frame, or null.
    QMdiSubWindow* SubWindow() const;
    void CloseFrame();

private:
    explicit CReportTCAnalMDIChildWnd(std::unique_ptr<CReportTCAnalDoc> doc);

    std::unique_ptr<CReportTCAnalDoc> m_doc;
    CReportTCAnalView* m_view = nullptr;
    QLabel* m_status = nullptr;
};
