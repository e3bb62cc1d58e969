/*
 * Shows the source of one tester's script, marks the line that tester stands on and turns button
 * presses into requests to it. OnInitialUpdate attaches a tester to the frame, loads the text and
 * marks the line; after that a kMsgRefresh message runs OnRefresh, which sets the buttons again,
 * reloads the text if the source path has changed and moves the mark. The tester is looked up
 * through the parent frame at the time of use and may be null. DisplayScript has to run before
 * MarkLine, which relies on the path and the loaded flag it leaves behind.
 */
#include "monitor/monitorscriptform.h"

#include "app/controls/guifont.h"
#include "monitor/monitorchildframe.h"
#include "monitor/monitordialogs.h"
#include "monitor/monitorstate.h"
#include "monitor/monitoruserdata.h"
#include "monitor/monitoruserstatus.h"
#include "monitor/monitorwindowhost.h"
#include "platform/win/cmdui.h"
#include "platform/win/document.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/winapi.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTimer>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The state code at which the window asks its frame to close, both while opening and on a refresh.
constexpr int kStateExited = 16;
constexpr quint32 kNoScriptFlag = 0x1000;
const QString kGuiType = QStringLiteral("GUI");
// What a carriage return without a line feed after it shows as.
constexpr QChar kLoneReturnMark(0x240D);

// The state codes in which Break Out is offered and Suspend withdrawn. OnBreakOut sends the
// tester's state code itself as the request.
bool IsBreakableWait(int code)
{
    switch (code) {
    case 3:
    case 8:
    case 11:
    case 13:
    case 18:
    case 44:
        return true;
    default:
        return false;
    }
}

CMonitorState* MonitorState() { return CMonitorWindowHost::Get().GetMonitorState(); }

// The value of VELT_VXHOME as a 512-byte buffer holds it, or empty.
QString VxHome()
{
    QString home = qEnvironmentVariable("VELT_VXHOME");
    // 511 characters and a closing zero fill the 512. An unset variable gives an empty string, and
    // DisplayScript then skips the include folder.
    if (home.size() > 511)
        home.truncate(511);
    return home;
}

} // namespace

// Groups errno values into causes, some of which have no text of their own in
// ScriptFileErrorTexts: ENAMETOOLONG becomes BadPath (3) and is reported as "Unspecified Error 3".
int CMonitorScriptFileError::CauseOfErrno(int error)
{
    switch (error) {
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return BadPath;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    // A directory can be opened for reading; it is the read that fails with EISDIR, so this value
    // comes from the read loop.
    case EISDIR:
        return AccessDenied;
    case ETXTBSY:
    case EBUSY:
        return SharingViolation;
    case EIO:
        return HardIO;
    default:
        return Generic;
    }
}

BEGIN_MESSAGE_MAP(CMonitorScriptForm, CFormView)
ON_MESSAGE(CMonitorScriptForm::kMsgRefresh, OnRefresh)
ON_COMMAND(CMonitorScriptEdit::ID_AUTO_SCROLL, OnAutoScroll)
ON_UPDATE_COMMAND_UI(CMonitorScriptForm::ID_VIEW_RESET, OnUpdateReset)
ON_COMMAND(CMonitorScriptForm::ID_SINGLE_STEP, OnSingleStep)
ON_COMMAND(CMonitorScriptForm::ID_MULTI_STEP, OnMultiStep)
ON_COMMAND(CMonitorScriptForm::ID_SUSPEND, OnSuspend)
ON_COMMAND(CMonitorScriptForm::ID_RESUME, OnResume)
ON_COMMAND(CMonitorScriptForm::ID_TERMINATE, OnTerminate)
ON_COMMAND(CMonitorScriptForm::ID_BREAK_OUT, OnBreakOut)
END_MESSAGE_MAP()

CMonitorScriptForm::CMonitorScriptForm() : CFormView(IDD) {}

CMonitorScriptForm::~CMonitorScriptForm() = default;

// ---- text

