/*
 * Keeps one running instance per component by pairing a lock file with a listening socket, and
 * routes frames to that instance. Register takes the lock, opens the socket and enters the object
 * in a process-wide map guarded by a mutex. Send looks in that map first and calls HandleFrame
 * directly when it can, otherwise it uses the socket client. UnRegister undoes the registration
 * and also runs from the destructor.
 */
#include "platform/vxsys/pelkcomponent.h"

#include "platform/vxsys/pelkipcclient.h"
#include "platform/vxsys/pelkipcserver.h"
#include "platform/vxsys/pelksys.h"

#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QMutex>
#include <QSettings>
#include <QThread>

namespace {

// The registrations of this process, for PelkSys_UnRegisterComponent.
QMutex& RegistryMutex()
{
    static QMutex mutex;
    return mutex;
}
QMap<int, CPelkComponent*>& Registry()
{
    static QMap<int, CPelkComponent*> map;
    return map;
}

} // namespace

CPelkComponent::CPelkComponent(int id) : m_id(id) {}

CPelkComponent::~CPelkComponent()
{
    UnRegister();
}

bool CPelkComponent::BringWindowToTop(bool start, const QStringList& startArguments)
{
    PelkIpcFrame frame;
    frame.kind = PelkIpcFrame::BringToTop;
    // Any answer means an instance is running, even 0; only the lack of one leads on to starting
    // the program.
    if (Send(m_id, frame))
        return true;
    if (!start || !IsAvailable(m_id))
        return false;
    // Being available does not imply a known program: Casewright is available by default, but
    // without a "Programs/10" setting its program is empty and the result is false.
    const QString program = ProgramOf(m_id);
    return !program.isEmpty() && ExecApplication(program, startArguments, 1, 0, nullptr);
}

bool CPelkComponent::Register(int flags1, int flags2)
{
    Q_UNUSED(flags1);
    Q_UNUSED(flags2);
    if (IsRegistered())
        return true;
    auto server = std::make_unique<CPelkIpcServer>();
    // The handler captures this, so the server must not outlive the component; the destructor's
    // UnRegister ends it in time.
    server->SetFrameHandler([this](const PelkIpcFrame& frame) { return HandleFrame(frame); });
    const QString path = PelkComponentSocketPath(m_id);
    if (path.isEmpty())
        return false;
    // The lock settles which of two instances starting at once registers; a
    // lock left by a process that has ended is taken over.
    auto lock = std::make_unique<QLockFile>(path.chopped(5) + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so an instance that runs for days keeps its lock. The lock's
    // path is the socket path with its last five characters replaced.
    lock->setStaleLockTime(0);
    // Listen is reached only with the lock held, so a losing instance never touches the socket of
    // the winner. On failure both local objects are destroyed and the members stay unset.
    if (!lock->tryLock(0) || !server->Listen(path))
        return false;
    m_lock = std::move(lock);
    m_server = std::move(server);
    QMutexLocker registryLock(&RegistryMutex());
    Registry().insert(m_id, this);
    return true;
}

// Produces the number the sender receives. Raising answers 1 even when no raise handler is set,
// whereas a request without a handler is refused with 0.
quint32 CPelkComponent::HandleFrame(const PelkIpcFrame& frame)
{
    switch (frame.kind) {
    case PelkIpcFrame::BringToTop:
        if (m_raise)
            m_raise();
        return 1;
    case PelkIpcFrame::Request:
        return m_request && m_request(frame.code, frame.payload) ? 1 : 0;
    case PelkIpcFrame::Info:
        return quint32(m_id);
    default:
        return 0;
    }
}

std::optional<quint32> CPelkComponent::Send(int id, const PelkIpcFrame& frame, int timeoutMs)
{
    CPelkComponent* local = nullptr;
    {
        // The mutex is held for the lookup only: it is not recursive, and a handler that
        // unregisters the component locks it again.
        QMutexLocker lock(&RegistryMutex());
        local = Registry().value(id);
    }
    if (local && local->m_server && local->m_server->thread() == QThread::currentThread())
        return local->HandleFrame(frame);
    return CPelkIpcClient::SendToComponent(id, frame, timeoutMs);
}

bool CPelkComponent::IsRegistered() const
{
    return m_server && m_server->IsListening();
}

void CPelkComponent::SetWindow(RaiseHandler raise, int flags)
{
    Q_UNUSED(flags);
    m_raise = std::move(raise);
}

void CPelkComponent::UnRegister()
{
    if (!m_server)
        return;
    // The socket closes before the lock is released, so the next instance to get the lock does not
    // meet this one still listening.
    m_server.reset();
    m_lock.reset();
    QMutexLocker lock(&RegistryMutex());
    auto it = Registry().find(m_id);
    // The entry is removed only if it is this object's own, as another object may have registered
    // under the same id.
    if (it != Registry().end() && it.value() == this)
        Registry().erase(it);
}

namespace {

// The programs of ours installed beside the client that stand in for a
// component: the component is available when its program is there.
QString InstalledProgramOf(int id)
{
    static const QMap<int, QString> programs{{CPelkComponent::AdminTool, QStringLiteral("casewright-adminui")}};
    const QString name = programs.value(id);
    if (name.isEmpty())
        return {};
    const QFileInfo file(PelkExecutablesDir() + u'/' + name);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

} // namespace

bool CPelkComponent::IsAvailable(int id)
{
    QSettings settings(PelkSettingsPath(), QSettings::IniFormat);
    // A stored setting wins over the default, so it can also switch off a component whose program
    // is installed.
    return settings.value(QStringLiteral("Components/%1").arg(id), id == Casewright || !InstalledProgramOf(id).isEmpty())
        .toBool();
}

QString CPelkComponent::ProgramOf(int id)
{
    QSettings settings(PelkSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Programs/%1").arg(id), InstalledProgramOf(id)).toString();
}

void PelkSys_UnRegisterComponent(int id)
{
    if (id == 0)
        return;
    CPelkComponent* component = nullptr;
    {
        QMutexLocker lock(&RegistryMutex());
        // An id not in the map gives null. The lock ends with this block because UnRegister takes
        // the same mutex.
        component = Registry().value(id);
    }
    if (component)
        component->UnRegister();
}

bool FindPelkWindow(int id)
{
    return CPelkIpcClient::IsListening(PelkComponentSocketPath(id));
}
