// Bytes in, a launch file or an option file out, or a refusal with a
// message: the readers never read outside their input and always end. The
// first byte chooses the reader.
#include "platform/vxengine/launchinput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString error;
    if (data[0] & 1) {
        const auto blocks = vxengine::ParseOptionFile(bytes, QStringLiteral("options"), &error);
        if (!blocks && !error.startsWith(QStringLiteral("The option file options is damaged at line ")))
            __builtin_trap();
        if (blocks)
            for (const vxengine::OptionBlock& b : *blocks)
                if (b.header.isEmpty())
                    __builtin_trap();
    } else {
        const auto launch = vxengine::ParseLaunchFile(bytes, QStringLiteral("launch"), &error);
        if (!launch && !error.startsWith(QStringLiteral("The launch file launch ")))
            __builtin_trap();
        if (launch)
            for (const auto& record : launch->scripts)
                if (record.values.size() < 0)
                    __builtin_trap();
    }
    return 0;
}
