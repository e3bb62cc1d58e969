/*
 * Draws the testers of a state class as a bar chart, one bar per grouping, or one bar per member
 * state when the view key names a single grouping with "*grp". Create fixes the number of bars,
 * their labels and colours under the list's lock; OnRefresh then recounts and replaces only the
 * values, and both finish with HandDataToChart followed by WriteCountLabels, which needs the new
 * axis. A right-click stores its screen point and bar and posts a menu, whose command arrives
 * later in OnTesterAction. The point is shared by the histogram views, and tells in a split window
 * which pane the command was meant for.
 */
#include "monitor/monitorhistogramview.h"

#include "app/controls/guifont.h"
#include "ltanalysis/chart2d.h"
#include "monitor/monitorchartlayout.h"
#include "monitor/monitorsplitframe.h"
#include "monitor/monitorstatemember.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/cmdui.h"
#include "platform/win/colorref.h"
#include "platform/win/document.h"
#include "platform/win/menu.h"
#include "platform/win/messagemap.h"
#include "platform/win/winapi.h"
#include "platform/win/windowplacement.h"

#include <QChart>

#include <algorithm>
#include <cmath>

namespace {

// The chart's hole: points without a value, and the bars of a hidden set.
constexpr double kHole = -1.0;
// The count written over a bar sits this far above the top of the plot.
constexpr int kCountOffset = 10;
const QString kTitle = QStringLiteral("State Histogram");
const QString kOther = QStringLiteral("Other");
const QString kGroupingSuffix = QStringLiteral("*grp");

// The screen point of the last right-click in any histogram view.
QPoint g_menuPoint;


void Disable(CMenu& menu, std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
        menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
}

void Enable(CMenu& menu, UINT id) { menu.EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED); }

