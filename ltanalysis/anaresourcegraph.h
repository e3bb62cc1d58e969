#pragma once
// The resource counters recorded on the computers of a load-test run, as the
// Response vs Time output overlays them on its chart: each computer's 14
// counters, which of them the user chose (Show Resource), and where each
// shown counter sits in the overlay.
#include "ltanalysis/outputchart.h"
#include "platform/analyzer/resourcecounterfile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <utility>
#include <vector>

class CAnaResourceGraph {
public:
    static constexpr int kCounters = ResourceCounterFile::kSystemCounters + ResourceCounterFile::kNetworkCounters;
    // Positions: not available, available and not shown, else the set index
    // in the overlay.
    static constexpr int kNotAvailable = -2;
    static constexpr int kNotShown = -1;

    struct Computer {
        std::array<int, kCounters> selected{};
        std::array<int, kCounters> position{};
        std::array<ResourceCounterSet, kCounters> data;
        std::string name;
    };

    CAnaResourceGraph();
    virtual ~CAnaResourceGraph() = default;

    // Reads the run's computer list in agentLogPath and each listed
    // computer's counter files; a computer whose two files are both missing
    // or damaged is left out. True when the list names a computer.
    bool LoadComputers(const QString& agentLogPath);
    // Brings overlay in line with the selected flags: chosen counters are
    // appended, unchosen ones removed (the later sets move down), and every
    // shown set is labelled "Computer = ..., Resource = ...".
    void UpdateOverlay(ResourceOverlay& overlay);

    const QStringList& CounterNames() const { return m_counterNames; }
    std::vector<Computer>& Computers() { return m_computers; }
    const std::vector<Computer>& Computers() const { return m_computers; }
    QStringList ComputerNames() const;
    const std::vector<std::pair<int, int>>& Shown() const { return m_shown; }
    size_t MostPoints() const { return m_mostPoints; }
    // Why a listed computer was left out, or a file refused (for the log).
    const QStringList& Problems() const { return m_problems; }

private:
    void LoadComputer(const std::string& agentPath, int index, const std::string& name);

    QStringList m_counterNames;
    std::vector<Computer> m_computers;
    std::vector<std::pair<int, int>> m_shown; // (computer, counter), in the order added
    size_t m_mostPoints = 0;
    QStringList m_problems;
};
