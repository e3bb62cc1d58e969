#pragma once
// The one way the program writes a file it keeps.
//
// The new content goes to a file of its own beside the target (a unique
// hidden name), every write and the final flush are checked, the file is
// synced, renamed over the target and the folder synced. The target keeps its
// permission bits; a read-only target is refused. Until Commit succeeds the
// old file is untouched, and a failure anywhere leaves it as it was and says
// why in Error().
//
// Temporary files of a writer that died (killed, crashed) are removed by the
// next writer of the same target; readers never see them, because they only
// ever open the target's own name.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace durable {

class DurableFile {
public:
    explicit DurableFile(const QString& target);
    explicit DurableFile(std::string target);
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Makes the temporary file. newFileMode is used when the target does not
    // exist yet (the umask applies); an existing target's mode is kept.
    bool Open(unsigned newFileMode = 0666);
    bool IsOpen() const { return m_fd >= 0; }

    // Appends; errors are sticky, so a caller may check only at Commit.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), size_t(bytes.size())); }
    // Overwrites bytes already written (a header filled in at the end).
    bool WriteAt(uint64_t offset, const void* data, size_t size);

    // Replaces the target with what was written. False (and the old target
    // kept) when anything on the way failed.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Cancel();

    // The temporary file, for producers that write by name (the PDF engine).
    // Whatever is in it at Commit replaces the target.
    const std::string& TempPath() const { return m_temp; }
    const std::string& Target() const { return m_target; }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    QString ErrorString() const { return QString::fromStdString(m_error); }

private:
    bool Fail(const std::string& what, int error);
    bool FlushBuffer();

    std::string m_target;
    std::string m_temp;
    std::string m_error;
    std::string m_buffer;
    int m_fd = -1;
    unsigned m_mode = 0;
    bool m_keepMode = false;
};

// The whole file in one call.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, unsigned newFileMode = 0666);
bool WriteFile(const std::string& path, std::string_view bytes, std::string* error = nullptr,
               unsigned newFileMode = 0666);

// Whether a writer could replace path now, by the rules Open applies (an
// existing target must be a regular file that is not read-only) and with
// room in its folder to write beside it; why says why not. Nothing is
// written.
bool CanReplace(const QString& path, QString* why = nullptr);

// Test seam: makes one step of every writer in the process fail with the given
// errno (ENOSPC for a full disk, EIO for a dying one) until it is cleared.
namespace testing {
enum class Step { Create, Write, Sync, Rename };
struct Fault {
    Step step = Step::Write;
    int error = 0;
};
void SetFault(std::optional<Fault> fault);

class ScopedFault {
public:
    ScopedFault(Step step, int error) { SetFault(Fault{step, error}); }
    ~ScopedFault() { SetFault(std::nullopt); }
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};
} // namespace testing

} // namespace durable