// How far a point lies from a rectangle (0 inside or on its edge).
double DistanceTo(const QRectF& r, QPointF p)
{
    // At most one of the two differences is positive, and inside the span the 0 wins: for a span
    // of 10 to 20, x = 25 gives max(-15, 0, 5) = 5.
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

BEGIN_MESSAGE_MAP(CMonitorHistogramView, CMonitorChartView)
    ON_MESSAGE(CMonitorHistogramView::kMsgRefresh, OnRefresh)
    ON_COMMAND(CMonitorHistogramView::ID_SUSPEND, OnSuspend)
    ON_COMMAND(CMonitorHistogramView::ID_TERMINATE, OnTerminate)
    ON_COMMAND(CMonitorHistogramView::ID_RESUME, OnResume)
    ON_COMMAND(CMonitorHistogramView::ID_BREAK_ALL, OnBreakAll)
    ON_COMMAND(CMonitorHistogramView::ID_BREAK_SHARED, OnBreakShared)
    ON_COMMAND(CMonitorHistogramView::ID_BREAK_RESPONSE, OnBreakResponse)
    ON_COMMAND(CMonitorHistogramView::ID_BREAK_DELAY, OnBreakDelay)
    ON_COMMAND(CMonitorHistogramView::ID_BREAK_CODE_18, OnBreakCode18)
    ON_COMMAND(CMonitorHistogramView::ID_RESET, OnReset)
    ON_UPDATE_COMMAND_UI(CMonitorHistogramView::ID_RESET, OnUpdateReset)
END_MESSAGE_MAP()

CMonitorHistogramView::CMonitorHistogramView()
{
    g_menuPoint = QPoint(0, 0);
}

CMonitorHistogramView::~CMonitorHistogramView() = default;

QPoint CMonitorHistogramView::GetMenuPoint() { return g_menuPoint; }

CMonitorState* CMonitorHistogramView::MonitorState() const { return CMonitorWindowHost::Get().GetMonitorState(); }

bool CMonitorHistogramView::IsInSplitFrame() const { return dynamic_cast<CMonitorSplitFrame*>(GetParentFrame()); }

// "Running*grp" gives "Running"; a key without an asterisk is returned whole.
QString CMonitorHistogramView::KeyName() const { return m_strViewKey.section(QLatin1Char('*'), 0, 0); }

// Returns the first grouping of that name. The list is not locked here: the caller must hold its
// lock and keep it while using the result.
CMonitorStateGroupData* CMonitorHistogramView::FindKeyGrouping(CMonitorState::Groupings& list) const
{
    const QString name = KeyName();
    for (CMonitorStateGroupData* grouping : list.Items())
        if (grouping && grouping->GetName() == name)
            return grouping;
    return nullptr;
}

BOOL CMonitorHistogramView::Create(CWnd* pParent, UINT nID, CCreateContext* pContext)
{
    if (!CMonitorChartView::Create(pParent, nID, pContext) || !CreateChartWindow())
        return FALSE;
    CMonitorState* state = MonitorState();
    m_strViewKey = state ? state->GetMonitorViewKey() : QString();
    auto* split = dynamic_cast<CMonitorSplitFrame*>(GetParentFrame());
    // In a split window the view key may name one grouping, so the class comes from the frame;
    // elsewhere the view key is the class itself.
    m_strClassName = split ? split->GetFrameKey() : m_strViewKey;
    m_nClassCode = CMonitorState::HistogramClassOf(m_strClassName);
    // Without a monitor state the window still opens, but nothing is charted; OnRefresh and the
    // menus check for the state again.
    if (!state)
        return TRUE;
    state->LoadStateGroupings(m_nClassCode);
    // False only for the Custom class while unassigned testers are not to be shown.
    m_bShowAll = m_nClassCode != CMonitorState::Custom || state->GetShowUnassigned();
    // The hidden "Other" grouping is never shown on its own: the view shows
    // the whole class instead. Decided before the bars are counted, so that
    // the class gets one bar per grouping.
    if (!m_bShowAll && KeyName() == kOther) {
        m_strViewKey = m_strClassName;
        state->SetPendingViewKey(m_strClassName);
    }

    CMonitorState::Groupings& list = state->GetStateGroupList(m_strClassName);
    // Held to the end of the function, because the groupings and their member states are read
    // directly from the list.
    auto lock = list.Lock();
    CChart2D* chart = GetChart();
    chart->BeginUpdate();
    chart->SetChartType(CChart2D::StackingBar);
    chart->SetLegendVisible(false);
    chart->SetHole(kHole);
    chart->SetFontDescription(CChart2D::HeaderText, FormatGuiFontDescription(10, 1));
    // Room over the plot for the counts.
    if (QChart* kit = chart->Chart())
        kit->setMargins(QMargins(20, 35, 10, 5));

    if (!m_strViewKey.contains(kGroupingSuffix)) {
        const int bars = int(list.Items().size());
        m_nBarCount = bars;
        // A square matrix with values on the diagonal alone: each grouping is its own data set and
        // so has its own colour, yet fills just one bar. Counts 4, 0 and 7 become {4, -1, -1},
        // {-1, 0, -1} and {-1, -1, 7}, where -1 is the hole.
        m_data.assign(size_t(bars), std::vector<double>(size_t(bars), kHole));
        m_hidden.assign(size_t(bars), false);
        int i = 0;
        for (CMonitorStateGroupData* grouping : list.Items()) {
            // A hidden or null grouping keeps its slot, so that bar numbers stay equal to
            // positions in the list, which OnRefresh relies on.
            const bool hidden = grouping && !m_bShowAll && grouping->GetName() == kOther;
            m_data[size_t(i)][size_t(i)] = grouping ? grouping->GetTotalCount() : 0;
            m_pointLabels << (grouping && !hidden ? grouping->GetName() : QString());
            m_hidden[size_t(i)] = hidden;
            chart->SetDataStyle(i, {ColorFromRef(grouping ? grouping->GetColor() : 0xFFFFFF), Qt::SolidPattern});
            ++i;
        }
    } else {
        CMonitorStateGroupData* grouping = FindKeyGrouping(list);
        // A grouping that is not found gives a chart without bars instead of a failure.
        const int bars = grouping ? int(grouping->GetMemberStates().size()) : 0;
        m_nBarCount = bars;
        // One data set holds the states here, since they share the grouping's colour.
        m_data.assign(1, std::vector<double>(size_t(bars), 0.0));
        m_hidden.assign(1, false);
        if (grouping) {
            m_strTesterType = grouping->GetTesterType();
            chart->SetDataStyle(0, {ColorFromRef(grouping->GetColor()), Qt::SolidPattern});
            int j = 0;
            for (CMonitorStateMember* member : grouping->GetMemberStates()) {
                m_data[0][size_t(j++)] = member->GetCount();
                m_pointLabels << member->GetName();
            }
        }
        state->SetPendingViewKey(KeyName());
    }
    chart->SetPointLabels(m_pointLabels);
    // Has to come before WriteCountLabels, which places the counts at the axis maximum set here.
    HandDataToChart();
    chart->EndUpdate();
    // -1 means that a bar has no text area yet; WriteCountLabels creates it on first use and later
    // moves the same one.
    m_labelAreas.assign(size_t(m_nBarCount), -1);
    WriteCountLabels();
    return TRUE;
}

void CMonitorHistogramView::HandDataToChart()
{
    // Hidden sets are blanked in a copy, so m_data keeps their real counts.
    std::vector<std::vector<double>> shown = m_data;
    for (size_t s = 0; s < shown.size(); ++s)
        if (m_hidden[s])
            std::fill(shown[s].begin(), shown[s].end(), kHole);
    // Counts are whole numbers: the value axis is labelled at whole steps
    // (1, 2, 5, 10, 20, 50, ...) up to the tallest bar, 1 at least.
    int top = 1;
    // A hidden bar reports -1 and so cannot raise the axis.
    for (int bar = 0; bar < m_nBarCount; ++bar)
        top = std::max(top, GetBarValue(bar));
    int step = 1;
    // The division is between whole numbers, so the step grows until at most 5 full steps fit
    // below the top. For top = 37 the steps 1, 2 and 5 give 37, 18 and 7, all too many; 10 gives 3
    // and is kept.
    for (int k = 0; top / step > 5; ++k)
        step = (k % 3 == 0 ? 2 : k % 3 == 1 ? 5 : 10) * int(std::pow(10, k / 3));
    QList<QPair<double, QString>> labels;
    // The last label is the first step at or above the top: 0, 10, 20, 30, 40 for 37. With top =
    // 11 the step stays 2 and the labels end at 12.
    for (int v = 0;; v += step) {
        labels.append({double(v), QString::number(v)});
        if (v >= top)
            break;
    }
    CChart2D* chart = GetChart();
    // Create calls this inside its own BeginUpdate, so the two pairs nest there.
    chart->BeginUpdate();
    chart->SetValueLabels(labels);
    chart->SetData(shown);
    chart->EndUpdate();
}

// Each bar's count over the top of the plot (the value axis's maximum); a
// hidden bar has none.
void CMonitorHistogramView::WriteCountLabels()
{
    CChart2D* chart = GetChart();
    const double top = chart->ValueAxisMax();
    const QFont font = CChart2D::ParseFontDescription(FormatGuiFontDescription(8, 0));
    for (int bar = 0; bar < m_nBarCount; ++bar) {
        if (IsBarHidden(bar))
            continue;
        const QString text = QString::asprintf("%d", GetBarValue(bar));
        // A reference, so that the number of a newly added text area is stored for the next
        // refresh.
        int& area = m_labelAreas[size_t(bar)];
        if (area < 0) {
            area = chart->AddTextAreaAt(bar, top, text, font, CChart2D::TextAlign::Centre, kCountOffset);
        } else {
            chart->SetTextAreaText(area, text);
            // The axis maximum may have changed with the data, so the text has to be moved even if
            // the count is the same.
            chart->MoveTextArea(area, bar, top);
        }
    }
}

int CMonitorHistogramView::GetBarValue(int bar) const
{
    // -1 stands for no such bar or a hidden one, and differs from 0, an empty bar: a double-click
    // accepts 0, the bar menu does not.
    if (bar < 0 || bar >= m_nBarCount || IsBarHidden(bar))
        return -1;
    const size_t set = IsGroupingHistogram() ? 0 : size_t(bar);
    return int(m_data[set][size_t(bar)]);
}

QString CMonitorHistogramView::GetBarLabel(int bar) const { return m_pointLabels.value(bar); }

QString CMonitorHistogramView::GetCountText(int bar) const
{
    // Hidden bars never get a text area and so give an empty text.
    const int area = bar >= 0 && bar < m_nBarCount ? m_labelAreas[size_t(bar)] : -1;
    return area >= 0 ? GetChart()->TextAreaText(area) : QString();
}

bool CMonitorHistogramView::IsBarHidden(int bar) const
{
    return !IsGroupingHistogram() && bar >= 0 && size_t(bar) < m_hidden.size() && m_hidden[size_t(bar)];
}

std::optional<QRectF> CMonitorHistogramView::GetBarRect(int bar) const
{
    CChart2D* chart = GetChart();
    if (!chart || bar < 0 || bar >= m_nBarCount)
        return std::nullopt;
    // Set and point are chosen as in m_data: the diagonal for a class, set 0 for a single
    // grouping.
    return chart->BarRect(IsGroupingHistogram() ? 0 : bar, bar);
}

// Finds the bar nearest to the point, not just one under it, so that low or empty bars can be hit
// too. The distance must be below kPickDistance, and on a tie the lower bar number wins. Hidden
// bars are not sorted out here; callers test GetBarValue for that.
int CMonitorHistogramView::PickBar(QPoint chartPoint) const
{
    CChart2D* chart = GetChart();
    if (!chart || !chart->PlotAreaRect().contains(chartPoint))
        return -1;
    int best = -1;
    double bestDistance = kPickDistance;
    for (int bar = 0; bar < m_nBarCount; ++bar)
        if (const std::optional<QRectF> rect = GetBarRect(bar)) {
            const double d = DistanceTo(*rect, chartPoint);
            if (d < bestDistance) {
                best = bar;
                bestDistance = d;
            }
        }
    return best;
}

void CMonitorHistogramView::OnInitialUpdate()
{
    CDocument* doc = GetDocument();
    auto* split = dynamic_cast<CMonitorSplitFrame*>(GetParentFrame());
    if (split) {
        // Calls the scroll view's version directly: a split window does its own title, placement
        // and sizes below instead of using ChartInitialUpdate.
        CScrollView::OnInitialUpdate();
        // In a split window the pane of the single grouping sets the title, key and placement, so
        // the class pane beside it does not overwrite them.
        if (IsGroupingHistogram()) {
            if (doc)
                doc->SetTitle(kTitle + QStringLiteral(" - ") + m_strClassName + QLatin1Char(':') + KeyName());
            split->SetViewKey(m_strClassName);
            const std::optional<QRect> saved = CMonitorWindowHost::Get().LoadMonitorWindowPlacement(m_strClassName);
            WINDOWPLACEMENT placement;
            // The current placement is read first and only its normal rectangle replaced, so its
            // other settings are kept.
            if (saved && GetWindowPlacement(split, &placement)) {
                placement.SetNormalRect(*saved);
                SetWindowPlacement(split, &placement);
            }
        }
        // The width grows with the number of bars, so many bars scroll instead of being squeezed.
        SetScrollSizes(MM_TEXT, QSize(m_nBarCount * monitorchart::kBarWidth, monitorchart::kMinChartHeight));
        return;
    }
    if (doc)
        doc->SetTitle(kTitle + QStringLiteral(" - ") + m_strClassName);
    if (auto* frame = dynamic_cast<CMonitorChildFrame*>(GetParentFrame()))
        frame->SetViewKey(m_strClassName);
    // Outside a split window the key is the class name: the placement saved
    // under it, the tile countdown and the scroll sizes.
    ChartInitialUpdate();
}

LRESULT CMonitorHistogramView::OnRefresh(WPARAM, LPARAM)
{
    CMonitorState* state = MonitorState();
    CChart2D* chart = GetChart();
    if (!state || !chart)
        return 0;
    // The recount is called before this function takes the list's lock, which then covers just the
    // copying of the numbers.
    CMonitorState::Groupings& list = state->GetStateGroupList(m_strClassName);
    // The testers as they stand now, counted into the class's groupings.
    state->RecountStateGroupings(list);
    {
        auto lock = list.Lock();
        if (!IsGroupingHistogram()) {
            int i = 0;
            for (CMonitorStateGroupData* grouping : list.Items()) {
                // The arrays were sized in Create, so groupings added since are ignored; writing
                // them would run past the end. If there are fewer now, the remaining bars keep
                // their last values.
                if (i >= m_nBarCount)
                    break;
                m_data[size_t(i)][size_t(i)] = grouping ? grouping->GetTotalCount() : 0;
                ++i;
            }
        } else if (CMonitorStateGroupData* grouping = FindKeyGrouping(list)) {
            m_strTesterType = grouping->GetTesterType();
            int j = 0;
            for (CMonitorStateMember* member : grouping->GetMemberStates()) {
                if (j >= m_nBarCount)
                    break;
                m_data[0][size_t(j++)] = member->GetCount();
            }
        }
    }
    // Runs after the lock is released, since it works on the view's own copy of the counts.
    HandDataToChart();
    WriteCountLabels();
    chart->Invalidate();
    return 0;
}

void CMonitorHistogramView::OnChartLButtonDblClk(QPoint chartPoint)
{
    const int bar = PickBar(chartPoint);
    // An empty bar (0) can be opened, a hidden one (-1) cannot, and a bar of a single grouping has
    // nothing further to open.
    if (bar >= 0 && GetBarValue(bar) >= 0 && !IsGroupingHistogram()) {
        CFrameWnd* frame = GetParentFrame();
        // Taken before the call that opens the other window, because afterwards neither this view
        // nor its frame may be touched until the handle has been checked. The frame is left open
        // when it is the very one that was reused.
        const HWND hFrame = frame ? frame->GetSafeHwnd() : nullptr;
        CFrameWnd* opened = nullptr;
        CMonitorWindowHost::Get().OpenGroupingHistogram(GetBarLabel(bar) + kGroupingSuffix, m_strClassName, &opened);
        // This view may be gone by now only if its frame closed, which the
        // handle tells.
        if (hFrame && ::IsWindow(hFrame) && opened != frame)
            ::PostMessage(hFrame, WM_CLOSE, 0, 0);
        return;
    }
    // A double-click beside the bars of the class pane undoes the split; in the pane of a single
    // grouping it does nothing.
    if (bar < 0 && !IsGroupingHistogram())
        if (auto* split = dynamic_cast<CMonitorSplitFrame*>(GetParentFrame()))
            split->Reset();
}

void CMonitorHistogramView::OnChartRButtonDown(QPoint chartPoint)
{
    CChart2D* chart = GetChart();
    if (!chart)
        return;
    // Stored in screen coordinates, so that OnTesterAction can later test it against any pane's
    // widget.
    g_menuPoint = chart->mapToGlobal(chartPoint);
    const int bar = PickBar(chartPoint);
    if (bar < 0) {
        if (!IsGroupingHistogram() && IsInSplitFrame()) {
            auto menu = std::make_unique<CMenu>();
            menu->CreatePopupMenu();
            menu->AppendMenu(MF_STRING, ID_RESET, QStringLiteral("R&eset"));
            HandOverMenu(std::move(menu), g_menuPoint, false);
        }
        return;
    }
    // Covers empty bars as well as hidden ones: neither has testers to act on.
    if (GetBarValue(bar) <= 0)
        return;
    // The command arrives after this handler has ended, so the bar is remembered: its label finds
    // the grouping in a class histogram, its number the state in a single grouping.
    m_nClickedBar = bar;
    m_strClickedLabel = GetBarLabel(bar);
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(IDR_BAR_MENU))
        return;
    CMenu* popup = menu->GetSubMenu(0);
    if (!popup)
        return;
    CMonitorState* state = MonitorState();
    if (!state)
        return;
    if (!IsGroupingHistogram()) {
        CMonitorStateGroupData* grouping = state->FindStateGrouping(m_strClickedLabel, m_nClassCode);
        if (!grouping)
            return;
        EnableClassBarMenu(*popup, *grouping);
    } else {
        // Starts at -1 for "not found", because 0 is a state code of its own. The lock is held
        // just while the code is read, not while the menu is set up.
        int stateCode = -1;
        {
            CMonitorState::Groupings& list = state->GetStateGroupList(m_strClassName);
            auto lock = list.Lock();
            if (CMonitorStateMember* member = FindBarMember(bar))
                stateCode = member->GetStateCode();
        }
        if (stateCode < 0)
            return;
        EnableGroupingBarMenu(*popup, stateCode);
    }
    HandOverMenu(std::move(menu), g_menuPoint, true);
}