QByteArray CMonitorScriptForm::ConvertLineEnds(const QByteArray& bytes)
{
    QByteArray out;
    // Room for the worst case, one added carriage return per line feed, so the loop does not
    // reallocate.
    out.reserve(bytes.size() + bytes.count('\n'));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The test looks at the input, not at the output, so an existing CR LF is not doubled:
        // "a\nb\r\nc" becomes "a\r\nb\r\nc". The check for i == 0 keeps the look back inside the
        // array.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            out += '\r';
        out += bytes[i];
    }
    return out;
}

QString CMonitorScriptForm::DisplayText(const QByteArray& converted)
{
    const QString text = QString::fromLocal8Bit(converted);
    QString shown;
    shown.reserve(text.size());
    // The carriage return of a CR LF pair is dropped, since the line feed alone breaks the line;
    // any other one becomes the mark. "a\r\nb\rc" shows two lines, "a" and "b␍c", so line numbers
    // keep counting line feeds only.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r'))
            shown += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))
            shown += kLoneReturnMark;
    }
    return shown;
}

// Two texts come back whatever the cause. For FileNotFound the first one loses the path and the
// second stays empty, so ReportScriptFileError then sends an empty second notice.
QStringList CMonitorScriptForm::ScriptFileErrorTexts(const QString& path, int cause)
{
    QString first = QStringLiteral("%1 cannot be opened.").arg(path);
    QString second;
    switch (cause) {
    case CMonitorScriptFileError::FileNotFound:
        first = QStringLiteral("File not found.");
        break;
    case CMonitorScriptFileError::TooManyOpenFiles:
        second = QStringLiteral("Too many open files.");
        break;
    case CMonitorScriptFileError::AccessDenied:
        second = QStringLiteral("Access denied.");
        break;
    case CMonitorScriptFileError::SharingViolation:
        second = QStringLiteral("Sharing violation.  Ensure the file is not opened by Dravik or another application.");
        break;
    case CMonitorScriptFileError::LockViolation:
        second = QStringLiteral("Lock violation.");
        break;
    default:
        second = QStringLiteral("Unspecified Error %1").arg(cause);
        break;
    }
    return {first, second};
}

QString CMonitorScriptForm::NoScriptText(const QString& stateName)
{
    return QStringLiteral("No test script. Virtual tester state: %1").arg(stateName);
}

// ---- the tester and the frame

CMonitorChildFrame* CMonitorScriptForm::Frame() const { return dynamic_cast<CMonitorChildFrame*>(GetParentFrame()); }

// Null when there is no parent frame, when it is of another class, or when it holds no tester.
CMonitorUserData* CMonitorScriptForm::GetTester() const
{
    CMonitorChildFrame* frame = Frame();
    return frame ? frame->GetTester() : nullptr;
}

// Null for a missing control or one that is not a push button; EnableButton then does nothing.
QPushButton* CMonitorScriptForm::Button(int nID) const { return qobject_cast<QPushButton*>(GetDlgItemWidget(nID)); }

void CMonitorScriptForm::EnableButton(int nID, bool bEnable)
{
    if (QPushButton* button = Button(nID))
        button->setEnabled(bEnable);
}

// The base that ApplyButtonRules works from. Those rules only change what differs from it, so this
// has to run first; otherwise a Resume button enabled by an earlier refresh would stay enabled.
void CMonitorScriptForm::SetStartingButtonState()
{
    for (int id : {ID_SINGLE_STEP, ID_MULTI_STEP, ID_BREAK_OUT, ID_RESUME})
        EnableButton(id, false);
    for (int id : {ID_SUSPEND, ID_TERMINATE})
        EnableButton(id, true);
}

