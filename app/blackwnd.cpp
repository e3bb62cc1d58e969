/*
 * Paints a black panel in one of three layouts, chosen on each paint from the application's run
 * phase. A resize fits the font through FitFont; Paint selects that font before measuring, since
 * row heights and the tests for what still fits come from text extents. The running and clean-up
 * layouts put a pie at the upper right and progress rows below. PaintPie must run before
 * PaintProgressRow, because it sets m_bGreenBrush, which decides whether the bars are filled.
 */
#include "app/blackwnd.h"

#include "app/controls/guifont.h"
#include "app/mainframe.h"
#include "app/monitorgeneralbar.h"
#include "app/zandorapp.h"
#include "platform/win/stringtable.h"

#include <QPainter>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The panel's colours (the system's COLORREF values 0x00BBGGRR).
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 255, 0);         // 0x00FF00
const QColor kHeading(0, 148, 255);     // 0xFF9400
const QColor kInitialising(41, 241, 252); // 0xFCF129

constexpr int kLeftFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
constexpr int kCentreFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;

// A text's extent in the painter's font, as a single line.
QSize Extent(const QPainter& p, const QString& text)
{
    return p.fontMetrics().boundingRect(QRect(), kCentreFlags, text).size();
}

// Draws text in the box (left, top) .. (right, bottom), right and bottom
// exclusive, with a transparent background.
void Text(QPainter& p, int left, int top, int right, int bottom, const QString& text, const QColor& colour,
          int flags)
{
    if (right <= left || bottom <= top)
        return;
    p.setPen(colour);
    p.drawText(QRect(left, top, right - left, bottom - top), flags, text);
}

// The outline in the pen and the inside in the brush of the box (left,
// top) .. (right, bottom), right and bottom exclusive.
void Box(QPainter& p, int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    // Qt's drawRect outlines one pixel more than the width and height given, so one is taken off:
    // a box from 0 to 10 covers pixels 0 to 9.
    p.drawRect(left, top, right - left - 1, bottom - top - 1);
}

} // namespace

// The widget the panel draws into; its paint and size go to the panel.
class CBlackWnd::CPanelWidget : public QWidget {
public:
    CPanelWidget(CBlackWnd& wnd, QWidget* parent) : QWidget(parent), m_wnd(wnd)
    {
        // Qt does not clear the background of an opaque widget, so Paint has to cover the whole
        // area; its first black box does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_wnd.Paint(p, width(), height());
    }

private:
    CBlackWnd& m_wnd;
};

CBlackWnd::CBlackWnd() = default;

CBlackWnd::~CBlackWnd() = default;

// Phases other than 0, 1 and 5, negative ones included, give the clean-up layout.
CBlackWnd::Layout CBlackWnd::LayoutOfPhase(int phase)
{
    if (phase == 0)
        return Initialising;
    if (phase == 1 || phase == 5)
        return Running;
    return Cleanup;
}

// Copies place, id, stacking and visibility from the control before deleting it. Answers FALSE and
// changes nothing when the control or its parent is missing, or when this object already has a
// widget.
BOOL CBlackWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    QWidget* control = pParent ? pParent->GetDlgItemWidget(int(nID)) : nullptr;
    if (!control || GetWidget() || !control->parentWidget())
        return FALSE;
    auto* panel = new CPanelWidget(*this, control->parentWidget());
    panel->setGeometry(control->geometry());
    panel->setProperty("cwCtrlId", int(nID));
    panel->setObjectName(QString::number(nID));
    // Where the control stood in the stacking order.
    panel->stackUnder(control);
    panel->setVisible(control->isVisibleTo(control->parentWidget()));
    delete control;
    return Attach(panel, TRUE);
}

// Without an application object the answer is 5, which selects the running layout.
int CBlackWnd::Phase() const
{
    const CZandorApp* app = AfxGetZandorApp();
    return app ? int(app->m_nRunPhase) : 5;
}

// Adds half of the truncated sine and cosine extents to the centre; dividing the cosine by -2
// turns it upwards, as y grows downwards on screen. In the box 0, 0, 100, 100 an angle of 0 gives
// (50, 0), and 45 gives 50 + 70 / 2 and 50 - 70 / 2, so (85, 15).
QPoint CBlackWnd::PointOnEllipse(int left, int top, int right, int bottom, double angle)
{
    const double theta = angle * 0.017453292222222222;
    const int x = left + (right - left) / 2 + int(std::trunc(std::sin(theta) * (right - left))) / 2;
    const int y = top + (bottom - top) / 2 + int(std::trunc(std::cos(theta) * (bottom - top))) / -2;
    return QPoint(x, y);
}

QPoint CBlackWnd::PointOnEllipse(const QRect& rect, double angle)
{
    return PointOnEllipse(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height(), angle);
}

