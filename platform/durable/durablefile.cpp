/*
 * Replaces files by way of a temporary one, and clears away temporaries whose writers are gone. A
 * DurableFile goes through Open, then Write and WriteAt, then Commit; m_fd and m_temp say what is
 * still to be closed and unlinked, and Cancel releases both. Small writes gather in m_buffer,
 * which FlushBuffer empties before anything that depends on the file's real content. The first
 * failure is kept in m_error and stops later writes, and Commit then drops the temporary. The
 * WriteFile functions run the whole sequence, while CanReplace applies only the checks on the
 * target and its folder.
 */
#include "platform/durable/durablefile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace durable {

namespace {

// Guards g_fault, which is shared by the writers of the whole process and may be set from another
// thread.
std::mutex g_faultLock;
std::optional<testing::Fault> g_fault;

// Gives the errno to pretend for this step, or 0 for none. Reading it does not use the fault up,
// so it keeps firing until SetFault clears it.
int Injected(testing::Step step)
{
    std::lock_guard lock(g_faultLock);
    return g_fault && g_fault->step == step ? g_fault->error : 0;
}

constexpr const char* kTempSuffix = ".cwtmp";

// Gives "." for "a.txt", "/" for "/a.txt" and "/x" for "/x/a.txt". The root needs its own case, as
// cutting at slash 0 would leave an empty name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<base>.<pid>.<random>.cwtmp": the pid says whose it is, so that a later
// writer can tell a dead writer's leftover from a live writer's work.
std::string TempPrefix(const std::string& base) { return "." + base + "."; }

// The file a target names: through a symbolic link to the file it names, as
// an editor writes.
std::string Resolved(const std::string& target)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // For a link whose target does not exist realpath returns null, and the link's own name is
        // used. The string realpath returns is allocated with malloc and must be freed here.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            std::string out = real;
            std::free(real);
            return out;
        }
    }
    return target;
}

// Why an existing target cannot be replaced (empty when it can, or when it
// does not exist; exists says which). st holds its status when it exists.
std::string TargetRefusal(const std::string& target, struct stat& st, bool& exists)
{
    // stat follows links, so the type and mode bits are those of the file itself.
    exists = ::stat(target.c_str(), &st) == 0;
    if (!exists)
        return {};
    if (!S_ISREG(st.st_mode))
        return "The file " + target + " cannot be replaced: it is not a regular file";
    // The mode bits, not access(), so that a read-only file stays so for root too.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        return "The file " + target + " is read-only";
    return {};
}

// Goes through the folder for names that TempPrefix and kTempSuffix could have made for this base,
// and unlinks those whose process no longer exists. It does its best and reports nothing: a folder
// that cannot be listed does not stop the new write.
void RemoveDeadWritersFiles(const std::string& folder, const std::string& base)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = TempPrefix(base);
    const size_t suffixLength = std::strlen(kTempSuffix);
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() + suffixLength || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffixLength, suffixLength, kTempSuffix) != 0)
            continue;
        // For base "a.txt" the name ".a.txt.1234.0f3c.cwtmp" leaves "1234.0f3c.cwtmp", from which
        // strtol reads 1234 and stops at the dot. A temporary of "a.txt.bak" also has the prefix,
        // but leaves "bak.", which gives 0 and is skipped.
        const std::string rest = name.substr(prefix.size());
        char* end = nullptr;
        const long pid = std::strtol(rest.c_str(), &end, 10);
        if (pid <= 0 || pid > INT_MAX || !end || *end != '.')
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; EPERM, for one, means it runs under another user.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // its writer may still be at work
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat keeps a symbolic link from passing as a regular file, and the owner test leaves
        // other users' files alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Six bytes give twelve hex digits, the part of the name that tells apart several writers of one
// target within the same process.
std::string RandomHex()
{
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        // Uniqueness, not secrecy, is what matters here; O_EXCL settles clashes.
        static unsigned counter = 0;
        const unsigned v = ++counter ^ unsigned(::getpid());
        std::memcpy(bytes, &v, sizeof v);
    }
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Syncing a file does not make its directory entry durable, so after a rename the folder needs an
// fsync of its own.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int rc = ::fsync(fd);
    // Some file systems cannot sync a folder; the rename itself has happened.
    if (rc != 0 && (errno == EINVAL || errno == ENOTSUP))
        rc = 0;
    ::close(fd);
    return rc == 0;
}

} // namespace

