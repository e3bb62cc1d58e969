#include "app/intertoolhandler.h"

#include "platform/win/messagebox.h"

void CInterToolHandler::ShowProjectMismatch()
{
    AfxMessageBox(741, MB_OK);
}
