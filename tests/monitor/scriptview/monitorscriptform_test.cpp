// The test script view over a tester record with a script file: line ends,
// the marked line kept in the middle, the refresh that follows the tester,
// automatic scrolling from the context menu, the buttons' enabling, the
// notice of a script newer than the run's suite copy, and files that cannot
// be shown.
#include "monitor/monitordialogs.h"
#include "monitor/monitordoc.h"
#include "monitor/monitorscriptform.h"
#include "monitor/monitorstate.h"
#include "monitor/monitoruserstatus.h"
#include "tests/common/modaldialog.h"
#include "tests/common/screenshot.h"
#include "tests/monitor/monitorwindowfixture.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include <sys/stat.h>
#include <utime.h>

namespace {

using Fields = CMonitorUserStatusFields;

class ScriptViewTest : public montest::MonitorWindowTest
{
protected:
    void SetUp() override
    {
        MonitorWindowTest::SetUp();
        script = AddTemplate<CMonitorDoc, CMonitorChildFrame, CMonitorScriptForm>("Test Script View", 2064);
    }
    void TearDown() override
    {
        qunsetenv("VELT_VXHOME");
        MonitorWindowTest::TearDown();
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A file of n lines "line 1" .. "line n", each ended by a bare line feed.
    QString WriteLines(const QString& name, int n)
    {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i)
            bytes += "line " + QByteArray::number(i) + "\n";
        return WriteFile(name, bytes);
    }
    static void SetMTime(const QString& path, time_t when)
    {
        const utimbuf times{when, when};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }

    CMonitorUserData* AddScriptTester(const QString& source, int line, quint32 state = 5,
                                      const QString& type = QStringLiteral("HTTP"))
    {
        CMonitorUserData* tester = run->AddTester(int(state), nullptr, nullptr, type);
        Change(tester, [&](Fields& f) {
            Fields::SetText(f.sourceFile, source);
            f.sourceLine = quint16(line);
        });
        return tester;
    }
    template <class F> static void Change(CMonitorUserData* tester, F&& change)
    {
        tester->GetStatus()->Write(std::forward<F>(change));
    }

    // Opens a window on the tester, as the Test Script command does: the
    // tester is watched and the window takes it.
    CMonitorScriptForm* Open(CMonitorUserData* tester)
    {
        const quint32 id = tester->GetId();
        app->SetWatchedTesters(1, &id);
        app->SetPendingViewKey(QStringLiteral("Script"));
        CDocument* doc = script->OpenDocumentFile(QString(), TRUE);
        auto* form = doc ? dynamic_cast<CMonitorScriptForm*>(doc->GetFirstView()) : nullptr;
        return form;
    }
    static QPlainTextEdit* Edit(CMonitorScriptForm* form) { return form->GetScriptEdit().GetEdit(); }
    static QPushButton* Button(CMonitorScriptForm* form, int id)
    {
        return qobject_cast<QPushButton*>(form->GetDlgItemWidget(id));
    }
    // The enabled buttons, as letters in their row's order: Single Step,
    // Multi-Step, susPend, Resume, Terminate, Break Out.
    static std::string Enabled(CMonitorScriptForm* form)
    {
        std::string letters;
        const char names[] = "SMPRTB";
        for (size_t i = 0; i < CMonitorScriptForm::kButtonOrder.size(); ++i)
            if (QPushButton* b = Button(form, CMonitorScriptForm::kButtonOrder[i]); b && b->isEnabled())
                letters += names[i];
        return letters;
    }
    static void Refresh(CMonitorScriptForm* form) { form->SendMessage(CMonitorScriptForm::kMsgRefresh); }
    static int FirstVisible(CMonitorScriptForm* form) { return Edit(form)->verticalScrollBar()->value(); }
    // How far the marked line (1-based n) stands from the middle row.
    static int OffCentre(CMonitorScriptForm* form, int n)
    {
        const int v = form->GetScriptEdit().VisibleLines();
        return std::abs((n - 1 - FirstVisible(form)) - (v - 1) / 2);
    }
    static QString Marked(CMonitorScriptForm* form) { return Edit(form)->textCursor().selectedText(); }
    static CMonitorChildFrame* FrameOf(CMonitorScriptForm* form)
    {
        return dynamic_cast<CMonitorChildFrame*>(form->GetParentFrame());
    }