void CMonitorScriptForm::ApplyButtonRules(bool bOpening)
{
    CMonitorUserData* tester = GetTester();
    if (!tester)
        return;
    // One reading of the status serves all the tests below, so they judge the same moment even if
    // the tester moves on meanwhile.
    const CMonitorUserStatusFields status = tester->ReadStatus();
    const int code = status.StateCode();
    const bool gui = tester->GetType() == kGuiType;
    if (gui) {
        EnableButton(ID_SUSPEND, false);
        EnableButton(ID_BREAK_OUT, false);
        if (!bOpening) {
            // A refresh of a GUI tester stops here.
            if (CMonitorUserData::IsExitedOf(status)) {
                EnableButton(ID_TERMINATE, false);
            } else if (code == 0 || code == 1) {
                for (int id : {ID_SUSPEND, ID_TERMINATE, ID_BREAK_OUT, ID_RESUME})
                    EnableButton(id, false);
            }
            return;
        }
    }
    // The first matching branch decides: a suspended tester gets Resume even if its flags or wait
    // code would match further down. A state that matches none keeps the starting buttons.
    if (CMonitorUserData::IsExitedOf(status)) {
        EnableButton(ID_SUSPEND, false);
        EnableButton(ID_TERMINATE, false);
    } else if (CMonitorUserData::IsSuspendedOf(status)) {
        EnableButton(ID_SUSPEND, false);
        EnableButton(ID_RESUME, true);
        // Stepping needs a source to follow; without a source path a suspended tester only gains
        // Resume.
        if (!tester->GetSourceFile().isEmpty()) {
            EnableButton(ID_SINGLE_STEP, true);
            EnableButton(ID_MULTI_STEP, true);
        }
    } else if (status.flags & kNoScriptFlag) {
        EnableButton(ID_SUSPEND, false);
        EnableButton(ID_TERMINATE, false);
    } else if (IsBreakableWait(code)) {
        EnableButton(ID_BREAK_OUT, true);
        EnableButton(ID_SUSPEND, false);
    } else if (code == 0 || code == 1) {
        // The step buttons are already off from the starting state, so in codes 0 and 1 none of
        // the six can be pressed.
        for (int id : {ID_SUSPEND, ID_TERMINATE, ID_BREAK_OUT, ID_RESUME})
            EnableButton(id, false);
    }
}

// ---- opening, layout, destruction

void CMonitorScriptForm::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The window takes the key its opener set (it shows the tester its
    // frame holds, not a key).
    if (CMonitorState* state = MonitorState())
        state->GetMonitorViewKey();
    SetStartingButtonState();
    auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_SCRIPT_EDIT));
    if (edit) {
        // Layout, SetEditText and MarkLine reach the control through m_edit, so it must be wrapped
        // before any of them is called.
        m_edit.SubclassEdit(edit);
        // Without wrapping a script line takes one row, which the line arithmetic in MarkLine and
        // CentreMarkedLine counts on.
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The form fills the view; Layout places the controls.
        if (QWidget* form = edit->parentWidget()) {
            form->setMinimumSize(0, 0);
            if (QWidget* host = form->parentWidget(); host && host->layout())
                if (auto* box = qobject_cast<QBoxLayout*>(host->layout()))
                    box->setAlignment(form, Qt::Alignment());
        }
    }
    // The size has to be read before Layout stretches the buttons. It serves as the fixed row
    // height and the least column width.
    if (QPushButton* single = Button(ID_SINGLE_STEP)) {
        m_nButtonWidth = single->width();
        m_nButtonHeight = single->height();
    }
    if (QWidget* view = GetWidget())
        Layout(view->width(), view->height());

    CMonitorChildFrame* frame = Frame();
    // A frame that already holds a tester keeps it; otherwise the monitor state picks one for this
    // window, possibly none.
    if (frame && !frame->GetTester())
        if (CMonitorState* state = MonitorState())
            frame->SetTester(state->AttachScriptWindow(GetSafeHwnd()));
    CMonitorUserData* tester = GetTester();
    // The close is posted, not sent, so this method returns before the frame handles it.
    // m_bInitialised stays FALSE, so later size changes are not laid out.
    if (!tester) {
        if (frame)
            ::PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
        return;
    }
    ApplyButtonRules(true);

    // The count Multi-Step offers first; OnMultiStep replaces it with the last one accepted.
    m_nMultiStepCount = 2;
    MakeGuiLogFont(m_font, 16, 0);
    if (edit)
        edit->setFont(m_font);

    m_bScriptLoaded = FALSE;
    if (CDocument* doc = GetDocument())
        doc->SetTitle(QStringLiteral("Test Script View: %1 - %2").arg(tester->FormatName(), tester->GetSourceFile()));
    tester->NotifyViewer(this);

    // A tester without a status or already exited has nothing to follow. The frame still holds it
    // here; DestroyWindow lets it go.
    if (!tester->GetStatus() || tester->GetStateCode() == kStateExited) {
        if (frame)
            ::PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
        return;
    }
    DisplayScript();
    if (edit)
        edit->setReadOnly(true);
    MarkLine(true);
    ::PostMessage(CMonitorWindowHost::Get().GetMainWindow(), kMsgTileCountdown,
                  WPARAM(frame ? frame->GetSafeHwnd() : nullptr), 0);
    // Set last, so OnSize stays idle until the script is shown; the direct call of Layout above
    // covers the size up to then.
    m_bInitialised = TRUE;
}

