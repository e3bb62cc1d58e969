#include "platform/vex/vexserver.h"

#include "platform/vex/vexserverimpl.h"

namespace vex {

IVexServerPtr CreateVexServer()
{
    return std::make_shared<VexServerImpl>();
}

} // namespace vex
