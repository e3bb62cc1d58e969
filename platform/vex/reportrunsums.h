#pragma once
// The per-test-case sums a report reads from the per-log summaries, looked
// up by test-case id while the test cases are read.
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace vex {

// The results of the chosen logs per test case, as read, looked up by the
// test case's id. Test cases' ids are mostly close together, so where they
// span no more than a few times their number the rows are found by their
// place in a table over that span; otherwise by halves in a sorted list.
class SummedResults {
public:
    struct Row {
        qint64 id = 0, n = 0, latest = 0;
    };
    void Add(qint64 id, qint64 n, qint64 latest) { m_rows.push_back({id, n, latest}); }
    // Adds the row to the last one where both are of the same test case (rows
    // read in test-case order): the numbers summed, the latest kept.
    void Accumulate(qint64 id, qint64 n, qint64 latest)
    {
        if (!m_rows.empty() && m_rows.back().id == id) {
            Row& last = m_rows.back();
            last.n += n;
            last.latest = std::max(last.latest, latest);
        } else {
            m_rows.push_back({id, n, latest});
        }
    }
    // Takes the rows of other, read after these (of test cases of higher ids
    // where both were read in test-case order).
    void Append(SummedResults&& other)
    {
        if (m_rows.empty())
            m_rows = std::move(other.m_rows);
        else
            m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
        other.m_rows.clear();
    }
    void Index()
    {
        if (m_rows.empty())
            return;
        const auto [lo, hi] = std::minmax_element(m_rows.begin(), m_rows.end(),
                                                  [](const Row& a, const Row& b) { return a.id < b.id; });
        m_first = lo->id;
        const quint64 span = quint64(hi->id) - quint64(lo->id) + 1;
        if (span <= 4 * quint64(m_rows.size()) + 1024) {
            m_place.assign(size_t(span), -1);
            for (size_t i = 0; i < m_rows.size(); ++i)
                m_place[size_t(quint64(m_rows[i].id) - quint64(m_first))] = qint32(i);
        } else {
            std::sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
        }
    }
    const Row* Find(qint64 id) const
    {
        if (m_rows.empty())
            return nullptr;
        if (!m_place.empty()) {
            const quint64 at = quint64(id) - quint64(m_first);
            if (id < m_first || at >= m_place.size())
                return nullptr;
            const qint32 i = m_place[size_t(at)];
            return i < 0 ? nullptr : &m_rows[size_t(i)];
        }
        auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id, [](const Row& r, qint64 v) { return r.id < v; });
        return it != m_rows.end() && it->id == id ? &*it : nullptr;
    }

private:
    std::vector<Row> m_rows;
    std::vector<qint32> m_place;   // row of id m_first + i, -1 for none
    qint64 m_first = 0;
};

} // namespace vex
