#include "launch/runfeed/runtestlog.h"

#include "platform/analyzer/runmapfile.h"
#include "platform/durable/durablefile.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexlogwriter.h"
#include "platform/vex/vextypes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <chrono>

namespace runfeed {

namespace {

QString Prop(const vex::IVexAssetPtr& a, const char* name) { return a->Property(QLatin1String(name)).toString(); }

// The child of that type and name, made when missing (its key in made).
vex::IVexAssetPtr ChildOrNew(const vex::IVexAssetPtr& parent, const char* type, const QString& name, QString& made)
{
    try {
        return parent->ChildByName(QLatin1String(type), name);
    } catch (const _com_error& e) {
        if (e.Number() != vex::err::NotFound)
            throw;
    }
    auto child = parent->CreateChild(QLatin1String(type), name);
    made = child->Key();
    return child;
}

QDateTime At(const RunLogRecord& run, uint32_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(run.info.startUtcMs + int64_t(ms), QTimeZone::utc());
}

vex::LogEventRecord Event(int type, const char* typeName, const QString& name, int result, QDateTime start, QDateTime end)
{
    vex::LogEventRecord e;
    e.typeCode = type;
    e.typeName = QLatin1String(typeName);
    e.name = name;
    e.result = result;
    e.startTime = std::move(start);
    e.endTime = std::move(end);
    return e;
}

QString TesterName(const RunLogRecord& run, size_t t)
{
    const auto& info = run.info;
    const uint32_t g = t < info.testerGroup.size() ? info.testerGroup[t] : 0;
    const QString group = g < uint32_t(info.groups.size()) ? info.groups[int(g)] : QString();
    long long count = 0;
    for (uint32_t x : info.testerGroup)
        count += x == g;
    const long long number = t < info.testerNumber.size() ? info.testerNumber[t] : 0;
    return QString::fromStdString(FormatIndexedName(group.toStdString(), number, count));
}

// Copies a file into a durable new one, a block at a time.
bool CopyDurably(const QString& from, const QString& to, QString* error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Unable to read %1: %2").arg(from, in.errorString());
        return false;
    }
    QDir().mkpath(QFileInfo(to).absolutePath());
    durable::DurableFile out(to);
    if (!out.Open()) {
        *error = QStringLiteral("Unable to write %1: %2").arg(to, out.ErrorString());
        return false;
    }
    QByteArray block;
    for (;;) {
        block = in.read(1 << 20);
        if (block.isEmpty())
            break;
        out.Write(block);
    }
    if (in.error() != QFileDevice::NoError || !out.Commit()) {
        *error = in.error() != QFileDevice::NoError ? QStringLiteral("Unable to read %1: %2").arg(from, in.errorString())
                                                     : QStringLiteral("Unable to write %1: %2").arg(to, out.ErrorString());
        out.Cancel();
        return false;
    }
    return true;
}

QString EndText(vxengine::RunSummary::End end)
{
    switch (end) {
    case vxengine::RunSummary::End::Completed:
        return QStringLiteral("Completed");
    case vxengine::RunSummary::End::Stopped:
        return QStringLiteral("Stopped");
    case vxengine::RunSummary::End::Cancelled:
        return QStringLiteral("Cancelled");
    case vxengine::RunSummary::End::Failed:
        return QStringLiteral("Failed");
    }
    return QString();
}

} // namespace

