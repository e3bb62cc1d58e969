/*
 * Edits the text of one layout file in a window of its own. OpenLayoutDesigner first looks for a
 * window on the same file in a shared list, which the constructor fills and the destroyed signal
 * empties, and otherwise creates one and loads it. Check parses the editor's text with CLayout,
 * and Save writes only after Check finds no error. The document's modified flag ties the rest
 * together: Load and a successful Save clear it, the title marks it with a star, and closing asks
 * about it.
 */
#include "platform/print/layoutdesignerwindow.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"
#include "platform/print/layoutdesigner.h"
#include "platform/print/listinglayout.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QTextBlock>
#include <QVBoxLayout>

namespace print {

namespace {

// Holds plain pointers and owns no window; each entry has to go when its window does.
QList<CLayoutDesignerWindow*>& OpenWindows()
{
    static QList<CLayoutDesignerWindow*> windows;
    return windows;
}

// Resolves links and relative parts so that two spellings of one file compare equal.
// canonicalFilePath is empty for a file that does not exist, hence the absolute path as fallback.
QString Canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

} // namespace

CLayoutDesignerWindow::CLayoutDesignerWindow(const QString& path, QWidget* parent)
    : QWidget(parent, Qt::Window), m_path(path)
{
    setObjectName(QStringLiteral("LayoutDesigner"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("LayoutText"));
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_edit, 1);
    auto* row = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LayoutStatus"));
    m_status->setWordWrap(true);
    row->addWidget(m_status, 1);
    m_check = new QPushButton(tr("C&heck"), this);
    m_save = new QPushButton(tr("&Save"), this);
    m_close = new QPushButton(tr("&Close"), this);
    row->addWidget(m_check);
    row->addWidget(m_save);
    row->addWidget(m_close);
    column->addLayout(row);
    resize(720, 560);

    connect(m_check, &QPushButton::clicked, this, [this] {
        const QString error = Check();
        if (error.isEmpty())
            m_status->setText(tr("The layout is correct."));
        else
            showError(error);
    });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Ctrl+S in the text saves (the editor has the keyboard while typing).
    m_edit->installEventFilter(this);
    connect(m_edit->document(), &QTextDocument::modificationChanged, this, [this] { updateTitle(); });
    OpenWindows() << this;
    // Runs on every way of destruction, including deletion by the parent, so FindOpen cannot
    // return a dead window. Only the pointer's value is used, as the derived part is gone by then.
    connect(this, &QObject::destroyed, [this] { OpenWindows().removeAll(this); });
}

CLayoutDesignerWindow* CLayoutDesignerWindow::FindOpen(const QString& path)
{
    const QString c = Canonical(path);
    for (CLayoutDesignerWindow* w : OpenWindows())
        if (Canonical(w->m_path) == c)
            return w;
    return nullptr;
}

bool CLayoutDesignerWindow::Load(QString* error)
{
    QByteArray bytes;
    QString why;
    if (durable::ReadBoundedFile(m_path, CLayout::kMaxFileBytes, bytes, &why) != durable::ReadResult::Ok) {
        if (error)
            *error = tr("The layout %1 cannot be opened: %2").arg(m_path, why.isEmpty() ? tr("not a readable file") : why);
        return false;
    }
    m_edit->setPlainText(QString::fromUtf8(bytes));
    // Makes the loaded text the saved state that the title and closeEvent go by.
    m_edit->document()->setModified(false);
    m_status->clear();
    updateTitle();
    return true;
}

bool CLayoutDesignerWindow::IsModified() const { return m_edit->document()->isModified(); }

QString CLayoutDesignerWindow::Check()
{
    CLayout layout;
    return layout.Parse(m_edit->toPlainText()) ? QString() : layout.Error();
}

void CLayoutDesignerWindow::showError(const QString& error)
{
    m_status->setText(error);
    static const QRegularExpression lineNo(QStringLiteral("^Line (\\d+):"));
    const QRegularExpressionMatch m = lineNo.match(error);
    if (m.hasMatch()) {
        const QTextBlock block = m_edit->document()->findBlockByNumber(m.captured(1).toInt() - 1);
        if (block.isValid()) {
            QTextCursor cursor(block);
            m_edit->setTextCursor(cursor);
            m_edit->centerCursor();
        }
    }
}

bool CLayoutDesignerWindow::Save()
{
    const QString error = Check();
    if (!error.isEmpty()) {
        showError(error);
        QMessageBox::warning(this, windowTitle(), tr("The layout was not saved.\n%1").arg(error));
        return false;
    }
    QString why;
    if (!durable::WriteFile(m_path, m_edit->toPlainText().toUtf8(), &why)) {
        m_status->setText(tr("Not saved: %1").arg(why));
        QMessageBox::warning(this, windowTitle(), tr("The layout could not be saved to %1.\n%2").arg(m_path, why));
        return false;
    }
    // Reached only after the write succeeded; a failed one leaves the text marked as modified, so
    // closing still asks.
    m_edit->document()->setModified(false);
    m_status->setText(tr("Saved."));
    return true;
}

bool CLayoutDesignerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Save)) {
        // The key is consumed whether or not the save succeeds; Save shows its own errors.
        Save();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CLayoutDesignerWindow::updateTitle()
{
    setWindowTitle(tr("Layout Designer - %1%2").arg(QFileInfo(m_path).fileName(), IsModified() ? QStringLiteral(" *") : QString()));
}

void CLayoutDesignerWindow::closeEvent(QCloseEvent* event)
{
    if (IsModified()) {
        const auto answer = QMessageBox::question(this, windowTitle(), tr("Save the changes to the layout?"),
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                                  QMessageBox::Save);
        // A failed save keeps the window open just as Cancel does, since closing deletes the
        // window and the typed text with it.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

bool LayoutDesignerAvailable() { return true; }

bool OpenLayoutDesigner(const QString& path, QWidget* parent, QString* error)
{
    // An open window keeps its text and unsaved changes; the file is not read again, and parent
    // goes unused.
    if (CLayoutDesignerWindow* open = CLayoutDesignerWindow::FindOpen(path)) {
        open->show();
        open->raise();
        open->activateWindow();
        return true;
    }
    auto* w = new CLayoutDesignerWindow(path, parent);
    if (!w->Load(error)) {
        // The window was never shown or closed, so WA_DeleteOnClose does not act and it is deleted
        // by hand. Once shown, it deletes itself on closing.
        delete w;
        return false;
    }
    w->show();
    return true;
}

} // namespace print
