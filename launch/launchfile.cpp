/*
 * Builds the text records that describe a run and joins them into the launch file. Free functions
 * turn facts into single records, where an empty string means that there is no record.
 * LaunchMaterial collects finished records and uses index sets to keep repeats out of three of its
 * lists. LaunchFileWriter combines that material with the run's fields, datastore answers and
 * monitor settings: Build appends the records in a fixed order and stops at a refusal, and Write
 * saves the result after the option files it names.
 */
#include "launch/launchfile.h"

#include "platform/durable/durablefile.h"
#include "suite/suitefileformat.h"
#include "suite/suitetext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cstring>

namespace launchfile
{

namespace
{
bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The folder part of a path: everything before its last separator.
QString FolderOf(const QString& path)
{
    // Searches from the end for either separator: "/work/p.prj" gives "/work", and a path without
    // a separator gives an empty string.
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsSeparator(path[i]))
            return path.left(i);
    return QString();
}
} // namespace

// Records are split at semicolons and end with a line break, so a field containing one of these
// would shift the fields after it or start a false record.
bool IsSafeField(const QString& field)
{
    return !field.contains(u';') && !field.contains(u'\r') && !field.contains(u'\n');
}

QString LaunchFieldRefusedLine(const QString& field)
{
    QString shown = field;
    // Line breaks become spaces so that the message stays on one line; a semicolon is left
    // visible.
    shown.replace(u'\r', u' ').replace(u'\n', u' ');
    return QStringLiteral("ERROR! The launch file cannot hold the name \"%1\": it contains a semicolon or a line "
                          "break.")
        .arg(shown);
}

// Letter 'l' with fields "a" and "b" and end "\n" gives "l;a;b\n". A successful record is never
// empty because it starts with its letter, which lets callers read an empty result as a refusal.
// Only the first refused field is reported, and nothing of the partial line is returned.
QString Record(char letter, const QStringList& fields, const QString& end, QString* refused)
{
    QString line(QChar::fromLatin1(letter));
    for (const QString& f : fields) {
        if (!IsSafeField(f)) {
            if (refused)
                *refused = f;
            return QString();
        }
        line += u';';
        line += f;
    }
    return line + end;
}

QString RunFolderFile(const QString& runFolder, const QString& name)
{
    // An empty folder gives the bare name, which the system takes relative to the current folder.
    // A folder that already ends in a separator gets no second one: "/run" and "/run/" lead to the
    // same path.
    if (runFolder.isEmpty() || IsSeparator(runFolder.back()))
        return runFolder + name;
    return runFolder + u'/' + name;
}

QString ToolPathsRecord(const ToolPaths& p, QString* refused)
{
    return Record('g', {p.scriptDirectory, p.win32Path, p.llsPath, p.vpPath, p.datPath, p.logVpPath, p.logUawPath},
                  QStringLiteral("\n"), refused);
}

QString SourceRecord(const SourceFacts& s, QString* refused)
{
    // The command-line type takes a fixed adapter name, and the name in the facts is then ignored.
    // An empty data path is written as a placeholder text instead of an empty field.
    const QString adapter = s.adapterType == runoptions::kCommandLineAdapterType
                                ? QString::fromLatin1(kCommandLineAdapterName)
                                : s.adapterName;
    const QString dataPath = s.dataPath.isEmpty() ? QString::fromLatin1(kNotApplicable) : s.dataPath;
    return Record('s', {s.name, dataPath, s.typeName, s.kindName, adapter, QString::number(s.compileState)},
                  QStringLiteral("\n"), refused);
}

bool HasComputerListRecord(const QStringList& records, const QString& listName)
{
    // The closing semicolon makes the match exact: a search for "Lab" does not find "C;Lab2;...".
    const QString prefix = QStringLiteral("C;") + listName + u';';
    for (const QString& r : records)
        if (r.startsWith(prefix))
            return true;
    return false;
}

// Only members with the playback flag are written, preceded by their number: list "Lab" with
// playback member A and another member B gives "C;Lab;1;A\r\n". A member that is filtered out
// cannot cause a refusal, since its name never becomes a field.
QString ComputerListRecord(const QString& listName, const QList<ListMember>& members, QStringList* playbackComputers,
                           QString* refused)
{
    QStringList names;
    for (const ListMember& m : members)
        if (m.usageFlags & kPlaybackUsageFlag)
            names.append(m.name);
    QStringList fields{listName, QString::number(names.size())};
    fields += names;
    // The names are added to the caller's list only once the record exists, so a refused list adds
    // no computers. Earlier entries are kept and repeats are not removed, which lets one list
    // gather the names of several calls.
    const QString record = Record('C', fields, QStringLiteral("\r\n"), refused);
    if (!record.isEmpty() && playbackComputers)
        *playbackComputers += names;
    return record;
}

