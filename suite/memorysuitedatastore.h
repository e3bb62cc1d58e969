#pragma once
// An in-memory datastore for the suite model: what the tests, the fuzz target
// and the benchmarks run against. It counts its calls so that tests can tell
// a cached answer from a fresh one, and can be told to fail.

#include "suite/suitedatastore.h"

#include <QHash>
#include <QMap>

class CMemorySuiteDatastore : public ISuiteDatastore
{
  public:
    QList<DsComputer> computers;
    QList<DsComputerList> computerLists;
    QHash<QString, QString> scriptTypeIcons; // type name -> icon path
    QHash<QString, QString> scriptTypes;     // script name -> type name
    QHash<QString, int> compileStates;
    QList<DsTestCase> testCases;
    QList<DsTestCase> configuredTestCases;
    QList<DsSuiteAsset> suites;
    QList<DsSession> sessions;
    QStringList builds; // what a remembered run name is checked against
    QString localComputer = QStringLiteral("localhost");
    QHash<QString, QString> serverSettings; // name -> value
    QHash<QString, QStringList> compilerSettings; // script name + "/" + setting -> list

    // When not 0, every call answers with this error number.
    int failWith = 0;
    // Calls made, by operation name.
    QMap<QString, int> calls;

    DsResult<DsComputer> ComputerByKey(const QString& key) override;
    DsResult<DsComputer> ComputerByDisplayName(const QString& displayName) override;
    DsResult<DsComputerList> ComputerListByKey(const QString& key) override;
    DsResult<QString> LocalComputerName() override;
    DsResult<QString> ScriptTypeIconPath(const QString& typeName) override;
    DsResult<QString> ScriptTypeOfScript(const QString& scriptName) override;
    DsResult<QString> ScriptDisplayName(const QString& scriptName, const QString& typeName) override;
    DsResult<int> ScriptCompileState(const QString& scriptName) override;
    DsResult<DsTestCase> TestCaseByName(const QString& name) override;
    DsResult<DsTestCase> ConfiguredTestCaseByName(const QString& name) override;
    DsResult<DsSuiteAsset> SuiteAssetByName(const QString& name) override;
    DsResult<bool> DeleteSuiteAsset(const QString& name) override;
    DsResult<DsSession> SessionByName(const QString& name) override;
    DsResult<bool> CheckRememberedRunName(const QString& name) override;
    DsResult<QString> ServerSetting(const QString& name) override;
    DsResult<QStringList> ScriptCompilerSetting(const QString& scriptName, const QString& setting) override;

  private:
    bool Failing(const char* op);
};
