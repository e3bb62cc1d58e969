#pragma once
// The subsystems reach the logged-in project, the profile, the message-box
// service and the main frame through process-wide seams, so that they stay
// testable without an application object. The application binds those seams
// once the main frame exists and unbinds them before the frame and the
// server go away.

#include "platform/vex/vexserver.h"

class CMainFrame;

void BindSubsystemServices(CMainFrame* frame, const vex::IVexServerPtr& server);
void UnbindSubsystemServices();