QString ScriptOptionsRecord(const QString& sourceName, const QString& scriptReference, const QStringList& values,
                            QString* refused)
{
    // No values means that no record is needed. This empty result leaves the refused field
    // untouched, and that is how a caller can tell it from a refusal.
    if (values.isEmpty())
        return QString();
    QStringList fields{sourceName, scriptReference, QString::number(values.size())};
    fields += values;
    return Record('O', fields, QStringLiteral("\n"), refused);
}

// Null means that the description does not begin with the prefix; empty but not null means that
// the prefix is there without a value. VmHostRecordFor stays silent for the first and warns for
// the second.
QString VmHostValue(const QString& description)
{
    static const QString prefix = QStringLiteral("VMHOST_INFO=");
    if (!description.startsWith(prefix))
        return QString();
    QString value = description.mid(prefix.size());
    // The value ends with its line, whichever line break ends it.
    const qsizetype end = value.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end >= 0)
        value.truncate(end);
    // Qt counts a null string as empty too, so a null result is replaced here to keep the two
    // answers apart.
    return value.isNull() ? QStringLiteral("") : value;
}

// Both sides of the first semicolon must hold text: "h;p" passes (1 > 0 and 1 < 2), while ";p" and
// "h;" fail.
bool IsValidVmHostValue(const QString& value)
{
    const qsizetype semicolon = value.indexOf(u';');
    return semicolon > 0 && semicolon < value.size() - 1;
}

QString VmHostRecordFor(const QString& computerName, const QString& displayName, const QString& description,
                        QStringList* warnings)
{
    const QString value = VmHostValue(description);
    if (value.isNull())
        return QString();
    if (IsValidVmHostValue(value) && IsSafeField(computerName)) {
        // The value is "<host>;<configuration path>": the one ";" between its
        // two fields is the record's own.
        const qsizetype semicolon = value.indexOf(u';');
        // A second semicolon in the value ends up in the path field, which Record refuses. The
        // empty record then falls through to the warnings below.
        const QString record = Record('V', {computerName, value.left(semicolon), value.mid(semicolon + 1)});
        if (!record.isEmpty())
            return record;
    }
    if (warnings) {
        warnings->append(QStringLiteral("WARNING: Ignoring VMWare host information for computer %1 because it is "
                                        "not formatted correctly.")
                             .arg(displayName));
        // Only the first line of the description is quoted, up to its "\r\n", or all of it if
        // there is none.
        const qsizetype lineEnd = description.indexOf(QStringLiteral("\r\n"));
        warnings->append(lineEnd >= 0 ? description.left(lineEnd) : description);
        warnings->append(QStringLiteral("Correct usage is VMHOST_INFO=<hostname>;<VMWare configuration path>"));
    }
    return QString();
}

// Takes the part before "=" from each entry, drops repeats and joins the rest with commas, in
// order of first appearance. The capacity counts encoded bytes including the closing NUL, which is
// not written here.
QByteArray UserOptionNameList(const QStringList& memberEntries, int capacity)
{
    QSet<QString> seen;
    QByteArray list;
    int written = 0;
    for (const QString& entry : memberEntries) {
        const qsizetype equals = entry.indexOf(u'=');
        // An entry without "=" or starting with it yields an empty name, which is kept once like
        // other names.
        const QString name = equals > 0 ? entry.left(equals) : QString();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const QByteArray bytes = suitefile::EncodeText(name);
        // Only whole names, and room for the NUL.
        if (list.size() + (written > 0 ? 1 : 0) + bytes.size() + 1 > capacity)
            break;
        // Names are counted instead of testing the list for content, because a first name that is
        // empty leaves the list empty and still needs a comma after it.
        if (written++ > 0)
            list += ',';
        list += bytes;
    }
    return list;
}

// Takes the run's names and paths out of the launch-info block once, so the writer works with
// strings and does not need to know the block's layout.
LaunchFields LaunchFields::FromBlock(const LaunchInfoBlock& b)
{
    LaunchFields f;
    f.buildName = LaunchInfoBlock::Text(b.buildName);
    f.logFolderName = LaunchInfoBlock::Text(b.logFolderName);
    f.logName = LaunchInfoBlock::Text(b.testLogName);
    f.logId = LaunchInfoBlock::Text(b.testLogId);
    f.suiteFilePath = LaunchInfoBlock::Text(b.suiteFilePath);
    f.suiteName = LaunchInfoBlock::Text(b.suiteName);
    f.runFolder = LaunchInfoBlock::Text(b.runFolder);
    f.logPath = LaunchInfoBlock::Text(b.logPath);
    f.logDirectory = LaunchInfoBlock::Text(b.logDirectory);
    f.auxiliaryFlag = b.auxiliary;
    f.auxiliaryPath = LaunchInfoBlock::Text(b.auxiliaryPath);
    return f;
}

