// Bytes in, a suite or a clean refusal out. What the reader accepts must
// also be written and read back.
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefilereader.h"

#include <cstddef>
#include <cstdint>

namespace
{
class DiscardMessages : public ISuiteMessages
{
  public:
    void Show(const QString&, Icon) override {}
    bool Confirm(const QString&) override { return false; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DiscardMessages messages;
    CSuiteEnvironment::SetMessages(&messages);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CSuite suite;
    if (suite.FileState().LoadFromBytes(bytes) != 1)
        return 0;
    const QByteArray written = suite.FileState().BuildFile(12);
    CSuite again;
    if (again.FileState().LoadFromBytes(written) != 1)
        __builtin_trap();
    return 0;
}
