#pragma once
// A virtual tester's live status, filled by the run while the tester runs;
// the monitor only reads it. The fields sit behind a small lock of their
// own, the last lock in the monitor's lock order: it is held only while a
// field set is copied in or out, never while another lock is taken.

#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

struct CMonitorUserStatusFields {
    static constexpr int kLevels = 10;

    // Bit 0x1000: the tester runs no script that the test script view can show.
    quint32 flags = 0;
    // Low byte: state code 0 to 46; bits 8 and 9: marks shown as one letter.
    quint32 state = 0;
    quint16 command = 0;
    quint16 commandCount = 0;
    quint16 sourceLine = 0;
    // Positive: consecutive successes; negative: consecutive failures.
    qint32 streak = 0;
    quint32 scriptFailureRate = 0;
    quint32 overallFailureRate = 0;
    // Negative: the script is named by ownScriptName.
    qint32 scriptIndex = 0;
    // Index of the deepest level of the level stack (0 to 9).
    qint32 depth = 0;
    std::array<qint32, kLevels> levelIterations{};
    std::array<quint16, kLevels> levelPositions{};
    std::array<quint16, kLevels> levelScenarios{};
    // The tester's number within its suite group, from 0.
    quint16 userNumber = 0;
    quint16 suspendMarker = 0;
    std::array<char, 263> sourceFile{};
    std::array<char, 41> ownScriptName{};
    std::array<char, 20> message{};
    qint8 recentFailureRate = 0;
    // 2: the tester has exited.
    quint8 exitKind = 0;

    int StateCode() const { return int(state & 0xFF); }
    // The depth kept within the level stack.
    int Depth() const { return depth < 0 ? 0 : (depth >= kLevels ? kLevels - 1 : depth); }

    // Copies text into one of the text fields, cut to fit with its zero.
    template <size_t N> static void SetText(std::array<char, N>& field, const QString& text)
    {
        const QByteArray bytes = text.toLocal8Bit();
        const size_t n = std::min(size_t(bytes.size()), N - 1);
        std::memcpy(field.data(), bytes.constData(), n);
        field[n] = '\0';
    }
    template <size_t N> static QString Text(const std::array<char, N>& field)
    {
        return QString::fromLocal8Bit(field.data(), qsizetype(strnlen(field.data(), N)));
    }
};

class CMonitorUserStatus
{
public:
    CMonitorUserStatus() = default;
    CMonitorUserStatus(const CMonitorUserStatus&) = delete;
    CMonitorUserStatus& operator=(const CMonitorUserStatus&) = delete;

    // A copy of every field.
    CMonitorUserStatusFields Read() const
    {
        std::lock_guard lock(m_lock);
        return m_fields;
    }
    // Reads a few fields without copying the rest.
    template <class F> auto With(F&& read) const
    {
        std::lock_guard lock(m_lock);
        return read(static_cast<const CMonitorUserStatusFields&>(m_fields));
    }
    // The run changes the fields. A write that finds the block locked (a
    // reader copying it) times its wait: LongestWriteWaitNs.
    template <class F> void Write(F&& change)
    {
        std::unique_lock lock(m_lock, std::try_to_lock);
        if (!lock.owns_lock())
            LockAndTimeWait(lock);
        change(m_fields);
    }

    // The longest time any write waited for a status block's lock since the
    // last reset, in nanoseconds, process-wide; and the reset.
    static qint64 LongestWriteWaitNs() { return s_longestWriteWaitNs.load(std::memory_order_relaxed); }
    static void ResetLongestWriteWait() { s_longestWriteWaitNs.store(0, std::memory_order_relaxed); }

private:
    static void LockAndTimeWait(std::unique_lock<std::mutex>& lock)
    {
        const auto t0 = std::chrono::steady_clock::now();
        lock.lock();
        const qint64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
        qint64 seen = s_longestWriteWaitNs.load(std::memory_order_relaxed);
        while (ns > seen && !s_longestWriteWaitNs.compare_exchange_weak(seen, ns, std::memory_order_relaxed)) {
        }
    }

    static inline std::atomic<qint64> s_longestWriteWaitNs = 0;
    mutable std::mutex m_lock;
    CMonitorUserStatusFields m_fields;
};
