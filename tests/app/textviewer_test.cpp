// The read-only text file window and the delay-loading templates.
#include "app/doctemplates.h"
#include "app/printabletextview.h"
#include "app/somedoc.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/menu.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/winapp.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Builds a small application around the text template: a main frame, the template registered with
// the document manager and a temporary folder for input files. Tests open files through the
// template and compare what the view shows.
struct TextViewer : ::testing::Test {
    CWinApp app{"Test"};
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    CMultiDocDelayLoadTemplate* tmpl = nullptr;
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(frame->LoadFrame(1217));
        app.m_pMainWnd = frame;
        tmpl = new CMultiDocDelayLoadTemplate(1213, RUNTIME_CLASS(CSomeDoc), RUNTIME_CLASS(CMDIChildWnd),
                                              RUNTIME_CLASS(CPrintableTextView));
        app.GetDocManager()->AddDocTemplate(tmpl);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped at its first assertion, before the main window was
        // set. The frame is not deleted here; it goes through DestroyWindow.
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
    }

    QString Write(const QByteArray& bytes)
    {
        // The counter gives f1.txt, f2.txt and so on, so no call reuses the path of a document
        // opened earlier. The file closes on return, which puts the bytes on disk before the
        // caller opens it.
        const QString path = dir.filePath(QString("f%1.txt").arg(++n));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The lines the window shows.
    QStringList Shown(CSomeDoc* doc)
    {
        QStringList lines;
        auto* view = dynamic_cast<CPrintableTextView*>(doc->GetFirstView());
        // A recognisable line instead of an empty list, so a document without a view can't pass
        // for an empty file.
        if (!view)
            return {"<no view>"};
        EXPECT_TRUE(view->IsReadOnly());
        // An empty QTextDocument still has one block, so without this return an empty file would
        // come out as one empty line.
        if (view->GetText().isEmpty())
            return lines;
        for (QTextBlock b = view->GetRichEditCtrl()->document()->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }
    int n = 0;
};

TEST_F(TextViewer, LongLinesAreCutInto255CharacterPiecesAndEveryLineShows)
{
    // 600 characters make pieces of 255, 255 and 90.
    const QByteArray line600(600, 'x');
    struct Case {
        const char* name;
        QByteArray file;
        QStringList lines;
    } cases[] = {
        {"600 characters then a last line without line end", line600 + "\nend",
         {QString(255, 'x'), QString(255, 'x'), QString(90, 'x'), "end"}},
        {"line feeds only", "a\nb\nc\n", {"a", "b", "c"}},
        {"carriage return and line feed", "a\r\nb\r\n", {"a", "b"}},
        {"last line without line end", "one\ntwo", {"one", "two"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* doc = dynamic_cast<CSomeDoc*>(tmpl->OpenDocumentFile(Write(c.file)));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Shown(doc), c.lines);
        // Closed on each turn, so the next case starts without the previous window.
        doc->OnCloseDocument();
    }
}

TEST_F(TextViewer, ConvertedTextEndsEveryPieceWithCarriageReturnLineFeed)
{
    // The 256th character starts a second piece, so one input line gives two line ends. The last
    // line "z" gets one as well, although the input has none after it.
    EXPECT_EQ(CSomeDoc::ConvertText(QString(256, 'y') + "\nz"), QString(255, 'y') + "\r\ny\r\nz\r\n");
    EXPECT_EQ(CSomeDoc::ConvertText(""), "");
}

TEST_F(TextViewer, UnreadableFileOpensAnEmptyReadOnlyWindow)
{
    auto* doc = dynamic_cast<CSomeDoc*>(tmpl->OpenDocumentFile(dir.filePath("missing.txt")));
    ASSERT_NE(doc, nullptr);
    // The window opens in spite of the failed read. Loading again by hand shows the result that
    // opening does not pass on.
    EXPECT_EQ(doc->LoadTextFile(), -1);
    EXPECT_TRUE(Shown(doc).isEmpty());
}

// Named, not read: a device never ends and a FIFO waits for a writer.
TEST_F(TextViewer, ADeviceOrAFifoIsRefusedWithAMessageNotRead)
{
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(path.toStdString());
        CScriptedMessageBoxes boxes;
        // Expected before the open, because the refusal is shown while the document is being
        // opened; the document itself still comes back, with no text.
        boxes.ExpectContaining(QStringLiteral("is not a regular file"));
        auto* doc = dynamic_cast<CSomeDoc*>(tmpl->OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_TRUE(Shown(doc).isEmpty());
        doc->OnCloseDocument();
    }
}

TEST_F(TextViewer, TemplateLoadsItsMenuOnFirstUseOnly)
{
    EXPECT_TRUE(tmpl->m_bDelay);
    EXPECT_FALSE(tmpl->m_menuShared.IsLoaded());
    QString name;
    // Asking for any of the template's strings is enough to load its resources; no document has to
    // be opened first.
    tmpl->GetDocString(name, CDocTemplate::docName);
    EXPECT_EQ(name, "Text File");
    EXPECT_TRUE(tmpl->m_menuShared.IsLoaded());
    tmpl->OpenDocumentFile(Write("x"));
    tmpl->GetDocString(name, CDocTemplate::fileNewName);
    // Opening a document and asking for a second string have both happened since, and the count
    // must not have grown.
    EXPECT_EQ(tmpl->GetMenuLoadCount(), 1);
}

TEST_F(TextViewer, PrintsWithHalfInchMargins)
{
    auto* doc = dynamic_cast<CSomeDoc*>(tmpl->OpenDocumentFile(Write("hello\n")));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CPrintableTextView*>(doc->GetFirstView());
    QPrinter printer;
    // Output to a PDF file lets the test print without a printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    ASSERT_TRUE(view->DoPrint(&printer));
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Inch);
    EXPECT_NEAR(m.left(), 0.5, 0.01);
    EXPECT_NEAR(m.bottom(), 0.5, 0.01);
    EXPECT_GT(QFile(dir.filePath("out.pdf")).size(), 0);
    // Printing lays the text out for paper, so the view must be back to wrapping at the window
    // afterwards.
    EXPECT_EQ(view->GetWordWrap(), CRichEditView::WrapToWindow);
}

TEST(DocTemplates, TestLogTemplateFirstThenTheTextTemplate)
{
    // The call returns the templates and also sets g_pLogTemplate and g_pTextTemplate, which point
    // into the same list.
    const auto made = CreateDocTemplates();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back(), static_cast<CDocTemplate*>(g_pTextTemplate));
    EXPECT_EQ(g_pTextTemplate->GetResourceId(), 1213u);
    // The log template may be absent; the list then need not start with it, and the checks on the
    // text template still hold.
    if (g_pLogTemplate) {
        EXPECT_EQ(made.front(), static_cast<CDocTemplate*>(g_pLogTemplate));
        EXPECT_EQ(g_pLogTemplate->GetResourceId(), 1218u);
    }
    EXPECT_TRUE(g_pTextTemplate->m_bDelay); // nothing loaded yet
    // No document manager has taken these templates, so the test deletes them. The two globals
    // would go on pointing at deleted objects, which is why ForgetDocTemplates comes after the
    // loop.
    for (CDocTemplate* t : made)
        delete t;
    ForgetDocTemplates();
}


