#pragma once
// The connection of a logged-in server, for the few stores of our own that
// live in the project's database beside the datastore's tables (the defect
// tracker's PostgreSQL schema). Statements run on it with the login's own
// rights and share its transactions.
#include "platform/vex/vexdb.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"

namespace vex {

// The server's connection; 3 when it is not logged in, 203 for a server
// object that is not the datastore's own.
VexDb& ProjectConnection(const IVexServer& server);
// The project file the server is logged in to (same errors).
const VexProjectFile& ProjectFileOf(const IVexServer& server);

} // namespace vex