void LaunchMaterial::KeepIndexes()
{
    // The lists may have been changed directly (they are the preparer's
    // named fields): then the indexes are made again from them.
    if (m_sourceIndex.size() != sourceRecords.size())
        m_sourceIndex = QSet<QString>(sourceRecords.begin(), sourceRecords.end());
    if (m_listNames.size() != computerListRecords.size()) {
        m_listNames.clear();
        for (const QString& r : computerListRecords)
            m_listNames.insert(r.section(u';', 1, 1));
    }
    if (m_compileOptionIndex.size() != compileOptionRecords.size()) {
        m_compileOptionIndex.clear();
        for (const QString& r : compileOptionRecords)
            m_compileOptionIndex.insert(r.toCaseFolded());
    }
}

bool LaunchMaterial::HasComputerList(const QString& listName)
{
    KeepIndexes();
    return m_listNames.contains(listName);
}

// False covers both an empty record, such as a refused one, and a record already present, so the
// caller has to tell them apart itself. Records are compared as whole text, including case.
bool LaunchMaterial::AddSourceRecord(const QString& record)
{
    KeepIndexes();
    if (record.isEmpty() || m_sourceIndex.contains(record))
        return false;
    m_sourceIndex.insert(record);
    sourceRecords.append(record);
    return true;
}

// The name alone decides: a second record for a known list is dropped even if its members differ.
bool LaunchMaterial::AddComputerListRecord(const QString& listName, const QString& record)
{
    KeepIndexes();
    if (record.isEmpty() || m_listNames.contains(listName))
        return false;
    m_listNames.insert(listName);
    computerListRecords.append(record);
    return true;
}

// Records that differ only in case count as equal. The first one is kept in its own spelling,
// since the folded text serves only as the key.
bool LaunchMaterial::AddCompileOptionRecord(const QString& record)
{
    KeepIndexes();
    const QString key = record.toCaseFolded();
    if (record.isEmpty() || m_compileOptionIndex.contains(key))
        return false;
    m_compileOptionIndex.insert(key);
    compileOptionRecords.append(record);
    return true;
}

void LaunchMaterial::Clear()
{
    // The indexes are emptied together with their lists; otherwise an entry of the previous run
    // could hide a record of the next one.
    m_sourceIndex.clear();
    m_listNames.clear();
    m_compileOptionIndex.clear();
    toolPathsRecord.clear();
    sourceRecords.clear();
    computerListRecords.clear();
    compileOptionRecords.clear();
    vmHostRecords.clear();
    options.Clear();
    toolOptions.Clear();
    configurations.Clear();
}

// The report callback may be empty, which is why it is tested before each use.
LaunchFileWriter::LaunchFileWriter(const LaunchFields& fields, const LaunchMaterial& material,
                                   ILaunchFileDatastore& datastore, const MonitorSettings& monitor, Report report)
    : m_fields(fields), m_material(material), m_datastore(datastore), m_monitor(monitor), m_report(std::move(report))
{
}

QString LaunchFileWriter::LaunchFilePath() const
{
    return RunFolderFile(m_fields.runFolder, QString::fromLatin1(kLaunchFileName));
}
QString LaunchFileWriter::ConfigurationsPath() const
{
    return RunFolderFile(m_fields.runFolder, QString::fromLatin1(runoptions::kConfigurationsFile));
}
QString LaunchFileWriter::ExecOptionsPath() const
{
    return RunFolderFile(m_fields.runFolder, QString::fromLatin1(runoptions::kExecOptionsFile));
}
QString LaunchFileWriter::TestToolOptionsPath() const
{
    return RunFolderFile(m_fields.runFolder, QString::fromLatin1(runoptions::kTestToolOptionsFile));
}

// Record has already run as the argument when this body starts, so the refused field is set by the
// time it is reported. Only results for which empty means refusal may be passed in.
bool LaunchFileWriter::Put(QByteArray& out, const QString& record)
{
    if (record.isEmpty()) {
        if (m_report)
            m_report(LaunchFieldRefusedLine(m_refused));
        return false;
    }
    out += suitefile::EncodeText(record);
    return true;
}

