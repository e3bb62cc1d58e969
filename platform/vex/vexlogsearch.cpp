#include "platform/vex/vexlogsearch.h"

#include <vector>

namespace vex {

namespace {

// 1-based position of the event with this id among its siblings; their
// ids rise in the order written, so search by halves, then scan for a log
// written otherwise. 0 when absent.
long PositionOf(const IVexLogEventCollectionPtr& siblings, qint64 id)
{
    long lo = 1;
    long hi = siblings->Count();
    while (lo <= hi) {
        const long mid = lo + (hi - lo) / 2;
        const qint64 midId = siblings->Item(mid)->Id();
        if (midId == id)
            return mid;
        if (midId < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    for (long i = 1; i <= siblings->Count(); ++i)
        if (siblings->Item(i)->Id() == id)
            return i;
    return 0;
}

} // namespace

bool SearchTextMatches(const LogEventSearch& s, const QString& name, const QString& typeName)
{
    const Qt::CaseSensitivity cs = s.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return s.text.isEmpty() || name.contains(s.text, cs) || typeName.contains(s.text, cs);
}

bool SearchValueMatches(const LogEventSearch& s, const QString& value)
{
    return value.contains(s.propertyValue, s.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool SearchMatches(const LogEventSearch& s, const IVexLogEventPtr& event)
{
    if (!SearchTextMatches(s, event->Name(), event->TypeName()))
        return false;
    if (s.typeCode >= 0 && event->TypeCode() != s.typeCode)
        return false;
    if (s.result >= 0 && event->Result() != s.result)
        return false;
    if (!s.propertyName.isEmpty()) {
        const QVariant value = event->Property(s.propertyName);
        if (!value.isValid() || !SearchValueMatches(s, value.toString()))
            return false;
    }
    return true;
}

IVexLogEventPtr NextEventInTree(const IVexLog& log, const IVexLogEventPtr& e)
{
    if (!e) {
        const auto top = log.TopEvents();
        return top->Count() > 0 ? top->Item(1) : nullptr;
    }
    if (e->ChildCount() > 0)
        return e->Children()->Item(1);
    for (auto current = e; current;) {
        const auto parent = current->Parent();
        const auto siblings = parent ? parent->Children() : log.TopEvents();
        const long at = PositionOf(siblings, current->Id());
        if (at > 0 && at < siblings->Count())
            return siblings->Item(at + 1);
        current = parent;
    }
    return nullptr;
}

namespace {

// A walk through the tree in order that holds, for each level from the
// top down to the current event, that level's collection and the current
// position in it: each collection is read once, however many events the
// walk passes, so a walk through the whole log reads each event once.
class TreeWalk
{
public:
    TreeWalk(const IVexLog& log, const IVexLogEventPtr& from)
    {
        if (!from) {
            m_levels.push_back({log.TopEvents(), 0});
            return;
        }
        m_current = from;
        for (auto e = from; e;) {
            const auto parent = e->Parent();
            auto siblings = parent ? parent->Children() : log.TopEvents();
            const long at = PositionOf(siblings, e->Id());
            if (at == 0) {
                // Not among its parent's children as the collections show
                // them (hidden by the filter): the slow way finds its place.
                m_levels.clear();
                m_lost = true;
                return;
            }
            m_levels.insert(m_levels.begin(), Level{std::move(siblings), at});
            e = parent;
        }
    }

    IVexLogEventPtr Next(const IVexLog& log)
    {
        if (m_lost) {
            m_lost = false;
            const auto next = NextEventInTree(log, m_current);
            if (next)
                *this = TreeWalk(log, next);
            else
                m_current = nullptr;   // the end: no levels are left
            return next;
        }
        if (m_current && m_current->ChildCount() > 0)
            m_levels.push_back({m_current->Children(), 0});
        while (!m_levels.empty()) {
            Level& top = m_levels.back();
            if (++top.at <= top.events->Count())
                return m_current = top.events->Item(top.at);
            m_levels.pop_back();
        }
        return m_current = nullptr;
    }

private:
    struct Level
    {
        IVexLogEventCollectionPtr events;
        long at;   // 1-based position of the current event, 0 before the first
    };
    std::vector<Level> m_levels;
    IVexLogEventPtr m_current;
    bool m_lost = false;
};

} // namespace

IVexLogEventPtr IVexLog::FindNextEvent(const LogEventSearch& search, const IVexLogEventPtr& from,
                                       const SearchProgress& progress, bool* cancelled) const
{
    if (cancelled)
        *cancelled = false;
    const qint64 total = EventCount();
    qint64 done = 0;
    TreeWalk walk(*this, from);
    for (auto e = walk.Next(*this); e; e = walk.Next(*this)) {
        if (SearchMatches(search, e))
            return e;
        if (progress && ++done % 500 == 0 && !progress(done, total)) {
            if (cancelled)
                *cancelled = true;
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace vex
