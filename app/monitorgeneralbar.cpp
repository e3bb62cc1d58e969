/*
 * Drives the run monitor's bar through its life: Create records the template layout, PrepareForRun
 * resets the counters and sets up the controls for the phase, UpdateFromRun copies the run's
 * figures in, and OnPaneSize places the controls again from the recorded layout. The group list is
 * filled by PrepareForRun and then kept current by UpdateFromRun, which matches entries by name.
 * Create has to succeed first, since without the recorded size OnPaneSize does nothing.
 */
#include "app/monitorgeneralbar.h"

#include "app/mainframe.h"
#include "app/monitorbarbitmaps.h"
#include "app/zandorapp.h"
#include "platform/win/stringtable.h"

#include <QToolBar>
#include <QWidget>

#include <algorithm>

// The order matters: PrepareForRun hides the first kViewButtons entries by index, so "Abort" must
// stay last. The same index also picks the object in m_buttons.
const std::array<CMonitorGeneralBar::ButtonDef, CMonitorGeneralBar::kViewButtons + 1> CMonitorGeneralBar::kButtons = {{
    {32909, 244}, {32910, 248}, {32911, 246}, {32912, 247}, {32913, 245}, {32914, 250}, {32916, 251}, {32917, 253},
    {32915, 252}, {22926, 266}, {32924, 264}, {32918, 249}, {32861, 254}, {32862, 261}, {32920, 256}, {32921, 257},
    {22927, 265}, {32922, 258}, {32923, 259}, {32919, 255}, {32943, 260}, {ID_ABORT, 262},
}};

CMonitorGeneralBar::CMonitorGeneralBar() { SetElapsed(0); }

CMonitorGeneralBar::~CMonitorGeneralBar() = default;

BOOL CMonitorGeneralBar::Create(CFrameWnd* pParentFrame, UINT nIDTemplate, UINT nID)
{
    if (!CDialogBar::Create(pParentFrame, nIDTemplate, nID))
        return FALSE;
    // The first layout, which later sizes keep in proportion.
    m_firstSize = GetTemplateSize();
    // Cleared first so that a second Create does not record the controls twice.
    m_firstRects.clear();
    // Direct children only, because their geometry is relative to the pane; a nested widget's
    // would have another origin.
    if (QWidget* pane = GetPaneWidget())
        for (QWidget* child : pane->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QVariant id = child->property("cwCtrlId");
            if (id.isValid())
                m_firstRects.emplace_back(id.toInt(), child->geometry());
        }
    return TRUE;
}

// Sets text and number together. With the fallback format, 90061 seconds (25 h 1 min 1 s) show as
// "01:01:01", since the hours wrap at 24, while m_nRunTime holds 90061.
void CMonitorGeneralBar::SetElapsed(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    // As a time span formats "%H:%M:%S": the hours of the current day.
    QString text = AfxLoadString(734);
    // Without the string resource the standard format stands in, so the text is not left blank.
    if (text.isEmpty())
        text = QStringLiteral("%H:%M:%S");
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    text.replace(QLatin1String("%H"), two(seconds / 3600 % 24));
    text.replace(QLatin1String("%M"), two(seconds / 60 % 60));
    text.replace(QLatin1String("%S"), two(seconds % 60));
    m_strRunTime = text;
    // Capped at INT32_MAX before narrowing; a larger count would not fit the 32-bit field.
    m_nRunTime = qint32(std::min<qint64>(seconds, INT32_MAX));
}

void CMonitorGeneralBar::AddGroupProgress(double progress, const QString& name)
{
    // Held by pointer, so an entry keeps its address when the vector grows.
    auto entry = std::make_unique<CMonitorGroupProgress>();
    entry->progress = progress;
    entry->name = name;
    m_groupProgress.push_back(std::move(entry));
}

void CMonitorGeneralBar::PrepareForRun()
{
    m_nTesters = m_nActive = m_nAbnormal = m_nNormal = m_nSuspended = m_nPercentComplete = 0;
    SetElapsed(0);
    // The counters and the time are reset even when there is no pane yet.
    CWnd* pane = GetPane();
    if (!pane)
        return;
    // The buttons stay attached between runs, so a later call skips this step.
    if (!m_bButtonsAttached) {
        for (size_t i = 0; i < m_buttons.size(); ++i)
            m_buttons[i].AttachButton(pane, kButtons[i].command, MonitorBarBitmap(kButtons[i].bitmap),
                                      kButtons[i].command == ID_ABORT ? CBitmapButton::ImageLeftOfText
                                                                      : CBitmapButton::ImageCentred);
        m_bButtonsAttached = TRUE;
    }
    const CZandorApp* app = AfxGetZandorApp();
    // Phase 5 stands in when there is no application object.
    const int phase = app ? int(app->m_nRunPhase) : 5;
    // The two layouts are opposites: while running, "Abort" is hidden and the window buttons are
    // left alone; in any other layout the window buttons are hidden and "Abort" is left alone.
    if (CBlackWnd::LayoutOfPhase(phase) == CBlackWnd::Running) {
        if (QWidget* abort = pane->GetDlgItemWidget(int(ID_ABORT)))
            abort->hide();
        const auto* frame = dynamic_cast<CMainFrame*>(GetOwnerFrame());
        if (const CSuiteProgressNode* tree = frame ? frame->m_pRunSuiteProgress : nullptr)
            for (const auto& group : tree->children)
                if (group && group->entry && group->entry->users != 0)
                    AddGroupProgress(group->entry->progress, group->text);
    } else {
        // The bar only ever hides buttons.
        for (size_t i = 0; i < kViewButtons; ++i)
            if (QWidget* button = pane->GetDlgItemWidget(int(kButtons[i].command)))
                button->hide();
    }
    // Subclassed only while the panel has no widget, so repeated calls do not attach it twice.
    if (!m_panel.GetWidget())
        m_panel.SubclassDlgItem(IDC_PANEL, pane);
    m_panel.SetBar(this);
}