void CMonitorScriptForm::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    if (m_bInitialised)
        Layout(cx, cy);
}

void CMonitorScriptForm::Layout(int cx, int cy)
{
    QWidget* edit = m_edit.GetWidget();
    QWidget* form = edit ? edit->parentWidget() : nullptr;
    if (!form)
        return;
    // Never less than the button row, so the edit's height cannot become negative: with cy 10 and
    // buttons 25 high, the form is 25 high and the edit 0.
    const int height = std::max(cy, m_nButtonHeight);
    // A sixth of the width for each button, but not below its original width. With buttons 100
    // wide, cx 900 gives columns of 150, while cx 480 gives 100 and the row of 600 runs past the
    // right edge.
    const int column = std::max(cx / 6, m_nButtonWidth);
    form->resize(cx, height);
    edit->setGeometry(0, 0, cx, height - m_nButtonHeight);
    for (size_t i = 0; i < kButtonOrder.size(); ++i)
        if (QPushButton* button = Button(kButtonOrder[i]))
            button->setGeometry(int(i) * column, height - m_nButtonHeight, column, m_nButtonHeight);
    // Several layouts may queue several calls; the first that succeeds clears the flag and the
    // rest return at once.
    if (m_bCentrePending) {
        // Once the new size has reached the text area; a window gone by
        // then is not found by its handle.
        QTimer::singleShot(0, qApp, [h = GetSafeHwnd()] {
            if (auto* form = dynamic_cast<CMonitorScriptForm*>(CWnd::FromHandle(h)))
                form->CentreMarkedLine();
        });
    }
}

void CMonitorScriptForm::CentreMarkedLine()
{
    const QPlainTextEdit* edit = m_edit.GetEdit();
    // While the edit is hidden or lower than one text line the flag stays set, so the next Layout
    // tries again.
    if (!m_bCentrePending || !edit || !edit->isVisible() ||
        edit->viewport()->height() < QFontMetrics(edit->font()).lineSpacing())
        return;
    m_bCentrePending = false;
    const int n = m_nMarkedLine;
    const int count = m_edit.GetLineCount();
    const int visible = m_edit.VisibleLines();
    // LineScroll moves by a difference, hence the subtraction of the first visible line. With n
    // 50, 20 visible lines, 200 in all and the view at 0, it scrolls by 50 - 9 - 0 = 41, which
    // puts the marked line in the ninth row. Lines within half a screen of either end are left
    // alone.
    if (n >= 1 && n > visible / 2 && n < count - visible / 2)
        m_edit.LineScroll(n - (visible - 1) / 2 - m_edit.GetFirstVisibleLine());
}

BOOL CMonitorScriptForm::DestroyWindow()
{
    // The ties between tester, frame and window are undone before the base class destroys the
    // window, while its handle and parent frame can still be asked for. The tester's script window
    // is cleared only if it is still this one.
    if (CMonitorChildFrame* frame = Frame()) {
        if (CMonitorUserData* tester = frame->GetTester()) {
            tester->NotifyViewer(this);
            // The tester may get a window of its own again.
            if (GetSafeHwnd() && tester->GetScriptWindow() == GetSafeHwnd())
                tester->SetScriptWindow(nullptr);
            frame->SetTester(nullptr);
        }
        frame->SetTesterFlag(0);
    }
    return CFormView::DestroyWindow();
}