    CMultiDocTemplate* script = nullptr;
};

TEST(MonitorScriptText, LineEndsAreConverted)
{
    const struct {
        const char* file;
        const char* converted;
        int lines; // lines the edit control shows
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n", 3},
        {"a\r\nb\r\n", "a\r\nb\r\n", 3},
        {"a\rb", "a\rb", 1},
        {"\n\n\n", "\r\n\r\n\r\n", 4},
        {"x\r\n\ny", "x\r\n\r\ny", 3},
        {"", "", 1},
    };
    for (const auto& c : cases) {
        const QByteArray converted = CMonitorScriptForm::ConvertLineEnds(c.file);
        EXPECT_EQ(converted, QByteArray(c.converted)) << c.file;
        EXPECT_EQ(converted.size() - qsizetype(strlen(c.file)), QByteArray(c.file).count('\n') - QByteArray(c.file).count("\r\n"))
            << "one byte more per bare line feed";
        QPlainTextEdit edit;
        edit.setPlainText(CMonitorScriptForm::DisplayText(converted));
        EXPECT_EQ(edit.document()->blockCount(), c.lines) << c.file;
    }
    EXPECT_EQ(CMonitorScriptForm::DisplayText("a\rb"), QStringLiteral("a\u240Db")) << "a lone return is kept, visibly";
}

TEST(MonitorScriptText, FileErrorNotices)
{
    const struct {
        int cause;
        const char* first;
        const char* second;
    } cases[] = {
        {2, "File not found.", ""},
        {4, "/s/a.s cannot be opened.", "Too many open files."},
        {5, "/s/a.s cannot be opened.", "Access denied."},
        {11, "/s/a.s cannot be opened.", "Sharing violation.  Ensure the file is not opened by Dravik or another application."},
        {12, "/s/a.s cannot be opened.", "Lock violation."},
        {7, "/s/a.s cannot be opened.", "Unspecified Error 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMonitorScriptForm::ScriptFileErrorTexts(QStringLiteral("/s/a.s"), c.cause),
                  (QStringList{QString::fromUtf8(c.first), QString::fromUtf8(c.second)}))
            << c.cause;
    EXPECT_EQ(CMonitorScriptFileError::CauseOfErrno(ENOENT), 2);
    EXPECT_EQ(CMonitorScriptFileError::CauseOfErrno(EACCES), 5);
    EXPECT_EQ(CMonitorScriptFileError::CauseOfErrno(EMFILE), 4);
}

// A file of bare line feeds shows one line per line feed; the tester's line
// is selected and stands in the middle; the title names tester and file.
TEST_F(ScriptViewTest, ShowsTheScriptWithTheTestersLineMarkedInTheMiddle)
{
    const QString path = WriteLines(QStringLiteral("shop.s"), 300);
    CMonitorUserData* tester = AddScriptTester(path, 150);
    CMonitorScriptForm* form = Open(tester);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return form->IsInitialised() && Edit(form)->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(FrameOf(form)->GetTester(), tester);
    EXPECT_EQ(tester->GetScriptWindow(), form->GetSafeHwnd());
    EXPECT_EQ(form->GetDocument()->GetTitle(), QStringLiteral("Test Script View: %1 - %2").arg(tester->FormatName(), path));
    EXPECT_EQ(Edit(form)->document()->blockCount(), 301);
    EXPECT_TRUE(Edit(form)->isReadOnly());
    EXPECT_EQ(Marked(form), QStringLiteral("line 150"));
    EXPECT_EQ(form->GetMarkedLine(), 150);
    EXPECT_GE(form->GetScriptEdit().VisibleLines(), 5);
    EXPECT_LE(OffCentre(form, 150), 1) << "first visible " << FirstVisible(form);
    EXPECT_EQ(form->GetMultiStepCount(), 2);
    EXPECT_EQ(Edit(form)->font().pixelSize(), 16);

    // The buttons share the bottom row, from the left in their order.
    int x = -1;
    for (int id : CMonitorScriptForm::kButtonOrder) {
        QPushButton* b = Button(form, id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_GT(b->x(), x);
        x = b->x();
        EXPECT_EQ(b->y() + b->height(), Edit(form)->parentWidget()->height());
    }
    EXPECT_EQ(Edit(form)->y() + Edit(form)->height(), Button(form, CMonitorScriptForm::ID_SINGLE_STEP)->y());
}

// Which lines are marked: the first, none for 0, none for the line count
// or beyond (a file without a final line break: its last line).
TEST_F(ScriptViewTest, MarksOnlyLinesWithinTheText)
{
    const QString ended = WriteFile(QStringLiteral("ended.s"), "one\ntwo\nthree\n");
    const QString open = WriteFile(QStringLiteral("open.s"), "one\ntwo\nthree");
    const struct {
        const QString& path;
        int line;
        const char* marked;
    } cases[] = {
        {ended, 1, "one"}, {ended, 3, "three"}, {ended, 0, ""}, {ended, 4, ""}, {open, 2, "two"}, {open, 3, ""},
    };
    for (const auto& c : cases) {
        CMonitorScriptForm* form = Open(AddScriptTester(c.path, c.line));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return form->IsInitialised(); }));
        EXPECT_EQ(Marked(form), QString::fromUtf8(c.marked)) << c.path.toStdString() << " line " << c.line;
    }
}

