/*
 * Shows the project-mismatch message and keeps one process-wide set of new-suite handlers, empty
 * until something registers them.
 */
#include "app/intertoolhandler.h"

#include "platform/win/messagebox.h"

void CInterToolHandler::ShowProjectMismatch()
{
    AfxMessageBox(741, MB_OK);
}

namespace {
CNewSuiteRequestHandlers& Handlers()
{
    static CNewSuiteRequestHandlers handlers;
    return handlers;
}
} // namespace

void SetNewSuiteRequestHandlers(CNewSuiteRequestHandlers handlers) { Handlers() = std::move(handlers); }

const CNewSuiteRequestHandlers& NewSuiteRequestHandlers() { return Handlers(); }