vex::IVexLogPtr OpenRunLog(vex::IVexServer& server, const TestLogTarget& target, TestLogPaths& paths)
{
    vex::IVexAssetPtr build;
    try {
        build = server.AssetByName(QLatin1String(vex::type::Build), target.build);
    } catch (const _com_error& e) {
        if (e.Number() != vex::err::NotFound)
            throw;
        build = server.CreateAsset(QLatin1String(vex::type::Build), target.build);
        paths.madeBuild = build->Key();
    }
    const auto folder = ChildOrNew(build, vex::type::LogFolder, target.logFolder, paths.madeFolder);
    vex::IVexLogPtr log;
    try {
        log = server.AsLog(folder->ChildByName(QLatin1String(vex::type::Log), target.log));
    } catch (const _com_error& e) {
        if (e.Number() != vex::err::NotFound)
            throw;
    }
    if (log && log->EventCount() > 0)
        vex::ThrowError(vex::err::InUse,
                        QStringLiteral("The test log \"%1\" already holds a run; choose another log name.").arg(target.log),
                        QStringLiteral("RunTestLog"));
    if (!log) {
        log = server.AsLog(folder->CreateChild(QLatin1String(vex::type::Log), target.log));
        paths.madeLog = log->Key();
    }
    paths.logKey = log->Key();
    paths.masterLogPath = Prop(log, "MasterLogFilePath");
    paths.agentFolder = Prop(log, "AgentLogFilesPath");
    paths.performanceFolder = Prop(log, "PerformanceDataPath");
    for (const QString& dir : {paths.agentFolder, paths.performanceFolder})
        if (!dir.isEmpty())
            QDir().mkpath(dir);
    return log;
}

void RemoveUnusedRunLog(vex::IVexServer& server, const TestLogPaths& paths)
{
    auto unused = [&](const QString& key) {
        if (key.isEmpty())
            return false;
        const auto asset = server.AssetByKey(key);
        if (asset->Type() == QLatin1String(vex::type::Log))
            return server.AsLog(asset)->EventCount() == 0;
        for (const char* type : {vex::type::LogFolder, vex::type::Log})
            if (asset->Children(QLatin1String(type))->Count() > 0)
                return false;
        return true;
    };
    try {
        for (const QString& key : {paths.madeLog, paths.madeFolder, paths.madeBuild})
            if (unused(key))
                server.DeleteAsset(key);
    } catch (const _com_error&) {
        // Left as it is: an empty log does no harm.
    }
}

