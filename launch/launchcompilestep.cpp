/*
 * Reads a whole suite file into memory and walks its records in file order, making each script it
 * meets ready for the run. The compile state of a script's source picks one of three paths:
 * virtual-user compile, GUI compile or adapter check. Their outcomes feed one failure flag, which
 * ends the walk after the failing record and decides the result. Text for the user and work
 * outside the file go through the host.
 */
#include "launch/launchcompilestep.h"

#include "launch/launchfile.h"
#include "launch/vucompile.h"
#include "platform/durable/boundedread.h"
#include "suite/suitefileformat.h"
#include "suite/suitetext.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstring>

namespace launchcompile
{

// The default blocks the calling thread. GuiScript calls it between two polls, so its length is
// also the delay with which a finished compile or a stop request is noticed. The value must not be
// negative, because the cast would turn it into a huge wait.
void ILaunchCompileHost::Wait(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

namespace
{
using namespace suitefile;

// A caption names a file in the script folder: it must not reach outside it.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

// Run passes over a group without users only if it has one of these kinds; a group of another kind
// is walked whatever its user numbers are.
bool IsUserGroupKind(int32_t kind)
{
    return kind == 2 || kind == 13 || kind == 14;
}

// The caption names the files and the compile jobs, while the source name and script name identify
// the script to the server and its adapter.
struct ScriptFields {
    QString caption;
    QString scriptName;
    QString sourceName;
};

// Good for one run: the failure flag is never reset. It keeps references to the inputs and the
// host, so both must outlive it.
class Walk
{
  public:
    Walk(const CompileInputs& in, ILaunchCompileHost& host) : m_in(in), m_host(host) {}

    bool Run();

  private:
    // Failed sets the failure flag and still lets Run print its totals; Fatal leaves the loop at
    // once and skips them.
    enum class Outcome { Ready, Failed, Fatal };

    bool Damaged()
    {
        m_host.Progress(ProgressError, QStringLiteral("The suite file %1 is damaged.").arg(m_in.suiteFilePath));
        m_failed = true;
        return false;
    }
    // A length of at least one record head guarantees that the walk moves forward. The upper limit
    // is tested by subtraction, so no sum can overflow: at offset 100 of a 120-byte file, a length
    // of 24 fails because only 20 bytes are left.
    bool RecordAt(qint64 off, RecordHeader& rh) const
    {
        return launchfile::ReadAt(m_bytes, off, rh) && rh.length >= int32_t(sizeof(RecordHeader)) &&
               rh.length <= m_bytes.size() - off;
    }
    bool ReadScript(qint64 off, int32_t length, ScriptFields& out) const;
    Outcome Script(const ScriptFields& s);
    Outcome VirtualUserScript(const ScriptFields& s);
    Outcome GuiScript(const ScriptFields& s);
    Outcome AdapterScript(const ScriptFields& s);
    bool ShouldStop() { return m_failed || m_host.LaunchState() == 0 || m_host.StopRequested(); }

    const CompileInputs& m_in;
    ILaunchCompileHost& m_host;
    QByteArray m_bytes;
    int32_t m_version = 0;
    bool m_failed = false;
};

// The length test keeps a short record from being filled with bytes of the record after it. Before
// version 11 the layout gives only a name here, which then serves as caption and script name, and
// the source name stays empty.
bool Walk::ReadScript(qint64 off, int32_t length, ScriptFields& out) const
{
    if (m_version >= 11) {
        ScriptRecord r{};
        if (length < int32_t(sizeof r) || !launchfile::ReadAt(m_bytes, off, r))
            return false;
        out = {FieldText(r.name), FieldText(r.location), FieldText(r.source)};
    } else {
        ScriptRecordV6 r{};
        if (length < int32_t(sizeof r) || !launchfile::ReadAt(m_bytes, off, r))
            return false;
        out = {FieldText(r.name), FieldText(r.name), QString()};
    }
    return true;
}

Walk::Outcome Walk::VirtualUserScript(const ScriptFields& s)
{
    // The encoded bytes are counted, not the QString's characters, since the block's field is
    // measured in bytes: 40 bytes pass and 41 fail.
    if (EncodeText(s.caption).size() > kScriptToCompileRoom) {
        m_host.Progress(ProgressError, QStringLiteral("ERROR! The test script name %1 is longer than %2 characters.")
                                       .arg(s.caption)
                                       .arg(kScriptToCompileRoom));
        return Outcome::Failed;
    }
    return m_host.CompileVirtualUserScript(s.caption) ? Outcome::Ready : Outcome::Failed;
}

Walk::Outcome Walk::GuiScript(const ScriptFields& s)
{
    if (!IsPlainFileName(s.caption)) {
        m_host.Progress(ProgressError, QStringLiteral("ERROR! The test script name %1 is not a file name.").arg(s.caption));
        return Outcome::Failed;
    }
    const QString compilerSource = s.caption + QStringLiteral(".rec");
    const QString sourcePath = launchfile::RunFolderFile(m_in.scriptFolder, compilerSource);
    const QString compiledPath = launchfile::RunFolderFile(m_in.scriptFolder, s.caption + QStringLiteral(".sbx"));
    const QFileInfo source(sourcePath);
    // Without a script folder the name would be looked for wherever the
    // program happens to run.
    if (m_in.scriptFolder.isEmpty() || !source.isFile() || !source.isReadable()) {
        m_host.Progress(ProgressLine, QStringLiteral("Fatal error, test script %1 not found").arg(sourcePath));
        m_host.Progress(ProgressCompileErrors, QString());
        return Outcome::Fatal;
    }
    const QFileInfo compiled(compiledPath);
    // Equal times count as up to date; only a source newer than its compiled file, or a missing
    // compiled file, leads to a compile.
    if (compiled.exists() && source.lastModified() <= compiled.lastModified())
        return Outcome::Ready;

    // With the outdated file removed, a compile that fails cannot leave it behind to be taken for
    // a result.
    QFile::remove(compiledPath);
    // The flag must be cleared before the compile starts, or the loop below could end on the
    // previous script's flag. The source name has to be in place before the caption line, because
    // that line starts the compile.
    m_host.ClearCompileDone();
    m_host.SetCompilerSource(compilerSource);
    m_host.Progress(ProgressLine, s.caption);
    QElapsedTimer waited;
    waited.start();
    // Completion is tested first, so a compile that has finished counts even if a stop was
    // requested meanwhile. With the default inputs the wait is 600000 ms in steps of 100 ms, about
    // 6000 polls.
    while (!m_host.IsCompileDone()) {
        if (m_host.StopRequested())
            return Outcome::Failed; // not compiled: never counted as ready
        if (waited.elapsed() >= m_in.guiCompileTimeoutMs) {
            m_host.Progress(ProgressError,
                            QStringLiteral("ERROR! The compiler did not finish test script %1 in time.").arg(s.caption));
            return Outcome::Failed;
        }
        m_host.Wait(m_in.pollMs);
    }
    return m_host.ErrorCount() > 0 ? Outcome::Failed : Outcome::Ready;
}

Walk::Outcome Walk::AdapterScript(const ScriptFields& s)
{
    // The "not checked" answer is itself a non-zero error code, so it must be tested before the
    // general error case or such scripts would fail.
    const ScriptCheck check = m_host.CheckScript(s.sourceName, s.scriptName);
    if (check.error == kAdapterNotChecked)
        return Outcome::Ready;
    if (check.error != 0) {
        m_host.Progress(ProgressError, !check.description.isEmpty()
                                       ? check.description
                                       : QStringLiteral("General error compiling script.  Error #%1").arg(check.error));
        return Outcome::Failed;
    }
    const bool ready = check.result == 0 || check.result == 1;
    if (!check.message.isEmpty())
        m_host.Progress(ready ? ProgressLine : ProgressError, check.message);
    if (!ready)
        return Outcome::Failed;
    // Reached only by ready scripts, so options of a refused script never get to the run preparer.
    m_host.AddScriptOptions(s.sourceName, s.scriptName, check.options);
    return Outcome::Ready;
}

// A failed state query is no error here: it leads to the adapter check, as does a state other than
// the two known ones.
Walk::Outcome Walk::Script(const ScriptFields& s)
{
    const DsResult<int> state = m_host.CompileState(s.sourceName);
    if (state.ok() && state.value == kCompileNeeded)
        return VirtualUserScript(s);
    if (state.ok() && state.value == kCompiled)
        return GuiScript(s);
    return AdapterScript(s);
}

bool Walk::Run()
{
    const DsResult<QString> toolPath = m_host.GuiToolPath();
    // Only the success of the query matters; the path itself is not used in this step.
    if (!toolPath.ok()) {
        m_host.DisplayError(toolPath.error, toolPath.description);
        return false;
    }
    m_host.Progress(ProgressLine, QStringLiteral("Compiling Test Scripts ..."));

    QString why;
    const auto read = durable::ReadBoundedFile(m_in.suiteFilePath, kMaxSuiteFileBytes, m_bytes, &why);
    if (read != durable::ReadResult::Ok) {
        m_host.Progress(ProgressError, QStringLiteral("Unable to open the suite file %1.").arg(m_in.suiteFilePath));
        m_host.Progress(ProgressCompileErrors, QString());
        return false;
    }
    Header header{};
    SuiteRunOptions options{};
    // The version is read at byte 4 and range-checked before it selects the header and options
    // lengths. The size test comes last, ahead of the two copies from the buffer.
    if (!launchfile::ReadAt(m_bytes, 4, m_version) || m_version < kMinVersion || m_version > kMaxVersion ||
        m_bytes.size() < FirstItemOffset(m_version))
        return Damaged();
    std::memcpy(&header, m_bytes.constData(), size_t(HeaderLength(m_version)));
    std::memcpy(&options, m_bytes.constData() + HeaderLength(m_version), size_t(OptionsLength(m_version)));
    // Added in 64 bits, as two large 32-bit counts could overflow. The sum is the number of end
    // records to expect: 2 groups and 1 scenario end the walk after 3 of them.
    const qint64 levels = qint64(options.groupCount) + options.scenarioCount;
    if (options.groupCount < 0 || options.scenarioCount < 0)
        return Damaged();

    qint64 off = header.firstItemOffset > 0 ? header.firstItemOffset : FirstItemOffset(m_version);
    qint64 finished = 0;
    bool fatal = false;
    while (finished < levels) {
        RecordHeader rh{};
        if (!RecordAt(off, rh))
            return Damaged();
        if (rh.tag == TagEndGroup || rh.tag == TagEndDefinition) {
            ++finished;
        } else if (rh.tag == TagGroup) {
            struct {
                int32_t kind, fixedUsers, percentage;
            } head{};
            if (rh.length < int32_t(sizeof(RecordHeader) + sizeof head) ||
                !launchfile::ReadAt(m_bytes, off + qint64(sizeof(RecordHeader)), head))
                return Damaged();
            const int32_t kind = head.kind, fixedUsers = head.fixedUsers, percentage = head.percentage;
            // Fixed users 0 with percentage -1 is an empty group, and so is percentage 0 with
            // whatever fixed users. Fixed users 5 with percentage -1 is walked normally.
            if (IsUserGroupKind(kind) && ((fixedUsers == 0 && percentage == -1) || percentage == 0)) {
                // A group without users: passed over up to and with its end.
                do {
                    off += rh.length;
                    if (!RecordAt(off, rh))
                        return Damaged();
                } while (rh.tag != TagEndGroup);
                // The end record was consumed here and will not reach the branch above, so it is
                // counted now. The offset still points at it, and the common step at the loop's
                // end moves past it.
                ++finished;
            }
        } else if (rh.tag == TagScript) {
            ScriptFields s;
            if (!ReadScript(off, rh.length, s))
                return Damaged();
            const Outcome outcome = Script(s);
            if (outcome == Outcome::Fatal) {
                fatal = true;
                break;
            }
            m_failed = m_failed || outcome == Outcome::Failed;
        }
        if (ShouldStop())
            break;
        off += rh.length;
    }
    // GuiScript has already reported the missing script and sent the compile-errors code, so
    // nothing is added.
    if (fatal)
        return false;
    if (!m_host.StopRequested()) {
        m_host.Progress(ProgressLine, QStringLiteral("%1 warning(s), %2 error(s)")
                                      .arg(m_host.WarningCount())
                                      .arg(m_host.ErrorCount()));
        if (m_host.ErrorCount() > 0)
            m_host.Progress(ProgressCompileErrors, QString());
    }
    return !m_failed;
}

} // namespace

bool CompileLaunchScripts(const CompileInputs& inputs, ILaunchCompileHost& host)
{
    return Walk(inputs, host).Run();
}

bool CompileVirtualUserScriptInBlock(LaunchInfoBlock& block, const QString& scriptName, ISuiteDatastore* datastore)
{
    // The compiler receives the name through the block, so it must be stored before the call.
    if (!LaunchInfoBlock::SetText(block.scriptToCompile, scriptName))
        return false;
    return CompileVirtualUserScript(&block, datastore) != 0;
}

} // namespace launchcompile
