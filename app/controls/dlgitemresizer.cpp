/*
 * Records each child's rectangle and flags in AddItem; OnSize then derives the new geometry from
 * that record and the growth of the client area since the reference was taken. Children are held
 * by QPointer, so one that has been destroyed is skipped. An axis without an anchor flag keeps the
 * child's current position and extent.
 */
#include "app/controls/dlgitemresizer.h"

#include "platform/win/wnd.h"

#include <QPointer>

#include <algorithm>
#include <QWidget>

struct CDlgItemResizer::Item {
    int flags = 0;
    QPointer<QWidget> window;
    QRect rect;   // in the parent's client coordinates, at registration
};

CDlgItemResizer::CDlgItemResizer() = default;
CDlgItemResizer::~CDlgItemResizer() = default;

void CDlgItemResizer::AddItem(QWidget* pChild, int nFlags)
{
    if (nFlags == 0 || !pChild)
        return;
    QWidget* parent = pChild->parentWidget();
    // All children share this one reference, so they have to be registered before the form is
    // resized. While either extent is zero the next AddItem tries again, and OnSize does nothing.
    if (m_nRefWidth == 0 || m_nRefHeight == 0) {
        const QRect client = parent ? parent->rect() : QRect();
        m_nRefWidth = client.width();
        m_nRefHeight = client.height();
    }
    auto item = std::make_unique<Item>();
    item->flags = nFlags;
    item->window = pChild;
    item->rect = pChild->geometry();   // already in the parent's coordinates
    m_items.push_back(std::move(item));
}

void CDlgItemResizer::AddItem(CWnd* pChild, int nFlags)
{
    if (pChild)
        AddItem(pChild->GetWidget(), nFlags);
}

void CDlgItemResizer::OnSize(CWnd* pParent)
{
    if (pParent)
        OnSize(pParent->GetWidget());
}

void CDlgItemResizer::OnSize(QWidget* pParent)
{
    if (!pParent || m_nRefWidth == 0 || m_nRefHeight == 0)
        return;
    if (pParent->window()->isMinimized())
        return;
    const QRect client(0, 0, pParent->width(), pParent->height());
    const int dx = client.width() - m_nRefWidth;
    const int dy = client.height() - m_nRefHeight;
    for (const auto& item : m_items) {
        QWidget* w = item->window;
        if (!w)
            continue;
        const QRect cur = w->geometry();
        pParent->update(cur);
        const QRect& rec = item->rect;
        // Computed as x plus width because QRect::right() gives one less.
        const int recRight = rec.x() + rec.width();
        const int recBottom = rec.y() + rec.height();

        int left = cur.x(), right = cur.x() + cur.width();
        const bool l = item->flags & kLeft, r = item->flags & kRight;
        // For a child at x 10, 50 wide, in a form that grew by 60: both flags give 10 to 120,
        // right alone gives 70 to 120, left alone 10 to 60. With a single flag the width is the
        // current one, not the recorded one.
        if (l && r) {
            left = rec.x();
            right = recRight + dx;
        } else if (r) {
            right = recRight + dx;
            left = right - cur.width();
        } else if (l) {
            left = rec.x();
            right = left + cur.width();
        }

        int top = cur.y(), bottom = cur.y() + cur.height();
        const bool t = item->flags & kTop, b = item->flags & kBottom;
        if (t && b) {
            top = rec.y();
            bottom = recBottom + dy;
        } else if (b) {
            bottom = recBottom + dy;
            top = bottom - cur.height();
        } else if (t) {
            top = rec.y();
            bottom = top + cur.height();
        }

        // A stretched child in a form shrunk far enough would get a negative extent; it stops at
        // zero.
        const QRect next(left, top, std::max(0, right - left), std::max(0, bottom - top));
        if (item->flags & kHideOutside) {
            // The union outgrows the client area as soon as part of the child would stick out.
            if (client.united(next) == client) {
                // isHidden, not isVisible, is asked because the children of a form not yet shown
                // are invisible without being hidden themselves.
                if (w->isHidden())
                    w->show();
                w->setGeometry(next);
            } else {
                w->hide();
            }
        } else {
            w->setGeometry(next);
        }
    }
}
