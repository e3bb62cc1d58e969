// The peeks at a suite file's first bytes: its kind and its number of
// virtual testers, from any bytes.
#include "app/suitefileheader.h"
#include "suite/suitelookups.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray start(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)SuiteFileKindOf(start);
    (void)CSuiteFileHeader::UserCountOf(start.left(200));
    return 0;
}
