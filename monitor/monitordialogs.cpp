/*
 * Runs four dialogs (filter value, zoom, step count, choice of testers) over a shared base that
 * answers a polling thread's messages. Each OnInitDialog fetches its controls and starts the
 * thread; the thread's requests to read or enable a control come back as messages handled by the
 * dialog itself. Each OnOK checks the input again, stores the result in members, and only then
 * ends the dialog. A rejected input just returns, which leaves the dialog open and the thread
 * polling.
 */
#include "monitor/monitordialogs.h"

#include "monitor/monitorstate.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "platform/grid/gridview.h"
#include "platform/win/framewnd.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {
// The tester runs no script the test script view can show.
constexpr quint32 kNoScriptFlag = 0x1000;
// The whole state word of a tester that has exited.
constexpr quint32 kExitedState = 16;
} // namespace

// The cast gives null when there is no application object or when it does not implement
// CMonitorState, so callers must test the result.
CMonitorState* GetAppMonitorState()
{
    return dynamic_cast<CMonitorState*>(AfxGetApp());
}

// ---- CMonitorPolledDialog

BEGIN_MESSAGE_MAP(CMonitorPolledDialog, CDialog)
ON_MESSAGE(kMonitorPollRead, OnPollRead)
ON_MESSAGE(kMonitorPollEnable, OnPollEnable)
ON_COMMAND(monitordlg::kHelpButton, OnHelp)
END_MESSAGE_MAP()

CMonitorPolledDialog::~CMonitorPolledDialog()
{
    // A dialog destroyed without OK or Cancel: its thread ends as soon as
    // it sees the window gone; tell it at once all the same.
    if (m_nPollingThreadId && !m_bClosing)
        ::PostThreadMessage(m_nPollingThreadId, kMonitorEndThread, 0, 0);
}

// Sets the flag before posting, and the destructor tests that flag, so a dialog closed through
// here does not post the end message twice. A thread id of 0 means there is nothing to stop. The
// post only queues the message; it does not wait for the thread to end.
void CMonitorPolledDialog::StopPolling()
{
    m_bClosing = TRUE;
    if (m_nPollingThreadId)
        ::PostThreadMessage(m_nPollingThreadId, kMonitorEndThread, 0, 0);
}

// wParam is the control's id and lParam the address of the caller's reading, which is filled in
// place. The reading must therefore stay alive until this handler returns. FALSE means that the
// reading or the control was missing and nothing was written.
LRESULT CMonitorPolledDialog::OnPollRead(WPARAM wParam, LPARAM lParam)
{
    auto* reading = reinterpret_cast<CMonitorPollReading*>(lParam);
    QWidget* control = GetDlgItemWidget(int(wParam));
    if (!reading || !control)
        return FALSE;
    switch (reading->kind) {
    case CMonitorPollReading::Text:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            reading->text = edit->text();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
            reading->text = text->toPlainText();
        else
            reading->text = GetDlgItemText(int(wParam));
        break;
    case CMonitorPollReading::ComboSelection:
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            reading->selection = combo->currentIndex();
            // With nothing chosen the index is -1 and the text is emptied, so no text from an
            // earlier reading is left beside it.
            reading->text = reading->selection >= 0 ? combo->itemText(reading->selection) : QString();
        }
        break;
    case CMonitorPollReading::ListSelectionCount:
        if (auto* list = qobject_cast<QListWidget*>(control)) {
            // With 2 of 5 rows selected, count becomes 2 and items 5.
            reading->count = int(list->selectedItems().size());
            reading->items = list->count();
        }
        break;
    }
    return TRUE;
}

LRESULT CMonitorPolledDialog::OnPollEnable(WPARAM wParam, LPARAM lParam)
{
    CWnd* control = GetDlgItem(int(wParam));
    if (!control)
        return FALSE;
    control->EnableWindow(lParam ? TRUE : FALSE);
    return TRUE;
}

void CMonitorPolledDialog::OnCancel()
{
    StopPolling();
    CDialog::OnCancel();
}

// Derived OnOK handlers call this last, after storing their results. It goes straight to
// CDialog::OnOK, since a virtual OnOK call would re-enter the derived handler.
void CMonitorPolledDialog::EndWithOK()
{
    StopPolling();
    CDialog::OnOK();
}

