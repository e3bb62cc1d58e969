#pragma once
// How another tool asks the running client to open or run a suite or to open
// a test log: an inter-tool request on the client's channel.

#include <QString>

#include <QtGlobal>

class CPelkCasewrightComponent
{
public:
    enum : quint32 { OpenSuiteCode = 200, RunSuiteCode = 202, OpenLogCode = 204 };

    // Set by callers to 4; carried for them, with no effect here.
    qint32 m_nField = 0;

    int OpenSuite(const QString& projectPath, const QString& suiteKey, const QString& suiteName);
    int RunSuite(const QString& projectPath, const QString& suiteKey, const QString& suiteName);
    int OpenLog(const QString& projectPath, const QString& build, const QString& logFolder,
                const QString& log);

    // Sends one request to the running client: 1 accepted, 0 refused, -1 no
    // running client answered, -2 a field is too long.
    static int SendRequest(quint32 code, const QString& field1, const QString& field2, const QString& field3,
                           const QString& field4, int componentId = 10);
};
