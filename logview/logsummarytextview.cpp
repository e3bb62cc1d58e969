/*
 * Shows a log's suite, build, folder, iteration and start and end times in a narrow pane of
 * read-only fields. CreateViewWidget builds the form from a table of fields, and OnInitialUpdate
 * then reads the values from the document into members, copies them into the edits and asks the
 * frame to fit the pane. This order matters, because RequiredWidth measures the text already in
 * the edits. The edits are found again by an object name made from their control id. A context
 * menu offers the command that has the frame toggle the pane.
 */
#include "logview/logsummarytextview.h"

#include "logview/logchildwnd.h"
#include "logview/logdoc.h"
#include "platform/vex/comerror.h"
#include "platform/win/menu.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <ctime>

namespace {
constexpr UINT ID_HIDE = 35389;

struct Field {
    int id;
    const char* label;
};
// The order here is the order from top to bottom on the form. Each id also becomes part of the
// edit's object name, by which the methods below find it.
constexpr Field kFields[] = {
    {CLogSummaryTextView::IDC_SUITE, "Suite:"},
    {CLogSummaryTextView::IDC_BUILD, "Build:"},
    {CLogSummaryTextView::IDC_LOG_FOLDER, "Log Folder:"},
    {CLogSummaryTextView::IDC_ITERATION, "Iteration:"},
    {CLogSummaryTextView::IDC_START, "Start Date/Time:"},
    {CLogSummaryTextView::IDC_END, "End Date/Time:"},
};
// The form as laid out at its design size; the resizer stretches the edits.
// QLineEdit keeps this many pixels free on each side of its text.
constexpr int kLineEditTextMargin = 2;
// A field takes 16 + 22 + 6 = 44 pixels, so the first label is at 6, its edit at 22 and the next
// label at 50. The six fields end at 270, within the design height of 300.
constexpr int kFormWidth = 156, kFormHeight = 300, kMargin = 6, kLabelHeight = 16, kEditHeight = 22, kGap = 6;
} // namespace

BEGIN_MESSAGE_MAP(CLogSummaryTextView, CView)
    ON_COMMAND(ID_HIDE, OnHide)
END_MESSAGE_MAP()

CLogSummaryTextView::CLogSummaryTextView() = default;
CLogSummaryTextView::~CLogSummaryTextView() = default;

// Null when the view has no document or one of another type, so callers have to test it.
CLogDoc* CLogSummaryTextView::GetLogDoc() const { return dynamic_cast<CLogDoc*>(GetDocument()); }

QWidget* CLogSummaryTextView::CreateViewWidget(QWidget* pParent)
{
    auto* form = new QWidget(pParent);
    form->resize(kFormWidth, kFormHeight);
    // Lets the pane become narrower than the design width.
    form->setMinimumWidth(0);
    int y = kMargin;
    for (const Field& f : kFields) {
        auto* label = new QLabel(QString::fromLatin1(f.label), form);
        label->setGeometry(kMargin, y, kFormWidth - 2 * kMargin, kLabelHeight);
        y += kLabelHeight;
        auto* edit = new QLineEdit(form);
        edit->setReadOnly(true);
        edit->setProperty("cwControlId", f.id);
        edit->setObjectName(QStringLiteral("edit%1").arg(f.id));
        edit->setGeometry(kMargin, y, kFormWidth - 2 * kMargin, kEditHeight);
        y += kEditHeight + kGap;
    }
    // Registered while the form still has its design size, so the recorded
    // rectangles and the reference size agree.
    for (const Field& f : kFields)
        if (auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(f.id)))
            m_resizer.AddItem(edit, CDlgItemResizer::kStretchX);
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form, &QWidget::customContextMenuRequested, form,
                     [this, form](const QPoint& p) { ShowContextMenu(form->mapToGlobal(p)); });
    return form;
}

void CLogSummaryTextView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Comes after the base class has handled the new size, and moves the edits to match the form's
    // current width.
    m_resizer.OnSize(GetWidget());
}

void CLogSummaryTextView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    FillFields();
    UpdateControls();
    if (auto* frame = dynamic_cast<CLogChildWnd*>(GetParentFrame()))
        frame->FitSummaryPane();
}

namespace {
// The width an edit needs to show text without scrolling it, worked out
// the way QLineEdit decides whether its text fits.
int LineEditWidthFor(const QLineEdit* edit, const QString& text)
{
    // Takes the room for text inside the edit, finds how much the text needs, and adds the
    // difference to the present width. With an edit 144 wide whose contents are 140, no text
    // margins and a text of 150, the room is 140 - 4 = 136 and the result is 144 - 136 + 150 =
    // 158.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->rect();
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins margins = edit->textMargins();
    const int textRoom = contents.width() - margins.left() - margins.right() - 2 * kLineEditTextMargin;
    const QFontMetrics fm = edit->fontMetrics();
    // A negative bearing means that a glyph reaches beyond its advance width, so that overhang is
    // added on both sides.
    const int textWidth = fm.horizontalAdvance(text) + 1 + std::max(0, -fm.minLeftBearing()) +
                          std::max(0, -fm.minRightBearing());
    return edit->width() - textRoom + textWidth;
}
} // namespace