void CMonitorPolledDialog::OnHelp()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(m_nIDTemplate);
}

// ---- CMonitorFilterDlg

CMonitorFilterDlg::CMonitorFilterDlg(CWnd* pParentWnd) : CMonitorPolledDialog(monitordlg::kFilterDialog, pParentWnd) {}

// Appends to the values already held, dropping empty strings but keeping duplicates: "A", "", "A"
// adds two entries. Call it before the dialog opens, because the combo box is filled from m_values
// only once, in OnInitDialog.
void CMonitorFilterDlg::SetValues(const QStringList& values)
{
    for (const QString& value : values)
        if (!value.isEmpty())
            m_values.append(value);
}

BOOL CMonitorFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pCombo = GetDlgItem(monitordlg::kFilterCombo);
    m_pInclude = GetDlgItem(monitordlg::kFilterInclude);
    m_pExclude = GetDlgItem(monitordlg::kFilterExclude);
    m_pOK = GetDlgItem(IDOK);
    for (CWnd* control : {m_pCombo, m_pInclude, m_pExclude})
        if (control)
            control->EnableWindow(TRUE);
    CheckRadioButton(monitordlg::kFilterInclude, monitordlg::kFilterExclude, monitordlg::kFilterInclude);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(monitordlg::kFilterCombo))) {
        combo->addItems(m_values);
        // A list starts with nothing chosen: OK waits for the user's choice.
        combo->setCurrentIndex(-1);
    }
    // Started last, so the thread's first reading finds the list filled and nothing chosen.
    StartPolling<CMonitorFilterThread>();
    return TRUE;
}

void CMonitorFilterDlg::OnOK()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(monitordlg::kFilterCombo));
    const int selection = combo ? combo->currentIndex() : -1;
    // OK may be pressed before the polling thread has disabled it: an empty
    // choice never reaches the caller.
    if (selection < 0 || combo->itemText(selection).isEmpty())
        return;
    m_strValue = combo->itemText(selection);
    // The two radio buttons exclude each other, so testing the include button is enough; FALSE
    // means exclude.
    m_bInclude = IsDlgButtonChecked(monitordlg::kFilterInclude) ? TRUE : FALSE;
    EndWithOK();
}

// ---- CMonitorZoomDlg

CMonitorZoomDlg::CMonitorZoomDlg(CWnd* pParentWnd) : CMonitorPolledDialog(monitordlg::kZoomDialog, pParentWnd) {}

BOOL CMonitorZoomDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pEdit = GetDlgItem(monitordlg::kZoomEdit);
    // Starts from the zoom of the active grid, so pressing OK without editing keeps that value.
    m_nZoom = GetActiveGridZoom();
    SetDlgItemText(monitordlg::kZoomEdit, QString::number(m_nZoom));
    m_pOK = GetDlgItem(IDOK);
    StartPolling<CMonitorZoomThread>();
    return TRUE;
}

void CMonitorZoomDlg::OnOK()
{
    const QString text = GetDlgItemText(monitordlg::kZoomEdit);
    // Only 10 to 1000 reaches the grids, also when OK was pressed before
    // the polling thread disabled it.
    if (!CMonitorZoomThread::IsValidZoomText(text))
        return;
    // Reached only with accepted text: "1001" returns above and leaves m_nZoom as it was.
    m_nZoom = MonitorDecimalValue(text);
    EndWithOK();
}

// ---- CMonitorMultiStepDlg

CMonitorMultiStepDlg::CMonitorMultiStepDlg(CWnd* pParentWnd)
    : CMonitorPolledDialog(monitordlg::kMultiStepDialog, pParentWnd)
{
}

BOOL CMonitorMultiStepDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pEdit = GetDlgItem(monitordlg::kMultiStepEdit);
    SetDlgItemText(monitordlg::kMultiStepEdit, QString::number(m_nSteps));
    m_pOK = GetDlgItem(IDOK);
    StartPolling<CMonitorMultiStepThread>();
    return TRUE;
}

void CMonitorMultiStepDlg::OnOK()
{
    const QString text = GetDlgItemText(monitordlg::kMultiStepEdit);
    if (text.isEmpty())
        return;
    // Any non-empty text is taken; one that is not a number gives 0 steps.
    m_nSteps = MonitorDecimalValue(text);
    EndWithOK();
}

