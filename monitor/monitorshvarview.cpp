#include "monitor/monitorshvarview.h"

#include "monitor/monitorshvardata.h"
#include "monitor/monitorshvardlg.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"

#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace {
const QString kWaitingSuffix = QStringLiteral("*var");
} // namespace

const QString CMonitorShVarView::kViewKey = QStringLiteral("Shared Variables");

int CMonitorShVarView::s_bFitting = 0;

BEGIN_MESSAGE_MAP(CMonitorShVarView, CMonitorRecordGridView)
ON_COMMAND(CMonitorShVarView::ID_CHANGE_VALUE, OnChangeValue)
ON_COMMAND(CMonitorShVarView::ID_SEE_VIRTUAL_TESTERS, OnSeeVirtualTesters)
END_MESSAGE_MAP()

CMonitorShVarView::CMonitorShVarView()
{
    // No column fitting until the first fit of the frame has ended.
    s_bFitting = 1;
}

CMonitorShVarView::~CMonitorShVarView() = default;

void CMonitorShVarView::WriteRow(ROWCOL row, const CMonitorShVarData& variable)
{
    SetValueRowCol(row, ColName, variable.GetName());
    SetValueRowCol(row, ColValue, QString::number(variable.GetValue()));
    SetValueRowCol(row, ColWaiting, QString::number(variable.GetWaitingCount()));
}

void CMonitorShVarView::OnInitialUpdate()
{
    InitMonitorGrid();
    SetReadOnly(FALSE);
    CMonitorState* state = MonitorState();
    {
        // The list stays as it is while its rows are made.
        std::optional<CMonitorLock> lock;
        std::vector<const CMonitorShVarData*> records;
        if (state) {
            lock.emplace(state->GetSharedVariables().Lock());
            records.assign(state->GetSharedVariables().Items().begin(), state->GetSharedVariables().Items().end());
        }
        const ROWCOL n = ROWCOL(records.size());
        BeginUpdate();
        SetRowCount(n);
        SetColCount(ColLast);
        // Row 0 alone is the header.
        SetFrozenRows(0, 0);
        SetValueRowCol(0, ColName, QStringLiteral("Name"));
        SetValueRowCol(0, ColValue, QStringLiteral("Value"));
        SetValueRowCol(0, ColWaiting, QStringLiteral("Users Waiting"));
        SetColWidth(ColName, ColName, 120);
        SetRowHeight(0, 2 * GetRowHeight(0));
        for (ROWCOL i = 0; i < n; ++i)
            WriteRow(kFirstDataRow + i, *records[size_t(i)]);
        if (n > 0)
            SetDataCellStyle(CGXRange(kFirstDataRow, ColValue, n, ColLast), Qt::AlignHCenter);
        EndUpdate();
    }
    FinishOpening(kViewKey);
}

void CMonitorShVarView::RefreshRows()
{
    CMonitorState* state = MonitorState();
    const BOOL modified = IsDocModified();
    SetReadOnly(FALSE);
    if (state) {
        auto& list = state->GetSharedVariables();
        auto lock = list.Lock();
        // Rows are matched by position; a record beyond the last row (the
        // run added it after the window opened) has no row to go to.
        ROWCOL row = kFirstDataRow;
        BeginUpdate();
        for (const CMonitorShVarData* variable : list.Items()) {
            if (row > GetRowCount())
                break;
            WriteRow(row++, *variable);
        }
        EndUpdate();
    }
    UpdateWindow();
    SetReadOnly(TRUE);
    MarkModified(modified);
    Invalidate(TRUE);
}

void CMonitorShVarView::FitFrameToGrid()
{
    CMonitorGridView::FitFrameToGrid();
}

void CMonitorShVarView::FitColumns(int clientWidth, int clientHeight)
{
    FitColumnsAmong(clientWidth, clientHeight, ColName, ColLast);
}

// ---- grid hooks

BOOL CMonitorShVarView::OnStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point)
{
    // A press after a double-click's end starts a click of its own.
    m_bEndingDoubleClick = false;
    return CMonitorRecordGridView::OnStartSelection(nRow, nCol, flags, point);
}