// Only the start and end times are measured; longer texts in the other fields may be cut off. For
// an edit of 144 in a form of 156, a needed width of 158 gives 158 + 12 = 170 for the pane. The
// result is 0 when there is no form or both times are empty.
int CLogSummaryTextView::RequiredWidth() const
{
    QWidget* form = GetWidget();
    if (!form)
        return 0;
    int width = 0;
    for (int id : {IDC_START, IDC_END}) {
        const auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
        if (!edit || edit->text().isEmpty())
            continue;
        // The edit stretches with the pane, so the rest of the pane stays.
        width = std::max(width, LineEditWidthFor(edit, edit->text()) + form->width() - edit->width());
    }
    return width;
}

QString CLogSummaryTextView::FormatDateTime(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    const std::time_t t = std::time_t(time.toSecsSinceEpoch());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[128];
    // "%c" writes local date and time in the C library's current locale. If the text doesn't fit
    // the buffer, strftime returns 0 and the result is an empty string.
    const size_t n = std::strftime(buf, sizeof buf, "%c", &tm);
    return QString::fromLocal8Bit(buf, qsizetype(n));
}

void CLogSummaryTextView::FillFields()
{
    // Without a document or a log the members keep what they had. The two steps below have
    // separate handlers, so if the times or the iteration can't be read, the suite is still looked
    // for.
    CLogDoc* doc = GetLogDoc();
    if (!doc || !doc->GetLog())
        return;
    const vex::IVexLogPtr& log = doc->GetLog();
    m_strBuild = doc->GetBuildName();
    m_strLogFolder = doc->GetLogFolderName();
    try {
        const vex::IVexLogEventCollectionPtr top = log->TopEvents();
        const long count = top ? top->Count() : 0;
        // The log's start is that of its first top event and its end is that of its last, counted
        // from 1. They are set before the iteration is looked up, so a failure there doesn't lose
        // them.
        if (count > 0) {
            m_strStart = FormatDateTime(top->Item(1)->StartTime());
            m_strEnd = FormatDateTime(top->Item(count)->EndTime());
        }
        const vex::IVexAssetPtr build = log->Parent()->Parent();
        // The build holds only the key of its iteration; the name comes from the asset with that
        // key in the project.
        const QString iterationKey = build->Property(QStringLiteral("Iteration")).toString();
        m_strIteration = doc->GetProject()->AssetByKey(vex::type::Iteration, iterationKey)->Name();
    } catch (const vex::_com_error&) {
    }
    try {
        // The first suite start in tree order, wherever it lies: the
        // datastore finds it with one indexed query on a large log.
        vex::LogEventSearch suiteStart;
        // Type code 5 is one of the two whose "_Vex7" property the defect description prints as
        // the suite.
        suiteStart.typeCode = 5;
        if (const vex::IVexLogEventPtr e = log->FindNextEvent(suiteStart, nullptr)) {
            for (long p = 1; p <= e->PropertyCount(); ++p) {
                const vex::LogEventProperty prop = e->PropertyItem(p);
                if (prop.first == QLatin1String("_Vex7")) {
                    m_strSuite = prop.second.toString();
                    break;
                }
            }
        }
    } catch (const vex::_com_error&) {
    }
}

void CLogSummaryTextView::UpdateControls()
{
    const std::pair<int, const QString*> values[] = {
        {IDC_SUITE, &m_strSuite}, {IDC_BUILD, &m_strBuild}, {IDC_LOG_FOLDER, &m_strLogFolder},
        {IDC_ITERATION, &m_strIteration}, {IDC_START, &m_strStart}, {IDC_END, &m_strEnd},
    };
    for (const auto& [id, text] : values)
        if (auto* edit = GetWidget()->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id))) {
            edit->setText(*text);
            // setText leaves the cursor at the end, which would scroll a long text so that its
            // beginning is hidden.
            edit->setCursorPosition(0);
        }
}

void CLogSummaryTextView::ShowContextMenu(const QPoint& globalPos)
{
    if (!GetParentFrame())
        return;
    // Kept in a member because popup returns at once, while the menu is still open; a local menu
    // would be destroyed under it. The next call replaces it.
    m_pContextMenu = std::make_unique<CMenu>();
    if (!m_pContextMenu->LoadMenu(IDR_CONTEXT_MENU) || !m_pContextMenu->GetSubMenu(0))
        return;
    CMenu* popup = m_pContextMenu->GetSubMenu(0);
    // Makes this view the receiver of the chosen command, so that it arrives at OnHide through the
    // message map.
    popup->SetOwner(m_hWnd);
    popup->GetQMenu()->popup(globalPos);
}

void CLogSummaryTextView::OnHide()
{
    if (auto* frame = dynamic_cast<CLogChildWnd*>(GetParentFrame()))
        frame->ToggleSummaryText();
}