// The caller must hold the list's lock, since the returned member belongs to the list.
CMonitorStateMember* CMonitorHistogramView::FindBarMember(int bar) const
{
    CMonitorState* state = MonitorState();
    if (!state || bar < 0)
        return nullptr;
    CMonitorStateGroupData* grouping = FindKeyGrouping(state->GetStateGroupList(m_strClassName));
    // Checked before std::next, which must not be moved beyond the end; the states may have become
    // fewer since the bars were counted.
    if (!grouping || size_t(bar) >= grouping->GetMemberStates().size())
        return nullptr;
    return *std::next(grouping->GetMemberStates().begin(), bar);
}

void CMonitorHistogramView::EnableClassBarMenu(CMenu& menu, CMonitorStateGroupData& grouping) const
{
    const bool gui = grouping.GetTesterType() == QLatin1String("GUI");
    if (grouping.GetActiveCount() == 0) {
        Disable(menu, {ID_SUSPEND});
        // Suspended testers can still be terminated, so this entry goes only when there are
        // neither active nor suspended ones.
        if (grouping.GetSuspendedCount() == 0)
            Disable(menu, {ID_TERMINATE});
    }
    if (!grouping.CanActOnTesters())
        Disable(menu, {ID_TERMINATE, ID_RESUME, ID_SUSPEND, ID_BREAK_SHARED, ID_BREAK_RESPONSE, ID_BREAK_DELAY,
                       ID_BREAK_ALL});
    if (grouping.GetSuspendedCount() == 0)
        Disable(menu, {ID_RESUME});
    // Nothing is left to suspend once the whole grouping is suspended; this also holds for a
    // grouping without testers, where both counts are 0.
    if (grouping.GetSuspendedCount() == grouping.GetTotalCount() || gui)
        Disable(menu, {ID_SUSPEND});
    if (gui) {
        Disable(menu, {ID_BREAK_SHARED, ID_BREAK_RESPONSE, ID_BREAK_DELAY, ID_BREAK_ALL});
        return;
    }
    const std::array<quint16, 3> counts = grouping.GetBreakOutCounts();
    const UINT items[3] = {ID_BREAK_SHARED, ID_BREAK_RESPONSE, ID_BREAK_DELAY};
    // Counts kinds of wait, not testers: {0, 4, 2} enables the response and delay entries and,
    // with two kinds, also the one for all.
    int waiting = 0;
    for (size_t i = 0; i < counts.size(); ++i)
        if (counts[i] != 0) {
            Enable(menu, items[i]);
            ++waiting;
        }
    if (waiting >= 2)
        Enable(menu, ID_BREAK_ALL);
}

