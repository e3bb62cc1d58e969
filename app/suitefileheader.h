// The few fields of a suite file's header that the default test log name
// needs: the version, the kind of groups and the number of virtual testers.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class CSuiteFileHeader {
public:
    // The number of virtual testers of the suite file at path: the run
    // options' count for a suite of user groups, 1 when the file holds no
    // such count; nothing when the file does not exist or cannot be read.
    static std::optional<int> ReadUserCount(const QString& path);
    // The same from the file's first bytes.
    static int UserCountOf(const QByteArray& start);
};
