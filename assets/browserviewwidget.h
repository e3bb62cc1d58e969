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

protected:
    void showEvent(QShowEvent* e) override;

private:
    CWnd* m_view;
    std::function<void()> m_firstShow;
};