DurableFile::DurableFile(const QString& target)
    : m_target(QFile::encodeName(target).toStdString())
{
}

DurableFile::DurableFile(std::string target)
    : m_target(std::move(target))
{
}

DurableFile::~DurableFile() { Cancel(); }

// Keeps only the first error, since later ones tend to follow from it. It returns false so that
// callers can return its result directly, and an error of 0 leaves out the system's text.
bool DurableFile::Fail(const std::string& what, int error)
{
    if (m_error.empty()) {
        m_error = what;
        if (error)
            m_error += std::string(": ") + std::strerror(error);
        m_error += ".";
    }
    return false;
}

// May be called again on the same object: Cancel first drops an unfinished temporary, and the old
// error and buffered bytes are cleared.
bool DurableFile::Open(unsigned newFileMode)
{
    Cancel();
    m_error.clear();
    m_buffer.clear();
    if (m_target.empty())
        return Fail("No file name was given", 0);
    // Must come before the folder is worked out: the temporary has to lie beside the real file,
    // not beside a link to it, because rename does not work across file systems.
    m_target = Resolved(m_target);
    struct stat st {};
    bool exists = false;
    if (const std::string refusal = TargetRefusal(m_target, st, exists); !refusal.empty())
        return Fail(refusal, 0);
    m_keepMode = exists;
    // Only remembered here and applied in Commit; until then the temporary has the mode made from
    // newFileMode and the umask.
    if (exists)
        m_mode = st.st_mode & 07777;
    const std::string folder = FolderOf(m_target);
    const std::string base = BaseOf(m_target);
    RemoveDeadWritersFiles(folder, base);
    if (const int e = Injected(testing::Step::Create))
        return Fail("The file " + m_target + " cannot be written", e);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp =
            folder + "/" + TempPrefix(base) + std::to_string(::getpid()) + "." + RandomHex() + kTempSuffix;
        // O_EXCL makes an existing name fail with EEXIST instead of opening it. That error alone
        // leads to another random name; others, such as a missing folder, would not change with
        // the name.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode & 07777);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = temp;
            return true;
        }
        if (errno != EEXIST)
            return Fail("The file " + m_target + " cannot be written", errno);
    }
    return Fail("The file " + m_target + " cannot be written", EEXIST);
}

// Writes out the gathered bytes, going on after a short write from where it stopped. The buffer is
// empty afterwards whether or not this worked, so failed bytes are not sent twice.
bool DurableFile::FlushBuffer()
{
    if (m_fd < 0)
        return Fail("The file " + m_target + " is not open for writing", 0);
    size_t done = 0;
    while (done < m_buffer.size()) {
        if (const int e = Injected(testing::Step::Write)) {
            m_buffer.clear();
            return Fail("The file " + m_target + " could not be written", e);
        }
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_buffer.clear();
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            return Fail("The file " + m_target + " could not be written", n < 0 ? errno : ENOSPC);
        }
        done += size_t(n);
    }
    m_buffer.clear();
    return true;
}

bool DurableFile::Write(const void* data, size_t size)
{
    if (Failed())
        return false;
    if (m_fd < 0)
        return Fail("The file " + m_target + " is not open for writing", 0);
    constexpr size_t kBufferSize = 1 << 16;
    // Keeps the order of the bytes: with 60000 waiting and 10000 arriving, the sum passes 65536,
    // so the 60000 go out first and the 10000 start a new buffer.
    if (m_buffer.size() + size > kBufferSize && !FlushBuffer())
        return false;
    // Any earlier bytes were flushed above, since such a size plus even one waiting byte exceeds
    // the limit. The assign therefore overwrites nothing.
    if (size >= kBufferSize) {
        m_buffer.assign(static_cast<const char*>(data), size);
        return FlushBuffer();
    }
    m_buffer.append(static_cast<const char*>(data), size);
    return true;
}

