#pragma once
// What the two views of the split computers window offer the application's
// graph toggle (CZandorApp::ToggleComputerGraph): the resource graph below
// adds or removes the series of a computers grid cell, and the grid above
// colours that cell like its series.
#include <QtGlobal>

class IComputerGraphPane
{
public:
    virtual ~IComputerGraphPane() = default;
    // Adds the series of grid cell (row, column) or removes it when it is
    // shown; answers the series' colour, kSeriesRemoved when it was removed.
    virtual quint32 ToggleSeries(int row, int column) = 0;
    // The series the graph shows.
    virtual int GraphEntryCount() const = 0;
    static constexpr quint32 kSeriesRemoved = 0xFFFFFF;
};

class IComputerGridPane
{
public:
    virtual ~IComputerGridPane() = default;
    virtual void SetCellInteriorColour(int row, int column, quint32 colour) = 0;
    virtual void SetCellTextColour(int row, int column, quint32 colour) = 0;
    // Held while several styles change: the grid draws once afterwards.
    virtual void LockUpdates(bool locked) = 0;
    virtual void Redraw() = 0;
};
