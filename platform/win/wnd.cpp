/*
 * Gives a Qt widget the handle, messages and lifetime of a classic window. Attach ties the two
 * together with a handle, a back pointer kept as a widget property and an event filter, which
 * turns Qt's close and resize events into calls of WindowProc. WindowProc asks the message map
 * first and then the virtual handlers. The tie ends through DestroyWindow, through Qt deleting the
 * widget, or through the destructor, and all of them pass through Unregister. Dialog items are
 * found by a control id that is also kept as a widget property.
 */
#include "platform/win/wnd.h"

#include "platform/win/cmdui.h"
#include "platform/win/controltext.h"
#include "platform/win/framewnd.h"
#include "platform/win/handlemap.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <vector>

// Dynamic properties set on the widgets: the back pointer to the CWnd, the control id, and the
// mark of a window waiting for deletion.
static const char* const kWndProperty = "cwWnd";
static const char* const kCtrlIdProperty = "cwCtrlId";
static const char* const kDestroyedProperty = "cwDestroyed";

// Feeds a widget's close and resize events to its CWnd. Unregister takes it off the widget before
// the CWnd lets go.
class CWndEventFilter : public QObject {
public:
    explicit CWndEventFilter(CWnd* pWnd) : m_pWnd(pWnd) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_pWnd->GetWidget())
            return false;
        switch (event->type()) {
        case QEvent::Close:
            // Closing is the window's decision (OnClose), never Qt's.
            event->ignore();
            // This may destroy the window. The filter itself lives on until its deferred deletion,
            // and nothing after the call touches m_pWnd.
            m_pWnd->WindowProc(WM_CLOSE, 0, 0);
            return true;
        case QEvent::Resize: {
            auto* re = static_cast<QResizeEvent*>(event);
            // Width goes in the low word and height in the high one: 800 x 600 is sent as
            // 0x02580320, which WindowProc splits again for OnSize. Returning false lets the
            // widget handle the resize as well.
            m_pWnd->WindowProc(WM_SIZE, 0, LPARAM(MAKELONG(WORD(re->size().width()), WORD(re->size().height()))));
            return false;
        }
        default:
            return false;
        }
    }

private:
    CWnd* m_pWnd;
};

// Put on a destroyed window's widgets while they wait to be deleted: the
// objects that handled their events and signals may be gone already, so
// nothing but the deletion itself gets through.
class CDestroyedWidgetFilter : public QObject {
public:
    explicit CDestroyedWidgetFilter(QObject* parent) : QObject(parent) {}

    static void Seal(QWidget* w)
    {
        // A child of the widget, so it is deleted along with it.
        auto* filter = new CDestroyedWidgetFilter(w);
        // Only the outermost widget is marked; IsDestroyedWidget finds the mark from any widget
        // inside by walking up the parents.
        w->setProperty(kDestroyedProperty, true);
        QList<QWidget*> widgets = w->findChildren<QWidget*>();
        widgets.prepend(w);
        for (QWidget* x : widgets) {
            // Installed last, so asked first, ahead of every other filter.
            x->installEventFilter(filter);
            x->blockSignals(true);
        }
    }

    // True swallows the event. DeferredDelete has to pass, or the deleteLater that follows Seal
    // would have no effect.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() != QEvent::DeferredDelete; }
};

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    for (auto& [id, t] : m_timers)
        delete t;
    m_timers.clear();
    m_controlWrappers.clear();
    // Fetched before Unregister, which clears m_pWidget. Unregister in turn must precede the
    // delete: it cuts the destroyed() connection, so the deletion does not call back into an
    // object already being torn down.
    QWidget* w = m_pWidget.data();
    Unregister();
    if (w && m_bOwnsWidget)
        delete w;
}

CWnd* CWnd::FromHandle(HWND hWnd) { return CHandleMap::Lookup(hWnd); }

bool CWnd::IsDestroyedWidget(const QWidget* pWidget)
{
    for (const QWidget* w = pWidget; w; w = w->parentWidget())
        if (w->property(kDestroyedProperty).toBool())
            return true;
    return false;
}

