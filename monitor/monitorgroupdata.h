#pragma once
// One suite user group ("Suite") or one computer ("Computer") of a run.
// Name, type, planned tester count and start time are set before the record
// is published into the application's group records; the counts are single
// words the run updates at any time; the resource samples, the status text
// and the transfer progress sit behind the record's lock.

#include "monitor/monitormutexarray.h"

#include <QString>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class CMonitorUserData;

// The resource samples of a computer, one value per sample time. Plain
// vectors: a copy shares nothing with the record the run goes on changing.
struct CMonitorResourceSamples {
    std::vector<quint16> userCpu, systemCpu, memoryUsed, diskUsed;
    std::vector<quint32> pagesInput, pagesOutput, queueLength;
    std::array<std::vector<quint32>, 4> diskTransfers;
    std::vector<quint32> serviceTime, networkDelay;
    std::vector<quint32> sampleTimes; // seconds on the run clock
    // Processor total time (%), and per sample the counters that had no
    // value (bit n - 1 for resource n of the computers grid, 1 to 14).
    std::vector<quint16> totalCpu;
    std::vector<quint16> unmeasured;
};

class CMonitorGroupData
{
public:
    CMonitorGroupData() { m_testers.SetLockRank(monitorlockorder::GroupTesters); }
    CMonitorGroupData(const CMonitorGroupData&) = delete;
    CMonitorGroupData& operator=(const CMonitorGroupData&) = delete;

    QString GetName() const { return m_name; }
    quint16 GetTesterCount() const { return m_testerCount; }
    CMonitorMutexArray<CMonitorUserData>& GetTesters() { return m_testers; }
    const CMonitorMutexArray<CMonitorUserData>& GetTesters() const { return m_testers; }
    QString GetRecordType() const { return m_recordType; }
    QString GetTesterType() const { return m_testerType; }
    quint16 GetActiveCount() const { return m_activeCount; }
    quint16 GetSuspendedCount() const { return m_suspendedCount; }
    quint16 GetAbnormalEndCount() const { return m_abnormalEndCount; }
    quint16 GetNormalEndCount() const { return m_normalEndCount; }
    std::array<quint16, 3> GetBreakOutCounts() const
    {
        return {m_breakOutCounts[0], m_breakOutCounts[1], m_breakOutCounts[2]};
    }

    // The computer's current status text, as the run reports it.
    QString GetStatusText() const;
    void SetStatusText(const QString& text);
    QString FormatElapsed(qint32 runClock) const;
    // "Local computer", "Server" or "Agent" for a computer; empty otherwise.
    QString GetComputerTypeText() const;
    // How far the computer has got in returning its result files, 0 to 1;
    // never goes back.
    double GetTransferProgress();
    void TerminateTesters();
    bool CanActOnTesters() const;

    // A copy of the resource samples, and the run's way to add to them.
    CMonitorResourceSamples GetSamples() const;
    template <class F> void ChangeSamples(F&& change)
    {
        std::lock_guard lock(m_lock);
        change(m_samples);
    }

    // The resource texts of the computers grid: the latest sample's value,
    // "N/A" without a sample or when that counter had no value.
    QString GetCpuSystemText() const;
    QString GetCpuUserText() const;
    QString GetCpuTotalText() const;
    QString GetQueueLengthText() const;
    QString GetPagesInputText() const;
    QString GetPagesOutputText() const;
    QString GetMemoryUsedText() const;
    QString GetDisk1Text() const;
    QString GetDisk2Text() const;
    QString GetDisk3Text() const;
    QString GetDisk4Text() const;
    QString GetDiskUsedText() const;
    QString GetNetworkDelayText() const;
    QString GetServiceTimeText() const;
    // The same by resource number (1 to 14, the order above).
    QString GetResourceText(int resource) const;

    // Taken by TerminateTesters and around the samples, the status text and
    // the best progress; before the testers array in the lock order.
    mutable std::recursive_mutex m_lock;
    CMonitorMutexArray<CMonitorUserData> m_testers; // not owned
    quint16 m_testerCount = 0;
    QString m_name;
    // Bits 0 to 3: the kinds of result file the computer returns.
    quint32 m_transferMode = 0;
    quint32 m_serverFlag = 0;
    qint32 m_startTime = 0;
    QString m_recordType; // "Suite" or "Computer"
    QString m_testerType;
    std::atomic<quint32> m_terminateRequested = 0;
    std::atomic<quint16> m_activeCount = 0;
    std::atomic<quint16> m_suspendedCount = 0;
    std::atomic<quint16> m_notStartedCount = 0;
    std::atomic<quint16> m_initializingCount = 0;
    std::atomic<quint16> m_abnormalEndCount = 0;
    std::atomic<quint16> m_normalEndCount = 0;
    std::array<std::atomic<quint16>, 3> m_breakOutCounts{};

private:
    CMonitorResourceSamples m_samples;
    QString m_statusText;
    double m_bestTransferProgress = 0;
};
