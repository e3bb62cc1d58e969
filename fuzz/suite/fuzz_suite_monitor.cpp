// Bytes in, a run monitor's tree or a clean refusal out. A refusal must
// leave the tree and the suite's lists exactly as they were.
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suitefilereader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CRecordedSuiteMessages messages;
    messages.messages.clear();
    CSuiteEnvironment::SetMessages(&messages);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CSuite suite;
    suite.SetGroupMode(CSuite::ModeUserGroups);
    const int before = suite.Tree().GetCount();
    if (suite.FileState().LoadForMonitorFromBytes(bytes) != 1) {
        if (suite.Tree().GetCount() != before || !suite.computers.empty() || !suite.transactors.empty())
            __builtin_trap();
        return 0;
    }
    // Reading the same bytes again only adds to what the first read built.
    const int once = suite.Tree().GetCount();
    if (suite.FileState().LoadForMonitorFromBytes(bytes) != 1 || suite.Tree().GetCount() < once)
        __builtin_trap();
    return 0;
}
