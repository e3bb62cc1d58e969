// "Open Report" (dialog 4112): chooses a stored load-test report definition
// of one kind from the project's definitions, sorted by name.
//
//   CReportOpenDlg dlg(RK_PERFORMANCE, AfxGetMainWnd());
//   if (dlg.DoModal() == IDOK) { dlg.m_strName, dlg.m_strKey ... }
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"

#include <QString>
#include <vector>

class CReportOpenDlg : public CDialog {
public:
    static constexpr UINT IDD = 4112;
    static constexpr int IDC_REPORTS = 4042;
    static constexpr UINT IDS_CAPTION = 3310;

    // project: the project to list; null takes the application's.
    explicit CReportOpenDlg(int reportKind, CWnd* pParent = nullptr, vex::IVexServerPtr project = nullptr);

    QString m_strName;   // the chosen definition's name
    QString m_strKey;    // and its asset's identifier

protected:
    BOOL OnInitDialog() override;
    void OnSelChange();
    void OnDblClk();

    int m_nKind;
    vex::IVexServerPtr m_project;
    std::vector<QString> m_keys;

    DECLARE_MESSAGE_MAP()
};

// Fills a list widget with the names of the project's definitions of a kind,
// sorted, each line's data the index of its key in keys (when given). A
// datastore error ends the filling, silently unless showErrors. Selects the
// first line.
void FillReportDefinitionList(class QListWidget* list, const vex::IVexServerPtr& project, int reportKind,
                              std::vector<QString>* keys, bool showErrors = false);

// The project of the load-test report dialogs: the one given, or the
// application's.
vex::IVexServerPtr ReportDialogProject(const vex::IVexServerPtr& given);
// The datastore error of a report dialog: the server's text, or "Test
// datastore error #n.".
void ShowReportComError(const vex::_com_error& e);
// The Help button of a report dialog: the help topic of its dialog resource.
void ShowReportDialogHelp(UINT idd);