bool LaunchFileWriter::WriteOptionFile(const QString& path, const QByteArray& bytes, bool writeFiles)
{
    // Without file writing this counts as success, so Build produces the same records for Bytes as
    // for Write.
    if (!writeFiles)
        return true;
    QString error;
    if (runoptions::WriteRunFile(path, bytes, &error))
        return true;
    if (m_report)
        m_report(QStringLiteral("Unable to write %1: %2").arg(path, error));
    return false;
}

// Adds one "c" record for each computer whose address the datastore knows. Nothing here can fail
// the build: an unreadable or inconsistent suite file just adds no records, and Build goes on.
void LaunchFileWriter::AppendNetworkAddresses(QByteArray& out)
{
    // Only the header and the computer section are read, each checked
    // against the file's size; a file that is not a regular file is not read.
    const QFileInfo info(m_fields.suiteFilePath);
    QFile file(m_fields.suiteFilePath);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = file.size();
    const QByteArray start = file.read(sizeof(suitefile::Header));
    int32_t version = 0;
    // The version must be in range before it selects a header length, and that many bytes must
    // have been read before they are copied.
    if (!ReadAt(start, 4, version) || version < suitefile::kMinVersion || version > suitefile::kMaxVersion ||
        start.size() < suitefile::HeaderLength(version))
        return;
    // Starts as zeros, so parts of the header that the file's version does not have read as zero.
    suitefile::Header header{};
    std::memcpy(&header, start.constData(), size_t(suitefile::HeaderLength(version)));
    if (header.computersOffset <= 0 || !file.seek(header.computersOffset))
        return;
    suitefile::SectionHeader section{};
    if (!ReadAt(file.read(sizeof section), 0, section) || section.tag != suitefile::TagComputers || section.count < 0)
        return;
    const bool current = version >= 11;
    const qint64 recordSize =
        current ? qint64(sizeof(suitefile::ComputerRecord)) : qint64(sizeof(suitefile::ComputerRecordV6));
    const qint64 first = qint64(header.computersOffset) + qint64(sizeof section);
    // Dividing the bytes left avoids a product from an unchecked count. With 1000 bytes left and
    // records of 300, at most 3 are accepted. This also limits the size of the read that follows.
    if (qint64(section.count) > (size - first) / recordSize)
        return; // more records than the file holds
    // The file position is right behind the section header, so the records follow without another
    // seek.
    const QByteArray records = file.read(recordSize * section.count);
    if (records.size() != recordSize * section.count)
        return;
    for (int32_t i = 0; i < section.count; ++i) {
        QString name;
        // From version 11 on, records have a kind, and only kind 1 is used, with its asset name.
        // Older records have no such filter and are looked up by display name.
        if (current) {
            suitefile::ComputerRecord r{};
            ReadAt(records, recordSize * i, r);
            if (r.kind != 1)
                continue;
            name = suitefile::FieldText(r.assetName);
        } else {
            suitefile::ComputerRecordV6 r{};
            ReadAt(records, recordSize * i, r);
            name = suitefile::FieldText(r.displayName);
        }
        const DsResult<QString> address = m_datastore.NetworkAddress(name);
        if (!address.ok() || address.value.isEmpty())
            continue;
        QString refused;
        const QString record = Record('c', {name, address.value}, QStringLiteral("\n"), &refused);
        if (record.isEmpty()) {
            if (m_report)
                m_report(LaunchFieldRefusedLine(refused));
            continue; // the computer is left out, the run goes on
        }
        out += suitefile::EncodeText(record);
    }
}