void CMonitorGeneralBar::FitPanelFont(int mode)
{
    if (m_panel.GetWidget())
        m_panel.FitFont(mode);
}

void CMonitorGeneralBar::UpdateFromRun()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app)
        return;
    {
        // The lock covers the count alone and is released before the application is asked for the
        // other figures.
        auto lock = app->m_allTesters.Lock();
        int testers = 0;
        for (int i = 0; i < app->m_allTesters.GetSize(); ++i)
            if (app->m_allTesters.GetAt(i))
                ++testers;
        // Counted as int and capped before narrowing: 70000 testers give 65535, where a plain cast
        // would wrap to 4464.
        m_nTesters = quint16(std::min(testers, 0xFFFF));
    }
    m_nActive = app->GetStartedTesters();
    m_nNormal = app->GetEndedTestersA();
    m_nAbnormal = app->GetEndedTestersB();
    m_nSuspended = app->GetSuspendedTesters();
    m_nPercentComplete = std::min<quint16>(app->GetSuiteProgressPercent(), 100);
    SetElapsed(app->GetRunClock());

    // The groups' progress: from the running suite's tree when the main
    // frame keeps one, else the share of each suite group's testers that
    // have ended.
    auto entryFor = [this](const QString& name) -> CMonitorGroupProgress* {
        for (auto& e : m_groupProgress)
            if (e->name == name)
                return e.get();
        return nullptr;
    };
    const auto* frame = dynamic_cast<CMainFrame*>(GetOwnerFrame());
    if (const CSuiteProgressNode* tree = frame ? frame->m_pRunSuiteProgress : nullptr) {
        for (const auto& group : tree->children)
            if (group && group->entry && group->entry->users != 0) {
                // A known name is updated in place, so repeated refreshes do not lengthen the
                // list.
                if (CMonitorGroupProgress* e = entryFor(group->text))
                    e->progress = group->entry->progress;
                else
                    AddGroupProgress(group->entry->progress, group->text);
            }
    } else if (CMonitorState::Groups* groups = app->GetMonitorGroups(QStringLiteral("Suite"))) {
        // Held for the whole loop, as the items are read through plain pointers.
        auto lock = groups->Lock();
        for (const CMonitorGroupData* g : groups->Items()) {
            // An empty group is skipped; its tester count is the divisor below.
            if (!g || g->GetTesterCount() == 0)
                continue;
            const double ended = double(g->GetNormalEndCount()) + double(g->GetAbnormalEndCount());
            // Normal and abnormal ends both count: 3 and 1 of 8 testers give 0.5. The clamp keeps
            // the share within 0 to 1 if the counts disagree for a moment.
            const double progress = std::clamp(ended / double(g->GetTesterCount()), 0.0, 1.0);
            if (CMonitorGroupProgress* e = entryFor(g->GetName()))
                e->progress = progress;
            else
                AddGroupProgress(progress, g->GetName());
        }
    }
    if (m_panel.GetWidget())
        m_panel.Invalidate();
}

void CMonitorGeneralBar::OnPaneSize(int cx, int cy)
{
    QWidget* pane = GetPaneWidget();
    if (!pane || cx <= 0 || cy <= 0 || pane->window()->isMinimized() || m_firstSize.width() <= 0 ||
        m_firstSize.height() <= 0)
        return;
    // Scaling starts from the first layout each time, not from the current geometry, so rounding
    // errors do not add up over many resizes.
    const int fw = m_firstSize.width(), fh = m_firstSize.height();
    for (const auto& [id, first] : m_firstRects) {
        QWidget* control = pane->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
        if (!control)
            continue;
        const int left = cx * first.left() / fw;
        // The right edge is scaled, not the width, so controls that touch in the template still
        // touch. With fw 600 and cx 900, a control at 100 and 50 wide gets left 150 and right 225.
        const int right = cx * (first.left() + first.width()) / fw;
        int top = first.top(), bottom = first.top() + first.height();
        // Only the panel scales with the height; the others keep the top and height of the
        // template.
        if (UINT(id) == IDC_PANEL) {
            top = cy * first.top() / fh;
            bottom = cy * (first.top() + first.height()) / fh;
        }
        control->setGeometry(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
    }
}
