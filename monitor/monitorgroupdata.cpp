/*
 * Turns a group's or computer's record into the texts and the progress value that the monitor
 * shows. The status text, samples and transfer progress are read under the record's lock, while
 * the tester list has a lock of its own. Where both are needed, the record's lock is taken first,
 * and new code must keep that order to avoid a deadlock. Progress is worked out from the wording
 * of the status text, so a change to that wording changes the result.
 */
#include "monitor/monitorgroupdata.h"

#include "monitor/monitoruserdata.h"

#include <algorithm>

QString CMonitorGroupData::GetStatusText() const
{
    // The text is returned as a copy made under the lock, so the caller can use it after another
    // thread sets a new one.
    std::lock_guard lock(m_lock);
    return m_statusText;
}

void CMonitorGroupData::SetStatusText(const QString& text)
{
    std::lock_guard lock(m_lock);
    m_statusText = text;
}

QString CMonitorGroupData::FormatElapsed(qint32 runClock) const
{
    // Widening the clock first makes the subtraction run in 64 bits, where it cannot wrap as a
    // 32-bit one could.
    return CMonitorUserData::FormatSeconds(qint64(runClock) - m_startTime);
}

QString CMonitorGroupData::GetComputerTypeText() const
{
    if (m_recordType != QLatin1String("Computer"))
        return QString();
    const QString local = QStringLiteral("Local computer");
    // The name is tested before the server flag, so the local computer is named as such even when
    // the flag is set. The result has this fixed spelling whatever the case of the stored name.
    if (m_name.compare(local, Qt::CaseInsensitive) == 0)
        return local;
    return m_serverFlag ? QStringLiteral("Server") : QStringLiteral("Agent");
}

namespace {

// The weight of a transfer mode and what each kind letter adds, in testers.
struct TransferWeights {
    // Multiplied by the tester count, this is the divisor of the progress, so each unit stands for
    // one pass over all testers.
    int weight;
    int r, e, l; // multiples of the tester count; -1: the letter adds nothing
};

// In mode 7, for example, the total is three passes: letter r starts after one and letter e after
// two. Modes not listed count as a single pass with no offset.
TransferWeights WeightsOf(quint32 mode)
{
    switch (mode) {
    case 3:
        return {2, 1, -1, -1};
    case 5:
    case 6:
        return {2, -1, 1, -1};
    case 7:
        return {3, 1, 2, -1};
    case 9:
    case 10:
    case 12:
        return {2, -1, -1, 1};
    case 11:
        return {3, 1, -1, 2};
    case 13:
    case 14:
        return {3, -1, 1, 2};
    case 15:
        return {4, 1, 2, 3};
    default:
        return {1, -1, -1, -1};
    }
}

} // namespace

double CMonitorGroupData::GetTransferProgress()
{
    std::lock_guard lock(m_lock);
    double progress = 0;
    const int count = m_testerCount;
    // A count of zero must not get past here, as it is a factor of the divisor below.
    if (m_transferMode != 0 && count != 0) {
        const QString status = m_statusText;
        const QString returning = QStringLiteral("Returning result file");
        if (status.contains(returning)) {
            // Without a colon lastIndexOf gives -1, so the whole text is taken.
            QString part = status.mid(status.lastIndexOf(QLatin1Char(':')) + 1);
            while (!part.isEmpty() && part.front().isSpace())
                part.remove(0, 1);
            // For "r12 [3]" the kind is r; cutting after its last occurrence, at the bracket and
            // at trailing blanks leaves "12".
            const QChar kind = part.isEmpty() ? QChar() : part.front();
            QString number = part;
            if (!kind.isNull())
                number = number.mid(number.lastIndexOf(kind) + 1);
            const qsizetype bracket = number.indexOf(QLatin1Char('['));
            if (bracket >= 0)
                number.truncate(bracket);
            while (!number.isEmpty() && number.back().isSpace())
                number.chop(1);
            // Text that does not parse as a number gives 0, which counts as no tester done in the
            // current pass.
            double f = (number + QStringLiteral(".0")).toDouble();
            if (f >= 1) {
                auto testersLock = m_testers.Lock();
                // The number is taken relative to the first tester's id, so a group whose ids
                // start at 5 has 12 - 5 = 7 behind it.
                if (m_testers.GetSize() > 0 && m_testers.GetAt(0))
                    f -= m_testers.GetAt(0)->GetId();
            }
            if (f < 1)
                f = 0;
            const TransferWeights w = WeightsOf(m_transferMode);
            int multiple = -1;
            if (kind == QLatin1Char('r'))
                multiple = w.r;
            else if (kind == QLatin1Char('e'))
                multiple = w.e;
            else if (kind == QLatin1Char('l'))
                multiple = w.l;
            const double addition = multiple > 0 ? double(multiple) * count : 0.0;
            // With 7 done, letter r, mode 7 and 10 testers this is (7 + 10) / (3 * 10), about
            // 0.57.
            progress = (f + addition) / (double(w.weight) * count);
        } else if (status.contains(QLatin1String("Removed")) && status.contains(QLatin1String("result files"))) {
            progress = 1;
        }
    }
    // Written as a negation so that a NaN, which fails every comparison, also becomes 0.
    if (!(progress > 0))
        progress = 0;
    progress = std::min(progress, 1.0);
    // The best value so far is kept, so a status text that yields less, or none, does not move the
    // progress back.
    if (m_bestTransferProgress > progress)
        return m_bestTransferProgress;
    m_bestTransferProgress = progress;
    return progress;
}

