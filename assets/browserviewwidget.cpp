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

CBrowserViewWidget* CBrowserViewWidget::AttachNew(CWnd& view, QWidget* parent, unsigned nID,
                                                  std::function<void()> firstShow)
{
    auto* w = new CBrowserViewWidget(&view, std::move(firstShow), parent);
    w->hide();
    if (!view.Attach(w, TRUE)) {
        delete w;
        return nullptr;
    }
    view.SetDlgCtrlID(int(nID));
    return w;
}

void CBrowserViewWidget::PlaceControl(QWidget* control, unsigned nID, QWidget* window)
{
    control->setObjectName(QString::number(nID));
    control->setProperty("cwCtrlId", int(nID));
    control->setGeometry(window->rect());
}
