// The text-file viewer's decoding: any bytes become lines of at most 255
// characters, each ending with CR LF.
#include "app/somedoc.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = CSomeDoc::TextOfBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(QLatin1String("\r\n"), start);
        if (end < 0 || end - start > 255)
            std::abort();
        start = end + 2;
    }
    return 0;
}
