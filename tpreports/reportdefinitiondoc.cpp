/*
 * Titles the documents of the report definition forms and passes their save, close and menu-update
 * commands on to the forms. Forms finds these among the document's views, and each command then
 * works through the form's protocol object. The title is built once in OnNewDocument, from the
 * opened report's name or an untitled counter kept on the application.
 */
#include "tpreports/reportdefinitiondoc.h"

#include "tpreports/reportformprotocol.h"

#include "app/zandorapp.h"
#include "platform/win/cmdui.h"
#include "platform/win/stringtable.h"
#include "platform/win/view.h"
#include "platform/win/wnd.h"

namespace {
constexpr UINT IDS_TITLE_NAME = 21; // " - %s"
constexpr UINT IDS_UNTITLED = 1447; // "- Untitled"
constexpr UINT ID_FILE_SAVE_ALL = 32806;
} // namespace

BEGIN_MESSAGE_MAP(CReportDefinitionDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, SaveDefinition)
    ON_COMMAND(ID_FILE_SAVE_AS, SaveDefinitionAs)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, UpdateSaveCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, UpdateSaveCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_ALL, UpdateSaveCommand)
END_MESSAGE_MAP()

QString CReportDefinitionDoc::StartTitle(int kind)
{
    const QString format = AfxLoadString(ReportFormTraits::ForKind(kind).titleFormatId);
    CZandorApp* app = AfxGetZandorApp();
    BYTE open = 0;
    qint32* counter = nullptr;
    if (app) {
        switch (kind) {
        case 1:
            open = app->m_bOpenDistReport;
            counter = &app->m_nUntitledDistReports;
            break;
        case 2:
            open = app->m_bOpenTrendReport;
            counter = &app->m_nUntitledTrendReports;
            break;
        case 3:
            open = app->m_bOpenResDistReport;
            counter = &app->m_nUntitledResDistReports;
            break;
        default: break;
        }
    }
    // An opened report shows its name and uses up no untitled number.
    if (open && app) {
        const QString name = AfxFormatPrintf(AfxLoadString(IDS_TITLE_NAME), {app->m_strOpenReportName});
        return AfxFormatPrintf(format, {name});
    }
    int number = 1;
    // Incremented before use, so a counter at 0 gives "Untitled1". Each call takes a number, which
    // is why the title is kept in m_strTitleText. Without an application the number is 1.
    if (counter)
        number = ++*counter;
    return AfxFormatPrintf(format, {AfxLoadString(IDS_UNTITLED)}) + AfxFormatPrintf(QStringLiteral("%d"), {number});
}

BOOL CReportDefinitionDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_strTitleText = StartTitle(m_nKind);
    SetTitle(m_strTitleText);
    return TRUE;
}

std::vector<IReportForm*> CReportDefinitionDoc::Forms() const
{
    std::vector<IReportForm*> forms;
    // Views that are not report forms are skipped. The pointers still belong to the views.
    for (CView* v : GetViews())
        if (auto* form = dynamic_cast<IReportForm*>(v))
            forms.push_back(form);
    return forms;
}

BOOL CReportDefinitionDoc::SaveModified()
{
    // The first form that refuses stops the closing; forms asked before it may have saved already.
    for (IReportForm* form : Forms())
        if (!form->Protocol().SaveModifiedForDocument())
            return FALSE;
    return TRUE;
}

BOOL CReportDefinitionDoc::OnSaveDocument(const QString&)
{
    SaveDefinition();
    return TRUE;
}

void CReportDefinitionDoc::SaveDefinition()
{
    for (IReportForm* form : Forms()) {
        CReportFormProtocol& p = form->Protocol();
        // Only a stored, writable definition is saved under its present name. A new or read-only
        // one passes false, as Save As does, and so asks for a name.
        p.SaveReport(p.IsStored() && !p.IsReadOnly());
    }
}

void CReportDefinitionDoc::SaveDefinitionAs()
{
    // Save As always asks for the name.
    for (IReportForm* form : Forms())
        form->Protocol().SaveReport(false);
}

void CReportDefinitionDoc::UpdateSaveCommand(CCmdUI* pCmdUI)
{
    // The menu commands follow the forms' own save buttons: one enabled button is enough, and
    // without a form they are disabled.
    bool enable = false;
    for (IReportForm* form : Forms()) {
        const UINT saveId = form->Protocol().Traits().saveId;
        if (QWidget* save = form->FormWnd().GetDlgItemWidget(int(saveId)))
            enable = enable || save->isEnabled();
    }
    pCmdUI->Enable(enable);
}

void CReportDefinitionDoc::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}
