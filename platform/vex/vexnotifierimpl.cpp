/*
 * Turns rows of the project's change table into callbacks for registered windows. The constructor
 * notes the newest change as the starting point and starts a timer; on a tick Poll reads the rows
 * after that point, stores each one under its id and then calls the windows, which fetch the
 * notice back through GetNotice. The maps have no lock, so calls belong on the thread whose event
 * loop runs the timer.
 */
#include "platform/vex/vexnotifierimpl.h"

#include "platform/vex/vexerror.h"

#include <QDateTime>
#include <QTimer>

namespace vex {

namespace {

constexpr size_t kKeptNotices = 4096;
constexpr qint64 kHeartbeatMs = 10000;

class VexNoticeImpl : public IVexNotice
{
public:
    explicit VexNoticeImpl(ChangeRow row) : m_row(std::move(row)) {}
    std::uint16_t Kind() const override { return std::uint16_t(m_row.kind); }
    QString Type() const override { return m_row.type; }
    QString Name() const override { return m_row.name; }
    QString Key() const override { return m_row.key; }

private:
    ChangeRow m_row;
};

} // namespace

VexNotifierImpl::VexNotifierImpl(VexStorePtr store) : m_store(std::move(store))
{
    m_store->Listen();
    // Changes up to this number count as seen, so no window is told of them.
    m_lastSeq = m_store->LastChange();
    m_store->MaybeChanged();
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollMs);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] {
        try {
            Poll();
        } catch (const _com_error&) {
            // A datastore that went away stops nothing else; the next tick retries.
        }
    });
    m_timer->start();
}

VexNotifierImpl::~VexNotifierImpl() = default;

void VexNotifierImpl::Stop()
{
    m_timer->stop();
    m_windows.clear();
}

void VexNotifierImpl::Register(NoticeHandle window, NoticeCallback callback)
{
    if (!m_store->IsOpen())
        ThrowError(err::NotLoggedIn, QStringLiteral("Not logged in to a project."), QStringLiteral("IVexNotifier"));
    m_windows[window] = std::move(callback);
}

void VexNotifierImpl::Unregister(NoticeHandle window)
{
    m_windows.erase(window);
}

bool VexNotifierImpl::IsRegistered(NoticeHandle window) const
{
    return m_windows.count(window) != 0;
}

IVexNoticePtr VexNotifierImpl::GetNotice(NoticeId notice) const
{
    auto it = m_notices.find(notice);
    if (it == m_notices.end())
        ThrowError(err::NotFound, QStringLiteral("No such notice."), QStringLiteral("IVexNotifier"));
    return std::make_shared<VexNoticeImpl>(it->second);
}

void VexNotifierImpl::Poll()
{
    if (!m_store->IsOpen())
        return;
    const qint64 t = QDateTime::currentMSecsSinceEpoch();
    // Comes before the MaybeChanged test, so an idle project still beats; m_lastBeat starts at 0,
    // so the first Poll on an open store beats at once.
    if (t - m_lastBeat > kHeartbeatMs) {
        m_lastBeat = t;
        m_store->Heartbeat();
    }
    if (!m_store->MaybeChanged())
        return;
    for (;;) {
        const QList<ChangeRow> rows = m_store->ChangesAfter(m_lastSeq);
        if (rows.isEmpty())
            break;
        for (const ChangeRow& row : rows) {
            m_lastSeq = row.seq;
            const auto id = NoticeId(row.seq);
            m_notices[id] = row;
            // The map is ordered by id, so begin() is the lowest one: with 1 to 4096 held, storing
            // 4097 drops 1.
            while (m_notices.size() > kKeptNotices)
                m_notices.erase(m_notices.begin());
            // A callback may unregister windows (its own or others).
            std::vector<NoticeHandle> handles;
            for (const auto& w : m_windows)
                handles.push_back(w.first);
            for (NoticeHandle h : handles) {
                auto it = m_windows.find(h);
                if (it == m_windows.end())
                    continue;
                // A copy, because a callback that unregisters or replaces itself would otherwise
                // destroy the function that is running.
                NoticeCallback cb = it->second;
                try {
                    cb(h, id);
                } catch (const _com_error&) {
                    // One window's failure keeps the notice from no other.
                }
            }
        }
        // A shorter batch is taken as the last; a batch of 1000 leads to another read.
        if (rows.size() < 1000)
            break;
    }
}

} // namespace vex
