#include "platform/vex/vexserver.h"

namespace vex {

// Placeholder until the storage lands: every call fails cleanly.
IVexServerPtr CreateVexServer()
{
    ThrowError(err::NotSupported, QStringLiteral("The datastore is not built yet."), "IVexServer");
}

} // namespace vex
