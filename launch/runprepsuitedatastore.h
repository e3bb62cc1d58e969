#pragma once
// What the suite model asks while the run preparer reads a suite file,
// answered from the preparer's datastore snapshot: no round trip per item,
// and the worker thread never uses the application's connection.

#include "platform/vex/vexrunprep.h"
#include "suite/suitedatastore.h"

class CRunPrepSuiteDatastore : public ISuiteDatastore
{
  public:
    explicit CRunPrepSuiteDatastore(const vex::runprep::IRunPrepDatastore* datastore) : m_ds(datastore) {}

    DsResult<DsComputer> ComputerByKey(const QString& key) override;
    DsResult<DsComputer> ComputerByDisplayName(const QString& displayName) override;
    DsResult<DsComputerList> ComputerListByKey(const QString& key) override;
    DsResult<QString> LocalComputerName() override { return DsResult<QString>::Ok({}); }
    DsResult<QString> ScriptTypeIconPath(const QString& typeName) override;
    DsResult<QString> ScriptTypeOfScript(const QString& scriptName) override;
    DsResult<QString> ScriptDisplayName(const QString& scriptName, const QString&) override
    {
        return DsResult<QString>::Ok(scriptName);
    }
    DsResult<int> ScriptCompileState(const QString& scriptName) override;
    DsResult<DsTestCase> TestCaseByName(const QString& name) override;
    DsResult<DsTestCase> ConfiguredTestCaseByName(const QString& name) override;
    DsResult<DsSuiteAsset> SuiteAssetByName(const QString& name) override;
    DsResult<bool> DeleteSuiteAsset(const QString&) override { return DsResult<bool>::Fail(kDsNotFound); }
    DsResult<DsSession> SessionByName(const QString&) override { return DsResult<DsSession>::Fail(kDsNotFound); }
    DsResult<bool> CheckRememberedRunName(const QString&) override { return DsResult<bool>::Fail(kDsNotFound); }
    DsResult<QString> ServerSetting(const QString& name) override;

  private:
    const vex::runprep::IRunPrepDatastore* m_ds;
};
