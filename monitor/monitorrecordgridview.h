#pragma once
// The base of the monitor grids whose rows are the run's sync points or
// transactors, one row per record of a list fixed when the window opens
// (rows 0 and 1 the header, data rows from row 2, column 0 the names).
// What the two have in common: no selection by dragging, a left click on a
// name toggling its row as the only selected one, a border drag marking the
// window customised, column fitting of the name column and the one after it
// only, and the end of the opening (view key, title, placement, the tile
// countdown).

#include "monitor/monitorgridview.h"
#include "monitor/monitormutexlist.h"

#include <QRect>
#include <QString>

class CMonitorState;

class CMonitorRecordGridView : public CMonitorGridView
{
public:
    static constexpr ROWCOL kFirstDataRow = 2;

    BOOL OnStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    BOOL OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point) override;
    void OnEndTracking(GXTracking kind, ROWCOL index) override;
    // Only columns 0 and 1 take up the spare width or give up the excess.
    void FitColumns(int clientWidth, int clientHeight) override;

protected:
    bool FitsColumnsOnSize() const override { return true; }
    bool FitNeedsMdiChild() const override { return true; }

    // Where the records come from (the monitor host's state).
    virtual CMonitorState* MonitorState() const;
    QRect MdiClientRect() const;
    // The last steps of the opening, once the cells are filled and the
    // drawing batch is closed: full height, frame fitted, read-only, the
    // frame's key and the document's title, placement, tile countdown.
    void FinishOpening(const QString& viewKey);
    // The data rows selected, ascending.
    std::vector<ROWCOL> SelectedDataRows() const;
    // The first data row of the grid (kFirstDataRow unless the grid has a
    // header of one row); the name clicks and SelectedDataRows follow it.
    virtual ROWCOL FirstDataRow() const { return kFirstDataRow; }
    // Copies of the records of a list in its order, each read under its own
    // lock while the list's lock is held (none without a list).
    template <class Data> static auto CopyRecords(CMonitorMutexList<Data>* list)
    {
        std::vector<std::remove_cvref_t<decltype(std::declval<const Data&>().Read())>> records;
        if (!list)
            return records;
        auto lock = list->Lock();
        records.reserve(size_t(list->GetCount()));
        for (Data* d : list->Items())
            if (d)
                records.push_back(d->Read());
        return records;
    }
};