bool WriteRunEvents(vex::IVexLog& log, const RunLogRecord& run, QString* error)
{
    using vex::LogEventProperty;
    QString why;
    try {
        // The master log first: a log whose events name a master log that is
        // not there would open with empty reports.
        const QString own = log.Property(QStringLiteral("MasterLogFilePath")).toString();
        const QString master = run.summary.masterLogPath.isEmpty() ? run.info.masterLogPath : run.summary.masterLogPath;
        if (run.summary.masterLogWritten && !master.isEmpty() && QFileInfo(master).absoluteFilePath() != QFileInfo(own).absoluteFilePath()) {
            bool pointed = false;
            try {
                log.SetProperty(QStringLiteral("MasterLogFilePath"), master);
                log.Commit();
                pointed = true;
            } catch (const _com_error& e) {
                // Outside the project's data folder: the log keeps a copy of its own.
                if (e.Number() != vex::err::AccessDenied)
                    throw;
                log.Refresh();
            }
            if (!pointed && !CopyDurably(master, own, &why)) {
                if (error)
                    *error = why;
                return false;
            }
        }

        const uint32_t endMs = run.summary.durationMs;
        const int suiteResult = run.summary.end == vxengine::RunSummary::End::Completed && run.summary.failures == 0
                                    ? vex::result::Pass
                                    : (run.summary.end == vxengine::RunSummary::End::Failed ? vex::result::Fail
                                       : run.summary.end == vxengine::RunSummary::End::Completed ? vex::result::Fail
                                                                                                 : vex::result::Warning);
        auto w = log.OpenWriter();
        auto suiteEvent = Event(5, "Suite Start", run.info.suiteName, suiteResult, At(run, 0), At(run, endMs));
        suiteEvent.properties = {{QStringLiteral("_Vex7"), run.info.suiteName}};
        if (!run.computer.isEmpty())
            suiteEvent.properties << LogEventProperty(QStringLiteral("_Vex22"), run.computer);
        const qint64 suite = w->AddEvent(0, suiteEvent);
        for (size_t t = 0; t < run.testers.size(); ++t) {
            const TesterRunRecord& tr = run.testers[t];
            if (!tr.started)
                continue;
            const QString name = TesterName(run, t);
            const QString user = QStringLiteral("tester%1").arg(t + 1);
            bool failed = false;
            for (const auto& s : tr.scripts)
                failed = failed || s.failures > 0;
            const int testerResult = failed ? vex::result::Fail : (tr.completed ? vex::result::Pass : vex::result::Warning);
            auto start = Event(12, "Virtual Tester Start", name, testerResult, At(run, tr.startMs),
                               At(run, tr.ended ? tr.endMs : endMs));
            start.properties = {{QStringLiteral("_Vex19"), user}};
            if (!run.computer.isEmpty())
                start.properties << LogEventProperty(QStringLiteral("_Vex22"), run.computer);
            const qint64 tester = w->AddEvent(suite, start);
            for (const auto& s : tr.scripts) {
                const QString script = s.script < uint32_t(run.info.scripts.size()) ? run.info.scripts[int(s.script)] : QString();
                const int result = s.failures > 0 ? vex::result::Fail : (s.ended ? vex::result::Pass : vex::result::Warning);
                auto ev = Event(3, "Script Start", script, result, At(run, s.startMs), At(run, s.ended ? s.endMs : endMs));
                ev.properties = {{QStringLiteral("_Vex17"), script},
                                 {QStringLiteral("_Vex13"), QStringLiteral("Iteration %1, %2 command(s), %3 failed")
                                                                .arg(s.iteration)
                                                                .arg(s.commands)
                                                                .arg(s.failures)}};
                if (s.failures > 0 && s.firstFailureLine > 0)
                    ev.properties << LogEventProperty(QStringLiteral("_Vex18"), int(s.firstFailureLine));
                if (s.failures > 0) {
                    ev.failureReason = QStringLiteral("Command failed");
                    ev.failureDescription = QStringLiteral("%1 of %2 command(s) failed; the first: %3")
                                                .arg(s.failures)
                                                .arg(s.commands)
                                                .arg(s.firstFailure);
                } else if (!s.ended) {
                    ev.failureReason = QStringLiteral("Not finished");
                    ev.failureDescription = QStringLiteral("The run ended before the script did.");
                }
                w->AddEvent(tester, ev);
                w->AddEvent(tester, Event(4, "Script End", script, result, At(run, s.ended ? s.endMs : endMs),
                                          At(run, s.ended ? s.endMs : endMs)));
            }
            auto end = Event(14, "Virtual Tester End", name, testerResult, At(run, tr.ended ? tr.endMs : endMs),
                             At(run, tr.ended ? tr.endMs : endMs));
            end.properties = {{QStringLiteral("_Vex19"), user}};
            if (!run.computer.isEmpty())
                end.properties << LogEventProperty(QStringLiteral("_Vex22"), run.computer);
            w->AddEvent(suite, end);
        }
        auto close = Event(6, "Suite End", run.info.suiteName, suiteResult, At(run, endMs), At(run, endMs));
        QString info = QStringLiteral("%1: %2 command(s), %3 failed, %4 of %5 tester(s) played to the end")
                           .arg(EndText(run.summary.end))
                           .arg(run.summary.commands)
                           .arg(run.summary.failures)
                           .arg(run.summary.testersDone)
                           .arg(run.summary.testers);
        if (run.droppedScriptRuns > 0)
            info += QStringLiteral("; %1 further script run(s) are in the master log only").arg(run.droppedScriptRuns);
        close.properties = {{QStringLiteral("_Vex7"), run.info.suiteName}, {QStringLiteral("_Vex13"), info}};
        if (run.summary.end == vxengine::RunSummary::End::Failed) {
            close.failureReason = QStringLiteral("Run failed");
            close.failureDescription = run.summary.error;
        }
        w->AddEvent(0, close);
        w->Commit();
        return true;
    } catch (const _com_error& e) {
        why = e.Description().isEmpty() ? QString::fromUtf8(e.what()) : e.Description();
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    if (error)
        *error = QStringLiteral("Unable to write the test log: %1").arg(why);
    return false;
}

CRunTestLogSession::~CRunTestLogSession()
{
    {
        std::lock_guard lock(m_lock);
        m_abandoned = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CRunTestLogSession::Begin(TestLogTarget target)
{
    std::lock_guard lock(m_lock);
    if (m_state != State::Idle)
        return;
    m_state = State::Opening;
    m_thread = std::thread([this, t = std::move(target)]() mutable { Run(std::move(t)); });
}

void CRunTestLogSession::Run(TestLogTarget target)
{
    vex::IVexServerPtr server;
    vex::IVexLogPtr log;
    auto fail = [&](const QString& why) {
        std::lock_guard lock(m_lock);
        m_state = State::Failed;
        m_error = why;
        m_changed.notify_all();
    };
    auto message = [](const _com_error& e) {
        return e.Description().isEmpty() ? QString::fromUtf8(e.what()) : e.Description();
    };
    try {
        server = vex::CreateVexServer();
        const QString token = std::exchange(target.token, QString());
        server->LoginWithToken(target.projectPath, token);
        TestLogPaths paths;
        log = OpenRunLog(*server, target, paths);
        std::lock_guard lock(m_lock);
        m_paths = paths;
        m_state = State::Ready;
        m_changed.notify_all();
    } catch (const _com_error& e) {
        fail(QStringLiteral("The test log cannot be made: %1").arg(message(e)));
    } catch (const std::exception& e) {
        fail(QStringLiteral("The test log cannot be made: %1").arg(QString::fromUtf8(e.what())));
    }
    std::optional<RunLogRecord> record;
    {
        std::unique_lock lock(m_lock);
        if (m_state == State::Ready) {
            m_changed.wait(lock, [this] { return m_record.has_value() || m_abandoned; });
            if (m_record) {
                record = std::move(m_record);
                m_record.reset();
                m_state = State::Writing;
            }
        }
    }
    if (record) {
        QString why;
        const bool ok = WriteRunEvents(*log, *record, &why);
        std::lock_guard lock(m_lock);
        m_state = ok ? State::Written : State::Failed;
        m_error = why;
        m_changed.notify_all();
    }
    if (!record && server && log) {
        TestLogPaths made;
        {
            std::lock_guard lock(m_lock);
            made = m_paths;
        }
        log.reset();
        RemoveUnusedRunLog(*server, made);
    }
    log.reset();
    if (server) {
        try {
            server->Logout();
        } catch (const _com_error&) {
        }
    }
    server.reset();
}

bool CRunTestLogSession::WaitReady(int timeoutMs, TestLogPaths* paths, QString* error)
{
    std::unique_lock lock(m_lock);
    const bool settled = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                            [this] { return m_state != State::Opening; });
    if (settled && m_state != State::Failed && m_state != State::Idle) {
        if (paths)
            *paths = m_paths;
        return true;
    }
    if (error)
        *error = !settled ? QStringLiteral("The datastore did not answer in time; the run is not logged.")
                          : (m_state == State::Idle ? QStringLiteral("No test log was asked for.") : m_error);
    return false;
}

void CRunTestLogSession::Finish(RunLogRecord record)
{
    std::lock_guard lock(m_lock);
    m_record = std::move(record);
    m_changed.notify_all();
}

bool CRunTestLogSession::WaitWritten(int timeoutMs, QString* error)
{
    std::unique_lock lock(m_lock);
    const bool settled = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return m_state == State::Written || m_state == State::Failed || m_state == State::Idle;
    });
    if (settled && m_state == State::Written)
        return true;
    if (error)
        *error = !settled ? QStringLiteral("The test log was not written in time.")
                          : (m_state == State::Idle ? QStringLiteral("No test log was asked for.") : m_error);
    return false;
}

} // namespace runfeed
