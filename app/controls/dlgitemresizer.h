// Keeps the child controls of a form in place while the form is resized.
// The owner registers each child once with anchor flags after the controls
// exist, then hands every size change of the form to OnSize. Positions are
// always computed from the rectangles recorded at registration against the
// client size recorded with the first child, so repeated resizes never
// accumulate rounding.
#pragma once

#include <QRect>

#include <memory>
#include <vector>

class CWnd;
class QWidget;

class CDlgItemResizer {
public:
    // Anchor flags, combinable.
    enum : int {
        kLeft = 0x01,           // keep the distance to the left edge
        kRight = 0x02,          // keep the distance to the right edge
        kTop = 0x04,            // keep the distance to the top edge
        kBottom = 0x08,         // keep the distance to the bottom edge
        kHideOutside = 0x10,    // hidden while it does not fit in the client area
        kStretchX = kLeft | kRight,
        kStretchY = kTop | kBottom,
    };

    CDlgItemResizer();
    virtual ~CDlgItemResizer();
    CDlgItemResizer(const CDlgItemResizer&) = delete;
    CDlgItemResizer& operator=(const CDlgItemResizer&) = delete;

    // Flags 0 registers nothing. The first registration records the parent's
    // client size as the reference.
    void AddItem(QWidget* pChild, int nFlags);
    void AddItem(CWnd* pChild, int nFlags);
    // Lays the registered children out again for the parent's current size.
    void OnSize(QWidget* pParent);
    void OnSize(CWnd* pParent);

    int GetItemCount() const { return int(m_items.size()); }
    int GetReferenceWidth() const { return m_nRefWidth; }
    int GetReferenceHeight() const { return m_nRefHeight; }

private:
    struct Item;
    std::vector<std::unique_ptr<Item>> m_items;
    int m_nRefWidth = 0;
    int m_nRefHeight = 0;
};
