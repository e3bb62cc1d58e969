#pragma once
// What the suite model asks of the project datastore. The application binds
// the real server connection to it; tests and tools use CMemorySuiteDatastore.
// Every answer carries the datastore error number: 0 success, 9 no such
// object, anything else a failure to be shown.

#include <QString>
#include <QStringList>

inline constexpr int kDsOk = 0;
inline constexpr int kDsNotFound = 9;
// A call made with no datastore connection (the failure code E_POINTER).
inline constexpr int kDsInvalidPointer = int(0x80004003u);

template <class T> struct DsResult {
    T value{};
    int error = kDsOk;
    QString description;

    bool ok() const { return error == kDsOk; }
    bool notFound() const { return error == kDsNotFound; }
    static DsResult Ok(T v) { return DsResult{std::move(v), kDsOk, {}}; }
    static DsResult Fail(int e, QString d = {}) { return DsResult{T{}, e, std::move(d)}; }
};

struct DsComputer {
    QString key;         // asset name, what group resources store
    QString displayName; // what users see
    QString description;
    QString networkAddress;
    int usageFlags = 7; // bit value 4: enabled for playback
};

struct DsComputerList {
    QString key;
    QString displayName;
};

struct DsTestCase {
    QString name;
    QString parentName; // configured test case: the test case it configures
    int autoImplementationLength = 0;
    int manualImplementationLength = 0;
};

struct DsSuiteAsset {
    QString name;
    QString key;
    QString filePath;
};

struct DsSession {
    QString name;
    QStringList scripts;
};

class ISuiteDatastore
{
  public:
    virtual ~ISuiteDatastore() = default;

    virtual DsResult<DsComputer> ComputerByKey(const QString& key) = 0;
    virtual DsResult<DsComputer> ComputerByDisplayName(const QString& displayName) = 0;
    virtual DsResult<DsComputerList> ComputerListByKey(const QString& key) = 0;
    virtual DsResult<QString> LocalComputerName() = 0;

    virtual DsResult<QString> ScriptTypeIconPath(const QString& typeName) = 0;
    virtual DsResult<QString> ScriptTypeOfScript(const QString& scriptName) = 0;
    virtual DsResult<QString> ScriptDisplayName(const QString& scriptName, const QString& typeName) = 0;
    virtual DsResult<int> ScriptCompileState(const QString& scriptName) = 0;

    virtual DsResult<DsTestCase> TestCaseByName(const QString& name) = 0;
    virtual DsResult<DsTestCase> ConfiguredTestCaseByName(const QString& name) = 0;

    virtual DsResult<DsSuiteAsset> SuiteAssetByName(const QString& name) = 0;
    virtual DsResult<bool> DeleteSuiteAsset(const QString& name) = 0;
    virtual DsResult<DsSession> SessionByName(const QString& name) = 0;
    virtual DsResult<bool> CheckRememberedRunName(const QString& name) = 0;
    // A named value of the server's settings ("ExternCPath": the folder of
    // the external C libraries); empty when it is not set.
    virtual DsResult<QString> ServerSetting(const QString& /*name*/)
    {
        return DsResult<QString>::Ok({});
    }
    // A script's compiler settings of the server: the list named setting
    // ("Defines" or "Libraries"); empty when there is none.
    virtual DsResult<QStringList> ScriptCompilerSetting(const QString& /*scriptName*/, const QString& /*setting*/)
    {
        return DsResult<QStringList>::Ok({});
    }
};
