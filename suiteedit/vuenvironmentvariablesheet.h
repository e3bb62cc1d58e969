#pragma once
// The virtual-user variable sheet: edits the variable overrides of one
// user-group option on eight pages. In default mode (the suite-wide row) a
// value equal to the table's default is dropped; in inheritance mode every
// control also offers "-" and a value equal to the default stays as an
// explicit override. The sheet edits its own copy of the list.

#include "platform/win/propertysheet.h"
#include "suite/vuenvironmentvarlist.h"
#include "suiteedit/vuvarpage.h"

class CVUEnvironmentVariableSheet : public CPropertySheet
{
  public:
    static constexpr UINT IDS_CAPTION = 5237;

    CVUEnvironmentVariableSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage = 0);

    void SetVariables(const CVUEnvironmentVarList& list) { m_vars.Copy(list); }
    void GetVariables(CVUEnvironmentVarList& list) const { list.Copy(m_vars); }

    CVUEnvironmentVarList m_vars;
    CClientServerVUVarPage m_clientServer;
    CConnectVUVarPage m_connect;
    CHttpVUVarPage m_http;
    CReportingVUVarPage m_reporting;
    CResponseTimeoutVUVarPage m_responseTimeout;
    CThinkTimeVUVarPage m_thinkTime;
    CLoggingVuVarPage m_logging;
    CHarlinVUVarPage m_harlin;
    BYTE m_bInheritance = 1;

  protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
