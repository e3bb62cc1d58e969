// The window of a workspace browser view: tells the view (WM_SETFOCUS) when
// the focus comes into it from outside, and lets it fill itself the first
// time it is shown.
#pragma once

#include <QWidget>

#include <functional>

class CWnd;

class CBrowserViewWidget : public QWidget {
public:
    CBrowserViewWidget(CWnd* view, std::function<void()> firstShow, QWidget* parent);
    void Forget() { m_view = nullptr; }

    // Makes the view's window (hidden) in parent, attaches it to the view
    // with control id nID; null when it cannot be attached.
    static CBrowserViewWidget* AttachNew(CWnd& view, QWidget* parent, unsigned nID, std::function<void()> firstShow);
    // Names the hosted control by its id and lays it over the whole window.
    static void PlaceControl(QWidget* control, unsigned nID, QWidget* window);

protected:
    void showEvent(QShowEvent* e) override;

private:
    CWnd* m_view;
    std::function<void()> m_firstShow;
};