void CBlackWnd::SetFontSize(int n)
{
    m_nFontSize = n;
    if (n <= 0)
        return;
    MakeGuiLogFont(m_font, n, 0);
    if (QWidget* w = GetWidget())
        w->setFont(m_font);
}

// Searches by trial in steps of 2, measuring XXXXX after each step. The sample reads m_nFontSize,
// so SetFontSize has to come before each measurement.
void CBlackWnd::FitFont(int mode)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    const int wc = w->width(), hc = w->height();
    auto sample = [&] {
        QFont f;
        MakeGuiLogFont(f, m_nFontSize, 0);
        return QFontMetrics(f).boundingRect(QRect(), kCentreFlags, QStringLiteral("XXXXX")).size();
    };
    // Large enough for any panel a screen holds.
    constexpr int kLargest = 1000;
    int n = 2;
    SetFontSize(n);
    if (mode <= 0) {
        while (sample().width() < wc / 8 && n < kLargest)
            SetFontSize(n += 2);
        // The loop stops at a size that reaches an eighth of the width, so one step back gives the
        // last narrower one.
        SetFontSize(n - 2);
        return;
    }
    // One ninth of the table's width, the narrowest column in PaintRunning, whose w equals wc less
    // min(hc, wc / 6) up to rounding. For 900 by 300 that is (900 - 150) / 9 = 83.
    const int target = (wc - std::min(hc, wc / 6)) / 9;
    while (sample().width() < target && n < kLargest)
        SetFontSize(n += 2);
    // The height has the last word: a line must stay under a third of the panel so that the
    // table's three rows fit. At 300 high, a line of 100 or more is shrunk.
    while (n > 0 && sample().height() >= hc / 3)
        SetFontSize(n -= 2);
}

void CBlackWnd::OnSize(UINT, int cx, int cy)
{
    if (cx <= 0 || cy <= 0)
        return;
    FitFont(LayoutOfPhase(Phase()) == Initialising ? 0 : 1);
}

void CBlackWnd::Paint(QPainter& p, int wc, int hc)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (m_nFontSize > 0)
        p.setFont(m_font);
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kBlack);
    Box(p, 0, 0, wc, hc);
    p.setPen(QPen(kGreen, 1));
    m_bGreenBrush = false;
    const int h = Extent(p, QStringLiteral("XXXXX")).height();
    switch (LayoutOfPhase(Phase())) {
    case Initialising:
        if (hc >= h)
            Text(p, 0, 0, wc, hc, AfxLoadString(4310), kInitialising, kCentreFlags);
        break;
    case Running:
        PaintRunning(p, wc, hc);
        break;
    case Cleanup:
        PaintCleanup(p, wc, hc);
        break;
    }
}

// Draws the empty ellipse, the sector, and the label on the line from s to s + h. Callers keep s
// at hc - h or less so that the label fits.
void CBlackWnd::PaintPie(QPainter& p, int wc, int s, double percent, const QString& label)
{
    const int h = Extent(p, QStringLiteral("XXXXX")).height();
    const int left = wc - s - 2, top = 2, right = wc - 2, bottom = s - 2;
    p.setPen(QPen(kGreen, 1));
    p.setBrush(kBlack);
    if (right - left >= 1 && bottom - top >= 1) {
        p.drawEllipse(left, top, right - left - 1, bottom - top - 1);
        // At 0 percent the code below still draws a whole ellipse, so the brush has to stay black
        // for the pie to look empty; at 100 the same ellipse comes out green.
        if (percent > 0) {
            p.setBrush(kGreen);
            m_bGreenBrush = true;
        }
        // From the radial point at percent x 3.6 degrees back to the top,
        // counter-clockwise: the sector from 12 o'clock clockwise; the two
        // points meet at 0 and 100, and then the whole ellipse is drawn.
        const QPoint from = PointOnEllipse(left, top, right, bottom, percent * 3.6);
        const QPoint to = PointOnEllipse(left, top, right, bottom, 0);
        const QRect box(left, top, right - left - 1, bottom - top - 1);
        // The radials through both points, as angles of the ellipse (0 at
        // 3 o'clock, counter-clockwise) from the centre the points use.
        const int cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
        const double rx = std::max(1, (right - left) / 2), ry = std::max(1, (bottom - top) / 2);
        auto angleOf = [&](const QPoint& pt) {
            return std::atan2(-(pt.y() - cy) / ry, (pt.x() - cx) / rx) * 180 / M_PI;
        };
        const double start = angleOf(from), end = angleOf(to);
        double span = end - start;
        // Brings the span above 0 and up to 360. In a box of 100 by 100, 75 percent starts at 180
        // and ends at 90; the span of -90 becomes 270, three quarters of the ellipse.
        while (span <= 1e-9)
            span += 360;
        if (std::abs(span - 360) < 1e-9)
            p.drawEllipse(box); // both on one radial: the whole ellipse
        else
            p.drawPie(box, int(std::lround(start * 16)), int(std::lround(span * 16)));
    }
    Text(p, wc - s - 2, s, wc - 2, s + h, label, kGreen, kCentreFlags);
}