// A refresh follows the tester's line; an unchanged line keeps where the
// user scrolled to; with automatic scrolling switched off from the context
// menu the mark moves but the text does not scroll.
TEST_F(ScriptViewTest, RefreshFollowsTheLineAndAutomaticScrollingCanBeSwitchedOff)
{
    CMonitorUserData* tester = AddScriptTester(WriteLines(QStringLiteral("long.s"), 400), 20);
    CMonitorScriptForm* form = Open(tester);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return form->IsInitialised() && Edit(form)->isVisible(); }));
    QApplication::processEvents();

    Change(tester, [](Fields& f) { f.sourceLine = 200; });
    Refresh(form);
    EXPECT_EQ(Marked(form), QStringLiteral("line 200"));
    EXPECT_LE(OffCentre(form, 200), 1);

    // The user scrolls away; a refresh with the same line leaves the view.
    Edit(form)->verticalScrollBar()->setValue(10);
    Refresh(form);
    EXPECT_EQ(FirstVisible(form), 10);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(FirstVisible(form), 10) << "nor when the edit gets the focus afterwards";
    EXPECT_EQ(Marked(form), QStringLiteral("line 200"));

    // The context menu: "Automatic Scrolling", checked; choosing it turns
    // scrolling off.
    QWidget* viewport = Edit(form)->viewport();
    const QPoint at(20, 20);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuEvent);
    QMenu* popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    ASSERT_EQ(popup->actions().size(), 1);
    QAction* automatic = popup->actions().front();
    EXPECT_EQ(automatic->text(), QStringLiteral("Automatic Scrolling"));
    EXPECT_TRUE(automatic->isChecked());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(automatic).center());
    ASSERT_TRUE(PumpUntil([&] { return !form->GetScriptEdit().GetAutoScroll(); }));
    EXPECT_EQ(FirstVisible(form), 10) << "choosing from the menu scrolls nothing";

    Change(tester, [](Fields& f) { f.sourceLine = 300; });
    Refresh(form);
    EXPECT_EQ(Marked(form), QStringLiteral("line 300")) << "the mark moves";
    EXPECT_EQ(FirstVisible(form), 10) << "the text does not scroll";

    // And on again: the next change of line scrolls.
    QApplication::sendEvent(viewport, &menuEvent);
    ASSERT_TRUE(PumpUntil([&] { return (popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    EXPECT_FALSE(popup->actions().front()->isChecked());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions().front()).center());
    ASSERT_TRUE(PumpUntil([&] { return form->GetScriptEdit().GetAutoScroll() == TRUE; }));
    Change(tester, [](Fields& f) { f.sourceLine = 100; });
    Refresh(form);
    EXPECT_LE(OffCentre(form, 100), 1);
}

// A changed source file is shown at the next refresh with the title's file
// part replaced; an exited tester closes the window.
TEST_F(ScriptViewTest, FollowsAnotherFileAndClosesWhenTheTesterExits)
{
    const QString first = WriteLines(QStringLiteral("first.s"), 10);
    const QString second = WriteFile(QStringLiteral("second.h"), "alpha\nbeta\ngamma\n");
    CMonitorUserData* tester = AddScriptTester(first, 2);
    CMonitorScriptForm* form = Open(tester);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return form->IsInitialised(); }));
    Change(tester, [&](Fields& f) {
        Fields::SetText(f.sourceFile, second);
        f.sourceLine = 2;
    });
    Refresh(form);
    EXPECT_EQ(form->GetScriptPath(), second);
    EXPECT_EQ(Marked(form), QStringLiteral("beta"));
    EXPECT_EQ(form->GetDocument()->GetTitle(), QStringLiteral("Test Script View: %1 - %2").arg(tester->FormatName(), second));

    const HWND frame = FrameOf(form)->GetSafeHwnd();
    Change(tester, [](Fields& f) { f.state = 16; });
    Refresh(form);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(frame); }));
    EXPECT_EQ(tester->GetScriptWindow(), nullptr) << "the tester may be shown again";
}

