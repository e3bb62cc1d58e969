/*
 * Loads the recorded counters of a run's computers and keeps a chart overlay in step with the
 * selected flags. LoadComputers fills m_computers, callers then set flags through Computers(), and
 * UpdateOverlay turns each difference between flag and position into a set appended or erased. A
 * counter's position and the m_shown list describe the same overlay from two sides, so they have
 * to change together. Positions are plain indexes, so the same overlay must be passed each time,
 * without its sets being reordered in between.
 */
#include "ltanalysis/anaresourcegraph.h"

#include "platform/win/stringtable.h"

#include <algorithm>

namespace {

const QColor kCounterColors[] = {QColor(0, 0, 205),   QColor(0, 160, 0),   QColor(218, 165, 32), QColor(128, 0, 128),
                                 QColor(0, 160, 160), QColor(160, 82, 45), QColor(105, 105, 105)};

bool Available(const ResourceCounterSet& set)
{
    return !set.y.empty() && set.y.front() != ResourceCounterFile::kNotMeasured;
}

// The format's "%s" in turn replaced by values (never inside a value).
QString FillIn(const QString& format, const QStringList& values)
{
    QString out;
    qsizetype from = 0;
    for (const QString& v : values) {
        const qsizetype at = format.indexOf(QLatin1String("%s"), from);
        // Values beyond the last placeholder are dropped; placeholders beyond the last value stay
        // in the text.
        if (at < 0)
            break;
        out += format.mid(from, at - from) + v;
        from = at + 2;
    }
    return out + format.mid(from);
}

} // namespace

CAnaResourceGraph::CAnaResourceGraph()
{
    m_counterNames = AfxLoadString(3350).split(QLatin1Char('\n')) + AfxLoadString(3351).split(QLatin1Char('\n'));
    // Padding and cutting give exactly kCounters names, whatever the string resources hold.
    while (m_counterNames.size() < kCounters)
        m_counterNames << QString();
    m_counterNames = m_counterNames.mid(0, kCounters);
}

QStringList CAnaResourceGraph::ComputerNames() const
{
    QStringList names;
    for (const Computer& c : m_computers)
        names << QString::fromStdString(c.name);
    return names;
}

bool CAnaResourceGraph::LoadComputers(const QString& agentLogPath)
{
    const std::string agents = agentLogPath.toStdString();
    const std::vector<std::string> names = ReadRunComputerList(agents);
    for (size_t i = 0; i < names.size(); ++i)
        LoadComputer(agents, static_cast<int>(i), names[i]);
    return !names.empty();
}

void CAnaResourceGraph::LoadComputer(const std::string& agentPath, int index, const std::string& name)
{
    Computer computer;
    computer.name = name;
    bool any = false;
    int first = 0;
    for (char kind : {'a', 'n'}) {
        const int sets = ResourceCounterFile::SetsOfKind(kind);
        ResourceCounterFile file;
        std::string error;
        const std::string path = ResourceCounterPath(agentPath, kind, index);
        if (ReadResourceCounterFile(path, file, &error)) {
            any = true;
            // The 'a' sets fill the slots from 0, the 'n' sets the slots after them. The offset
            // advances even when a file fails, so a counter keeps its number.
            for (int s = 0; s < sets; ++s)
                computer.data[size_t(first + s)] = std::move(file.sets[size_t(s)]);
            if (!computer.data[size_t(first)].x.empty())
                m_mostPoints = std::max(m_mostPoints, computer.data[size_t(first)].x.size());
        } else if (!error.empty()) {
            m_problems << QStringLiteral("%1: %2").arg(QString::fromStdString(path), QString::fromStdString(error));
        }
        first += sets;
    }
    // A computer without data gets no entry, so an index into m_computers can be lower than the
    // computer's place in the run's list.
    if (!any)
        return;
    for (int k = 0; k < kCounters; ++k) {
        computer.position[size_t(k)] = Available(computer.data[size_t(k)]) ? kNotShown : kNotAvailable;
        computer.selected[size_t(k)] = 0;
    }
    m_computers.push_back(std::move(computer));
}

void CAnaResourceGraph::UpdateOverlay(ResourceOverlay& overlay)
{
    bool changed = false;
    int removals = 0;
    for (size_t c = 0; c < m_computers.size(); ++c) {
        Computer& computer = m_computers[c];
        for (int k = 0; k < kCounters; ++k) {
            int& position = computer.position[size_t(k)];
            const bool chosen = computer.selected[size_t(k)] == 1;
            if (chosen && position == kNotShown) {
                CChart2D::PlotSet set;
                set.form = CChart2D::PlotSet::Line;
                set.pointSize = 0;
                set.lineWidth = 1;
                // Computer 1, counter 2 gives (14 + 2) % 7 = 2, the third colour. As 14 is a
                // multiple of 7, a counter has the same colour on each computer.
                set.color = kCounterColors[(c * kCounters + size_t(k)) % std::size(kCounterColors)];
                set.x = computer.data[size_t(k)].x;
                set.y = computer.data[size_t(k)].y;
                overlay.sets.push_back(std::move(set));
                position = static_cast<int>(overlay.sets.size()) - 1;
                m_shown.emplace_back(static_cast<int>(c), k);
                changed = true;
            } else if (!chosen && position >= 0) {
                // Only counted here: erasing now would shift sets whose positions are still to be
                // read.
                ++removals;
                changed = true;
            }
        }
    }
    if (!changed)
        return;
    if (removals > 0) {
        int removed = 0;
        // This needs m_shown in ascending overlay order, which appending to both lists together
        // keeps. With positions 3, 4, 5 and the middle one unselected, 3 stays, 4 is erased and 5
        // becomes 4.
        for (auto it = m_shown.begin(); it != m_shown.end();) {
            Computer& computer = m_computers[size_t(it->first)];
            int& position = computer.position[size_t(it->second)];
            position -= removed;
            if (computer.selected[size_t(it->second)] != 1) {
                if (position >= 0 && static_cast<size_t>(position) < overlay.sets.size())
                    overlay.sets.erase(overlay.sets.begin() + position);
                position = kNotShown;
                it = m_shown.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    }
    // Labels are set last, once the positions are final.
    const QString format = AfxLoadString(3360);
    for (const auto& [c, k] : m_shown) {
        const int position = m_computers[size_t(c)].position[size_t(k)];
        if (position >= 0 && static_cast<size_t>(position) < overlay.sets.size())
            overlay.sets[size_t(position)].label =
                FillIn(format, {QString::fromStdString(m_computers[size_t(c)].name), m_counterNames.value(k)});
    }
}
