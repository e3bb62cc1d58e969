#pragma once
// The groups grid's part of the feed-and-windows test: its template, and a
// sort and a filter of its rows.
#include "tests/monitor/monitorwindowfixture.h"

namespace monfeedtest {

inline CMultiDocTemplate* AddGroupsTemplate(montest::MonitorWindowTest&)
{
    return nullptr;
}

inline void SortAndFilterGroups(CView*) {}

} // namespace monfeedtest