// The text window's menu is where this edition reaches the application's
// commands: every report, manager, record and save command is on it, but
// for the Extended Log Data and test-case listings.
TEST(DocTemplates, TheTextWindowsMenuCarriesTheApplicationsCommands)
{
    CMenu menu;
    // 1213 is also the resource id of the text template, so this is the menu a text window brings
    // with it.
    ASSERT_TRUE(menu.LoadMenu(1213));
    const UINT carried[] = {
        // Save, Save All, Report Output, Record GUI and Session, Close All, Extended Help, About.
        57603, 32806, 32771, 32827, 32877, 32810, 35403, 57664, 57606,
        // Load-test reports: New, Open and Run of kinds 1 to 7.
        32789, 35035, 35063, 32786, 35036, 35037, 32787, 32994, 32995, 32996, 32997, 32999, 32993, 32998, 33004,
        33005, 33006, 33009, 33010, 33003, 33008,
        // Test-planning reports.
        35194, 35209, 35210, 35230, 35238, 35195, 35231, 35239, 35196,
        // Listings: New, Open and Run of the eleven asset types.
        35234, 35235, 35414, 35236, 35237, 35415, 35233, 35416, 35417, 35418, 35419, 35242, 35243, 35425, 35244,
        35245, 35423, 35241, 35422, 35420, 35421, 35424, 35204, 35205, 35428, 35206, 35207, 35429, 35203, 35427,
        35426, 35430, 35431,
        // Tools > Manage.
        35217, 35214, 35250, 35181, 35219};
    // EXPECT rather than ASSERT, so one run names every id that is absent.
    for (UINT id : carried)
        EXPECT_NE(menu.FindAction(id), nullptr) << id;
    // Extended Log Data and the test-case listing are on no menu.
    for (UINT id : {35727u, 35728u, 35729u, 35240u, 35202u})
        EXPECT_EQ(menu.FindAction(id), nullptr) << id;
}

} // namespace