// The bar's length is a fraction of scaleWidth: 0.25 of a scale 200 wide gives 50, cut at the
// panel's right edge. Without testers the name stands alone.
void CBlackWnd::PaintProgressRow(QPainter& p, int wc, int x0, int y, int rowHeight, int scaleWidth,
                                 const QString& name, double progress, bool hasTesters)
{
    if (wc > x0 + 2)
        Text(p, 2, y, x0 + 2, y + Extent(p, name).height(), name, kHeading, kLeftFlags);
    const int length = hasTesters ? std::min(wc - x0, int(std::trunc(scaleWidth * progress))) : 0;
    if (length > 0) {
        p.setPen(QPen(kGreen, 1));
        p.setBrush(m_bGreenBrush ? kGreen : kBlack);
        Box(p, x0, y + 3, x0 + length, y + rowHeight - 6);
    }
}

void CBlackWnd::PaintRunning(QPainter& p, int wc, int hc)
{
    const QSize sample = Extent(p, QStringLiteral("XXXXX"));
    const int h = sample.height();
    const int w = std::max(wc * 5 / 6, wc - hc);
    int y0 = 1;
    // A panel shorter than a line shows only its background (a title cut
    // in half is no use).
    if (hc < h)
        return;
    // Between three and four lines high the title gives up its place so that the table's three
    // rows fit. With h = 20, a height of 70 shows the table without a title, 90 shows both, and 50
    // the title alone.
    if (hc >= 4 * h || hc < 3 * h) {
        const CMainFrame* frame = m_pBar ? dynamic_cast<CMainFrame*>(m_pBar->GetOwnerFrame()) : nullptr;
        const QString title = AfxFormatString(4344, {frame ? frame->m_strRunningSuiteName : QString()});
        const QSize t = Extent(p, title);
        Text(p, 2, 1, std::min(w, t.width()) + 2, t.height() + 1, title, kHeading, kCentreFlags);
        y0 = t.height() + 1;
    }
    if (hc < 3 * h)
        return;
    auto cell = [&](int left, int right, int row, const QString& text, const QColor& colour) {
        Text(p, left, y0 + row * h, right, y0 + (row + 1) * h, text, colour, kCentreFlags);
    };
    cell(4 * w / 9, w / 3 + 4 * w / 9, 0, AfxLoadString(4345), kHeading);
    cell(7 * w / 9, 2 * w / 9 + 7 * w / 9, 0, AfxLoadString(4346), kHeading);
    struct Column {
        int left, right;
        UINT heading;
    };
    // With w = 900 the column edges are 0, 100, 200, 400, 550, 700 and 900. The first five columns
    // have to keep the order of values below, which is matched by index.
    const Column columns[] = {
        {0, w / 9, 4347},
        {w / 9, 2 * (w / 9), 4348},
        {2 * w / 9, 2 * (2 * w / 9), 4349},
        {4 * w / 9, 4 * w / 9 + w / 6, 4350},
        {11 * w / 18, 11 * w / 18 + w / 6, 4351},
        {7 * w / 9, w, 4352},
    };
    for (const Column& c : columns)
        cell(c.left, c.right, 1, AfxLoadString(c.heading), kHeading);
    const CMonitorGeneralBar* bar = m_pBar;
    const int values[] = {bar ? bar->m_nTesters : 0, bar ? bar->m_nActive : 0, bar ? bar->m_nSuspended : 0,
                          bar ? bar->m_nNormal : 0, bar ? bar->m_nAbnormal : 0};
    for (size_t i = 0; i < 5; ++i)
        cell(columns[i].left, columns[i].right, 2, QString::number(values[i]), kGreen);
    cell(columns[5].left, columns[5].right, 2, bar ? bar->m_strRunTime : QString(), kGreen);

    const int s = std::min(wc - w, hc - h);
    const int percent = bar ? bar->m_nPercentComplete : 0;
    PaintPie(p, wc, s, percent, AfxFormatString(4353, {percent}));

    // The groups' progress under one blank line.
    int y = y0 + 4 * h;
    if (hc < y + h)
        return;
    const QString heading = AfxLoadString(4354);
    const QSize hs = Extent(p, heading);
    Text(p, 2, y, std::min(wc, hs.width()) + 2, y + h, heading, kHeading, kLeftFlags);
    y += hs.height();
    if (hc < y + hs.height())
        return;
    const QString percentage = AfxLoadString(4355), scale = AfxLoadString(4356);
    const QSize ps = Extent(p, percentage), ss = Extent(p, scale);
    if (wc > ps.width())
        Text(p, 2, y, ps.width() + 2, y + ps.height(), percentage, kHeading, kLeftFlags);
    // Fallback for a narrow panel, where the scale text is left out. With room, the scale ends
    // where the pie's side begins and the bars start at the scale's left edge, so a full bar is as
    // long as the scale text.
    int x0 = ps.width();
    int labelLeft = ps.width() + ss.width() + 2;
    if (wc - s > ps.width() + ss.width()) {
        Text(p, wc - s - ss.width(), y, wc - s, y + ss.height(), scale, kHeading, kLeftFlags);
        x0 = wc - s - ss.width();
        labelLeft = wc - s + 2;
    }
    y += ss.height();
    if (!bar)
        return;
    for (const auto& entry : bar->GetGroupProgress()) {
        if (hc < y + h)
            break;
        const QString label = AfxFormatString(4357, {int(std::trunc(entry->progress * 100))});
        const QSize ls = Extent(p, label);
        if (labelLeft + ls.width() <= wc)
            Text(p, labelLeft, y, labelLeft + ls.width(), y + ls.height(), label, kGreen, kLeftFlags);
        PaintProgressRow(p, wc, x0, y, ls.height(), ss.width(), entry->name, entry->progress, bar->m_nTesters > 0);
        y += ls.height();
    }
}

