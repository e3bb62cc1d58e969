#pragma once
// The project's change notifier: polls the change table on the thread's
// event loop (woken by LISTEN/NOTIFY on PostgreSQL) and calls the
// registered windows' callbacks.
#include "platform/vex/vexnotifier.h"
#include "platform/vex/vexstore.h"

#include <QObject>

#include <map>

class QTimer;

namespace vex {

class VexNotifierImpl : public QObject, public IVexNotifier
{
public:
    explicit VexNotifierImpl(VexStorePtr store);
    ~VexNotifierImpl() override;
    void Register(NoticeHandle window, NoticeCallback callback) override;
    void Unregister(NoticeHandle window) override;
    bool IsRegistered(NoticeHandle window) const override;
    IVexNoticePtr GetNotice(NoticeId notice) const override;

    // Reads new changes now and delivers them; the timer calls it.
    void Poll();
    void Stop();

    static constexpr int kPollMs = 200;

private:
    VexStorePtr m_store;
    QTimer* m_timer = nullptr;
    qint64 m_lastSeq = 0;
    qint64 m_lastBeat = 0;
    std::map<NoticeHandle, NoticeCallback> m_windows;
    std::map<NoticeId, ChangeRow> m_notices;
};

} // namespace vex
