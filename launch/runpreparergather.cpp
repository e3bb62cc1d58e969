// The run preparer's launch-file and option-file members: the gatherers the
// walk calls, and the write of the launch file with its option files. The
// rules of each record and block are in launchfile.h and runoptionfiles.h;
// these members read what they need from the datastore and hand it over.
#include "launch/launchfile.h"
#include "launch/runoptionfiles.h"
#include "launch/runpreparer.h"
#include "platform/vex/comerror.h"

#include <cstring>

using vex::runprep::NamedValues;


namespace
{

// Yields one pair per named value, in the same order. The callers below rely on this: they put
// options.size() in a block header and pass these pairs as its body, so three options give a
// header count of 3 and three pairs.
runoptions::OptionPairs ToPairs(const NamedValues& values)
{
    runoptions::OptionPairs pairs;
    pairs.reserve(values.size());
    for (const auto& v : values)
        pairs.append({v.name, v.value});
    return pairs;
}

// The datastore code that means "no such object".
constexpr int kNoSuchObject = 9;

// What the launch file writer reads, answered from the preparer's datastore.
class PreparerLaunchDatastore : public launchfile::ILaunchFileDatastore
{
  public:
    // Holds a reference only, so the datastore must outlive this adapter.
    explicit PreparerLaunchDatastore(const vex::runprep::IRunPrepDatastore& store) : m_store(store) {}

    // An empty project path counts as a missing object: the caller gets a failure with code 9, not
    // a success carrying an empty string. TestDatastoreFolder treats the data folder the same way.
    DsResult<QString> ProjectFilePath() override
    {
        const QString path = m_store.Login().projectPath;
        return path.isEmpty() ? DsResult<QString>::Fail(kNoSuchObject) : DsResult<QString>::Ok(path);
    }
    DsResult<QString> TestDatastoreFolder() override
    {
        const QString folder = m_store.Login().dataFolder;
        return folder.isEmpty() ? DsResult<QString>::Fail(kNoSuchObject) : DsResult<QString>::Ok(folder);
    }
    // Turns the datastore's exception into a failed result that keeps its number and description,
    // so a computer that cannot be found reaches the writer as a value to test and not as a throw.
    DsResult<QString> NetworkAddress(const QString& computerName) override
    {
        try {
            return DsResult<QString>::Ok(m_store.FindComputer(computerName).networkAddress);
        } catch (const _com_error& e) {
            return DsResult<QString>::Fail(e.Number(), e.Description());
        }
    }

  private:
    const vex::runprep::IRunPrepDatastore& m_store;
};

} // namespace

// Works on the block passed in, not on the one from Block() that the gatherers use. The local
// adapter only has to live until Write returns. Lines the writer reports go out through
// ReportLine, and its result is returned unchanged.
bool RunPreparer::WriteLaunchFile(LaunchInfoBlock& block)
{
    PreparerLaunchDatastore datastore(Store());
    const launchfile::MonitorSettings monitor =
        m_monitorHost ? launchfile::MonitorSettingsOf(*m_monitorHost) : launchfile::MonitorSettings{};
    // Only the low byte decides: 1 gives true, while 0x100 gives false. Both settings are copied
    // into the material before the writer is built from it.
    m_material.ignoreConfigurations = (m_ignoreConfigurations & 0xFF) != 0;
    m_material.codeCoverageMode = m_codeCoverageMode;
    launchfile::LaunchFileWriter writer(launchfile::LaunchFields::FromBlock(block), m_material, datastore, monitor,
                                        [this](const QString& line) { ReportLine(line); });
    return writer.Write();
}