QWidget* CWnd::GetActiveWindowWidget()
{
    // A window waiting for its deletion does not count as active; the main window stands in for
    // it, unless that one is on its way out too.
    QWidget* active = QApplication::activeWindow();
    if (active && !IsDestroyedWidget(active))
        return active;
    CWnd* main = AfxGetMainWnd();
    QWidget* mainWidget = main ? main->GetWidget() : nullptr;
    return mainWidget && !IsDestroyedWidget(mainWidget) ? mainWidget : nullptr;
}

CWnd* CWnd::FromWidget(const QWidget* pWidget)
{
    if (!pWidget)
        return nullptr;
    // Unregister resets the property to an invalid value, so a widget that has been let go yields
    // null and not a stale pointer.
    const QVariant v = pWidget->property(kWndProperty);
    return v.isValid() ? reinterpret_cast<CWnd*>(v.value<quintptr>()) : nullptr;
}

BOOL CWnd::Attach(QWidget* pWidget, BOOL bOwns)
{
    // One widget per CWnd: a second Attach fails until Detach or destruction has released the
    // first.
    if (!pWidget || m_pWidget)
        return FALSE;
    m_pWidget = pWidget;
    m_bOwnsWidget = bOwns;
    m_hWnd = CHandleMap::Add(this);
    pWidget->setProperty(kWndProperty, QVariant::fromValue(quintptr(this)));
    // The filter is owned by this CWnd, so the connection below dies with it.
    m_pFilter = new CWndEventFilter(this);
    pWidget->installEventFilter(m_pFilter);
    QObject::connect(pWidget, &QObject::destroyed, m_pFilter, [this, h = m_hWnd](QObject*) {
        // Deleted by Qt (its parent went away) rather than by DestroyWindow.
        if (CHandleMap::Lookup(h) == this && !m_bDestroying)
            WidgetGone();
    });
    return TRUE;
}

void CWnd::WidgetGone()
{
    // PostNcDestroy comes last, as it does in DestroyWindow, so an override sees a window that no
    // longer has a handle or a widget.
    Unregister();
    PostNcDestroy();
}

void CWnd::Unregister()
{
    // Each part is tested on its own, so repeated calls do no harm: the destructor comes here
    // again after DestroyWindow or Detach.
    if (m_hWnd) {
        CHandleMap::Remove(m_hWnd);
        m_hWnd = nullptr;
    }
    if (m_pFilter) {
        if (m_pWidget) {
            m_pWidget->removeEventFilter(m_pFilter);
            QObject::disconnect(m_pWidget, nullptr, m_pFilter, nullptr);
        }
        // Later: this may run inside the filter's own destroyed() slot.
        m_pFilter->deleteLater();
    }
    if (m_pWidget)
        m_pWidget->setProperty(kWndProperty, QVariant());
    m_pFilter = nullptr;
    m_pWidget.clear();
}

QWidget* CWnd::Detach()
{
    // The widget survives, and the caller now has to look after it.
    QWidget* w = m_pWidget.data();
    Unregister();
    return w;
}

