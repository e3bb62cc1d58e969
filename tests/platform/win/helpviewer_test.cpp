// The help viewer: which page a help context opens in a manual on disk.
#include "platform/win/helpviewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const QByteArray& text)
{
    // The file is closed, and its text flushed, when it goes out of scope, so the viewer can read
    // it right after the call.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QUrl WithAnchor(QUrl url, const QString& anchor)
{
    url.setFragment(anchor);
    return url;
}

} // namespace

TEST(HelpViewer, ContextsOpenTheirPageAndEverythingElseTheContents)
{
    QTemporaryDir dir;
    const QString index = dir.filePath("index.html");
    Write(index, "<html><head><title>Contents</title></head><body>Contents</body></html>");
    Write(dir.filePath("logs.html"), "<html><body><h2 id=\"open\">Open</h2></body></html>");
    QDir().mkpath(dir.filePath("sub"));
    // This page does exist, so context 0x20014 falling back to the contents shows that the
    // subfolder is the reason, not a missing file.
    Write(dir.filePath("sub/inner.html"), "<html></html>");
    // The map mixes hexadecimal and decimal numbers: 131089 is 0x20011. The comment and the
    // garbage line must not keep the entries around them from being read.
    Write(dir.filePath("contexts.txt"),
          "; comment\n"
          "0x20010 logs.html\n"
          "131089 logs.html#open\n"
          "0x20012 missing.html\n"
          "0x20013 ../outside.html\n"
          "0x20014 sub/inner.html\n"
          "garbage line here\n");
    const QUrl contents = QUrl::fromLocalFile(index);
    const struct {
        DWORD context;
        QUrl page;
    } cases[] = {
        {0, contents},
        {0x20010, QUrl::fromLocalFile(dir.filePath("logs.html"))},
        {0x20011, WithAnchor(QUrl::fromLocalFile(dir.filePath("logs.html")), "open")}, // 131089, with its anchor
        {0x20012, contents}, // no such page
        {0x20013, contents}, // only pages of the manual itself
        {0x20014, contents},
        {0x29999, contents}, // not in the map
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        EXPECT_EQ(CHelpViewer::PageOfContext(index, c.context), c.page);
    }
    EXPECT_TRUE(CHelpViewer::CanShow(index));
    // The file exists, so being on disk is not enough to be shown as a manual.
    EXPECT_FALSE(CHelpViewer::CanShow(dir.filePath("contexts.txt")));
    EXPECT_FALSE(CHelpViewer::CanShow(dir.filePath("gone.html")));
    EXPECT_FALSE(CHelpViewer::CanShow(QString()));
    // Tried before any viewer is open, so the null Window() proves that a failed Show leaves no
    // window behind.
    EXPECT_EQ(CHelpViewer::Show(dir.filePath("gone.html"), 0, HELP_FINDER), nullptr);
    EXPECT_EQ(CHelpViewer::Window(), nullptr);

    // Goes the whole way from context number to map entry to displayed page, anchor included.
    ASSERT_NE(CHelpViewer::Show(index, 0x20011, HELP_CONTEXT), nullptr);
    EXPECT_EQ(CHelpViewer::CurrentPage(), WithAnchor(QUrl::fromLocalFile(dir.filePath("logs.html")), "open"));
    // The viewer is reached through static calls and would otherwise stay open beyond this test.
    CHelpViewer::CloseAll();
    EXPECT_EQ(CHelpViewer::Window(), nullptr);
}
