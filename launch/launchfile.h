#pragma once
// The launch file "launch_file.tmp": what the launcher learns of a run, one
// record per line (a letter, ";" and the fields separated by ";"), ended by
// a line feed; only the computer-list record `C` ends with CR LF. UTF-8, no
// byte-order mark.
//
// Fields are written as they are: the launcher splits a record at ";" and
// reads a line to its end, so a field that holds ";", a carriage return or a
// line feed would change the record or add records of its own. Such a field
// is refused: the record is not built, and the preparation stops with a
// line naming the field (LaunchFieldRefusedLine).
//
// The record builders here are free functions over plain values; the run
// preparer calls them with what it reads from the datastore during its walk,
// and LaunchFileWriter writes the records in their order.

#include "launch/launchinfoblock.h"
#include "launch/runoptionfiles.h"
#include "monitor/monitorhost.h"
#include "suite/suitefilebytes.h"
#include "suite/suitedatastore.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace launchfile
{

inline constexpr char kLaunchFileName[] = "launch_file.tmp";
// The build, log folder and log names of a check of agents, and the log
// paths of its tool-paths record.
inline constexpr char kCheckAgents[] = "CheckAgents";
// The monitor view mask's bit that asks for resource monitoring (record `u`).
inline constexpr quint32 kResourceMonitoringBit = 0x40000000u;
// The launch-info block's user-option member list, NUL included.
inline constexpr int kUserOptionListCapacity = 1024;
// A computer-list member whose "UsageFlags" has this bit runs tests.
inline constexpr int kPlaybackUsageFlag = 0x4;
// A test-script source whose script type's adapter type is 2 runs through
// this adapter.
inline constexpr char kCommandLineAdapterName[] = "vxtseacmd";
inline constexpr char kNotApplicable[] = "NOT_APPLICABLE";

// Reads a T at offset of a suite file's bytes; false when it does not lie
// wholly inside them.
template <class T> bool ReadAt(const QByteArray& bytes, qint64 offset, T& out)
{
    const suitefile::Bytes view(bytes);
    if (!view.Has(offset, qint64(sizeof(T))))
        return false;
    out = view.Get<T>(offset);
    return true;
}

// A field can be written into a record: it holds no ";", CR or LF.
bool IsSafeField(const QString& field);
// "ERROR! The launch file cannot hold the name "%1": it contains a semicolon
// or a line break."
QString LaunchFieldRefusedLine(const QString& field);

// A record: letter, then ";" and each field, then end. Empty (and *refused
// set to the field) when a field is not safe.
QString Record(char letter, const QStringList& fields, const QString& end = QStringLiteral("\n"),
               QString* refused = nullptr);

// A file of the run folder. The folder is joined with one separator: it may
// or may not end with one, and the launch file and the option files then lie
// side by side in it.
QString RunFolderFile(const QString& runFolder, const QString& name);

// ---- gathered during the walk

// The `g` record: the GUI tool's script folder, the server's "Win32Path",
// "LLSPath", "VPPath" and "DATPath", and the run's test log's "VPPath" and
// "UAWPath" ("CheckAgents" both in a check of agents).
struct ToolPaths {
    QString scriptDirectory;
    QString win32Path;
    QString llsPath;
    QString vpPath;
    QString datPath;
    QString logVpPath;
    QString logUawPath;
};
QString ToolPathsRecord(const ToolPaths& paths, QString* refused = nullptr);

// A test-script source and its script type as the `s` record names them.
struct SourceFacts {
    QString name;
    QString dataPath;    // empty: "NOT_APPLICABLE"
    QString typeName;
    QString kindName;
    QString adapterName; // "ExecutionAdapterName"
    int adapterType = 0; // "ExecutionAdapterType"; 2 names the command-line adapter
    int compileState = 0; // 1 compiled, 2 compile needed
};
QString SourceRecord(const SourceFacts& source, QString* refused = nullptr);

// Whether records holds the `C` record of the list (a linear look; the
// material's HasComputerList is the constant-time one).
bool HasComputerListRecord(const QStringList& records, const QString& listName);

struct ListMember {
    QString name;
    int usageFlags = 0;
};
// The `C` record of a computer list: its members that run tests (usage bit
// 0x4), counted and named; those members are added to playbackComputers.
QString ComputerListRecord(const QString& listName, const QList<ListMember>& members,
                           QStringList* playbackComputers = nullptr, QString* refused = nullptr);

// The `O` record of a script that the compile step found ready; empty when
// there are no values.
QString ScriptOptionsRecord(const QString& sourceName, const QString& scriptReference, const QStringList& values,
                            QString* refused = nullptr);

// The text of a "VMHOST_INFO=" description (the first line after the
// prefix), or null when the description has none.
QString VmHostValue(const QString& description);
// A value holds a ";" that is neither its first nor its last character.
bool IsValidVmHostValue(const QString& value);
// The `V` record of a computer, or empty: no "VMHOST_INFO=" gives nothing;
// a value that is not "<host>;<configuration path>" gives the three warning
// lines in *warnings and no record.
QString VmHostRecordFor(const QString& computerName, const QString& displayName, const QString& description,
                        QStringList* warnings);

// The user-option member list of the launch-info block: the names before
// "=" of the entries (empty for an entry without "=" or starting with it),
// each once in order of first use, joined with ","; a list longer than the
// field ends after the last whole name that fits (NUL included).
QByteArray UserOptionNameList(const QStringList& memberEntries, int capacity = kUserOptionListCapacity);

// ---- the write

// The launch-info block's fields that the launch file names.
struct LaunchFields {
    QString buildName;
    QString logFolderName;
    QString logName;
    QString logId;
    QString suiteFilePath;
    QString suiteName;
    QString runFolder;
    QString logPath;
    QString logDirectory;
    qint32 auxiliaryFlag = 0;
    QString auxiliaryPath;

    bool IsAgentCheck() const { return buildName == QLatin1String(kCheckAgents); }

    static LaunchFields FromBlock(const LaunchInfoBlock& block);
};

// Everything the run preparer gathered for the write.
struct LaunchMaterial {
    QString toolPathsRecord;
    QStringList sourceRecords;
    QStringList computerListRecords;
    QStringList compileOptionRecords;
    QStringList vmHostRecords;
    runoptions::OptionBlocks options;
    runoptions::OptionBlocks toolOptions;
    runoptions::ConfigurationList configurations;
    bool ignoreConfigurations = true;
    qint32 codeCoverageMode = 2;

    // The dedupes of the walk, in constant time each: an `s` record once
    // (exact), a `C` record once per list name, an `O` record once without
    // regard to case. True when the record was added.
    bool AddSourceRecord(const QString& record);
    bool HasComputerList(const QString& listName);
    bool AddComputerListRecord(const QString& listName, const QString& record);
    bool AddCompileOptionRecord(const QString& record);

    void Clear();

  private:
    void KeepIndexes();
    QSet<QString> m_sourceIndex;
    QSet<QString> m_listNames;
    QSet<QString> m_compileOptionIndex; // folded to lower case
};

// What the write reads from the datastore.
class ILaunchFileDatastore
{
  public:
    virtual ~ILaunchFileDatastore() = default;
    // The project file's path; its folder is the `p` record's first field.
    virtual DsResult<QString> ProjectFilePath() = 0;
    // The test datastore folder D of the `p` record.
    virtual DsResult<QString> TestDatastoreFolder() = 0;
    // The "NetworkAddress" of a computer (by its asset name); empty when it
    // has none.
    virtual DsResult<QString> NetworkAddress(const QString& computerName) = 0;
};

// What the monitor state gives record `u`.
struct MonitorSettings {
    quint32 viewMask = 0;
    quint32 resourceUpdateRate = 5;
};
// Record `u` reads the monitor state through the application's monitor host.
inline MonitorSettings MonitorSettingsOf(const CMonitorHost& host)
{
    return {host.GetMonitorViewMask(), host.GetResourceUpdateRate()};
}

class LaunchFileWriter
{
  public:
    using Report = std::function<void(const QString&)>;

    LaunchFileWriter(const LaunchFields& fields, const LaunchMaterial& material, ILaunchFileDatastore& datastore,
                     const MonitorSettings& monitor, Report report);

    // Writes the launch file and, beside it, the option files the material
    // holds. False when any of them could not be written (the reason went to
    // the report) or the project step failed ("Error encountered determining
    // test script source"); a launch file that was not written in full is
    // never left behind.
    bool Write();

    // The whole launch file as Write writes it, without the option files.
    // Empty with ok false when the project step failed or a field was
    // refused.
    QByteArray Bytes(bool* ok);

    QString LaunchFilePath() const;
    QString ConfigurationsPath() const;
    QString ExecOptionsPath() const;
    QString TestToolOptionsPath() const;

  private:
    bool Build(QByteArray& out, bool writeFiles);
    bool Put(QByteArray& out, const QString& record);
    bool WriteOptionFile(const QString& path, const QByteArray& bytes, bool writeFiles);
    void AppendNetworkAddresses(QByteArray& out);

    LaunchFields m_fields;
    const LaunchMaterial& m_material;
    ILaunchFileDatastore& m_datastore;
    MonitorSettings m_monitor;
    Report m_report;
    QString m_refused;
};

} // namespace launchfile
