// The run preparer's gathering steps and the write of the launch and option
// files, over the launch-file and option-file building blocks.

#include "launch/runpreparer.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"

#include <cstring>

using namespace vex::runprep;

namespace
{
const char kScriptMissing[] = "ERROR!  Test script %1 does not exist.";
const char kSourceNotConfigured[] = "ERROR! Test script source not configured properly";

runoptions::OptionPairs PairsOf(const NamedValues& values)
{
    runoptions::OptionPairs out;
    for (const NamedValue& v : values)
        out << runoptions::OptionPair{v.name, v.value};
    return out;
}

class PreparerLaunchDatastore : public launchfile::ILaunchFileDatastore
{
  public:
    explicit PreparerLaunchDatastore(const IRunPrepDatastore& ds) : m_ds(ds) {}
    DsResult<QString> ProjectFilePath() override { return DsResult<QString>::Ok(m_ds.Login().projectPath); }
    DsResult<QString> TestDatastoreFolder() override { return DsResult<QString>::Ok(m_ds.Login().dataFolder); }
    DsResult<QString> NetworkAddress(const QString& computerName) override
    {
        try {
            return DsResult<QString>::Ok(m_ds.FindComputer(computerName).networkAddress);
        } catch (const _com_error& e) {
            return DsResult<QString>::Fail(e.Number(), e.Description());
        }
    }

  private:
    const IRunPrepDatastore& m_ds;
};
} // namespace

bool RunPreparer::BuildToolPathsRecord()
{
    const Datastore& ds = Store();
    launchfile::ToolPaths paths;
    paths.scriptDirectory = ds.Setting(QStringLiteral("PelkBasicPath"));
    paths.win32Path = ds.Setting(QStringLiteral("Win32Path"));
    paths.llsPath = ds.Setting(QStringLiteral("LLSPath"));
    paths.vpPath = ds.Setting(QStringLiteral("VPPath"));
    paths.datPath = ds.Setting(QStringLiteral("DATPath"));
    paths.logVpPath = paths.logUawPath = QLatin1String(launchfile::kCheckAgents);
    QString refused;
    const QString record = launchfile::ToolPathsRecord(paths, &refused);
    if (record.isEmpty()) {
        ReportLine(launchfile::LaunchFieldRefusedLine(refused));
        return false;
    }
    m_toolPathsRecord = record;
    return true;
}

bool RunPreparer::AddSourceRecord(const Source& source)
{
    try {
        const ScriptType& type = Store().FindScriptType(source.scriptType);
        launchfile::SourceFacts facts{source.name,      source.dataPath,     type.name,         type.kindName,
                                      type.adapterName, type.adapterType,    source.compileState};
        QString refused;
        const QString record = launchfile::SourceRecord(facts, &refused);
        if (record.isEmpty()) {
            ReportLine(launchfile::LaunchFieldRefusedLine(refused));
            return false;
        }
        m_material.AddSourceRecord(record);
        const runoptions::OptionPairs pairs = PairsOf(source.options);
        runoptions::GatherBlock(m_material.options, runoptions::SourceBlockHeader(source.name, pairs.size()), pairs);
        return true;
    } catch (const _com_error& e) {
        ReportComError(e);
        return false;
    }
}

bool RunPreparer::CollectUserOptionNames()
{
    QStringList entries;
    for (int i = 0; i < m_suite.userOptions.GetCount(); ++i)
        entries << m_suite.userOptions.At(i)->envVars;
    const QByteArray list = launchfile::UserOptionNameList(entries);
    char* field = Block().userOptionMembers;
    std::memset(field, 0, sizeof Block().userOptionMembers);
    std::memcpy(field, list.constData(), size_t(qMin<qsizetype>(list.size(), sizeof Block().userOptionMembers - 1)));
    return true;
}

bool RunPreparer::CollectVmHostRecords()
{
    for (const auto& c : m_suite.computers)
        if (c->kind == 1)
            if (const QString record = VmHostRecordFor(*c); !record.isEmpty())
                m_vmHostRecords << record;
    return true;
}

