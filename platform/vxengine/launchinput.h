#pragma once
// What the execution engine reads to play a run: the launch file
// "launch_file.tmp" and the option files beside it (docs/launch.md), and the
// prepared suite file whose schedule it plays. Every reader checks what it
// reads and refuses a malformed file with a message that names the file and
// the line.

#include "platform/vxengine/runplan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CSuite;

namespace vxengine {

// The launch file's records the engine uses.
struct LaunchFile {
    QString logPath, logDirectory;     // `l`
    QString suiteName;                 // `I`
    QString projectFolder;             // `p`, first field
    QString build, logFolder, logName; // `b`
    int resourceUpdateSeconds = 0;     // `u`; 0 when absent
    struct Source {
        QString name, dataPath, type, kind, adapter, compileState;
    };
    QList<Source> sources;   // `s`
    QString execOptionsPath; // `o`
    int execOptionBlocks = 0;
    QString toolOptionsPath; // `T`
    int toolOptionBlocks = 0;
    QString configurationsPath; // `f`
    int configurations = 0;
    struct ScriptRecord {
        QString source, script;
        QStringList values;
    };
    QList<ScriptRecord> scripts; // `O`
};

std::optional<LaunchFile> ParseLaunchFile(const QByteArray& bytes, const QString& path, QString* error);

// One block of ExecOptions.csv or TestToolOptions.csv: its header fields
// ("t,<type>", "s,<source>", "a,<source>,<script>" or "<source>,<script>")
// and its name,value lines.
struct OptionBlock {
    QStringList header;
    QList<QPair<QString, QString>> values;
};

// RFC 4180 records, CR LF or LF line ends, a quoted field's one leading
// apostrophe dropped. Blocks are separated by one empty line; a header's
// last field is the number of lines that follow.
std::optional<QList<OptionBlock>> ParseOptionFile(const QByteArray& bytes, const QString& path, QString* error);

// Reads one file (at most 64 MiB); nullopt with "Unable to read <path>: <reason>".
std::optional<QByteArray> ReadInputFile(const QString& path, QString* error);

// Everything a run needs, read from disk.
struct RunInput {
    QString launchFilePath; // <run folder>/launch_file.tmp
    QString suiteFilePath;  // the prepared suite file
    QString scriptFolder;   // compiled scripts in win32/<name>.vux, sources <name>.s
    QString masterLogPath;  // empty: <log directory>/master.log, else <run folder>/master.log
};

// Reads the launch file, its option files, the suite's schedule and every
// script it names into a plan; nullopt with the first problem in *error.
// *resolvedMasterLog receives the master log's path.
std::optional<Plan> LoadPlan(const RunInput& input, QString* error, QString* resolvedMasterLog = nullptr,
                             LaunchFile* launch = nullptr);

// The groups and sync points of a suite held in memory into plan (what
// LoadPlan takes from the suite file, each item with its place); false with
// the problem in *error.
bool BuildSchedule(CSuite& suite, Plan& plan, QString* error);

} // namespace vxengine