BOOL CWnd::DestroyWindow()
{
    // The flag turns away a nested call, for example one made from within OnDestroy.
    if (!m_hWnd || m_bDestroying)
        return FALSE;
    m_bDestroying = TRUE;
    OnDestroy();
    // Child windows hear of it before the widgets go (their own OnDestroy).
    if (m_pWidget) {
        for (QWidget* child : m_pWidget->findChildren<QWidget*>()) {
            if (CWnd* c = FromWidget(child); c && c->m_hWnd && !c->m_bDestroying) {
                // Set around the call so that a child cannot start its own DestroyWindow from
                // OnDestroy; its real end follows below, through WidgetGone.
                c->m_bDestroying = TRUE;
                c->OnDestroy();
                c->m_bDestroying = FALSE;
            }
        }
    }
    for (auto& [id, t] : m_timers)
        delete t;
    m_timers.clear();
    // The wrappers made by GetDlgItem are dropped here, so that they are not among the inner
    // windows collected next.
    m_controlWrappers.clear();
    QWidget* w = m_pWidget.data();
    // Copied along with the widget pointer, so that the steps after Unregister work from locals.
    const BOOL owns = m_bOwnsWidget;
    // The windows inside end now, as they would when their widgets go, the
    // innermost first; only the widgets themselves wait.
    std::vector<HWND> inner;
    if (w)
        for (QWidget* child : w->findChildren<QWidget*>())
            if (CWnd* c = FromWidget(child); c && c != this && c->m_hWnd)
                inner.push_back(c->m_hWnd);
    Unregister();
    // By handle: an earlier one's PostNcDestroy may have ended a later one.
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        if (CWnd* c = CHandleMap::Lookup(*it))
            c->WidgetGone();
    if (w) {
        w->hide();
        // Gone as far as anyone asking for the active window is concerned: a
        // dialog opened next must not become a child of a widget on its way
        // out.
        if (QWidget* active = QApplication::activeWindow(); active && (active == w || w->isAncestorOf(active)))
            QApplication::setActiveWindow(nullptr);
        // The event that asked for this (a click on the window's own button,
        // a key in its menu, its close event) may still be running inside
        // the widget: delete it once that has returned.
        if (owns) {
            // A widget that is not owned is only hidden; its owner remains responsible for
            // deleting it.
            CDestroyedWidgetFilter::Seal(w);
            w->deleteLater();
        }
    }
    m_bDestroying = FALSE;
    // Kept last, because an override may delete the object; no member is touched after it.
    PostNcDestroy();
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pWidget)
        return;
    // Handles are gathered before anything is sent, since a handler may destroy windows further
    // down the list, and their pointers would then dangle.
    std::vector<HWND> handles;
    for (QWidget* child : m_pWidget->findChildren<QWidget*>())
        if (CWnd* c = FromWidget(child))
            handles.push_back(c->m_hWnd);
    for (HWND h : handles)
        ::SendMessage(h, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // An entry in the message map wins over the virtual handler: a class that maps WM_CLOSE does
    // not get OnClose from here.
    if (DispatchMapMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_TIMER:
        OnTimer(UINT_PTR(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SIZE:
        OnSize(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        return 0;
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the command or control id, the high word the notification code. With wParam
    // 0x030003E9, control 1001 reports EN_CHANGE, and OnCmdMsg gets that code in place of
    // CN_COMMAND.
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nID == 0)
        return FALSE;
    if (nCode == 0 && lParam == 0) {
        // A menu item or accelerator: refuse a command that became disabled.
        CCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // TRUE marks the command as handled, although it was not run.
        if (!state.m_bEnabled)
            return TRUE;
    }
    // Code 0 is also BN_CLICKED, so a button click becomes CN_COMMAND just like a menu item. It
    // carries a nonzero lParam if it is to skip the check above.
    return OnCmdMsg(nID, nCode == 0 ? CN_COMMAND : int(nCode), nullptr, nullptr);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    if (!m_hWnd)
        return 0;
    // A reference into the map: a new id starts as null and is filled in below, a known id keeps
    // its timer and only restarts. SetTimer(7, 500) followed by SetTimer(7, 100) leaves one timer,
    // firing every 100 ms.
    QTimer*& t = m_timers[nIDEvent];
    if (!t) {
        t = new QTimer;
        // The tick goes straight to WindowProc, so the message map sees WM_TIMER before OnTimer
        // does.
        QObject::connect(t, &QTimer::timeout, [this, nIDEvent] { WindowProc(WM_TIMER, nIDEvent, 0); });
    }
    t->start(int(nElapse));
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    // Deferred, because KillTimer is often called from the timer's own tick, while its slot is
    // still running.
    it->second->deleteLater();
    it->second->stop();
    m_timers.erase(it);
    return TRUE;
}

void CWnd::OnClose() { DestroyWindow(); }

void CWnd::SetWindowText(const QString& text)
{
    if (!m_pWidget)
        return;
    // Top-level windows and MDI children show their text as a title. Other widgets use their
    // "text" property if they have one, such as a label or a button. GetWindowText makes the same
    // choice, so it reads back what was set here.
    if (m_pWidget->isWindow() || m_pWidget->inherits("QMdiSubWindow"))
        m_pWidget->setWindowTitle(text);
    else if (m_pWidget->metaObject()->indexOfProperty("text") >= 0)
        m_pWidget->setProperty("text", text);
    else
        m_pWidget->setWindowTitle(text);
}

QString CWnd::GetWindowText() const
{
    if (!m_pWidget)
        return {};
    if (!m_pWidget->isWindow() && !m_pWidget->inherits("QMdiSubWindow") &&
        m_pWidget->metaObject()->indexOfProperty("text") >= 0)
        return m_pWidget->property("text").toString();
    return m_pWidget->windowTitle();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    // The result is whether the window was visible before the call, not whether the command
    // worked.
    const BOOL wasVisible = m_pWidget->isVisible();
    switch (nCmdShow) {
    case SW_HIDE:
        m_pWidget->hide();
        break;
    case SW_SHOWMAXIMIZED:
        m_pWidget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        m_pWidget->showMinimized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        m_pWidget->showNormal();
        break;
    // Plain show() keeps a minimized or maximized state; SW_SHOW and SW_SHOWNOACTIVATE both end up
    // here.
    default:
        m_pWidget->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_pWidget && m_pWidget->isVisible(); }

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    // Reports the earlier state, with TRUE meaning it was disabled, so a caller can put it back
    // afterwards.
    const BOOL wasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(bEnable);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pWidget && m_pWidget->isEnabled(); }
BOOL CWnd::IsIconic() const { return m_pWidget && m_pWidget->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_pWidget && m_pWidget->isMaximized(); }

void CWnd::UpdateWindow()
{
    if (m_pWidget)
        m_pWidget->repaint();
}

// Does the costly first-time work of a hidden window ahead of showing it: style, native handle,
// and one full rendering. A window already visible is left alone.
void CWnd::PrepareToShow()
{
    if (!m_pWidget || m_pWidget->isVisible())
        return;
    m_pWidget->ensurePolished();
    m_pWidget->winId();
    const QSize size = m_pWidget->size();
    // A window is drawn into its own backing store, at its size: the first
    // paint on screen then finds that memory allocated and written once.
    QBackingStore* store = m_pWidget->isWindow() ? m_pWidget->backingStore() : nullptr;
    if (store && !size.isEmpty()) {
        const QRegion all(QRect(QPoint(), size));
        store->resize(size);
        store->beginPaint(all);
        if (QPaintDevice* device = store->paintDevice())
            m_pWidget->render(device, QPoint(), all);
        store->endPaint();
        return;
    }
    // Without a usable backing store the widget is drawn into a throwaway image, just so that its
    // first rendering is done.
    QPixmap image(size);
    m_pWidget->render(&image);
}

void CWnd::Invalidate(BOOL)
{
    if (m_pWidget)
        m_pWidget->update();
}

void CWnd::SetFocus()
{
    if (m_pWidget)
        m_pWidget->setFocus();
}

void CWnd::BringWindowToTop()
{
    if (!m_pWidget)
        return;
    // Works on the top-level window around this widget, so calling it on a control raises the
    // whole window.
    QWidget* top = m_pWidget->window();
    if (top->isMinimized())
        top->showNormal();
    top->raise();
    top->activateWindow();
}

BOOL CWnd::SetForegroundWindow()
{
    BringWindowToTop();
    return m_pWidget != nullptr;
}

QRect CWnd::GetWindowRect() const
{
    if (!m_pWidget)
        return {};
    // A top-level window answers in screen coordinates with its frame included, a child in the
    // coordinates of its parent widget.
    return m_pWidget->isWindow() ? m_pWidget->frameGeometry() : m_pWidget->geometry();
}

QRect CWnd::GetClientRect() const { return m_pWidget ? m_pWidget->rect() : QRect(); }

void CWnd::MoveWindow(const QRect& rect, BOOL)
{
    if (m_pWidget)
        m_pWidget->setGeometry(rect);
}

CWnd* CWnd::GetParent() const
{
    // Plain Qt containers without a CWnd are stepped over, so a button in a group box finds the
    // dialog around it.
    for (QWidget* p = m_pWidget ? m_pWidget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (CWnd* w = FromWidget(p))
            return w;
    return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(p))
            return f;
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // Starts at this window if it is a frame itself, else at the nearest frame above, and climbs
    // until no further frame encloses it.
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    if (!frame)
        frame = GetParentFrame();
    while (frame) {
        CFrameWnd* up = frame->GetParentFrame();
        if (!up)
            break;
        frame = up;
    }
    return frame;
}

int CWnd::GetDlgCtrlID() const
{
    if (!m_pWidget)
        return 0;
    const QVariant v = m_pWidget->property(kCtrlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

void CWnd::SetDlgCtrlID(int nID)
{
    if (!m_pWidget)
        return;
    m_pWidget->setProperty(kCtrlIdProperty, nID);
    m_pWidget->setObjectName(QString::number(nID));
}

QWidget* CWnd::GetDlgItemWidget(int nID) const
{
    if (!m_pWidget)
        return nullptr;
    // The search covers nested widgets too, not just direct children, and the first match wins
    // when an id occurs twice.
    for (QWidget* child : m_pWidget->findChildren<QWidget*>()) {
        const QVariant v = child->property(kCtrlIdProperty);
        if (v.isValid() && v.toInt() == nID)
            return child;
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    QWidget* w = GetDlgItemWidget(nID);
    if (!w)
        return nullptr;
    if (CWnd* own = FromWidget(w))
        return own;
    // An earlier wrapper is replaced only once it has lost its widget; while attached, FromWidget
    // above would have returned it. The result belongs to this window, so callers must not delete
    // it.
    auto& wrapper = m_controlWrappers[nID];
    wrapper = std::make_unique<CWnd>();
    wrapper->Attach(w, FALSE);
    return wrapper.get();
}

void CWnd::SetDlgItemText(int nID, const QString& text) { AfxSetControlText(GetDlgItemWidget(nID), text); }

QString CWnd::GetDlgItemText(int nID) const { return AfxGetControlText(GetDlgItemWidget(nID)); }

void CWnd::SetDlgItemInt(int nID, int nValue, BOOL bSigned)
{
    // Unsigned output shows the same bits: -1 becomes "4294967295", which GetDlgItemInt turns back
    // into -1 when read unsigned.
    SetDlgItemText(nID, bSigned ? QString::number(nValue) : QString::number(unsigned(nValue)));
}

int CWnd::GetDlgItemInt(int nID, BOOL* pTranslated, BOOL bSigned) const
{
    bool ok = false;
    const QString t = GetDlgItemText(nID).trimmed();
    const int v = bSigned ? t.toInt(&ok) : int(t.toUInt(&ok));
    if (pTranslated)
        *pTranslated = ok;
    // Empty or malformed text gives 0, so only *pTranslated tells it from a real zero.
    return ok ? v : 0;
}

void CWnd::CheckDlgButton(int nIDButton, int nCheck) { AfxSetControlCheck(GetDlgItemWidget(nIDButton), nCheck); }

int CWnd::IsDlgButtonChecked(int nIDButton) const { return AfxGetControlCheck(GetDlgItemWidget(nIDButton)); }

void CWnd::CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck)
{
    // Both ends are included, and ids without a control are skipped. With 10, 12 and 11, button 11
    // is checked while 10 and 12 are cleared.
    for (int id = nIDFirst; id <= nIDLast; ++id)
        if (QWidget* w = GetDlgItemWidget(id))
            AfxSetControlCheck(w, id == nIDCheck ? 1 : 0);
}

int CWnd::GetCheckedRadioButton(int nIDFirst, int nIDLast) const
{
    for (int id = nIDFirst; id <= nIDLast; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    // 0 means that none in the range is checked.
    return 0;
}