// Appends the records to the buffer and, if asked, writes the option files on the way. The order
// of the steps is the order of the records in the launch file. A false result can leave a partly
// filled buffer, and option files written before the failure stay on disk.
bool LaunchFileWriter::Build(QByteArray& out, bool writeFiles)
{
    const LaunchFields& f = m_fields;
    const LaunchMaterial& m = m_material;
    const QString nl = QStringLiteral("\n");

    // 1 to 3: the log, the auxiliary record and the suite.
    const bool agentCheck = f.IsAgentCheck();
    // An agent check writes a fixed word and the run folder in place of the log's path and
    // directory.
    if (!Put(out, agentCheck ? Record('l', {QString::fromLatin1(kCheckAgents), f.runFolder}, nl, &m_refused)
                             : Record('l', {f.logPath, f.logDirectory}, nl, &m_refused)))
        return false;
    // The record appears only for a flag of exactly 1 outside an agent check. In other cases Put
    // is not called at all, so the missing record does not count as a refusal.
    if (f.auxiliaryFlag == 1 && !agentCheck && !Put(out, Record('R', {f.auxiliaryPath, f.runFolder}, nl, &m_refused)))
        return false;
    if (!Put(out, Record('I', {f.suiteName}, nl, &m_refused)))
        return false;

    // 4: the project folder and the test datastore's folders.
    const DsResult<QString> project = m_datastore.ProjectFilePath();
    // The folder is asked for only once the project path is known, and the test below looks at the
    // project first.
    const DsResult<QString> folder = project.ok() ? m_datastore.TestDatastoreFolder() : DsResult<QString>{};
    if (!project.ok() || !folder.ok()) {
        if (m_report)
            m_report(QStringLiteral("Error encountered determining test script source"));
        return false;
    }
    const QString d = folder.value;
    // With the folder "/d" the last fields are "/d", "/d/Vex_Scripts/", "/d/Vex_Datapools" and
    // "/d/". The closing separators differ from field to field and are part of the record.
    if (!Put(out, Record('p',
                         {FolderOf(project.value), d, d + QStringLiteral("/Vex_Scripts/"),
                          d + QStringLiteral("/Vex_Datapools"), d + u'/'},
                         nl, &m_refused)))
        return false;

    // 5: tool paths, the run's log names and the resource update rate.
    out += suitefile::EncodeText(m.toolPathsRecord);
    if (!Put(out, Record('b', {f.buildName, f.logFolderName, f.logName}, nl, &m_refused)))
        return false;
    // The update rate is written only if the resource-monitoring bit is set in the view mask.
    if (m_monitor.viewMask & kResourceMonitoringBit)
        out += "u;" + QByteArray::number(m_monitor.resourceUpdateRate) + '\n';

    // 7: configurations, with their file right after the record.
    if (!m.configurations.IsEmpty()) {
        if (!Put(out, Record('f', {ConfigurationsPath(), QString::number(m.configurations.Count())}, nl, &m_refused)))
            return false;
        if (!WriteOptionFile(ConfigurationsPath(), runoptions::ConfigurationsFileBytes(m.configurations), writeFiles))
            return false;
    }

    // 8: sources, then the option files they use, each before its record.
    for (const QString& s : m.sourceRecords)
        out += suitefile::EncodeText(s);
    // Without source records, neither option file is written nor named, even if options were
    // collected.
    if (!m.sourceRecords.isEmpty()) {
        if (!m.options.IsEmpty()) {
            if (!WriteOptionFile(ExecOptionsPath(), runoptions::OptionFileBytes(m.options), writeFiles))
                return false;
            if (!Put(out, Record('o', {ExecOptionsPath(), QString::number(m.options.Count())}, nl, &m_refused)))
                return false;
        }
        if (!m.toolOptions.IsEmpty()) {
            if (!WriteOptionFile(TestToolOptionsPath(), runoptions::OptionFileBytes(m.toolOptions), writeFiles))
                return false;
            if (!Put(out, Record('T', {TestToolOptionsPath(), QString::number(m.toolOptions.Count())}, nl,
                                 &m_refused)))
                return false;
        }
    }

    // 9 to 11: computer lists, configurations switch, network addresses,
    // code coverage, the ready scripts' options and VM hosts.
    for (const QString& c : m.computerListRecords)
        out += suitefile::EncodeText(c);
    // The switch and the coverage mode further down are written in each successful build, unlike
    // the lists around them, which may be empty.
    out += m.ignoreConfigurations ? "A;1\n" : "A;0\n";
    AppendNetworkAddresses(out);
    out += "Q;" + QByteArray::number(m.codeCoverageMode) + '\n';
    for (const QString& o : m.compileOptionRecords)
        out += suitefile::EncodeText(o);
    for (const QString& v : m.vmHostRecords)
        out += suitefile::EncodeText(v);
    return true;
}

// Gives the launch file's content without writing to disk, though the datastore is still asked and
// refusals are still reported. On failure the partial buffer is dropped and an empty array is
// returned.
QByteArray LaunchFileWriter::Bytes(bool* ok)
{
    QByteArray out;
    const bool built = Build(out, false);
    if (ok)
        *ok = built;
    return built ? out : QByteArray();
}

bool LaunchFileWriter::Write()
{
    QByteArray out;
    // The launch file is written last, so it is not saved unless the option files it names were
    // written first.
    if (!Build(out, true))
        return false;
    QString error;
    if (runoptions::WriteRunFile(LaunchFilePath(), out, &error))
        return true;
    if (m_report)
        m_report(QStringLiteral("Unable to write %1: %2").arg(LaunchFilePath(), error));
    return false;
}

} // namespace launchfile
