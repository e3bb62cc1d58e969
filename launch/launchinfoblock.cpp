/*
 * Moves texts, the launch state and the compiler command line in and out of a byte-packed block,
 * and sends progress lines to a window. The command line does not go into the block itself: a
 * mutex-guarded table in this process keeps it, and the 32-bit field holds its key, so a byte copy
 * of the block shares the entry and clearing one frees it for both. Of the block's own fields,
 * only the launch state gets atomic access.
 */
#include "launch/launchinfoblock.h"

#include "platform/win/winapi.h"
#include "suite/suitetext.h"

#include <QByteArray>

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// Command lines registered for the 32-bit compiler command-line field.
struct CommandLineTable {
    std::mutex mutex;
    std::unordered_map<quint32, QString> lines;
    quint32 next = 0;
};

CommandLineTable& Table()
{
    static CommandLineTable table;
    return table;
}

qint32* StatePointer(const LaunchInfoBlock* block)
{
    // Byte-packed, so the member cannot be bound to a reference; the
    // address is aligned whenever the block itself is (the application's is).
    return reinterpret_cast<qint32*>(const_cast<char*>(reinterpret_cast<const char*>(block)) +
                                     offsetof(LaunchInfoBlock, launchState));
}

// atomic_ref on a misaligned address is undefined behaviour, so callers fall back to memcpy, which
// is not atomic.
bool Aligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % std::atomic_ref<qint32>::required_alignment == 0;
}

} // namespace

bool LaunchInfoBlock::StoreText(char* field, std::size_t size, const QString& text)
{
    const QByteArray bytes = suitefile::EncodeText(text);
    // Counts encoded bytes, not characters: a 41-byte field takes 40 bytes plus the NUL and
    // refuses 41. An embedded NUL would cut the text short when read back.
    if (bytes.contains('\0') || static_cast<std::size_t>(bytes.size()) + 1 > size)
        return false;
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

QString LaunchInfoBlock::LoadText(const char* field, std::size_t size)
{
    // A field without a NUL is read to its full size and no further.
    const void* end = std::memchr(field, 0, size);
    const qsizetype length = end ? static_cast<const char*>(end) - field : static_cast<qsizetype>(size);
    return suitefile::DecodeText(field, length);
}

qint32 LaunchInfoBlock::LaunchState() const
{
    qint32* p = StatePointer(this);
    if (Aligned(p))
        return std::atomic_ref<qint32>(*p).load();
    qint32 value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void LaunchInfoBlock::SetLaunchState(qint32 state)
{
    qint32* p = StatePointer(this);
    if (Aligned(p))
        std::atomic_ref<qint32>(*p).store(state);
    else
        std::memcpy(p, &state, sizeof state);
}

void LaunchInfoBlock::SetCommandLine(const QString& commandLine)
{
    // Must come before the lock: ClearCommandLine takes the same non-recursive mutex.
    ClearCommandLine();
    CommandLineTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Handle 0 means "none", so a counter that wraps skips it, along with handles still in use.
    do {
        ++table.next;
    } while (table.next == 0 || table.lines.count(table.next) != 0);
    table.lines.emplace(table.next, commandLine);
    compilerCommandLine = table.next;
}

QString LaunchInfoBlock::CommandLine() const
{
    if (compilerCommandLine == 0)
        return {};
    CommandLineTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.lines.find(compilerCommandLine);
    return it == table.lines.end() ? QString() : it->second;
}

void LaunchInfoBlock::ClearCommandLine()
{
    if (compilerCommandLine == 0)
        return;
    CommandLineTable& table = Table();
    {
        std::lock_guard lock(table.mutex);
        table.lines.erase(compilerCommandLine);
    }
    compilerCommandLine = 0;
}

void LaunchInfoBlock::ClearRunToken()
{
    // volatile so that the wipe is not dropped as a dead store.
    volatile char* p = runToken;
    for (std::size_t i = 0; i < sizeof runToken; ++i)
        p[i] = 0;
}

void LaunchInfoBlock::Reset()
{
    // Has to precede the memset, which would lose the handle and leave its table entry behind.
    ClearCommandLine();
    ClearRunToken();
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

LaunchInfoBlock& TheLaunchInfoBlock()
{
    // Packing lowers the struct's alignment to 1; alignas(8) puts launchState, at offset 8, where
    // atomic access works.
    alignas(8) static LaunchInfoBlock block{}; // zero-initialised
    return block;
}

void SendProgressLine(quint32 window, qint32 code, const QString& text)
{
    if (window == 0)
        return;
    const HWND hWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    // Must outlive the call, since the window gets a pointer into it.
    const QByteArray bytes = text.toUtf8();
    ::SendMessage(hWnd, kProgressLineMessage, WPARAM(code),
                  text.isEmpty() ? LPARAM(0) : reinterpret_cast<LPARAM>(bytes.constData()));
}
