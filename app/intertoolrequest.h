#pragma once
// One inter-tool request as another tool sends it: a request code and the
// four fields of the request block.

#include <QString>

#include <optional>

class QByteArray;

struct CInterToolRequest {
    enum Code : quint32 {
        OpenSuite = 200,
        NewSuiteFromTestScript = 201,
        RunSuite = 202,
        NewSuite = 203,
        OpenTestLog = 204,
        OpenTestLogToo = 300, // the same request under the older code
    };
    quint32 code = 0;
    QString project; // field 1: compared with the open project's path
    QString name;    // field 2: suite, test script or build name
    QString key;     // field 3: second key, or the log folder name
    QString log;     // field 4: log name

    // The request in a block received from the channel, or nullopt when the
    // code is not one another tool may send (200 to 204 and 300) or the
    // block is malformed (not 1044 bytes, a field without its terminator).
    static std::optional<CInterToolRequest> FromChannel(quint32 code, const QByteArray& block);

    static bool IsAcceptedCode(quint32 code);
};
