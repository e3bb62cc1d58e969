#pragma once
// The run option files beside the launch file: "ExecOptions.csv" (the
// execution options of the suite's script types, test-script sources and
// scripts, with the parameters of their execution adapters),
// "TestToolOptions.csv" (the scripts' test-tool options) and
// "Configurations.csv" (the configurations of the configured test cases with
// their attribute conditions).
//
// The run preparer gathers the blocks while it walks the suite and writes
// them with the launch file. What it gathers is plain text kept in pairs of
// lists (a header per block and the block's lines), so that the gathering
// rules below can be used and tested without a datastore.
//
// CSV text: UTF-8 without a byte-order mark, every line ended by CR LF. Every
// field goes through QuoteCsvField, header fields too.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace runoptions
{

inline constexpr char kExecOptionsFile[] = "ExecOptions.csv";
inline constexpr char kTestToolOptionsFile[] = "TestToolOptions.csv";
inline constexpr char kConfigurationsFile[] = "Configurations.csv";

// The execution adapter type whose scripts run through the command-line
// adapter and receive the login parameters.
inline constexpr int kCommandLineAdapterType = 2;

// One field of a CSV line, as RFC 4180 has it, and safe to open in a
// spreadsheet:
//  - a carriage return becomes a blank (line feeds stay, inside quotes);
//  - a field that holds a comma, a double quote or a line feed is enclosed in
//    double quotes, each double quote inside doubled;
//  - a field that a spreadsheet would run as a formula (it starts with "=",
//    "+", "-", "@" or a tab and is not a plain number such as "-5" or
//    "+1.25") is written as text: an apostrophe goes in front and the field
//    is enclosed in double quotes. A field that itself starts with an
//    apostrophe gets a second one, so a reader drops exactly one leading
//    apostrophe of a quoted field that starts with one.
QString QuoteCsvField(const QString& field);
// Whether QuoteCsvField writes the field as text (see above).
bool IsFormulaLike(const QString& field);

// The text of a configuration condition's operator code (1 "=", 2 "<=",
// 3 ">=", 4 ">", 5 "<", 6 "<>", 7 "Has", 8 "Has Not", any other "=").
QString OperatorText(int code);

struct OptionPair {
    QString name;
    QString value;
};
using OptionPairs = QList<OptionPair>;

// One gathered file: a header line (with its CR LF) and the block's lines
// (each with its CR LF) per block, in the order met. The index finds a
// header in constant time (rebuilt when the lists were changed directly);
// the lists are what the writers read.
struct OptionBlocks {
    QStringList headers;
    QStringList lines;
    QHash<QString, qsizetype> index;

    qsizetype Count() const { return headers.size(); }
    bool IsEmpty() const { return headers.isEmpty(); }
    void Clear();
};

// The lines of a block: name "," value CR LF per pair, both quoted.
QString OptionLines(const OptionPairs& pairs);

// Adds a block unless it has no lines or a block with the same header line
// (count included) is there already. True when it was added.
bool GatherBlock(OptionBlocks& blocks, const QString& header, const OptionPairs& pairs);

// The header lines of the three ExecOptions.csv block kinds and of a
// TestToolOptions.csv block.
QString TypeBlockHeader(const QString& typeName, qsizetype lines);
QString SourceBlockHeader(const QString& sourceName, qsizetype lines);
QString ScriptBlockHeader(const QString& sourceName, const QString& scriptReference, qsizetype lines);
QString ToolBlockHeader(const QString& sourceName, const QString& scriptReference, qsizetype lines);

// What a script type's block is made of.
struct ScriptTypeOptions {
    QString name;
    int adapterType = 0;        // "ExecutionAdapterType"
    QString executionMethod;    // "ExecutionMethod"
    OptionPairs executionOptions; // "ExecutionOptions", in their order
};

// Who runs the suite, for the command-line adapter's parameters.
struct RunLogin {
    QString userName;
    QString projectPath;
    QString projectName;
};

// The execution-adapter parameters of a script type: for the command-line
// adapter (type 2) "_CW_CMDLINE_LOGICAL_DEF", "_CW_USERNAME",
// "_CW_PASSWORD", "_CW_PROJECT_PATH" and "_CW_PROJECT_NAME", in this order;
// none for any other adapter. No password is ever written: "_CW_PASSWORD"
// stays empty, and the adapter logs in with the short-lived login token
// issued for the run and handed over with the launch-info block.
OptionPairs AdapterParameters(const ScriptTypeOptions& type, const RunLogin& login);

// The type block: its execution options, then the adapter parameters.
bool GatherTypeBlock(OptionBlocks& blocks, const ScriptTypeOptions& type, const RunLogin& login);

// One attribute condition of a configuration.
struct ConfigurationCondition {
    QString attribute;
    QString value;
    int operatorCode = 1;
};

// A configuration as the datastore gives it: its name, its second text and
// its "InternalNameAttributes".
struct ConfigurationFacts {
    QString name;
    QString secondText;
    QList<ConfigurationCondition> conditions;
};

// The registered configurations: names in order of registration (a name's
// position is the configuration index kept in a configured test case's
// record), the header of each (no line end) and its condition lines (each
// preceded by CR LF).
struct ConfigurationList {
    QStringList names;
    QStringList headers;
    QStringList conditions;
    QHash<QString, qsizetype> index;

    qsizetype Count() const { return names.size(); }
    bool IsEmpty() const { return names.isEmpty(); }
    void Clear();
    // The index of a name registered before, or -1.
    qsizetype IndexOf(const QString& name) const { return names.indexOf(name); }
};

// Registers a configuration once per name (names compare exactly) and
// returns its index. Conditions with an empty value are left out and not
// counted.
qsizetype RegisterConfiguration(ConfigurationList& list, const ConfigurationFacts& configuration);

// The bytes of the files.
QByteArray OptionFileBytes(const OptionBlocks& blocks);
QByteArray ConfigurationsFileBytes(const ConfigurationList& list);

// Writes a file of the run folder through the durable writer; the files are
// readable by their owner only. False with the reason when it failed (the
// old file, if any, is kept).
bool WriteRunFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace runoptions
