#pragma once

#include "tpreports/repdataobject.h"

#include <list>
#include <memory>

// The sorted, optionally limited list of report categories. With a limit it
// never holds more than that many elements: every insertion beyond it trims
// the smallest (keep largest) or the largest element, so what remains is the
// top (or bottom) N in sort order.
class CRepDataList {
public:
    enum SortMode { SortNone = 0, NameAscending = 1, NameDescending = 2, ValueAscending = 3, ValueDescending = 4 };

    using Elements = std::list<std::unique_ptr<CRepDataObject>>;

    void SetSortMode(int mode) { m_nSortMode = mode; }
    void SetLimit(int limit) { m_nLimit = limit; }
    void SetKeepLargest(bool keepLargest) { m_bKeepLargest = keepLargest; }
    int SortMode() const { return m_nSortMode; }
    int Limit() const { return m_nLimit; }
    bool KeepLargest() const { return m_bKeepLargest; }

    void InsertSorted(std::unique_ptr<CRepDataObject> element);
    // Removes (and deletes) one element: the smallest when keeping the
    // largest, otherwise the largest. Does nothing on an empty list.
    void TrimToLimit();
    // The first of equal minima / maxima by first value; end() when empty.
    Elements::iterator FindSmallest();
    Elements::iterator FindLargest();

    const Elements& Items() const { return m_elements; }
    int Count() const { return static_cast<int>(m_elements.size()); }

private:
    Elements m_elements;
    int m_nSortMode = SortNone;
    int m_nLimit = -1;
    bool m_bKeepLargest = false;
};
