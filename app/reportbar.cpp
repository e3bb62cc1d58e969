/*
 * Runs the report bar around one current test log, kept as build, folder and log name. A click in
 * the embedded dialog is posted to the frame as a command, and HandleCommand carries it out when
 * the frame routes it here. Changing a name goes through the setters, which refresh the texts and,
 * through ShowTexts, the buttons' state. LoadLog and SaveLog carry the three names between the
 * members and the profile.
 */
#include "app/reportbar.h"

#include "app/testlogopener.h"
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/anareportoptions.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportrundlg.h"
#include "platform/win/cmdui.h"
#include "platform/win/dialog.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/waitcursor.h"
#include "platform/win/winapp.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QVBoxLayout>

namespace {

// Used by both LoadLog and SaveLog, so that they meet in the same section; the bar's visibility is
// kept in another one.
const QString kLogSection = QStringLiteral("ReportBarLog");

// The bar's controls: the dialog template built inside the dock; its
// buttons are the main frame's commands.
class CReportBarContent : public CDialog {
public:
    explicit CReportBarContent(CFrameWnd* frame) : CDialog(CReportBar::IDD), m_pFrame(frame) {}
    BOOL Build(QWidget* host) { return CreateEmbedded(host); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        if (HIWORD(wParam) == 0 && CReportBar::IsReportBarCommand(id) && m_pFrame) {
            // Posted, not sent, so the button's click handling finishes before the command runs.
            // The frame then treats it like a menu choice.
            m_pFrame->PostMessage(WM_COMMAND, WPARAM(id), 0);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    // Enter and Escape would otherwise end the dialog, which has to stay as long as the bar does.
    void OnOK() override {}
    void OnCancel() override {}

private:
    CFrameWnd* m_pFrame;
};

} // namespace

CReportBar::CReportBar() = default;
CReportBar::~CReportBar() = default;

void CReportBar::LoadLog()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    m_strBuild = app->GetProfileString(kLogSection, QStringLiteral("RptBarBuild"));
    m_strLogFolder = app->GetProfileString(kLogSection, QStringLiteral("RptBarFolder"));
    m_strLog = app->GetProfileString(kLogSection, QStringLiteral("RptBarLog"));
    int number = 0;
    const std::shared_ptr<CLoadTestRepository> repo = LoadTestRepository();
    // HasLog comes first so that an incomplete set of names is not looked up. If the log is not
    // found, or there is no repository to ask, all three members are emptied; the profile keeps
    // its values.
    if (!HasLog() || !repo || !repo->FindTestLog(m_strBuild, m_strLogFolder, m_strLog, number, false)) {
        m_strBuild.clear();
        m_strLogFolder.clear();
        m_strLog.clear();
    }
    ShowTexts();
}

BOOL CReportBar::Create(CFrameWnd* pFrame, UINT nID, CAnaReportOptions* options)
{
    // Taken even when the window already exists, so a repeated call can replace the options. The
    // bar does not own them, and they must outlive its use of them.
    m_pOptions = options;
    if (GetWidget())
        return TRUE;
    if (!CDockControlBar::Create(pFrame, QStringLiteral("Report Bar"), nID))
        return FALSE;
    EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    auto* host = new QWidget;
    auto content = std::make_unique<CReportBarContent>(pFrame);
    if (!content->Build(host)) {
        // The host has no parent until SetContent, so it must be deleted by hand here.
        delete host;
        return FALSE;
    }
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* controls = content->GetWidget();
    // The template's size becomes the minimum, so the layout cannot squeeze the controls.
    controls->setMinimumSize(controls->size());
    layout->addWidget(controls, 0, Qt::AlignLeft | Qt::AlignTop);
    controls->show();
    SetContent(host);
    // Must come before ShowTexts, which does nothing without the content.
    m_pContent = std::move(content);
    DockOn(AFX_IDW_DOCKBAR_TOP, controls->height());
    ShowWindow(SW_HIDE);
    ShowTexts();
    return TRUE;
}

bool CReportBar::IsShown() const
{
    QDockWidget* dock = GetDockWidget();
    // isHidden tells whether the bar itself was hidden. Unlike isVisible, it does not report the
    // bar as gone merely because the main window is not on screen.
    return dock && !dock->isHidden();
}

// TRUE means the command was the bar's, even if nothing came of it; FALSE leaves it to other
// handlers.
BOOL CReportBar::HandleCommand(UINT nID)
{
    if (!IsReportBarCommand(nID))
        return FALSE;
    // Without a window there is nothing to act on.
    if (!GetWidget())
        return TRUE;
    // Showing the bar and choosing a log come before the HasLog test because they must work
    // without a log.
    if (nID == ID_VIEW_REPORT_BAR)
        OnViewReportBar();
    else if (nID == ID_CHANGE_LOG)
        OnChangeTestLog();
    else if (!HasLog())
        return TRUE;   // disabled while the bar has no log
    else if (nID == ID_OPEN_LOG)
        OnOpenReportBarLog();
    else
        OnReportButton(nID);
    return TRUE;
}

BOOL CReportBar::UpdateCommand(CCmdUI* pCmdUI)
{
    const UINT id = pCmdUI->m_nID;
    if (!IsReportBarCommand(id))
        return FALSE;
    if (id == ID_VIEW_REPORT_BAR) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(GetWidget() && IsShown() ? 1 : 0);
    } else if (id == ID_CHANGE_LOG) {
        pCmdUI->Enable(TRUE);
    } else {
        // The same condition as in HandleCommand, so an enabled item is one that will act.
        pCmdUI->Enable(HasLog());
    }
    return TRUE;
}