void CMonitorGroupData::TerminateTesters()
{
    std::lock_guard lock(m_lock);
    {
        // The list stays locked through the loop, so PerformAction runs with both locks held.
        // Empty slots are skipped, and the request is recorded even for a group without testers.
        auto testersLock = m_testers.Lock();
        for (int i = 0; i < m_testers.GetSize(); ++i)
            if (CMonitorUserData* tester = m_testers.GetAt(i))
                tester->PerformAction(2, 1);
    }
    m_terminateRequested = 1;
}

bool CMonitorGroupData::CanActOnTesters() const
{
    auto lock = m_testers.Lock();
    // With 3 not started and 2 initializing out of 5 the answer is false. An empty group with zero
    // counts also gives false.
    return int(m_notStartedCount) + int(m_initializingCount) != m_testers.GetSize();
}

CMonitorResourceSamples CMonitorGroupData::GetSamples() const
{
    // The whole set is copied under the lock, so its vectors belong to the same moment and can be
    // read without it.
    std::lock_guard lock(m_lock);
    return m_samples;
}

namespace {
QString NotAvailable()
{
    return QStringLiteral("N/A");
}

// The text of resource number `resource` (1 to 14) of the latest sample
// in `values`: "N/A" when there is none or the counter had no value then.
template <class T>
QString LatestText(const CMonitorResourceSamples& s, const std::vector<T>& values, int resource)
{
    if (values.empty())
        return NotAvailable();
    // Resource n is bit n - 1 of a sample's mark, so resource 3 is tested with the value 4.
    const size_t last = values.size() - 1;
    // The unmeasured marks go along with the samples; a record filled
    // without them counts every value as measured.
    if (s.unmeasured.size() == values.size() && (s.unmeasured[last] & (1u << (resource - 1))))
        return NotAvailable();
    return QString::number(values[last]);
}
} // namespace

QString CMonitorGroupData::GetResourceText(int resource) const
{
    // Held until the text is built, because s refers to the live samples and not to a copy.
    std::lock_guard lock(m_lock);
    const CMonitorResourceSamples& s = m_samples;
    switch (resource) {
    case 1: return LatestText(s, s.systemCpu, 1);
    case 2: return LatestText(s, s.userCpu, 2);
    case 3:
        if (!s.totalCpu.empty())
            return LatestText(s, s.totalCpu, 3);
        // Records filled without the total: system and user time together.
        if (s.systemCpu.empty() || s.userCpu.size() != s.systemCpu.size())
            return NotAvailable();
        // The equal sizes checked above ensure that both last values belong to the same sample; 12
        // and 30 give "42".
        return QString::number(int(s.systemCpu.back()) + int(s.userCpu.back()));
    case 4: return LatestText(s, s.queueLength, 4);
    case 5: return LatestText(s, s.pagesInput, 5);
    case 6: return LatestText(s, s.pagesOutput, 6);
    case 7: return LatestText(s, s.memoryUsed, 7);
    case 8:
    case 9:
    case 10:
    // Resources 8 to 11 map to disk indexes 0 to 3.
    case 11: return LatestText(s, s.diskTransfers[size_t(resource - 8)], resource);
    case 12: return LatestText(s, s.diskUsed, 12);
    case 13: return LatestText(s, s.networkDelay, 13);
    case 14: return LatestText(s, s.serviceTime, 14);
    default: return NotAvailable();
    }
}

// Each of these getters takes the lock anew, so texts fetched one after another may come from
// different samples. Use GetSamples where they must agree.
QString CMonitorGroupData::GetCpuSystemText() const { return GetResourceText(1); }
QString CMonitorGroupData::GetCpuUserText() const { return GetResourceText(2); }
QString CMonitorGroupData::GetCpuTotalText() const { return GetResourceText(3); }
QString CMonitorGroupData::GetQueueLengthText() const { return GetResourceText(4); }
QString CMonitorGroupData::GetPagesInputText() const { return GetResourceText(5); }
QString CMonitorGroupData::GetPagesOutputText() const { return GetResourceText(6); }
QString CMonitorGroupData::GetMemoryUsedText() const { return GetResourceText(7); }
QString CMonitorGroupData::GetDisk1Text() const { return GetResourceText(8); }
QString CMonitorGroupData::GetDisk2Text() const { return GetResourceText(9); }
QString CMonitorGroupData::GetDisk3Text() const { return GetResourceText(10); }
QString CMonitorGroupData::GetDisk4Text() const { return GetResourceText(11); }
QString CMonitorGroupData::GetDiskUsedText() const { return GetResourceText(12); }
QString CMonitorGroupData::GetNetworkDelayText() const { return GetResourceText(13); }
QString CMonitorGroupData::GetServiceTimeText() const { return GetResourceText(14); }