// Gathers the tool paths from the datastore settings and from the run's test log. The finished
// record is stored only on success, so a refused field or a datastore error reports its line,
// returns false and leaves any earlier record in place.
bool RunPreparer::BuildToolPathsRecord()
{
    const LaunchInfoBlock& block = Block();
    try {
        launchfile::ToolPaths paths;
        paths.scriptDirectory = Store().Setting(QStringLiteral("PelkBasicPath"));
        paths.win32Path = Store().Setting(QStringLiteral("Win32Path"));
        paths.llsPath = Store().Setting(QStringLiteral("LLSPath"));
        paths.vpPath = Store().Setting(QStringLiteral("VPPath"));
        paths.datPath = Store().Setting(QStringLiteral("DATPath"));
        const QString logId = LaunchInfoBlock::Text(block.testLogId);
        // Three cases: without a log identifier both log paths take the kCheckAgents text; with an
        // identifier and a reader they come from the reader; with an identifier but no reader they
        // stay as ToolPaths initialises them.
        if (logId.isEmpty()) {
            paths.logVpPath = paths.logUawPath = QString::fromLatin1(launchfile::kCheckAgents);
        } else if (m_logPathReader) {
            const QStringList logPaths = m_logPathReader(logId);
            // value() gives an empty string for an index past the end, so a reader may return
            // fewer than two entries.
            paths.logVpPath = logPaths.value(0);
            paths.logUawPath = logPaths.value(1);
        }
        QString refused;
        const QString record = launchfile::ToolPathsRecord(paths, &refused);
        // An empty record is the sign of refusal, and refused then supplies the text for the
        // reported line.
        if (record.isEmpty()) {
            ReportLine(launchfile::LaunchFieldRefusedLine(refused));
            return false;
        }
        m_toolPathsRecord = record; // a later call replaces it
        return true;
    } catch (const _com_error& e) {
        ReportComError(e);
        return false;
    }
}

// Joins the source's own facts with those of its script type, which is looked up first. An unknown
// type therefore ends in the catch below, before anything has been added to the material.
bool RunPreparer::AddSourceRecord(const vex::runprep::Source& source)
{
    try {
        const vex::runprep::ScriptType& type = Store().FindScriptType(source.scriptType);
        QString refused;
        const QString record = launchfile::SourceRecord(
            {source.name, source.dataPath, type.name, type.kindName, type.adapterName, type.adapterType,
             source.compileState},
            &refused);
        if (record.isEmpty()) {
            ReportLine(launchfile::LaunchFieldRefusedLine(refused));
            return false;
        }
        // Reached only once the record is accepted, so a refused source leaves neither a record
        // nor an option block behind.
        m_material.AddSourceRecord(record);
        runoptions::GatherBlock(m_material.options, runoptions::SourceBlockHeader(source.name, source.options.size()),
                                ToPairs(source.options));
        return true;
    } catch (const _com_error& e) {
        ReportComError(e);
        return false;
    }
}

// Collects the envVars entries of every user option in the suite and puts the resulting name list
// into the launch-info block. It replaces what the block held and has no failing return.
bool RunPreparer::CollectUserOptionNames()
{
    QStringList entries;
    for (int i = 0; i < m_suite.userOptions.GetCount(); ++i)
        entries += m_suite.userOptions.At(i)->envVars;
    // The field's full size is passed as the limit because the memcpy below does no bounds check
    // of its own. Keep both tied to the same array.
    const QByteArray names = launchfile::UserOptionNameList(entries, int(sizeof(LaunchInfoBlock::userOptionMembers)));
    LaunchInfoBlock& block = Block();
    // The whole field is cleared first so that a shorter list leaves no tail of an earlier one:
    // with 40 bytes before and 25 now, bytes 25 to 39 would otherwise survive.
    std::memset(block.userOptionMembers, 0, sizeof block.userOptionMembers);
    std::memcpy(block.userOptionMembers, names.constData(), size_t(names.size()));
    return true;
}

// Asks VmHostRecordFor about each suite computer of kind 1 and appends the records to the launch
// material. A computer that yields no record is passed over and does not stop the preparation.
bool RunPreparer::CollectVmHostRecords()
{
    for (const auto& computer : m_suite.computers) {
        if (computer->kind != 1)
            continue;
        const QString record = VmHostRecordFor(*computer);
        if (!record.isEmpty())
            m_vmHostRecords.append(record);
    }
    return true;
}

// The look-up goes by asset name, while the warning shows the display name. A failed look-up is
// only a warning: the result is empty and the caller moves on to the next computer.
QString RunPreparer::VmHostRecordFor(const CComputer& computer)
{
    QString description;
    try {
        description = Store().FindComputer(computer.assetName).description;
    } catch (const _com_error& e) {
        ReportLine(QStringLiteral("WARNING: Unable to retrieve description of computer %1.  Error #%2")
                       .arg(computer.displayName)
                       .arg(e.Number()));
        return QString();
    }
    QStringList warnings;
    const QString record = launchfile::VmHostRecordFor(computer.assetName, computer.displayName, description, &warnings);
    for (const QString& line : warnings)
        ReportLine(line);
    return record;
}

