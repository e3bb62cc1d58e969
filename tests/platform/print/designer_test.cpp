// The layout designer: typed changes are saved with Ctrl+S through the
// durable writer; a layout with an error is not written, the cursor goes to
// the line at fault and the text stays as typed.
#include "platform/print/layoutdesigner.h"
#include "platform/print/layoutdesignerwindow.h"
#include "tests/common/pumpuntil.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QByteArray kLayout = "listing-layout 1\ntitle Builds\nsection S\nquery\nSELECT name FROM vex_asset\nend\ncolumn Build\n";

// A file that cannot be opened reads as empty, which then fails the comparison with the expected
// text.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Presses a button of the next message box once it is shown.
void AnswerNextBox(QMessageBox::StandardButton button)
{
    // Must be called before the action that opens the box, because the box holds up the test's
    // code until it is answered. The timer keeps ticking in the box's own event loop.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        // No box yet: the next tick looks again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click so that just one box is answered. The timer is deleted later
        // because this code runs from its own signal.
        timer->stop();
        timer->deleteLater();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
    timer->start();
}

// Gives each test its own valid layout file in a temporary folder, and closes the designer window
// before that folder is removed.
class LayoutDesigner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Mine.rpt"));
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLayout);
    }
    print::CLayoutDesignerWindow* Open()
    {
        QString error;
        EXPECT_TRUE(print::OpenLayoutDesigner(m_path, nullptr, &error)) << error.toStdString();
        auto* w = print::CLayoutDesignerWindow::FindOpen(m_path);
        // Can be null when opening failed, so callers check the result before using it.
        if (w) {
            w->activateWindow();
            PumpUntil([&] { return w->isVisible(); });
            w->Editor()->setFocus();
        }
        return w;
    }
    void TearDown() override
    {
        if (auto* w = print::CLayoutDesignerWindow::FindOpen(m_path)) {
            // An unmodified document closes without asking; otherwise the question would hold up
            // TearDown with nobody to answer it.
            w->Editor()->document()->setModified(false);
            // Turns null once the window is destroyed, which is what the wait below looks for.
            QPointer<QWidget> gone = w;
            w->close();
            PumpUntil([&] { return gone.isNull(); });
        }
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(LayoutDesigner, TypedChangesAreSavedWithCtrlS)
{
    EXPECT_TRUE(print::LayoutDesignerAvailable());
    print::CLayoutDesignerWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Editor()->toPlainText().toUtf8(), kLayout);
    // A second open of the same file brings the same window forward.
    ASSERT_TRUE(print::OpenLayoutDesigner(m_path));
    EXPECT_EQ(print::CLayoutDesignerWindow::FindOpen(m_path), w);

    // Ctrl+End goes behind the last newline, so the typed word and Return add exactly "totals\n"
    // to the file.
    QTest::keyClick(w->Editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->Editor(), QStringLiteral("totals"));
    QTest::keyClick(w->Editor(), Qt::Key_Return);
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" *")));
    QTest::keyClick(w->Editor(), Qt::Key_S, Qt::ControlModifier);
    // Saving clears the modified mark, and the wait allows for that to happen a little later than
    // the key press.
    ASSERT_TRUE(PumpUntil([&] { return !w->IsModified(); }));
    EXPECT_EQ(ReadAll(m_path), kLayout + "totals\n");
    EXPECT_EQ(w->StatusLabel()->text(), QStringLiteral("Saved."));
}

TEST_F(LayoutDesigner, ALayoutWithAnErrorIsNotWritten)
{
    print::CLayoutDesignerWindow* w = Open();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->Editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->Editor(), QStringLiteral("column Wide width=500"));
    QTest::keyClick(w->Editor(), Qt::Key_Return);
    // Set up ahead of the click, since the failed save reports in a message box.
    AnswerNextBox(QMessageBox::Ok);
    QTest::mouseClick(w->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(ReadAll(m_path), kLayout);
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(w->StatusLabel()->text().startsWith(QStringLiteral("Line 8: column width")))
        << w->StatusLabel()->text().toStdString();
    EXPECT_EQ(w->Editor()->textCursor().blockNumber(), 7);
    EXPECT_TRUE(w->Editor()->toPlainText().endsWith(QStringLiteral("column Wide width=500\n")));

    // Closing with the change asks; Cancel keeps the window and the text.
    AnswerNextBox(QMessageBox::Cancel);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(print::CLayoutDesignerWindow::FindOpen(m_path), w);
}

TEST_F(LayoutDesigner, OnlyRegularFilesOpen)
{
    QString error;
    EXPECT_FALSE(print::OpenLayoutDesigner(m_dir.path(), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(print::OpenLayoutDesigner(m_dir.filePath(QStringLiteral("missing.rpt")), nullptr, &error));
    // The refused folder must not leave a window registered under its path.
    EXPECT_EQ(print::CLayoutDesignerWindow::FindOpen(m_dir.path()), nullptr);
}

} // namespace
