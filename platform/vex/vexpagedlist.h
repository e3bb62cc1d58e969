#pragma once
// A 1-based collection whose items are read from the store a page at a
// time, for lists too long to load whole (events of a log, its results).
#include "platform/vex/vexassetlist.h"
#include "platform/vex/vexcollection.h"
#include "platform/vex/vexerror.h"

#include <QList>

#include <algorithm>

namespace vex {

template <typename T, typename Row>
class VexPagedList : public IVexCollection<T>
{
public:
    long Count() const override { return long(m_count); }
    std::shared_ptr<T> Item(long i) const override
    {
        CheckIndex(i, Count(), "IVexCollection");
        if (m_page.isEmpty() || i < m_pageFirst || i >= m_pageFirst + m_page.size()) {
            // Read on from the end of the page: the reader walks the list in
            // order, so each page after the second is twice the one before,
            // up to the largest; anywhere else, a page of the first size.
            const bool onward = !m_page.isEmpty() && i == m_pageFirst + m_page.size();
            m_onward = onward ? m_onward + 1 : 0;
            qint64 size = m_pageSize;
            for (int k = 1; k < m_onward && size < m_maxPageSize; ++k)
                size *= 2;
            m_pageFirst = i;
            m_page = Fetch(i, std::min(size, m_maxPageSize));
            if (m_page.isEmpty())
                ThrowError(err::NotFound, QStringLiteral("The item no longer exists."), QStringLiteral("IVexCollection"));
        }
        return Make(m_page.at(i - m_pageFirst));
    }

protected:
    // Pages of pageSize items; read in order, they grow to maxPageSize.
    explicit VexPagedList(qint64 pageSize, qint64 maxPageSize = 0)
        : m_pageSize(pageSize), m_maxPageSize(std::max(pageSize, maxPageSize))
    {
    }
    void SetCount(qint64 count) { m_count = count; }
    // Up to n rows from 1-based position first.
    virtual QList<Row> Fetch(qint64 first, qint64 n) const = 0;
    virtual std::shared_ptr<T> Make(const Row& row) const = 0;

private:
    qint64 m_pageSize;
    qint64 m_maxPageSize;
    qint64 m_count = 0;
    mutable int m_onward = 0;   // pages read in a row, each from the end of the one before
    mutable qint64 m_pageFirst = 0;
    mutable QList<Row> m_page;
};

} // namespace vex
