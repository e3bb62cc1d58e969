#pragma once
// The groups grid's part of the feed-and-windows test: a groups view whose
// filter dialog answers at once, and a filter of its rows by a value of the
// name column.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitorchildframe.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorgroupview.h"

namespace monfeedtest {

class CAnsweringGroupView : public CMonitorGroupView
{
protected:
    BOOL AskFilterValue(const QStringList& values, QString& value, bool& include) override
    {
        if (values.isEmpty())
            return FALSE;
        value = values.front();
        include = false;
        return TRUE;
    }
};

// Excludes the rows of the first group name, as Filter > By Value does with
// the name column selected.
inline void FilterGroups(CMonitorGroupView& groups)
{
    groups.SelectCols(CMonitorGroupView::ColName, CMonitorGroupView::ColName);
    groups.SendMessage(WM_COMMAND, CMonitorGroupView::ID_FILTER_BY_VALUE);
}

} // namespace monfeedtest