// ---- CMonitorScriptDlg

BEGIN_MESSAGE_MAP(CMonitorScriptDlg, CMonitorPolledDialog)
ON_LBN_DBLCLK(monitordlg::kScriptList, OnListDoubleClick)
END_MESSAGE_MAP()

CMonitorScriptDlg::CMonitorScriptDlg(CWnd* pParentWnd, CMonitorState* pState)
    : CMonitorPolledDialog(monitordlg::kScriptDialog, pParentWnd), m_pState(pState)
{
}

BOOL CMonitorScriptDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pList = GetDlgItem(monitordlg::kScriptList);
    m_pOK = GetDlgItem(IDOK);
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(monitordlg::kScriptList));
    // Several testers may be chosen, each by a single click.
    if (list)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    StartPolling<CMonitorScriptThread>();

    // A state given to the constructor takes precedence over the application's; with neither, the
    // list stays empty.
    CMonitorState* state = m_pState ? m_pState : GetAppMonitorState();
    if (state) {
        CMonitorState::Testers* testers = state->GetMonitorUsers(QStringLiteral("All Users"), -1, 0);
        // The pointers are copied under the array's lock; the records live
        // until the run's records are freed.
        const std::vector<CMonitorUserData*> all =
            testers ? CMonitorState::Snapshot(*testers) : std::vector<CMonitorUserData*>{};
        for (CMonitorUserData* tester : all) {
            const CMonitorUserStatusFields status = tester->ReadStatus();
            // The script flag is tested as a bit, the state as a whole word: flags 0x1003 skip the
            // tester, and so does state 16, but state 17 does not.
            if ((status.flags & kNoScriptFlag) || status.state == kExitedState)
                continue;
            if (list)
                list->addItem(tester->FormatName());
            // Added in step with the list items, so row k of the list is m_candidates[k].
            // TakeSelection relies on this, so the list must not be sorted or filtered on its own.
            m_candidates.push_back(tester);
        }
    }
    // A single candidate is chosen without asking, and the dialog ends from within its
    // initialisation. With no candidates it stays open with an empty list, and OK does nothing.
    if (m_candidates.size() == 1) {
        m_chosen = m_candidates;
        m_candidates.clear();
        StopPolling();
        EndDialog(IDOK);
    }
    return TRUE;
}

// Maps the selected rows back to testers: with rows 0 and 2 of 3 selected, m_chosen gets
// candidates 0 and 2, in list order. It empties m_candidates, so it works once per dialog; a
// second call would leave m_chosen empty.
void CMonitorScriptDlg::TakeSelection()
{
    m_chosen.clear();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(monitordlg::kScriptList)))
        for (int row = 0; row < list->count() && row < int(m_candidates.size()); ++row)
            if (list->item(row)->isSelected())
                m_chosen.push_back(m_candidates[size_t(row)]);
    m_candidates.clear();
}

void CMonitorScriptDlg::OnOK()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(monitordlg::kScriptList));
    // OK means a choice: without a selected tester the dialog stays.
    if (!list || list->selectedItems().isEmpty())
        return;
    TakeSelection();
    EndWithOK();
}

// Both lists are emptied, so a caller that reads the choice after a cancel finds no testers.
void CMonitorScriptDlg::OnCancel()
{
    m_candidates.clear();
    m_chosen.clear();
    CMonitorPolledDialog::OnCancel();
}

// Takes every selected row, not just the one double-clicked. It bypasses EndWithOK, so m_bClosing
// stays unset and the destructor still posts the end message.
void CMonitorScriptDlg::OnListDoubleClick()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(monitordlg::kScriptList));
    if (!list || list->selectedItems().isEmpty())
        return;
    TakeSelection();
    // The window's end also ends the polling thread.
    EndDialog(IDOK);
}

// ---- zoom of the active grid

int CMonitorZoomDlg::GetActiveGridZoom()
{
    // Each step may come up empty: a main window that is not an MDI frame, no active child, or an
    // active view that is not a grid. All of them lead to the default of 100.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    auto* grid = child ? dynamic_cast<CGXGridView*>(child->GetActiveView()) : nullptr;
    return grid ? grid->GetZoom() : 100;
}
