/*
 * Creates single folders and copies regular files. CopyFile checks the source and the target's
 * folder, then reads through a buffer into a durable::DurableFile, whose Commit decides whether
 * the copy counts. Failures are translated into Cause values, from errno on the reading side and
 * from the error text on the writing side.
 */
#include "app/filesystem.h"

#include "platform/durable/durablefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
int CauseOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return CFileSystem::diskFull;
    case EACCES:
    case EPERM:
    case EROFS: return CFileSystem::accessDenied;
    case ENOENT: return CFileSystem::fileNotFound;
    case EIO: return CFileSystem::hardIO;
    default: return CFileSystem::genericException;
    }
}

// The durable writer names the failing errno in its text; its cause is taken
// from the text of the error it reports.
int CauseOfWriterError(const std::string& text)
{
    // The writer's own wording, which the loop below would not find: the system's text for EROFS
    // is worded differently.
    if (text.find("is read-only") != std::string::npos)
        return CFileSystem::accessDenied;
    // Relies on the writer quoting strerror's exact wording. A text with the message of ENOSPC,
    // for example, ends as diskFull.
    for (int e : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, EIO, ENOENT})
        if (text.find(std::strerror(e)) != std::string::npos)
            return CauseOfErrno(e);
    return CFileSystem::genericException;
}
} // namespace

BOOL CFileSystem::CreateDirectory(QString path)
{
    if (path.isEmpty())
        return FALSE;
    // Makes one level only, so a missing parent folder is a failure. The process's umask reduces
    // the 0777.
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ? TRUE : FALSE;
}

BOOL CFileSystem::CopyFile(const QString& source, const QString& target, int& cause, int bufferSize)
{
    const QByteArray src = QFile::encodeName(source);
    struct stat st {};
    if (::stat(src.constData(), &st) != 0) {
        cause = fileNotFound;
        return FALSE;
    }
    cause = none;
    // Folders, pipes and devices are refused with cause none, so callers must test the result and
    // not the cause. Opening a pipe here could wait for a writer.
    if (!S_ISREG(st.st_mode))
        return FALSE;
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0)
        return FALSE;
    const QFileInfo targetInfo(target);
    // Tested before the writer opens, so that a missing target folder gives cause none and is not
    // mistaken for a missing source.
    if (!targetInfo.absoluteDir().exists()) {
        ::close(in);
        return FALSE;
    }
    durable::DurableFile out(target);
    if (!out.Open(unsigned(st.st_mode & 07777))) {
        cause = CauseOfWriterError(out.Error());
        ::close(in);
        return FALSE;
    }
    // At least one byte: with an empty buffer read would return 0, which the loop takes for the
    // end of the source.
    QByteArray buffer(std::max(bufferSize, 1), Qt::Uninitialized);
    // Limits the copy to the size found by stat, so bytes appended meanwhile are not taken. A
    // source of 10 bytes with a buffer of 4 is read as 4, 4 and 2.
    off_t left = st.st_size;
    while (left > 0) {
        const ssize_t got = ::read(in, buffer.data(), size_t(std::min<off_t>(left, buffer.size())));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // errno is read first, because Cancel and close may change it.
            cause = CauseOfErrno(errno);
            out.Cancel();
            ::close(in);
            return FALSE;
        }
        if (got == 0)
            break;   // the source became shorter while it was copied
        if (!out.Write(buffer.constData(), size_t(got)))
            break;
        left -= got;
    }
    ::close(in);
    if (!out.Commit()) {
        cause = CauseOfWriterError(out.Error());
        return FALSE;
    }
    // The source's access and modification times (the file system keeps no
    // creation time that a program may set).
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
    return TRUE;
}