// ---- the script

void CMonitorScriptForm::SetEditText(const QString& text)
{
    if (QPlainTextEdit* edit = m_edit.GetEdit())
        edit->setPlainText(text);
}

void CMonitorScriptForm::ShowNoScript()
{
    CMonitorUserData* tester = GetTester();
    // Without a tester the state name in the text is simply empty.
    SetEditText(NoScriptText(tester ? tester->GetStateText() : QString()));
}

void CMonitorScriptForm::SendNotice(const QString& text)
{
    // Recorded first, so the line is kept even when there is no main window. The message carries
    // the address of the text, which is valid only until this call returns; it must therefore be
    // sent, not posted.
    m_noticeLines.append(text);
    // The main window answers notice lines at once; a line for a window that
    // is gone is dropped.
    if (const HWND main = CMonitorWindowHost::Get().GetMainWindow())
        ::SendMessage(main, kMsgNoticeLine, kNoticeKind, reinterpret_cast<LPARAM>(&text));
}

void CMonitorScriptForm::UpdateTesterFlag(const QString& path)
{
    CMonitorChildFrame* frame = Frame();
    if (!frame)
        return;
    const CMonitorState* state = MonitorState();
    const QFileInfo script(path);
    const QFileInfo suite(state ? state->GetRunSuiteFilePath() : QString());
    // A time that cannot be read sets nothing.
    const bool newer = script.exists() && suite.exists() && !suite.filePath().isEmpty() &&
                       script.lastModified() > suite.lastModified();
    // Only a strictly later time counts; equal times give 0. Setting 0 also clears a flag left by
    // the previous script.
    frame->SetTesterFlag(newer ? 1 : 0);
}

void CMonitorScriptForm::LoadScriptFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CMonitorScriptFileError(CMonitorScriptFileError::CauseOfErrno(errno));
    // Set as soon as the file is open, so an empty file counts as loaded. A failed read takes it
    // back below.
    m_bScriptLoaded = TRUE;
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        // A read may deliver less than the buffer holds, so only 0 means the end of the file.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the read before any data came; it is simply repeated.
            if (errno == EINTR)
                continue;
            // Taken before the file is closed, since close may overwrite errno.
            const int cause = CMonitorScriptFileError::CauseOfErrno(errno);
            ::close(fd);
            // Nothing of the file is shown.
            m_bScriptLoaded = FALSE;
            throw CMonitorScriptFileError(cause == CMonitorScriptFileError::Generic ? CMonitorScriptFileError::HardIO
                                                                                     : cause);
        }
        bytes.append(buffer, qsizetype(n));
    }
    ::close(fd);
    // The text is replaced only after the whole file has been read. Line ends are completed on the
    // raw bytes first, because DisplayText expects them in that form.
    SetEditText(DisplayText(ConvertLineEnds(bytes)));
}

void CMonitorScriptForm::ReportScriptFileError(const QString& path, const CMonitorScriptFileError& error)
{
    for (const QString& line : ScriptFileErrorTexts(path, error.m_cause))
        SendNotice(line);
    ShowNoScript();
}

