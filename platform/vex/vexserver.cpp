#include "platform/vex/vexserver.h"

#include "platform/vex/vexserverimpl.h"

namespace vex {

IVexServerPtr CreateVexServer()
{
    return std::make_shared<VexServerImpl>();
}

void RequireRight(const IVexServer& server, const QString& typeName, int code)
{
    const IVexUserPtr user = server.CurrentUser();
    if (!user || !user->HasRight(typeName, code))
        ThrowError(err::AccessDenied,
                   QStringLiteral("The user %1 may not %2 assets of type %3.")
                       .arg(user ? user->Name() : QString(),
                            code == right::Delete ? QStringLiteral("delete") : QStringLiteral("change"), typeName),
                   QStringLiteral("IVexServer"));
}

} // namespace vex