QString RunPreparer::VmHostRecordFor(const CComputer& computer)
{
    QString description;
    try {
        description = Store().FindComputer(computer.assetName).description;
    } catch (const _com_error& e) {
        ReportLine(QStringLiteral("WARNING: Unable to retrieve description of computer %1.  Error #%2")
                       .arg(computer.displayName)
                       .arg(e.Number()));
        return {};
    }
    QStringList warnings;
    const QString record = launchfile::VmHostRecordFor(computer.assetName, computer.displayName, description, &warnings);
    for (const QString& w : warnings)
        ReportLine(w);
    return record;
}

void RunPreparer::AddScriptOptions(const QString& sourceName, const QString& scriptReference,
                                   const QStringList& values)
{
    const QString record = launchfile::ScriptOptionsRecord(sourceName, scriptReference, values);
    if (!record.isEmpty())
        m_material.AddCompileOptionRecord(record);
}

bool RunPreparer::AddTypeOptions(const ScriptType& type)
{
    try {
        const RunLogin login = Store().Login();
        runoptions::ScriptTypeOptions options{type.name, type.adapterType, type.executionMethod,
                                              PairsOf(type.executionOptions)};
        runoptions::GatherTypeBlock(m_material.options, options,
                                    runoptions::RunLogin{login.userName, login.projectPath, login.projectName});
        if (type.type == 1) {
            if (!BuildToolPathsRecord())
                return false;
            if (m_groupUsesLocalComputer)
                m_playsGuiOnLocalComputer = 1;
        }
        if (type.type == 32 && m_groupUsesLocalComputer)
            m_runsType32OnLocalComputer = 1;
        return true;
    } catch (const _com_error& e) {
        ReportComError(e);
        return false;
    }
}

bool RunPreparer::AddScriptOptionBlocks(const Source& source, const QString& scriptReference)
{
    try {
        const Script& script = Store().FindScript(source.name, scriptReference);
        if (!ResolveScriptPath(source, script.name))
            ReportLine(QString::fromLatin1(kScriptMissing).arg(script.name));
        const runoptions::OptionPairs pairs = PairsOf(script.options);
        runoptions::GatherBlock(m_material.options,
                                runoptions::ScriptBlockHeader(source.name, scriptReference, pairs.size()), pairs);
        const runoptions::OptionPairs tools = PairsOf(script.toolOptions);
        runoptions::GatherBlock(m_material.toolOptions,
                                runoptions::ToolBlockHeader(source.name, scriptReference, tools.size()), tools);
    } catch (const _com_error& e) {
        if (e.Number() != vex::err::NotFound) {
            ReportLine(QString::fromLatin1(kSourceNotConfigured));
            return false;
        }
    }
    return true;
}

qint32 RunPreparer::RegisterConfiguration(const QString& configuredCaseIdentifier)
{
    const Configuration& c = Store().ConfigurationOf(configuredCaseIdentifier);
    runoptions::ConfigurationFacts facts{c.name, c.secondText, {}};
    for (const Condition& cond : c.conditions)
        facts.conditions << runoptions::ConfigurationCondition{cond.attribute, cond.value, cond.operatorCode};
    return qint32(runoptions::RegisterConfiguration(m_material.configurations, facts));
}

bool RunPreparer::WriteLaunchFile(LaunchInfoBlock& block)
{
    m_material.ignoreConfigurations = (m_ignoreConfigurations & 0xFF) != 0;
    m_material.codeCoverageMode = m_codeCoverageMode;
    PreparerLaunchDatastore ds(Store());
    launchfile::LaunchFileWriter writer(launchfile::LaunchFields::FromBlock(block), m_material, ds, {},
                                        [this](const QString& line) { ReportLine(line); });
    return writer.Write();
}

bool RunPreparer::WriteConfigurationsFile(const QString& path)
{
    return runoptions::WriteRunFile(path, runoptions::ConfigurationsFileBytes(m_material.configurations));
}

bool RunPreparer::WriteExecOptionsFile(const QString& path)
{
    return runoptions::WriteRunFile(path, runoptions::OptionFileBytes(m_material.options));
}

bool RunPreparer::WriteTestToolOptionsFile(const QString& path)
{
    return runoptions::WriteRunFile(path, runoptions::OptionFileBytes(m_material.toolOptions));
}
