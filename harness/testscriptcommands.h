// The full client's View > Test Scripts (35608): opens the test-script
// window (after showing the "Source Control" toolbar) or closes it; checked
// while the window is open. The harness routes commands here before its
// application object's own map.
#pragma once

#include "platform/win/cmdtarget.h"
#include "platform/win/messagemap.h"

class CCmdUI;

class CTestScriptCommands : public CCmdTarget {
public:
    static constexpr UINT ID_VIEW_TEST_SCRIPTS = 35608;

    void OnViewTestScripts();

private:
    void OnUpdateViewTestScripts(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
};