void CMonitorHistogramView::EnableGroupingBarMenu(CMenu& menu, int stateCode) const
{
    // Codes 0 and 1 lose every run-control and break-out entry, 16 just the three run controls.
    // Code 14 loses Suspend but keeps Resume as loaded, and any other code loses Resume.
    switch (stateCode) {
    case 16:
        Disable(menu, {ID_SUSPEND, ID_TERMINATE, ID_RESUME});
        break;
    case 0:
    case 1:
        Disable(menu, {ID_TERMINATE, ID_SUSPEND, ID_RESUME, ID_BREAK_SHARED, ID_BREAK_RESPONSE, ID_BREAK_DELAY,
                       ID_BREAK_ALL});
        break;
    case 14:
        Disable(menu, {ID_SUSPEND});
        break;
    default:
        Disable(menu, {ID_RESUME});
        break;
    }
    // Must stay ahead of the enabling below, so that a GUI grouping returns with its break-out
    // entries greyed.
    if (m_strTesterType == QLatin1String("GUI")) {
        Disable(menu, {ID_SUSPEND, ID_BREAK_SHARED, ID_BREAK_RESPONSE, ID_BREAK_DELAY, ID_BREAK_ALL});
        return;
    }
    // These codes match the requests in ApplyAction: 8 and 13 are sent as they are, while the
    // delay entry serves three codes and sends the tester's own.
    if (stateCode == 3 || stateCode == 11 || stateCode == 44)
        Enable(menu, ID_BREAK_DELAY);
    else if (stateCode == 8)
        Enable(menu, ID_BREAK_RESPONSE);
    else if (stateCode == 13)
        Enable(menu, ID_BREAK_SHARED);
}