// Like PaintRunning, but the rows are agent computers and the pie shows the mean of their
// transfers.
void CBlackWnd::PaintCleanup(QPainter& p, int wc, int hc)
{
    const int h = Extent(p, QStringLiteral("XXXXX")).height();
    const int w = std::max(wc * 5 / 6, wc - hc);
    int y0 = 1;
    if (hc >= h) {
        const QString line = AfxLoadString(4311);
        const QSize t = Extent(p, line);
        Text(p, 2, 1, std::min(w, t.width()) + 2, t.height() + 1, line, kHeading, kCentreFlags);
        y0 = t.height() + 1;
    }
    if (hc < 3 * h)
        return;
    const int s = std::min(wc - w, hc - h);
    CZandorApp* app = AfxGetZandorApp();
    CMonitorState::Groups* computers = app ? app->GetMonitorGroupsById(4140) : nullptr;
    // Declared outside the block below because agents holds bare pointers into the locked groups;
    // the lock has to last until the final loop has read names and tester counts.
    std::optional<CMonitorLock> lock;
    std::vector<CMonitorGroupData*> agents;
    if (computers) {
        lock.emplace(computers->Lock());
        for (CMonitorGroupData* g : computers->Items())
            if (g && g->GetComputerTypeText() != QLatin1String("Server") &&
                g->GetName().compare(QLatin1String("Local computer"), Qt::CaseInsensitive) != 0)
                agents.push_back(g);
    }
    // Each agent's progress is read once, so the pie and the rows of one paint agree. Agents at
    // 0.5 and 1.0 give 1.5 / 2 * 100 = 75.
    std::vector<double> progress;
    double sum = 0;
    for (CMonitorGroupData* g : agents)
        sum += progress.emplace_back(g->GetTransferProgress());
    const double percent = agents.empty() ? 0 : sum / double(agents.size()) * 100;
    PaintPie(p, wc, s, percent, AfxFormatString(4358, {int(std::trunc(percent))}));

    int y = y0 + h;
    const QString percentage = AfxLoadString(4355), scale = AfxLoadString(4356);
    const QSize ps = Extent(p, percentage), ss = Extent(p, scale);
    int x0 = ps.width();
    if (hc >= y + h) {
        const QString heading = AfxLoadString(4359);
        const QSize hs = Extent(p, heading);
        Text(p, 2, y, std::min(wc, hs.width()) + 2, y + h, heading, kHeading, kLeftFlags);
        y += hs.height();
        if (hc >= y + ps.height()) {
            if (wc > ps.width())
                Text(p, 2, y, ps.width() + 2, y + ps.height(), percentage, kHeading, kLeftFlags);
            if (wc - s > ps.width() + ss.width()) {
                Text(p, wc - s - ss.width(), y, wc - s, y + ss.height(), scale, kHeading, kLeftFlags);
                x0 = wc - s - ss.width();
            }
            y += ss.height();
        }
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        if (hc < y + h)
            break;
        const QString name = agents[i]->GetName();
        const int rowHeight = Extent(p, name).height();
        PaintProgressRow(p, wc, x0, y, rowHeight, ss.width(), name, progress[i], agents[i]->GetTesterCount() > 0);
        y += rowHeight;
    }
}
