#pragma once
// Reading a whole file that came from outside: only a regular file is read
// (a FIFO, a device such as /dev/zero or a folder is refused before any byte
// is read, so nothing blocks or grows without end), and only up to a bound
// the caller names, checked against the size before reading and again while
// reading, for a file that grows meanwhile.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

namespace durable {

enum class ReadResult { Ok, Missing, NotRegular, TooLarge, Failed };

ReadResult ReadBoundedFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error = nullptr);

// The same for callers that hold native paths and std::string buffers.
ReadResult ReadBoundedFile(const std::string& path, uint64_t maxBytes, std::string& bytes);

// The first bytes of a regular file (at most count), for peeks at a header.
ReadResult ReadFileStart(const QString& path, qint64 count, QByteArray& bytes);

} // namespace durable