void CMonitorHistogramView::HandOverMenu(std::unique_ptr<CMenu> pMenu, QPoint screenPoint, bool bLoaded)
{
    CMonitorWindowHost::PostMenu(std::move(pMenu), screenPoint, bLoaded);
}

void CMonitorHistogramView::OnTesterAction(UINT nID, bool bHandOn)
{
    CMonitorState* state = MonitorState();
    QWidget* widget = GetWidget();
    if (!state || !widget)
        return;
    // The command reaches the active view of the frame; the menu was the one
    // of the view the right-click was in. In a split window the other pane's
    // view performs it then.
    if (!widget->rect().contains(widget->mapFromGlobal(g_menuPoint))) {
        // Passing on is allowed once: the other view is called with bHandOn false, so two panes
        // that both miss the point cannot call each other for ever.
        if (bHandOn && IsInSplitFrame())
            if (CDocument* doc = GetDocument())
                for (CView* view : doc->GetViews())
                    if (auto* other = dynamic_cast<CMonitorHistogramView*>(view); other && other != this) {
                        other->OnTesterAction(nID, false);
                        break;
                    }
        return;
    }
    // Looked up again now instead of at the click, since the menu may have been open for a while;
    // a null result ends the command quietly.
    CMonitorState::Testers* testers = nullptr;
    if (!IsGroupingHistogram()) {
        CMonitorStateGroupData* grouping = state->FindStateGrouping(m_strClickedLabel, m_nClassCode);
        testers = grouping ? &grouping->GetTesters() : nullptr;
    } else {
        testers = state->GetMonitorUsers(m_strViewKey, m_nClickedBar, m_nClassCode);
    }
    if (!testers)
        return;
    // The array stays locked while the testers are called, so the index and the entries hold for
    // the whole loop.
    auto lock = testers->Lock();
    for (int i = 0; i < testers->GetSize(); ++i)
        if (CMonitorUserData* tester = testers->GetAt(i))
            ApplyAction(*tester, nID);
}

