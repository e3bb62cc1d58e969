// A parcel of any bytes: the reader refuses it with a datastore error or
// imports it; it never crashes, loops or reads past a line.
#include "platform/vexui/parcelreader.h"

#include "fakevex.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.xpt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        CParcelReader::Check(path);
        CParcelReader::Import(fakevex::CreateProject(), path);
    } catch (const _com_error&) {
    }
    return 0;
}
