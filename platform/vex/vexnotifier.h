#pragma once
// Change notices. A window registers a handle with a callback; for every
// create, delete, change or rename made by any client of the project (this
// process or another) the notifier calls the callback on the thread that
// registered, with the handle and a notice id. The program's side posts its
// window message 0x720 with the notice id as lParam; the window hands it back
// to GetNotice and reads kind, type, name and key, in that order.
//
// Notices are picked up on the registering thread's event loop (PostgreSQL:
// LISTEN/NOTIFY; SQLite: a change table polled every 200 ms).
#include "platform/vex/vextypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vex {

// The message the program's windows receive for a notice.
inline constexpr unsigned kWmAssetChanged = 0x720;

using NoticeHandle = std::uintptr_t;   // the window's handle, opaque here
using NoticeId = std::uint32_t;        // the lParam of message 0x720
using NoticeCallback = std::function<void(NoticeHandle window, NoticeId notice)>;

class IVexNotice
{
public:
    virtual ~IVexNotice() = default;
    virtual std::uint16_t Kind() const = 0;   // ChangeKind as a number
    virtual QString Type() const = 0;
    virtual QString Name() const = 0;
    virtual QString Key() const = 0;
};
using IVexNoticePtr = std::shared_ptr<IVexNotice>;

class IVexNotifier
{
public:
    virtual ~IVexNotifier() = default;
    // Registering a handle again replaces its callback.
    virtual void Register(NoticeHandle window, NoticeCallback callback) = 0;
    virtual void Unregister(NoticeHandle window) = 0;
    virtual bool IsRegistered(NoticeHandle window) const = 0;
    // The notice of a message; 9 when the id is unknown or too old (the
    // notifier keeps the last few thousand notices).
    virtual IVexNoticePtr GetNotice(NoticeId notice) const = 0;
};
using IVexNotifierPtr = std::shared_ptr<IVexNotifier>;

} // namespace vex
