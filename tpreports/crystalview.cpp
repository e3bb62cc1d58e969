/*
 * Shows a print job's preview inside a Qt widget and carries the frame's placement and zoom from
 * one session to the next through the application profile. OnInitialUpdate restores the placement,
 * starts a FrameWatcher on the frame and then attaches the document's job to the view. The watcher
 * writes into m_frameState as the frame moves or changes state, and SaveWindowSettings turns that
 * state into text when the view is destroyed. OnDestroy saves first, then drops the watcher, then
 * closes the job. Zoom changes are stored as the engine reports them.
 */
#include "tpreports/crystalview.h"

#include "app/zandorapp.h"
#include "platform/print/printengine.h"
#include "platform/win/messagebox.h"
#include "platform/win/cmdui.h"
#include "platform/win/winapp.h"
#include "tpreports/crystaldoc.h"

#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A null result means there is no profile: the loading code then takes its defaults and the saving
// code skips the write.
CWinApp* App() { return AfxGetApp(); }

// Follows the frame's state: the last normal rectangle, whether it is
// minimized or maximized, and whether a minimized frame was maximized
// before (a subwindow keeps none of this itself).
class FrameWatcher : public QObject {
public:
    // The frame owns the watcher, but m_state refers into the view, so the watcher must be gone
    // before the view is; OnDestroy deletes it.
    FrameWatcher(QWidget* frame, CCrystalView::FrameState& state) : QObject(frame), m_frame(frame), m_state(state)
    {
        frame->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_frame)
            return false;
        const Qt::WindowStates s = m_frame->windowState();
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Geometry counts only while the frame is visible and in its normal state. Otherwise
            // the rectangle of a maximized frame would replace the one to return to.
            if (!(s & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) && m_frame->isVisible())
                m_state.normal = m_frame->geometry();
            break;
        case QEvent::WindowStateChange: {
            const auto* change = static_cast<QWindowStateChangeEvent*>(e);
            // Decided once, on the change to minimized, and before the next lines overwrite
            // m_state.maximized. A maximized frame that is minimized gives true, a normal one
            // gives false.
            if ((s & Qt::WindowMinimized) && !m_state.minimized)
                m_state.restoreToMaximized = (change->oldState() & Qt::WindowMaximized) || m_state.maximized;
            m_state.minimized = s.testFlag(Qt::WindowMinimized);
            m_state.maximized = s.testFlag(Qt::WindowMaximized) && !m_state.minimized;
            break;
        }
        default:
            break;
        }
        // Answering false lets the frame handle the event itself; the watcher only observes.
        return false;
    }

private:
    QWidget* m_frame;
    CCrystalView::FrameState& m_state;
};

} // namespace

BEGIN_MESSAGE_MAP(CCrystalView, CView)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_MESSAGE_MAP()

CCrystalView::CCrystalView() = default;
CCrystalView::~CCrystalView() = default;

// Null when there is no document or it is of another type; callers check for it.
CCrystalDoc* CCrystalView::GetCrystalDoc() const { return dynamic_cast<CCrystalDoc*>(GetDocument()); }

