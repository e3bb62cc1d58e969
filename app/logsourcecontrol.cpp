/*
 * Puts a test log under source control in two places that must agree: a state property on the log
 * in the datastore and a first version in the project's store. Add writes the property first and
 * takes it back when the store refuses. The window command saves and closes the log's window, adds
 * the log by its names and opens it again.
 */
#include "app/logsourcecontrol.h"

#include "app/mainframe.h"
#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "logview/logdoc.h"
#include "platform/srcctl/sourcecontrol.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapi.h"
#include "platform/win/view.h"
#include "platform/win/waitcursor.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

srcctl::CSourceControl StoreOf(const vex::IVexProjectPtr& project)
{
    return srcctl::CSourceControl::OfProject(project->DataFolder());
}

// What a version of a log holds: its record as the datastore keeps it.
QByteArray LogRecord(const vex::IVexLogPtr& log)
{
    QJsonObject record{{QStringLiteral("Name"), log->Name()}, {QStringLiteral("Key"), log->Key()},
                       {QStringLiteral("Path"), log->FullPath()}, {QStringLiteral("Events"), double(log->EventCount())}};
    for (const QString& name : log->PropertyNames())
        record.insert(name, QJsonValue::fromVariant(log->Property(name)));
    return QJsonDocument(record).toJson();
}

} // namespace

bool CLogSourceControl::CanAdd(const vex::IVexProjectPtr& project, const vex::IVexLogPtr& log)
{
    if (!project || !log)
        return false;
    try {
        // Without the right the store is not asked at all.
        return project->CurrentUser()->HasRight(QLatin1String(vex::type::Log), vex::right::Change) != 0 &&
               !StoreOf(project).State(log->Key()).controlled;
    } catch (const vex::_com_error&) {
        return false;
    }
}

void CLogSourceControl::Add(const vex::IVexProjectPtr& project, const vex::IVexLogPtr& log)
{
    // The datastore first: it refuses a user without the right on logs.
    log->SetProperty(QStringLiteral("SourceControlState"), 1);
    log->Commit();
    QString error;
    if (!StoreOf(project).Add(log->Key(), LogRecord(log), project->CurrentUser()->Name(), &error)) {
        // The store refused: the state returns to 0 so that the datastore does not show the log as
        // controlled, and the store's error text travels on in the exception.
        log->SetProperty(QStringLiteral("SourceControlState"), 0);
        log->Commit();
        throw vex::_com_error(vex::MakeHResult(vex::err::General), error);
    }
    log->Refresh();
}

void CLogSourceControl::OnAddLogToSourceControl(CMainFrame* pFrame)
{
    CZandorApp* app = AfxGetZandorApp();
    if (!pFrame || !app || !app->m_spServer)
        return;
    CWaitCursor wait;
    CMDIChildWnd* child = pFrame->MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    auto* doc = view ? dynamic_cast<CLogDoc*>(view->GetDocument()) : nullptr;
    if (!doc)
        return;
    // The names are copied now because the document may go with its window below, and LogByNames
    // needs them afterwards.
    const QString build = doc->GetBuildName();
    const QString folder = doc->GetLogFolderName();
    const QString name = doc->GetLogName();
    if (AfxMessageBox(IDP_ADD_LOG, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const HWND hChild = child->GetSafeHwnd();
    ::SendMessage(hChild, WM_COMMAND, WPARAM(ID_FILE_SAVE), 0);
    // The save may already have closed the window, so the handle is tested again and the child
    // pointer is no longer used.
    if (::IsWindow(hChild))
        ::SendMessage(hChild, WM_CLOSE, 0, 0);
    try {
        const vex::IVexLogPtr log = app->m_spServer->LogByNames(build, folder, name);
        Add(app->m_spServer, log);
        CTestLogOpener::OpenOrActivate(log);
    } catch (const std::exception&) {
        AfxMessageBox(IDP_ADD_LOG_FAILED, MB_OK | MB_ICONINFORMATION);
    }
}
