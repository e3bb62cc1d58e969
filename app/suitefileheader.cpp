#include "app/suitefileheader.h"

#include "platform/durable/boundedread.h"

#include <QByteArray>
#include <QtEndian>

namespace {
constexpr int kVersionOffset = 4;
constexpr int kGroupKindOffset = 64;   // 2 = user groups, 1 = computer groups
constexpr int kUserCountOffset = 36;   // in the run-options block
constexpr quint32 kUserGroups = 2;

quint32 Le32(const QByteArray& b, int offset)
{
    return qFromLittleEndian<quint32>(b.constData() + offset);
}
} // namespace

std::optional<int> CSuiteFileHeader::ReadUserCount(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // Header and run options together are at most 200 bytes: no more is read,
    // and a FIFO or device is not read at all.
    QByteArray start;
    if (durable::ReadFileStart(path, 200, start) != durable::ReadResult::Ok)
        return std::nullopt;
    return UserCountOf(start);
}

int CSuiteFileHeader::UserCountOf(const QByteArray& start)
{
    if (start.size() < 8)
        return 1;
    const quint32 version = Le32(start, kVersionOffset);
    const int headerSize = version > 9 ? 80 : 60;
    const int optionsSize = version > 9 ? 120 : 100;
    const QByteArray header = start.left(headerSize);
    int users = 1;
    // Only a header long enough to hold the group kind says anything.
    if (header.size() >= kGroupKindOffset + 4 && Le32(header, kGroupKindOffset) == kUserGroups) {
        const QByteArray options = start.mid(headerSize, optionsSize);
        if (options.size() >= kUserCountOffset + 4)
            users = int(qint32(Le32(options, kUserCountOffset)));
    }
    return users;
}
