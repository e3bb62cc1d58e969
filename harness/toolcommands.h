// The full client's commands of the Tools, Reports and File menus that the
// edition leaves out: the requirements tool, Tools > Manage > Interfaces,
// the document-generation report and File > Change Password. The harness
// routes commands here before its application object's own map.
#pragma once

#include "platform/win/cmdtarget.h"
#include "platform/win/messagemap.h"

class CCmdUI;
class CMainFrame;

class CToolCommands : public CCmdTarget {
public:
    enum Command : UINT {
        ID_TOOLS_REQUIREMENTS = 35222,
        ID_MANAGE_INTERFACES = 35096,
        ID_REPORTS_DOCUMENT_GENERATION = 35350,
        ID_FILE_CHANGE_PASSWORD = 35742,
    };
    static constexpr UINT IDS_REPORT_TOOL_FAILED = 144;

    void OnToolsRequirements();
    void OnManageInterfaces();
    void OnReportsDocumentGeneration();
    void OnFileChangePassword();

private:
    void OnUpdateToolsRequirements(CCmdUI* pCmdUI);
    void OnUpdateManageInterfaces(CCmdUI* pCmdUI);
    void OnUpdateReportsDocumentGeneration(CCmdUI* pCmdUI);
    static CMainFrame* Frame();

    DECLARE_MESSAGE_MAP()
};