void CMonitorScriptForm::DisplayScript()
{
    CMonitorUserData* tester = GetTester();
    if (!tester)
        return;
    // Stored before anything can fail. OnRefresh compares against it, so a script that cannot be
    // opened is reported once and not again on each refresh.
    m_strScriptPath = tester->GetSourceFile();
    // Only the notice goes out and the edit is left as it is. The script does not count as loaded,
    // so the next refresh with the same path shows the no-script text.
    if (m_strScriptPath.startsWith(QStringLiteral("->"))) {
        SendNotice(QStringLiteral("Warning: Script pathname '%1' exceeds maximum path length of 43 characters and "
                                  "cannot be displayed in the script view.")
                       .arg(m_strScriptPath));
        return;
    }
    if (m_strScriptPath.isEmpty()) {
        ShowNoScript();
        return;
    }
    UpdateTesterFlag(m_strScriptPath);
    try {
        LoadScriptFile(m_strScriptPath);
    } catch (const CMonitorScriptFileError& error) {
        const QString home = VxHome();
        // ".h" may stand anywhere in the path, so "defs.hpp" qualifies too. The second try follows
        // any kind of failure, not just a missing file.
        if (!m_strScriptPath.contains(QStringLiteral(".h")) || home.isEmpty()) {
            ReportScriptFileError(m_strScriptPath, error);
            return;
        }
        // A header is looked for once more in the include folder.
        try {
            // With a home of /opt/velt, "defs.h" is tried as /opt/velt/include/defs.h.
            // m_strScriptPath keeps the tester's own path, so the next refresh sees no change.
            LoadScriptFile(QDir(home).filePath(QStringLiteral("include/") + m_strScriptPath));
        } catch (const CMonitorScriptFileError& again) {
            // The notices name the tester's path, but the cause is that of the second attempt.
            ReportScriptFileError(m_strScriptPath, again);
        }
    }
}

void CMonitorScriptForm::MarkLine(bool bOpening)
{
    CMonitorUserData* tester = GetTester();
    if (!tester || !m_bScriptLoaded || m_strScriptPath.isEmpty())
        return;
    const int n = tester->GetSourceLine();
    const int count = m_edit.GetLineCount();
    if (n < 1 || n >= count)
        return;
    const int start = m_edit.LineIndex(n - 1);
    int end = m_edit.LineIndex(n);
    // Steps back from the start of the next line to the last position on the marked one. If the
    // line "ab" starts at 10, the next starts at 13 and end stops at 12; for an empty line end
    // comes to equal start.
    while (end > start && m_edit.LineFromChar(end) != n - 1)
        --end;
    const int visible = m_edit.VisibleLines();
    auto centre = [&] {
        // Back to the line's beginning, then the line into the middle.
        m_edit.LineScroll(0, start - end);
        if (n > visible / 2 && n < count - visible / 2)
            m_edit.LineScroll(n - (visible - 1) / 2 - m_edit.GetFirstVisibleLine());
    };
    if (bOpening) {
        m_nMarkedLine = n;
        m_edit.SetSel(start, end, FALSE);
        centre();
        const QWidget* edit = m_edit.GetWidget();
        // While the edit is hidden its height may not be final, so the centring is left to be
        // repeated after a later Layout.
        m_bCentrePending = edit && !edit->isVisible();
        return;
    }
    // The edit gets the focus only within the active window: a refresh never
    // takes the user away from another window.
    CMonitorChildFrame* frame = Frame();
    CMDIFrameWnd* main = frame ? frame->GetMDIFrame() : nullptr;
    if (QWidget* edit = m_edit.GetWidget(); edit && main && main->MDIGetActive() == frame)
        edit->setFocus(Qt::OtherFocusReason);
    // On an unchanged line the selection is renewed without scrolling, so a refresh does not undo
    // the user's own scrolling. Only a new line moves the view.
    m_edit.SetSel(start, end, n == m_nMarkedLine ? TRUE : FALSE);
    if (n != m_nMarkedLine) {
        m_nMarkedLine = n;
        centre();
        const QWidget* shown = m_edit.GetWidget();
        m_bCentrePending = shown && !shown->isVisible();
    }
}

// ---- refresh and commands

