#pragma once
// The demo project's defect database: associated with the demo project and
// filled with a defect submitted from a failed verification point of the
// demo log "Build 2 / Default / Log 1" (linked on that event), and the test
// input records of its test case.
#include "platform/vex/vexdb.h"
#include "platform/vex/vexserver.h"

namespace defects {

inline constexpr const char* kDemoDefectDatabase = "Demo_Defects";

// Makes the database (adminConnection: the project's administration
// connection), associates the project with it, and fills it through the
// logged-in server. Nothing is added when the database holds records
// already. False with *error when the association could not be saved.
bool FillDemoDefects(const vex::IVexServerPtr& server, vex::VexDb& adminConnection, QString* error = nullptr);

} // namespace defects
