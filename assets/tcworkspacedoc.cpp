/*
 * Titles each new document from the string table, once the base class accepts it.
 */
#include "assets/tcworkspacedoc.h"

#include "platform/win/stringtable.h"

BOOL TCWorkspaceDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(AfxLoadString(IDS_TITLE));
    return TRUE;
}