LRESULT CMonitorScriptForm::OnRefresh(WPARAM, LPARAM)
{
    SetStartingButtonState();
    CMonitorUserData* tester = GetTester();
    if (!tester)
        return 0;
    ApplyButtonRules(false);
    // NotifyViewer is called only if this view is absent from the tester's list; DestroyWindow
    // calls the same method when the window goes.
    if (std::find(tester->m_viewers.begin(), tester->m_viewers.end(), static_cast<void*>(this)) ==
        tester->m_viewers.end())
        tester->NotifyViewer(this);
    if (tester->GetStateCode() == kStateExited) {
        if (CMonitorChildFrame* frame = Frame())
            ::PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
        return 0;
    }
    QPlainTextEdit* edit = m_edit.GetEdit();
    const QString source = tester->GetSourceFile();
    if (source != m_strScriptPath) {
        // No line has this number, so MarkLine scrolls to the mark in the new script even if it
        // has the same number as in the old one.
        m_nMarkedLine = -1;
        m_bScriptLoaded = FALSE;
        if (CDocument* doc = GetDocument()) {
            QString title = doc->GetTitle();
            // Everything from the first dash on is replaced: "Test Script View: T1 - a.c" is cut
            // to "Test Script View: T1 " and becomes "Test Script View: T1 - b.c".
            const qsizetype dash = title.indexOf(QLatin1Char('-'));
            if (dash >= 0)
                title.truncate(dash);
            doc->SetTitle(title + QStringLiteral("- ") + source);
        }
        if (edit) {
            edit->setReadOnly(false);
            edit->clear();
        }
        DisplayScript();
        if (edit)
            edit->setReadOnly(true);
    } else if (!m_bScriptLoaded || m_strScriptPath.isEmpty()) {
        if (edit) {
            edit->setReadOnly(false);
            edit->setReadOnly(true);
        }
        // Written again on each such refresh, because the text names the tester's state, which may
        // have changed.
        ShowNoScript();
    }
    // Returns by itself when no script is loaded, so both branches above may lead here.
    MarkLine(false);
    return 0;
}

// Switching on does not scroll by itself; the view moves again when the tester reaches another
// line.
void CMonitorScriptForm::OnAutoScroll() { m_edit.SetAutoScroll(!m_edit.GetAutoScroll()); }

void CMonitorScriptForm::OnUpdateReset(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CMonitorScriptForm::OnSingleStep()
{
    // The same action as Multi-Step, with a count of one.
    if (CMonitorUserData* tester = GetTester())
        tester->PerformAction(1, 1);
}

int CMonitorScriptForm::AskMultiStepCount(int nCurrent)
{
    CMonitorMultiStepDlg dlg(this);
    dlg.SetSteps(nCurrent);
    // Cancelling gives 0, which OnMultiStep takes as nothing to do. Being virtual, the question
    // can be answered by a derived class without the dialog.
    return dlg.DoModal() == IDOK ? dlg.GetSteps() : 0;
}

void CMonitorScriptForm::OnMultiStep()
{
    CMonitorUserData* tester = GetTester();
    if (!tester)
        return;
    const int steps = AskMultiStepCount(m_nMultiStepCount);
    if (steps <= 0)
        return;
    // Kept only once accepted, so a cancelled dialog leaves the previous count as the next
    // proposal.
    m_nMultiStepCount = steps;
    tester->PerformAction(1, m_nMultiStepCount);
}

void CMonitorScriptForm::OnSuspend()
{
    if (CMonitorUserData* tester = GetTester())
        tester->SendRequest(1);
    // Switched off at once against a second press; the next refresh sets the button again from the
    // tester's actual state.
    EnableButton(ID_SUSPEND, false);
}

void CMonitorScriptForm::OnResume()
{
    if (CMonitorUserData* tester = GetTester())
        tester->PerformAction(0, 0);
    EnableButton(ID_RESUME, false);
}

void CMonitorScriptForm::OnTerminate()
{
    if (CMonitorUserData* tester = GetTester())
        tester->PerformAction(2, 1);
    // All six go off until a refresh works out the buttons anew.
    for (int id : kButtonOrder)
        EnableButton(id, false);
}

void CMonitorScriptForm::OnBreakOut()
{
    // The state is read at the moment of the press, so the request carries the code the tester has
    // then, not the one that enabled the button.
    if (CMonitorUserData* tester = GetTester())
        tester->SendRequest(quint32(tester->GetStateCode()));
    EnableButton(ID_BREAK_OUT, false);
}