void RunPreparer::AddScriptOptions(const QString& sourceName, const QString& scriptReference,
                                   const QStringList& values)
{
    QString refused;
    const QString record = launchfile::ScriptOptionsRecord(sourceName, scriptReference, values, &refused);
    // An empty record has two meanings. With no values there was nothing to record, so it passes
    // silently; with values a field was refused, and that is reported. Neither case is signalled
    // to the compile step, as the method returns nothing.
    if (record.isEmpty()) {
        if (!values.isEmpty())
            ReportLine(launchfile::LaunchFieldRefusedLine(refused));
        return;
    }
    m_material.AddCompileOptionRecord(record);
}

// Gathers the type's execution options together with the login's user and project, then does the
// extra work for types 1 and 32. m_groupUsesLocalComputer must already describe the current group
// when this is called.
bool RunPreparer::AddTypeOptions(const vex::runprep::ScriptType& type)
{
    try {
        const vex::runprep::RunLogin login = Store().Login();
        runoptions::GatherTypeBlock(
            m_material.options, {type.name, type.adapterType, type.executionMethod, ToPairs(type.executionOptions)},
            {login.userName, login.projectPath, login.projectName});
        // Type 1 also needs the tool paths record, and failing to build it fails this call. Type 1
        // in a group using the local computer sets m_playsGuiOnLocalComputer, type 32 sets
        // m_runsType32OnLocalComputer, and other types set neither. The flags are only raised
        // here, so one such group is enough for the whole run.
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

bool RunPreparer::AddScriptOptionBlocks(const vex::runprep::Source& source, const QString& scriptReference)
{
    // The script's options and its test-tool options come with its facts in
    // one look-up; a script that does not exist has neither.
    const vex::runprep::Script* script = nullptr;
    try {
        script = &Store().FindScript(source.name, scriptReference);
    } catch (const _com_error& e) {
        // A missing script is no error at this point: no block is added and the walk goes on. Any
        // other code stops the preparation.
        if (e.Number() == kNoSuchObject)
            return true;
        ReportLine(QStringLiteral("ERROR! Test script source not configured properly"));
        return false;
    }
    if (!ResolveScriptPath(source, script->name))
        ReportLine(QStringLiteral("ERROR!  Test script %1 does not exist.").arg(script->name));
    // Execution options and test-tool options go to separate collections, which
    // WriteExecOptionsFile and WriteTestToolOptionsFile later write to separate files.
    runoptions::GatherBlock(m_material.options,
                            runoptions::ScriptBlockHeader(source.name, scriptReference, script->options.size()),
                            ToPairs(script->options));
    runoptions::GatherBlock(m_material.toolOptions,
                            runoptions::ToolBlockHeader(source.name, scriptReference, script->toolOptions.size()),
                            ToPairs(script->toolOptions));
    return true;
}

// Flattens the configuration and its conditions into plain facts, keeping the order of the
// conditions, and returns the index that the shared list gives them.
qint32 RunPreparer::RegisterConfiguration(const QString& configuredCaseIdentifier)
{
    // A server error goes to the caller, which reports it.
    const vex::runprep::Configuration& configuration = Store().ConfigurationOf(configuredCaseIdentifier);
    runoptions::ConfigurationFacts facts{configuration.name, configuration.secondText, {}};
    for (const auto& c : configuration.conditions)
        facts.conditions.append({c.attribute, c.value, c.operatorCode});
    return qint32(runoptions::RegisterConfiguration(m_material.configurations, facts));
}

namespace
{
// Shared by the three writers below, so a failed write always reports the path and the reason
// before false is returned.
bool WriteReported(RunPreparer& preparer, const QString& path, const QByteArray& bytes)
{
    QString error;
    if (runoptions::WriteRunFile(path, bytes, &error))
        return true;
    // The two-argument arg() fills both places in one pass, so a path that itself contains %2 is
    // not altered by the error text.
    preparer.ReportLine(QStringLiteral("Unable to write %1: %2").arg(path, error));
    return false;
}
} // namespace

bool RunPreparer::WriteConfigurationsFile(const QString& path)
{
    return WriteReported(*this, path, runoptions::ConfigurationsFileBytes(m_material.configurations));
}

bool RunPreparer::WriteExecOptionsFile(const QString& path)
{
    return WriteReported(*this, path, runoptions::OptionFileBytes(m_material.options));
}

bool RunPreparer::WriteTestToolOptionsFile(const QString& path)
{
    return WriteReported(*this, path, runoptions::OptionFileBytes(m_material.toolOptions));
}
