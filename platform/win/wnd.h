// CWnd: a window over a QWidget, with a handle (see CHandleMap), a window
// procedure fed by SendMessage/PostMessage, timers and command routing.
//
// Lifetime: DestroyWindow() calls OnDestroy(), withdraws the handles of the
// window and of the windows inside it, calls their PostNcDestroy() (frames
// and views override it to delete themselves) and deletes the widget once
// the current event has returned: the click, key or close event that asked
// for the destruction may still be running inside it. Until then the widget
// is hidden and deaf. A user's close request (the title bar button) arrives
// as WM_CLOSE / OnClose().
#pragma once

#include "platform/win/cmdtarget.h"

#include <QPointer>
#include <QWidget>
#include <QRect>
#include <QString>

#include <map>
#include <memory>

class QWidget;
class QTimer;
class CFrameWnd;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    QWidget* GetWidget() const { return m_pWidget.data(); }

    // The CWnd of a live handle (UI thread only), or of a widget.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromWidget(const QWidget* pWidget);
    // The active window as a parent for a new dialog or message box: never
    // the widget of a destroyed window that waits to be deleted (the new
    // window would go with it); then the main window's, or null.
    static QWidget* GetActiveWindowWidget();
    // Whether pWidget belongs to a destroyed window's widgets.
    static bool IsDestroyedWidget(const QWidget* pWidget);

    // Gives this window its widget and a handle. With bOwns the widget is
    // deleted by DestroyWindow or the destructor.
    BOOL Attach(QWidget* pWidget, BOOL bOwns = TRUE);
    QWidget* Detach();
    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The window procedure: the message map first, then the standard
    // handlers (WM_COMMAND, WM_TIMER, WM_CLOSE, WM_DESTROY, WM_SIZE).
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: checks (through the update handlers) that the command is
    // still enabled, then routes it with OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT_PTR nIDEvent);

    void SetWindowText(const QString& text);
    QString GetWindowText() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void UpdateWindow();
    // A hidden window laid out, given its native window and drawn once (a
    // top-level window into its own backing store, anything else into an
    // image), so that showing it later finds styles, fonts, icons and the
    // backing store's memory ready. Shows nothing; does nothing to a
    // visible window.
    void PrepareToShow();
    void Invalidate(BOOL bErase = TRUE);
    void SetFocus();
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    QRect GetWindowRect() const;
    QRect GetClientRect() const;
    void MoveWindow(const QRect& rect, BOOL bRepaint = TRUE);

    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int nID);
    // The child control with that id (a wrapper made on first use when the
    // control has no CWnd of its own), or null.
    CWnd* GetDlgItem(int nID) const;
    QWidget* GetDlgItemWidget(int nID) const;
    void SetDlgItemText(int nID, const QString& text);
    QString GetDlgItemText(int nID) const;
    void SetDlgItemInt(int nID, int nValue, BOOL bSigned = TRUE);
    int GetDlgItemInt(int nID, BOOL* pTranslated = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, int nCheck);
    int IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck);
    int GetCheckedRadioButton(int nIDFirst, int nIDLast) const;

protected:
    virtual void OnClose();
    virtual void OnDestroy() {}
    virtual void PostNcDestroy() {}
    virtual void OnTimer(UINT_PTR nIDEvent) {}
    virtual void OnSize(UINT nType, int cx, int cy) {}

    // Called by a CWnd that wraps a widget that Qt deletes on its own.
    void WidgetGone();

private:
    friend class CWndEventFilter;
    void Unregister();

    QPointer<QWidget> m_pWidget;
    BOOL m_bOwnsWidget = FALSE;
    BOOL m_bDestroying = FALSE;
    std::map<UINT_PTR, QTimer*> m_timers;
    mutable std::map<int, std::unique_ptr<CWnd>> m_controlWrappers;
    QObject* m_pFilter = nullptr;
};
