/*
 * Keeps report categories in sort order while they are inserted and drops one whenever the limit
 * is exceeded. InsertSorted finds the place through GoesBefore, then TrimToLimit erases the
 * element that FindSmallest or FindLargest picks. Sort mode, limit and direction should be set
 * before the first insertion, since elements already in the list are not rearranged.
 */
#include "tpreports/repdatalist.h"

#include <algorithm>
#include <limits>

namespace {

// True when `existing` is the first element that `inserted` goes before.
bool GoesBefore(int mode, const CRepDataObject& inserted, const CRepDataObject& existing)
{
    // The comparisons are strict, so an equal element goes after those already there: 5 inserted
    // into 9, 5, 2 by descending value lands before the 2. Without a sort mode nothing matches and
    // the element is appended.
    switch (mode) {
    case CRepDataList::NameAscending:
        return existing.Name().compare(inserted.Name(), Qt::CaseInsensitive) > 0;
    case CRepDataList::NameDescending:
        return existing.Name().compare(inserted.Name(), Qt::CaseInsensitive) < 0;
    case CRepDataList::ValueAscending:
        return existing.FirstValue() > inserted.FirstValue();
    case CRepDataList::ValueDescending:
        return existing.FirstValue() < inserted.FirstValue();
    default:
        return false;
    }
}

} // namespace

void CRepDataList::InsertSorted(std::unique_ptr<CRepDataObject> element)
{
    const CRepDataObject& e = *element;
    auto at = std::find_if(m_elements.begin(), m_elements.end(),
                           [&](const auto& existing) { return GoesBefore(m_nSortMode, e, *existing); });
    m_elements.insert(at, std::move(element));
    // A limit of zero or less means none. One insertion needs one trim, and the new element may be
    // the one removed: with limit 3 and keep largest, adding 2 to 9, 7, 5 deletes the 2 again.
    if (m_nLimit > 0 && Count() > m_nLimit)
        TrimToLimit();
}

void CRepDataList::TrimToLimit()
{
    auto victim = m_bKeepLargest ? FindSmallest() : FindLargest();
    if (victim != m_elements.end())
        m_elements.erase(victim);
}

CRepDataList::Elements::iterator CRepDataList::FindSmallest()
{
    // Counts are whole numbers; the open bounds only make sure that some
    // element is found whatever its value.
    double bound = std::numeric_limits<double>::infinity();
    auto found = m_elements.end();
    // The whole list is scanned because sorting by name says nothing about where the smallest
    // value is.
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it) {
        if ((*it)->FirstValue() < bound) {
            bound = (*it)->FirstValue();
            found = it;
        }
    }
    return found;
}

CRepDataList::Elements::iterator CRepDataList::FindLargest()
{
    double bound = -std::numeric_limits<double>::infinity();
    auto found = m_elements.end();
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it) {
        if ((*it)->FirstValue() > bound) {
            bound = (*it)->FirstValue();
            found = it;
        }
    }
    return found;
}
