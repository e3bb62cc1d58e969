/*
 * Reads a regular file into a caller's buffer under a byte limit, through one template that the
 * three public functions share. The flow is open, check type and size on the open descriptor, fill
 * the buffer in a loop, then trim it to what arrived. The refuseLarger flag is what separates the
 * two uses: with it a longer file is an error, without it the read simply stops at the limit.
 */
#include "platform/durable/boundedread.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace durable {

namespace {
// Into a QByteArray or a std::string, so that neither is read through a copy.
template <class Bytes>
ReadResult Read(const QString& path, qint64 maxBytes, bool refuseLarger, Bytes& bytes, QString* error)
{
    bytes.clear();
    // Empties the buffer on failure, so a caller that ignores the result sees no half-read
    // content.
    auto fail = [&](ReadResult r, const QString& why) {
        if (error)
            *error = why;
        bytes.clear();
        return r;
    };
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, because building the message makes calls that may change errno.
        const int e = errno;
        return fail(e == ENOENT ? ReadResult::Missing : ReadResult::Failed,
                    QStringLiteral("%1 cannot be opened: %2.").arg(path, QString::fromLocal8Bit(std::strerror(e))));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The status comes from the open descriptor, not the path, so the file checked is the file
    // read even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(ReadResult::Failed, QStringLiteral("%1 cannot be read.").arg(path));
    if (!S_ISREG(st.st_mode))
        return fail(ReadResult::NotRegular, QStringLiteral("%1 is not a regular file.").arg(path));
    // For a peek the size is cut to the limit, so the TooLarge test below cannot fire: with a
    // count of 16, a 4096-byte file is treated as 16 bytes long.
    if (!refuseLarger && st.st_size > maxBytes)
        st.st_size = off_t(maxBytes);
    if (st.st_size > maxBytes)
        return fail(ReadResult::TooLarge,
                    QStringLiteral("%1 is too large (%2 bytes; at most %3 are read).").arg(path).arg(qint64(st.st_size)).arg(maxBytes));
    bytes.resize(qsizetype(st.st_size));
    qint64 done = 0;
    for (;;) {
        if (done == qint64(bytes.size())) {
            // One byte more than the size said: a file that grew past the bound is refused.
            if (done >= maxBytes) {
                char probe;
                const ssize_t n = ::read(fd, &probe, 1);
                if (n > 0 && refuseLarger)
                    return fail(ReadResult::TooLarge, QStringLiteral("%1 is too large (at most %2 bytes are read).")
                                                          .arg(path)
                                                          .arg(maxBytes));
                break;
            }
            // The reported size is used up but the limit is not, so room is made to look for more.
            // With 100 bytes read and a limit of 1000 the buffer grows to 1000, the next read
            // returns 0, and the final resize brings it back to 100.
            bytes.resize(qsizetype(std::min<qint64>(maxBytes, done + 65536)));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(qint64(bytes.size()) - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(ReadResult::Failed,
                        QStringLiteral("%1 cannot be read: %2.").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(qsizetype(done));
    return ReadResult::Ok;
}
} // namespace

ReadResult ReadBoundedFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error)
{
    return Read(path, maxBytes, true, bytes, error);
}

ReadResult ReadFileStart(const QString& path, qint64 count, QByteArray& bytes)
{
    return Read(path, count, false, bytes, nullptr);
}

ReadResult ReadBoundedFile(const std::string& path, uint64_t maxBytes, std::string& bytes)
{
    // Capped first, since a limit above INT64_MAX would turn negative as a qint64 and refuse every
    // file.
    return Read(QFile::decodeName(QByteArray::fromStdString(path)), qint64(std::min<uint64_t>(maxBytes, INT64_MAX)), true,
                bytes, nullptr);
}

} // namespace durable
