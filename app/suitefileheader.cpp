#include "app/suitefileheader.h"

#include <QFile>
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
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray magic = f.read(8);
    if (magic.size() < 8)
        return 1;
    const quint32 version = Le32(magic, kVersionOffset);
    const int headerSize = version > 9 ? 80 : 60;
    const int optionsSize = version > 9 ? 120 : 100;
    f.seek(0);
    const QByteArray header = f.read(headerSize);
    int users = 1;
    // Only a header long enough to hold the group kind says anything.
    if (header.size() >= kGroupKindOffset + 4 && Le32(header, kGroupKindOffset) == kUserGroups) {
        const QByteArray options = f.read(optionsSize);
        if (options.size() >= kUserCountOffset + 4)
            users = int(qint32(Le32(options, kUserCountOffset)));
    }
    return users;
}
