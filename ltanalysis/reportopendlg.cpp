/*
 * Lists the project's report definitions of one kind and keeps the user's choice as a name and a
 * key. The keys stand in a separate vector in the order of the datastore while the widget sorts
 * its lines, so each line carries the index of its key. OnSelChange turns the current line into
 * the two results and has to run after every filling and before a double click closes the dialog.
 */
#include "ltanalysis/reportopendlg.h"

#include "ltanalysis/loadtestrepository.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/comerror.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

#include <QListWidget>

namespace {
constexpr DWORD kHelpBase = 0x20000; // help topics of dialog resources
}

vex::IVexServerPtr ReportDialogProject(const vex::IVexServerPtr& given)
{
    if (given)
        return given;
    const std::shared_ptr<CLoadTestRepository> repo = LoadTestRepository();
    return repo ? repo->Server() : nullptr;
}

void ShowReportComError(const vex::_com_error& e)
{
    // The server's own words come first; the text made from the error number is used only when
    // there are none.
    QString text = e.Description();
    if (text.isEmpty())
        text = DatastoreErrorText(e.Number(), {}, {});
    AfxMessageBox(text, MB_OK);
}

void ShowReportDialogHelp(UINT idd)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpBase + idd, HELP_CONTEXT);
}

void FillReportDefinitionList(QListWidget* list, const vex::IVexServerPtr& project, int reportKind,
                              std::vector<QString>* keys, bool showErrors)
{
    if (!list)
        return;
    list->clear();
    // Sorting is switched on before the lines go in, so a line's row says nothing about its place
    // in keys.
    list->setSortingEnabled(true);
    if (keys)
        keys->clear();
    const QString type = CLoadTestRepository::DefinitionAssetType(reportKind);
    try {
        // No project, or a kind without an asset type, gives an empty list and no error.
        const vex::IVexAssetCollectionPtr defs = project && !type.isEmpty() ? project->Assets(type) : nullptr;
        const long count = defs ? defs->Count() : 0;
        for (long i = 1; i <= count; ++i) {
            const vex::IVexAssetPtr item = defs->Item(i);
            const QString name = item->Name();
            // Name and key are both read before either is stored, so an error between them cannot
            // put the lines and keys out of step.
            const QString key = item->Key();
            auto* line = new QListWidgetItem(name);
            // Items count from 1 and keys from 0. If the datastore gives "Weekly" and then
            // "Daily", Daily is shown first but carries 1 and still finds its own key.
            line->setData(Qt::UserRole, int(i - 1));
            if (keys)
                keys->push_back(key);
            list->addItem(line);
        }
    } catch (const vex::_com_error& e) {
        // The list keeps what it has.
        if (showErrors)
            ShowReportComError(e);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

BEGIN_MESSAGE_MAP(CReportOpenDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_REPORTS, OnSelChange)
    ON_LBN_DBLCLK(IDC_REPORTS, OnDblClk)
END_MESSAGE_MAP()

CReportOpenDlg::CReportOpenDlg(int reportKind, CWnd* pParent, vex::IVexServerPtr project)
    : CDialog(IDD, pParent), m_nKind(reportKind), m_project(std::move(project))
{
}

BOOL CReportOpenDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_project = ReportDialogProject(m_project);
    SetWindowText(AfxFormatString(IDS_CAPTION, {QString::fromStdString(ReportKindDisplayName(m_nKind))}));
    FillReportDefinitionList(qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_REPORTS)), m_project, m_nKind, &m_keys);
    // Called directly so that the results and the OK button are also right for an empty list.
    OnSelChange();
    return TRUE;
}

void CReportOpenDlg::OnSelChange()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_REPORTS));
    QListWidgetItem* line = list ? list->currentItem() : nullptr;
    if (line) {
        m_strName = line->text();
        const int at = line->data(Qt::UserRole).toInt();
        // An index outside the keys gives an empty key instead of a read past the end.
        m_strKey = at >= 0 && size_t(at) < m_keys.size() ? m_keys[size_t(at)] : QString();
    } else {
        m_strName.clear();
        m_strKey.clear();
    }
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(line);
}

void CReportOpenDlg::OnDblClk()
{
    // Takes the current line again before closing; without a name the dialog stays open.
    OnSelChange();
    if (!m_strName.isEmpty())
        OnOK();
}