QWidget* CCrystalView::CreateViewWidget(QWidget* pParent)
{
    auto* w = new QWidget(pParent);
    w->setObjectName(QStringLiteral("ListingReportView"));
    // OnInitialUpdate adds the preview to this layout, which is what makes it follow the view's
    // size.
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

void CCrystalView::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

QRect CCrystalView::LoadWindowSettings(int* showCommand)
{
    // Set before the parsing, so the caller has a usable value even when the stored text is
    // rejected.
    if (showCommand)
        *showCommand = kShowNormal;
    CWinApp* app = App();
    const QString text =
        app ? app->GetProfileString(QLatin1String(kSection), QLatin1String(kWindowSettings)) : QString();
    const QStringList parts = text.split(u',');
    // Empty text splits into one part, not six, and so leads to the default rectangle.
    if (parts.size() == 6) {
        int v[6];
        bool all = true;
        for (int i = 0; i < 6; ++i) {
            bool ok = false;
            v[i] = parts[i].trimmed().toInt(&ok);
            all = all && ok;
        }
        // Right above left and bottom below top; anything else is not a
        // rectangle and the default is taken.
        if (all && v[4] > v[2] && v[5] > v[3]) {
            if (showCommand)
                *showCommand = v[1];
            // The stored right and bottom lie one past the edge while QRect's corners are
            // inclusive: "0,1,10,20,710,620" gives corners 10,20 and 709,619, a size of 700 by
            // 600.
            return QRect(QPoint(v[2], v[3]), QPoint(v[4] - 1, v[5] - 1));
        }
    }
    return QRect(0, 0, 700, 600);
}

void CCrystalView::SaveWindowSettings()
{
    CFrameWnd* frame = GetParentFrame();
    CWinApp* app = App();
    if (!frame || !frame->GetWidget() || !app)
        return;
    QWidget* w = frame->GetWidget();
    int flags = 0;
    int show = kShowNormal;
    // A minimized frame is stored as what it would be restored to, so the show command written is
    // normal or maximized.
    if (m_frameState.minimized) {
        flags = m_frameState.restoreToMaximized ? kRestoreToMaximized : 0;
        show = m_frameState.restoreToMaximized ? kShowMaximized : kShowNormal;
    } else if (m_frameState.maximized) {
        show = kShowMaximized;
    }
    const QRect r = m_frameState.normal.isValid() ? m_frameState.normal : w->geometry();
    app->WriteProfileString(QLatin1String(kSection), QLatin1String(kWindowSettings),
                            QStringLiteral("%1,%2,%3,%4,%5,%6")
                                .arg(flags)
                                .arg(show)
                                .arg(r.left())
                                .arg(r.top())
                                .arg(r.right() + 1)
                                .arg(r.bottom() + 1));
}

// Static and without a view pointer, so the callback given to the job does not depend on the
// view's lifetime.
bool CCrystalView::PreviewEventCallback(int eventId, int value)
{
    if (eventId == print::kEventZoomChanged) {
        if (CWinApp* app = App())
            app->WriteProfileInt(QLatin1String(kSection), QLatin1String(kZoomMode), value);
    }
    return true;
}

void CCrystalView::TrackFrame()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !frame->GetWidget() || m_frameWatcher)
        return;
    m_frameWatcher = new FrameWatcher(frame->GetWidget(), m_frameState);
}

void CCrystalView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CCrystalDoc* doc = GetCrystalDoc();
    print::CPrintJob* job = doc ? print::CPrintEngine::Instance().Job(doc->GetPrintJob()) : nullptr;
    CWinApp* app = App();
    // 1. The frame where it was, or 700 by 600 at the top left.
    int show = kShowNormal;
    const QRect rect = LoadWindowSettings(&show);
    const int zoom = app ? app->GetProfileInt(QLatin1String(kSection), QLatin1String(kZoomMode), kDefaultZoom)
                         : kDefaultZoom;
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->MoveWindow(rect);
        // Recorded by hand because the watcher ignores moves of a frame that is not yet visible.
        // The watcher is in place before the frame is maximized, so that change reaches
        // m_frameState.
        m_frameState.normal = rect;
        TrackFrame();
        if (show == kShowMaximized)
            frame->ShowWindow(SW_SHOWMAXIMIZED);
    }
    // Without a job the frame is still placed, but m_bPreviewShown stays false and OnDestroy
    // leaves the stored placement alone.
    if (!job)
        return;
    // 2./3. Zoom events to the callback; dialogs over this view.
    job->SetEventCallback([](int id, int value) { return PreviewEventCallback(id, value); });
    job->SetDialogParentWindow(GetWidget());
    job->EnableProgressDialog(true);
    // 4. The preview inside the view, the pages, the stored zoom.
    QWidget* preview = job->OutputToWindow(GetWidget());
    if (GetWidget() && GetWidget()->layout())
        GetWidget()->layout()->addWidget(preview);
    job->ZoomPreviewWindow(zoom);
    // 5.
    m_bPreviewShown = true;
}

void CCrystalView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The preview fills the view through the view's layout.
}

void CCrystalView::OnDestroy()
{
    if (m_bPreviewShown)
        SaveWindowSettings();
    // The frame's widget may outlive this view for a moment.
    delete m_frameWatcher.data();
    if (CCrystalDoc* doc = GetCrystalDoc())
        doc->ClosePrintJob();
    CView::OnDestroy();
}
