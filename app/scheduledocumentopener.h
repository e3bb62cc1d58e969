#pragma once
// Opening a suite in a suite window: the road of another tool's "open suite"
// request. The suite window's document template is registered only by a
// build that has suite windows; this edition has none, so a request is
// remembered ("SchedOpts"/"Last Opened") and opens nothing.

#include "platform/vex/vexasset.h"
#include "platform/win/wintypes.h"

class CDocTemplate;
class CDocument;

class CScheduleDocumentOpener {
public:
    // Remembers the suite's name as the last one opened. With search, a
    // suite document that already shows the suite has the frame of its
    // first view restored and activated, and is answered; otherwise a new
    // visible suite document opens on the asset's name; quiet keeps the
    // in-use message of a read-only suite back. Null when nothing shows it.
    static CDocument* OpenScheduleDocument(const vex::IVexAssetPtr& suite, BOOL search, BOOL quiet);

    static CDocTemplate* GetScheduleTemplate();
    static void SetScheduleTemplate(CDocTemplate* pTemplate);
};

// The free form the suite model's callers use.
inline CDocument* OpenScheduleDocument(const vex::IVexAssetPtr& suite, BOOL search, BOOL quiet)
{
    return CScheduleDocumentOpener::OpenScheduleDocument(suite, search, quiet);
}