TEST_F(ScriptViewTest, ClosesAtOnceWithoutATesterToShow)
{
    // Exited, or nobody watched without a window.
    CMonitorUserData* exited = AddScriptTester(WriteLines(QStringLiteral("x.s"), 3), 1, 16);
    CMonitorScriptForm* form = Open(exited);
    ASSERT_NE(form, nullptr);
    const HWND frame = FrameOf(form)->GetSafeHwnd();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(frame); }));

    app->SetWatchedTesters(0, nullptr);
    app->SetPendingViewKey(QStringLiteral("Script"));
    CDocument* doc = script->OpenDocumentFile(QString(), TRUE);
    ASSERT_NE(doc, nullptr);
    const HWND lonely = doc->GetFirstView()->GetParentFrame()->GetSafeHwnd();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(lonely); }));
}

// Files that cannot be shown: two notice lines, the no-script text, and the
// window stays; a header is looked for in the include folder; a path the
// engine cut short gets a warning.
TEST_F(ScriptViewTest, FilesThatCannotBeShown)
{
    const QString missing = dir.filePath(QStringLiteral("gone.s"));
    CMonitorUserData* tester = AddScriptTester(missing, 1);
    CMonitorScriptForm* form = Open(tester);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return form->IsInitialised(); }));
    EXPECT_EQ(form->GetNoticeLines(), (QStringList{QStringLiteral("File not found."), QString()}));
    EXPECT_EQ(Edit(form)->toPlainText(), CMonitorScriptForm::NoScriptText(tester->GetStateText()));
    EXPECT_TRUE(IsWindow(FrameOf(form)->GetSafeHwnd()));
    // The next refresh with the same file only renews the message.
    Change(tester, [](Fields& f) { f.state = 8; });
    Refresh(form);
    EXPECT_EQ(Edit(form)->toPlainText(), CMonitorScriptForm::NoScriptText(tester->GetStateText()));
    EXPECT_EQ(form->GetNoticeLines().size(), 2);

    // A header named without its folder: found under VELT_VXHOME.
    QDir(dir.path()).mkpath(QStringLiteral("vx/include"));
    QFile header(dir.filePath(QStringLiteral("vx/include/shopdefs.h")));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("#define A 1\n#define B 2\n");
    header.close();
    qputenv("VELT_VXHOME", QFile::encodeName(dir.filePath(QStringLiteral("vx"))));
    CMonitorScriptForm* headerForm = Open(AddScriptTester(QStringLiteral("shopdefs.h"), 2));
    ASSERT_NE(headerForm, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return headerForm->IsInitialised(); }));
    EXPECT_TRUE(headerForm->GetNoticeLines().isEmpty());
    EXPECT_EQ(Marked(headerForm), QStringLiteral("#define B 2"));

    CMonitorScriptForm* cut = Open(AddScriptTester(QStringLiteral("->ripts/very/long/folder/shop.s"), 1));
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return cut->IsInitialised(); }));
    ASSERT_EQ(cut->GetNoticeLines().size(), 1);
    EXPECT_TRUE(cut->GetNoticeLines().front().startsWith(
        QStringLiteral("Warning: Script pathname '->ripts/very/long/folder/shop.s' exceeds maximum path length of 43")));
    EXPECT_TRUE(Edit(cut)->toPlainText().isEmpty());
}