void CMonitorHistogramView::ApplyAction(CMonitorUserData& tester, UINT nID)
{
    switch (nID) {
    case ID_SUSPEND: tester.SendRequest(1); break;
    case ID_RESUME: tester.PerformAction(0, 0); break;
    case ID_TERMINATE: tester.PerformAction(2, 1); break;
    case ID_BREAK_ALL: tester.SendRequest(0); break;
    case ID_BREAK_SHARED: tester.SendRequest(13); break;
    case ID_BREAK_RESPONSE: tester.SendRequest(8); break;
    // The delay entry is offered for states 3, 11 and 44, so no fixed number would do; the low
    // byte of the tester's present state code is sent, 44 for state 44.
    case ID_BREAK_DELAY: tester.SendRequest(quint32(tester.GetStateCode()) & 0xFF); break;
    case ID_BREAK_CODE_18: tester.SendRequest(18); break;
    default: break;
    }
}

void CMonitorHistogramView::OnReset()
{
    if (auto* split = dynamic_cast<CMonitorSplitFrame*>(GetParentFrame()))
        split->Reset();
}

// The same condition as in OnReset, which does nothing outside a split window, so the command is
// greyed there.
void CMonitorHistogramView::OnUpdateReset(CCmdUI* pCmdUI) { pCmdUI->Enable(IsInSplitFrame()); }