void CReportBar::OnViewReportBar()
{
    QDockWidget* dock = GetDockWidget();
    if (!dock)
        return;
    CWinApp* app = AfxGetApp();
    if (IsShown()) {
        // A floating bar comes back where it was.
        if (dock->isFloating())
            m_floatRect = dock->geometry();
        ShowWindow(SW_HIDE);
        if (app)
            app->WriteProfileInt(QStringLiteral("ReportBar"), QStringLiteral("Visibility"), 0);
        return;
    }
    ShowWindow(SW_SHOW);
    ShowTexts();
    if (app)
        app->WriteProfileInt(QStringLiteral("ReportBar"), QStringLiteral("Visibility"), 1);
    // The rectangle stays invalid until a floating bar has been hidden once; until then the dock
    // keeps its own position.
    if (dock->isFloating() && m_floatRect.isValid())
        dock->setGeometry(m_floatRect);
}

void CReportBar::OnChangeTestLog()
{
    CDlgChooseLog dlg(AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    SetBuild(dlg.m_strBuild);
    SetLogFolder(dlg.m_strLogFolder);
    SetLog(dlg.m_strLog);
}

void CReportBar::OnOpenReportBarLog()
{
    int number = 0;
    const std::shared_ptr<CLoadTestRepository> repo = LoadTestRepository();
    // Looked up again because the log may have been removed since it was chosen. The number is an
    // output the call requires and is not used here.
    if (!repo || !repo->FindTestLog(m_strBuild, m_strLogFolder, m_strLog, number, false)) {
        AfxMessageBox(IDS_LOG_GONE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The log viewer of this client: the window of the log, opened afresh.
    CTestLogOpener::OpenTestLogByName(m_strBuild, m_strLogFolder, m_strLog);
}

void CReportBar::OnReportButton(UINT nID)
{
    // The slot is the common index of the fixed slot table and the configured reports in the
    // options; a negative one means the command is not a report button.
    const int slot = ReportBarSlotOfButton(nID);
    if (slot < 0 || !m_pOptions)
        return;
    const ReportBarSlot& s = ReportBarSlots()[size_t(slot)];
    const CAnaReportName report = m_pOptions->m_buttons[size_t(slot)];
    if (report.m_strType != QLatin1String(s.type))
        AfxMessageBox(s.wrongTypeId, MB_OK);
    RunZeroClickReport(report.m_strName, s.anaType);
}

void CReportBar::RunZeroClickReport(const QString& name, int anaType)
{
    // The wait cursor lasts until this function returns.
    CWaitCursor wait;
    RunNamedReportOnLog(name, anaType, m_strBuild, m_strLogFolder, m_strLog);
}

void CReportBar::SetBuild(const QString& text)
{
    if (text == m_strBuild)
        return;
    m_strBuild = text;
    ShowTexts();
}

void CReportBar::SetLogFolder(const QString& text)
{
    if (text == m_strLogFolder)
        return;
    m_strLogFolder = text;
    ShowTexts();
}

void CReportBar::SetLog(const QString& text)
{
    if (text == m_strLog)
        return;
    m_strLog = text;
    ShowTexts();
}

void CReportBar::SetLog(const QString& build, const QString& logFolder, const QString& log)
{
    // Each setter refreshes the bar on its own, so the names are briefly a mix of old and new.
    // Starting from an empty bar, the buttons turn on only at the third call, when HasLog becomes
    // true.
    SetBuild(build);
    SetLogFolder(logFolder);
    SetLog(log);
}

void CReportBar::SaveLog() const
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    app->WriteProfileString(kLogSection, QStringLiteral("RptBarBuild"), m_strBuild);
    app->WriteProfileString(kLogSection, QStringLiteral("RptBarFolder"), m_strLogFolder);
    app->WriteProfileString(kLogSection, QStringLiteral("RptBarLog"), m_strLog);
}

void CReportBar::ShowTexts()
{
    // Before Create there are no controls; Create calls this again at its end, so names loaded
    // earlier still appear.
    if (!m_pContent)
        return;
    m_pContent->SetDlgItemText(IDC_BUILD, m_strBuild);
    m_pContent->SetDlgItemText(IDC_FOLDER, m_strLogFolder);
    m_pContent->SetDlgItemText(IDC_LOG, m_strLog);
    UpdateButtons();
}

void CReportBar::UpdateButtons()
{
    if (!m_pContent)
        return;
    const bool on = HasLog();
    // 4018, the button that chooses a log, is left out because it must stay usable while there is
    // none.
    for (int id : {1159, 4019, 4020, 4021, 4022, 4023, 4024})
        if (QWidget* b = m_pContent->GetDlgItemWidget(id))
            b->setEnabled(on);
}

void CReportBar::OnSetTestLog(const char* record)
{
    if (!record)
        return;
    // Each name is at most 81 bytes and its NUL within its 82-byte field.
    auto field = [record](int offset) { return QString::fromLocal8Bit(record + offset, int(qstrnlen(record + offset, 82))); };
    // The fields follow each other: 540 + 82 = 622 and 622 + 82 = 704, so the last one ends before
    // offset 786. A name without a NUL is cut at 82 bytes and does not run into the next field.
    SetBuild(field(540));
    SetLogFolder(field(622));
    SetLog(field(704));
    // Saved once all three names are in place, so the profile does not get a mixed set.
    SaveLog();
}