// The buttons by the tester's type and state, at opening and after the
// first refresh.
TEST_F(ScriptViewTest, ButtonsFollowTheTestersTypeAndState)
{
    const QString path = WriteLines(QStringLiteral("b.s"), 5);
    const struct {
        const char* type;
        quint32 state;
        quint32 flags;
        quint8 exitKind;
        bool source;
        const char* opening;
        const char* refreshed;
    } cases[] = {
        {"HTTP", 5, 0, 0, true, "PT", "PT"},         // running
        {"HTTP", 8, 0, 0, true, "TB", "TB"},         // waiting for a response: Break Out
        {"HTTP", 44, 0, 0, true, "TB", "TB"},        // transactor delay
        {"HTTP", 0, 0, 0, true, "", ""},             // not started
        {"HTTP", 1, 0, 0, true, "", ""},             // initialising
        {"HTTP", 14, 0, 0, true, "SMRT", "SMRT"},    // suspended, with a script
        {"HTTP", 14, 0, 0, false, "RT", "RT"},       // suspended, no script
        {"HTTP", 5, 0x1000, 0, true, "", ""},        // runs no script
        {"HTTP", 5, 0, 2, true, "", ""},             // has exited
        {"GUI", 14, 0, 0, true, "SMRT", "T"},        // the first refresh takes the step buttons away
        {"GUI", 8, 0, 0, true, "TB", "T"},
        {"GUI", 1, 0, 0, true, "", ""},
    };
    for (const auto& c : cases) {
        CMonitorUserData* tester = AddScriptTester(c.source ? path : QString(), 2, c.state, QString::fromUtf8(c.type));
        Change(tester, [&](Fields& f) {
            f.flags = c.flags;
            f.exitKind = c.exitKind;
        });
        CMonitorScriptForm* form = Open(tester);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return form->IsInitialised(); }));
        const std::string at = std::string(c.type) + " state " + std::to_string(c.state);
        EXPECT_EQ(Enabled(form), c.opening) << at;
        Refresh(form);
        EXPECT_EQ(Enabled(form), c.refreshed) << at;
    }
}

// Clicking the buttons: each disables itself as the row's rules say;
// Multi-Step offers 2 first, keeps the count when cancelled and takes the
// number given.
TEST_F(ScriptViewTest, ButtonClicks)
{
    CMonitorUserData* tester = AddScriptTester(WriteLines(QStringLiteral("c.s"), 5), 2, 14);
    CMonitorScriptForm* form = Open(tester);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return form->IsInitialised(); }));
    ASSERT_EQ(Enabled(form), "SMRT");

    auto multiStep = [&](const QString& typed, bool ok) {
        CDialog* shown = nullptr;
        QString offered;
        bool ran = false;
        std::function<void()> poll = [&] {
            shown = CDialog::ActiveModal();
            if (!shown) {
                QTimer::singleShot(10, poll);
                return;
            }
            ran = true;
            auto* edit = qobject_cast<QLineEdit*>(shown->GetDlgItemWidget(monitordlg::kMultiStepEdit));
            ASSERT_NE(edit, nullptr);
            offered = edit->text();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QPushButton* button = qobject_cast<QPushButton*>(shown->GetDlgItemWidget(ok ? IDOK : IDCANCEL));
            if (ok)
                PumpUntil([&] { return button->isEnabled(); });
            QTest::mouseClick(button, Qt::LeftButton);
        };
        QTimer::singleShot(10, poll);
        QTest::mouseClick(Button(form, CMonitorScriptForm::ID_MULTI_STEP), Qt::LeftButton);
        EXPECT_TRUE(ran);
        return offered;
    };
    EXPECT_EQ(multiStep(QStringLiteral("7"), false), QStringLiteral("2")) << "the first Multi-Step offers 2";
    EXPECT_EQ(form->GetMultiStepCount(), 2) << "cancelled: the count stays";
    EXPECT_EQ(multiStep(QStringLiteral("5"), true), QStringLiteral("2"));
    EXPECT_EQ(form->GetMultiStepCount(), 5);
    EXPECT_EQ(multiStep(QStringLiteral("9"), false), QStringLiteral("5"));

    QTest::mouseClick(Button(form, CMonitorScriptForm::ID_RESUME), Qt::LeftButton);
    EXPECT_EQ(Enabled(form), "SMT");
    QTest::mouseClick(Button(form, CMonitorScriptForm::ID_TERMINATE), Qt::LeftButton);
    EXPECT_EQ(Enabled(form), "");

    // Suspend and Break Out on a running and a waiting tester.
    CMonitorScriptForm* running = Open(AddScriptTester(WriteLines(QStringLiteral("d.s"), 5), 2, 5));
    ASSERT_TRUE(PumpUntil([&] { return running->IsInitialised(); }));
    QTest::mouseClick(Button(running, CMonitorScriptForm::ID_SUSPEND), Qt::LeftButton);
    EXPECT_EQ(Enabled(running), "T");
    CMonitorScriptForm* waiting = Open(AddScriptTester(WriteLines(QStringLiteral("e.s"), 5), 2, 13));
    ASSERT_TRUE(PumpUntil([&] { return waiting->IsInitialised(); }));
    QTest::mouseClick(Button(waiting, CMonitorScriptForm::ID_BREAK_OUT), Qt::LeftButton);
    EXPECT_EQ(Enabled(waiting), "T");
}

