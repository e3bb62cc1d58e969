#pragma once
// A 1-based collection whose items are read from the store a page at a
// time, for lists too long to load whole (events of a log, its results).
#include "platform/vex/vexassetlist.h"
#include "platform/vex/vexcollection.h"
#include "platform/vex/vexerror.h"

#include <QList>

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
            m_pageFirst = i;
            m_page = Fetch(i, m_pageSize);
            if (m_page.isEmpty())
                ThrowError(err::NotFound, QStringLiteral("The item no longer exists."), QStringLiteral("IVexCollection"));
        }
        return Make(m_page.at(i - m_pageFirst));
    }

protected:
    explicit VexPagedList(qint64 pageSize) : m_pageSize(pageSize) {}
    void SetCount(qint64 count) { m_count = count; }
    // Up to n rows from 1-based position first.
    virtual QList<Row> Fetch(qint64 first, qint64 n) const = 0;
    virtual std::shared_ptr<T> Make(const Row& row) const = 0;

private:
    qint64 m_pageSize;
    qint64 m_count = 0;
    mutable qint64 m_pageFirst = 0;
    mutable QList<Row> m_page;
};

} // namespace vex
