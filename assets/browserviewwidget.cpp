#include "assets/browserviewwidget.h"

#include "platform/win/winapi.h"
#include "platform/win/wnd.h"

#include <QApplication>

CBrowserViewWidget::CBrowserViewWidget(CWnd* view, std::function<void()> firstShow, QWidget* parent)
    : QWidget(parent), m_view(view), m_firstShow(std::move(firstShow))
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the control fills it; no erasing
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (m_view && now && isAncestorOf(now) && !(old && (old == this || isAncestorOf(old))))
            ::SendMessage(m_view->GetSafeHwnd(), WM_SETFOCUS, 0, 0);
    });
}

void CBrowserViewWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_view && m_firstShow)
        m_firstShow();
}