BOOL CMonitorShVarView::OnCellClick(ROWCOL nRow, ROWCOL nCol, UINT flags, QPoint point)
{
    // The release that ends a double-click is no click: the row its first
    // click selected stays selected for the change of value.
    if (std::exchange(m_bEndingDoubleClick, false))
        return TRUE;
    return CMonitorRecordGridView::OnCellClick(nRow, nCol, flags, point);
}

BOOL CMonitorShVarView::OnCellRightClick(ROWCOL nRow, ROWCOL nCol, UINT, QPoint point)
{
    const QPoint screen = GetWidget() ? GetWidget()->mapToGlobal(point) : point;
    if (nCol == ColName && nRow >= kFirstDataRow && nRow <= GetRowCount() && !IsRowSelected(nRow)) {
        ClearSelection();
        SelectRows(nRow, nRow);
    }
    const ROWCOL row = SingleSelectedRow();
    if (!row)
        return TRUE;
    auto menu = std::make_unique<CMenu>();
    if (!menu->CreatePopupMenu())
        return TRUE;
    menu->AppendMenu(MF_STRING, ID_CHANGE_VALUE, QStringLiteral("Change value..."));
    if (CMonitorState* state = MonitorState()) {
        const QString name = GetValueRowCol(row, ColName);
        auto& list = state->GetSharedVariables();
        auto lock = list.Lock();
        for (const CMonitorShVarData* variable : list.Items())
            if (variable->GetName() == name)
                menu->AppendMenu(MF_STRING | (variable->GetWaitingCount() != 0 ? MF_ENABLED : MF_GRAYED),
                                 ID_SEE_VIRTUAL_TESTERS, QStringLiteral("See Virtual Testers"));
    }
    HandOverMenu(std::move(menu), screen);
    return TRUE;
}

BOOL CMonitorShVarView::OnCellDoubleClick(ROWCOL nRow, ROWCOL, UINT, QPoint)
{
    // The dialog runs once the grid's own mouse handling has returned.
    if (nRow >= kFirstDataRow) {
        m_bEndingDoubleClick = true;
        PostMessage(WM_COMMAND, ID_CHANGE_VALUE, 0);
    }
    return TRUE;
}

void CMonitorShVarView::HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint)
{
    PostMenu(std::move(pMenu), screenPoint, false);
}

ROWCOL CMonitorShVarView::SingleSelectedRow() const
{
    const std::vector<ROWCOL> rows = GetSelectedRows(TRUE);
    if (rows.size() != 1 || rows.front() < kFirstDataRow)
        return 0;
    return rows.front();
}

// ---- commands

BOOL CMonitorShVarView::AskChange(const QString& name, const QString& valueText, char& op, qint32& operand)
{
    // Owned by the main window: this window may go while the dialog runs.
    CMonitorShVarDlg dlg(AfxGetMainWnd());
    dlg.SetName(name);
    dlg.SetValueText(valueText);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    op = dlg.GetOperator();
    operand = dlg.GetValue();
    return TRUE;
}

void CMonitorShVarView::OnChangeValue()
{
    const ROWCOL row = SingleSelectedRow();
    if (!row)
        return;
    const QString name = GetValueRowCol(row, ColName);
    CMonitorState* state = MonitorState();
    // Nothing of the view is used once the dialog has run: a new run may
    // close this window meanwhile, and the change still goes to the records.
    char op = '=';
    qint32 operand = 0;
    if (!AskChange(name, GetValueRowCol(row, ColValue), op, operand) || !state)
        return;
    {
        auto& list = state->GetSharedVariables();
        auto lock = list.Lock();
        for (CMonitorShVarData* variable : list.Items())
            if (variable->GetName() == name)
                variable->SetValue(op, operand);
    }
    // The grid shows the new value at the next refresh.
}

void CMonitorShVarView::OnSeeVirtualTesters()
{
    if (const ROWCOL row = SingleSelectedRow())
        OpenUserWindow(GetValueRowCol(row, ColName) + kWaitingSuffix, TRUE);
}

BOOL CMonitorShVarView::OpenUserWindow(const QString& key, BOOL bActivate)
{
    return CMonitorWindowHost::Get().OpenUserWindow(key, bActivate);
}

BOOL CMonitorShVarView::OpenSharedVariablesWindow(BOOL bActivate)
{
    return CMonitorWindowHost::Get().OpenSharedVariablesWindow(bActivate);
}

void CMonitorShVarView::OnReset()
{
    OpenSharedVariablesWindow(FALSE);
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}