// A script saved after the run's suite copy sets the frame's flag; the main
// frame's notice shows while that window is the active child, and goes when
// another window is active or the window closes.
TEST_F(ScriptViewTest, ANewerScriptShowsTheNoticeWhileItsWindowIsActive)
{
    const QString suite = WriteFile(QStringLiteral("suite.tmp"), "suite");
    const QString older = WriteLines(QStringLiteral("older.s"), 5);
    const QString newer = WriteLines(QStringLiteral("newer.s"), 5);
    const time_t now = ::time(nullptr);
    SetMTime(older, now - 600);
    SetMTime(suite, now - 300);
    SetMTime(newer, now - 10);
    app->SetRunSuiteFilePath(suite);
    QWidget* notice = frame->GetStatusIndicator().GetWidget();
    ASSERT_NE(notice, nullptr);

    CMonitorScriptForm* modified = Open(AddScriptTester(newer, 2));
    ASSERT_NE(modified, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return modified->IsInitialised(); }));
    CMonitorChildFrame* modifiedFrame = FrameOf(modified);
    EXPECT_EQ(modifiedFrame->GetTesterFlag(), 1);
    EXPECT_TRUE(PumpUntil([&] { return notice->isVisible(); })) << "the notice shows while the window is active";
    EXPECT_EQ(frame->GetStatusIndicator().GetWindowText(), QStringLiteral("This file may have been modified since it was compiled."));

    CMonitorScriptForm* compiled = Open(AddScriptTester(older, 2));
    ASSERT_NE(compiled, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return compiled->IsInitialised(); }));
    EXPECT_EQ(FrameOf(compiled)->GetTesterFlag(), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame->MDIGetActive() == FrameOf(compiled); }));
    EXPECT_TRUE(PumpUntil([&] { return !notice->isVisible(); })) << "another window is active";

    MdiArea()->setActiveSubWindow(modifiedFrame->GetSubWindow());
    EXPECT_TRUE(PumpUntil([&] { return notice->isVisible(); }));
    ASSERT_TRUE(CloseByUser(modifiedFrame));
    EXPECT_TRUE(PumpUntil([&] { return !notice->isVisible(); })) << "the window closed";
}

// What the window shows: the script text with the marked line, and the
// six buttons below it.
TEST_F(ScriptViewTest, Screenshot)
{
    CMonitorUserData* tester = AddScriptTester(WriteLines(QStringLiteral("shot.s"), 60), 30);
    CMonitorScriptForm* form = Open(tester);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return form->IsInitialised(); }));
    FrameOf(form)->GetSubWindow()->resize(640, 420);
    ASSERT_TRUE(PumpUntil([&] { return Edit(form)->width() > 500; }));
    QApplication::processEvents();
    const QImage shot = frame->GetWidget()->grab().toImage();
    EXPECT_TRUE(ShotShowsChild(shot, frame->GetWidget(), Edit(form)->viewport()));
    // Suspend and Terminate enabled (drawn in ink), the others greyed.
    for (int id : {CMonitorScriptForm::ID_SUSPEND, CMonitorScriptForm::ID_TERMINATE})
        EXPECT_TRUE(ShotShowsChild(shot, frame->GetWidget(), Button(form, id))) << id;
    for (int id : CMonitorScriptForm::kButtonOrder)
        EXPECT_TRUE(Button(form, id)->isVisible()) << id;
    // The marked line is drawn selected: its start lies on the selection band.
    QTextCursor start = Edit(form)->textCursor();
    start.setPosition(start.selectionStart());
    const QRect at = Edit(form)->cursorRect(start);
    const QPoint inBand = Edit(form)->viewport()->mapTo(frame->GetWidget(), QPoint(at.left() + 2, at.top() + 1));
    const QColor seen = shot.pixelColor(inBand * shot.devicePixelRatio());
    EXPECT_NE(seen, Edit(form)->palette().color(QPalette::Base)) << seen.name().toStdString();
    shot.save(dir.filePath(QStringLiteral("script-view.png")));
}

} // namespace