bool DurableFile::WriteAt(uint64_t offset, const void* data, size_t size)
{
    // The bytes to be replaced may still be in the buffer; flushed later, they would land at the
    // file's end and leave a gap behind. The flush also refuses a file that is not open.
    if (Failed() || !FlushBuffer())
        return false;
    size_t done = 0;
    while (done < size) {
        if (const int e = Injected(testing::Step::Write))
            return Fail("The file " + m_target + " could not be written", e);
        // pwrite leaves the file position where it was, so a later Write still appends at the end.
        const ssize_t n = ::pwrite(m_fd, static_cast<const char*>(data) + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail("The file " + m_target + " could not be written", n < 0 ? errno : ENOSPC);
        done += size_t(n);
    }
    return true;
}

// Each step runs only if the ones before it worked, and the order matters: the content and mode
// must be on disk before the rename gives them the target's name. A second Commit without a new
// Open fails, since the descriptor is gone.
bool DurableFile::Commit()
{
    if (m_fd < 0) {
        Fail("The file " + m_target + " is not open for writing", 0);
        Cancel();
        return false;
    }
    bool ok = !Failed() && FlushBuffer();
    // Done before the sync so that the mode is covered by it. fchmod is not subject to the umask,
    // so the old bits come back exactly.
    if (ok && m_keepMode && ::fchmod(m_fd, m_mode) != 0)
        ok = Fail("The file " + m_target + " could not be written", errno);
    if (ok) {
        const int e = Injected(testing::Step::Sync);
        // Delayed allocation reports a full disk only here.
        if (e || ::fsync(m_fd) != 0)
            ok = Fail("The file " + m_target + " could not be written", e ? e : errno);
    }
    if (ok) {
        const int rc = ::close(m_fd);
        // Cleared even when close reports an error, because the number may already belong to
        // another file and Cancel must not close it again.
        m_fd = -1;
        if (rc != 0)
            ok = Fail("The file " + m_target + " could not be written", errno);
    }
    if (ok) {
        const int e = Injected(testing::Step::Rename);
        // rename swaps the name in one step, so a reader opening the target gets either the old
        // file or the new one, whole.
        if (e || ::rename(m_temp.c_str(), m_target.c_str()) != 0)
            ok = Fail("The file " + m_target + " could not be replaced", e ? e : errno);
    }
    if (!ok) {
        Cancel();
        return false;
    }
    // The temporary name no longer exists, and the destructor's Cancel must find nothing to
    // unlink.
    m_temp.clear();
    if (!SyncFolder(FolderOf(m_target)))
        return Fail("The folder of " + m_target + " could not be synced", errno);
    return true;
}

// Can be called at any time and more than once, as each part is reset once released. m_error is
// left alone, so the reason can still be read after a failed Commit.
void DurableFile::Cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_buffer.clear();
}

bool WriteFile(const std::string& path, std::string_view bytes, std::string* error, unsigned newFileMode)
{
    DurableFile file(path);
    // The chain stops at the first step that fails, and the file's destructor removes a temporary
    // left by a failed Write.
    const bool ok = file.Open(newFileMode) && file.Write(bytes) && file.Commit();
    if (!ok && error)
        *error = file.Error();
    return ok;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error, unsigned newFileMode)
{
    DurableFile file(path);
    const bool ok = file.Open(newFileMode) && file.Write(bytes) && file.Commit();
    if (!ok && error)
        *error = file.ErrorString();
    return ok;
}

bool CanReplace(const QString& path, QString* why)
{
    const std::string target = Resolved(path.toStdString());
    struct stat st {};
    bool exists = false;
    std::string refusal = TargetRefusal(target, st, exists);
    // Creating and renaming a file need write and search permission on the folder, whatever the
    // mode of the target.
    if (refusal.empty() && ::access(FolderOf(target).c_str(), W_OK | X_OK) != 0)
        refusal = "The folder of " + target + " cannot be written";
    if (!refusal.empty() && why)
        *why = QString::fromStdString(refusal + ".");
    return refusal.empty();
}

namespace testing {
// Passing nullopt ends the fault. A new one replaces the old, so only one step fails at a time.
void SetFault(std::optional<Fault> fault)
{
    std::lock_guard lock(g_faultLock);
    g_fault = fault;
}
} // namespace testing

} // namespace durable
