/*
 * Shows one file, or two side by side with their differences marked, and can overwrite the
 * baseline with the actual result. The constructor chooses the sides, loads both files into memory
 * and calls the builder for the window's kind. The builders work from those loaded bytes and, when
 * there are two files, leave the number of differences in m_differences, which UpdateStatus puts
 * into words. A replacement writes the loaded right bytes as well. Run adds the application around
 * the window, with a mode that saves a picture of it and quits.
 */
#include "platform/compare/comparewindow.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace compare {

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("compare", text); }

// Red marks what the left side alone has, green what the right side alone has, and yellow what
// both have with different content.
const QColor kRemoved(255, 205, 205);
const QColor kAdded(200, 240, 200);
const QColor kChanged(255, 236, 170);

QPlainTextEdit* MakeTextPane(const QString& name)
{
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Wrapping would give a long line several rows in one pane and break the line-by-line match
    // with the other pane.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    edit->setFont(f);
    return edit;
}

// Colour i belongs to line i of the text already in the pane, so the text has to be set first. An
// invalid colour leaves its line unmarked. The marks are extra selections, which replace the
// earlier ones and do not change the document.
void MarkLines(QPlainTextEdit* edit, const std::vector<QColor>& colours)
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextBlock block = edit->document()->firstBlock();
    for (const QColor& c : colours) {
        if (!block.isValid())
            break;
        if (c.isValid()) {
            QTextEdit::ExtraSelection s;
            s.format.setBackground(c);
            // Colours the whole width of the pane, so an empty line shows its mark too; the cursor
            // needs a position but no selected text.
            s.format.setProperty(QTextFormat::FullWidthSelection, true);
            s.cursor = QTextCursor(block);
            marks << s;
        }
        block = block.next();
    }
    edit->setExtraSelections(marks);
}

QTableWidget* MakeTable(const QString& name)
{
    auto* t = new QTableWidget;
    t->setObjectName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}
} // namespace

// The title also serves as the application name and as the caption of the message boxes.
QString KindTitle(Kind kind)
{
    switch (kind) {
    case Kind::Text: return Tr("Text Comparator");
    case Kind::Grid: return Tr("Grid Comparator");
    case Kind::Properties: return Tr("Object Properties Comparator");
    case Kind::Image: return Tr("Image Comparator");
    case Kind::WebSite: return Tr("Web Site Checker");
    case Kind::Functional: return Tr("Functional Tester Comparator");
    case Kind::ToolResult: return Tr("Tool Result Viewer");
    }
    return {};
}

// An empty path gives no bytes and no error, so a side the request leaves out does not count as a
// failed read.
CompareWindow::Loaded CompareWindow::Load(const QString& path)
{
    Loaded l;
    if (path.isEmpty())
        return l;
    QString why;
    switch (durable::ReadBoundedFile(path, kMaxFileBytes, l.bytes, &why)) {
    case durable::ReadResult::Ok: break;
    case durable::ReadResult::Missing: l.error = Tr("The file does not exist."); break;
    case durable::ReadResult::NotRegular: l.error = Tr("This is not a regular file."); break;
    case durable::ReadResult::TooLarge: l.error = Tr("The file is too large to show."); break;
    default: l.error = why.isEmpty() ? Tr("The file cannot be read.") : why; break;
    }
    return l;
}

// A file is read as UTF-8 if all of it is valid, else as Latin-1, where every byte is a character
// and nothing can fail. A lone byte E9 is not valid UTF-8, for example, so the whole file is taken
// as Latin-1 and the byte shows as "é".
QString CompareWindow::TextOf(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the file an error, instead of a remainder
    // kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must be QString: the decoder returns a proxy that decodes when it is converted, and
    // with auto hasError would be asked before any decoding.
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

CompareWindow::CompareWindow(Kind kind, const Request& request, QWidget* parent)
    : QMainWindow(parent), m_kind(kind), m_request(request), m_sides(ChooseSides(request))
{
    setObjectName(QStringLiteral("CompareWindow"));
    // Loaded before the builders run, since they and CanReplaceBaseline take their data from here.
    m_left = Load(m_sides.left);
    m_right = Load(m_sides.right);
    setWindowTitle(KindTitle(kind) + QStringLiteral(" - ") + QFileInfo(m_sides.left).fileName() +
                   (request.readOnly ? Tr(" (Read Only)") : QString()));

    QMenu* file = menuBar()->addMenu(Tr("&File"));
    m_replace = file->addAction(Tr("&Replace Baseline with Actual"), this, &CompareWindow::OnReplace);
    m_replace->setObjectName(QStringLiteral("replaceBaseline"));
    file->addSeparator();
    file->addAction(Tr("&Close"), QKeySequence::Close, this, &QWidget::close);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("differences"));
    statusBar()->addWidget(m_status, 1);

    switch (kind) {
    case Kind::Text:
    case Kind::ToolResult: BuildText(); break;
    case Kind::Grid:
    case Kind::WebSite: BuildGrid(); break;
    case Kind::Properties:
    case Kind::Functional: BuildProperties(); break;
    case Kind::Image: BuildImage(); break;
    }
    m_replace->setEnabled(CanReplaceBaseline());
    // Comes after the builder, which sets the count this reports.
    UpdateStatus();
    resize(1000, 640);
}

QWidget* CompareWindow::MakeHeader(const QString& label, const QString& path, const Loaded& file)
{
    // Label, path and error go in with a single arg call, so a "%1" inside a file name is not
    // replaced.
    auto* l = new QLabel(file.error.isEmpty() ? QStringLiteral("%1: %2").arg(label, path)
                                              : QStringLiteral("%1: %2 - %3").arg(label, path, file.error));
    // Keeps a label from treating a file name with markup characters as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

namespace {
// The layout makes both widgets children of the column, which then owns them. The body gets all
// the spare height.
QWidget* Column(QWidget* header, QWidget* body)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(header);
    v->addWidget(body, 1);
    return w;
}
} // namespace

void CompareWindow::BuildText()
{
    auto* split = new QSplitter(Qt::Horizontal);
    QPlainTextEdit* left = MakeTextPane(QStringLiteral("leftPane"));
    split->addWidget(Column(MakeHeader(m_sides.leftLabel, m_sides.left, m_left), left));
    const QStringList a = SplitLines(TextOf(m_left.bytes));
    // A single file needs no row matching, so its text goes in without a diff or marks.
    if (m_sides.right.isEmpty()) {
        left->setPlainText(a.join(QLatin1Char('\n')));
        setCentralWidget(split);
        return;
    }
    QPlainTextEdit* right = MakeTextPane(QStringLiteral("rightPane"));
    split->addWidget(Column(MakeHeader(m_sides.rightLabel, m_sides.right, m_right), right));
    const TextDiff diff = DiffLines(a, SplitLines(TextOf(m_right.bytes)));
    QStringList l, r;
    std::vector<QColor> lc, rc;
    // Each row gives both panes one line and one colour, which keeps the two texts equally long.
    // Grey marks the side that has no line of its own in a removed or added row.
    for (const TextRow& row : diff.rows) {
        l << row.left;
        r << row.right;
        switch (row.kind) {
        case TextRow::Same: lc.emplace_back(); rc.emplace_back(); break;
        case TextRow::Changed: lc.push_back(kChanged); rc.push_back(kChanged); break;
        case TextRow::Removed: lc.push_back(kRemoved); rc.push_back(QColor(235, 235, 235)); break;
        case TextRow::Added: lc.push_back(QColor(235, 235, 235)); rc.push_back(kAdded); break;
        }
    }
    left->setPlainText(l.join(QLatin1Char('\n')));
    right->setPlainText(r.join(QLatin1Char('\n')));
    // Has to follow setPlainText, because MarkLines walks the lines of the finished document.
    MarkLines(left, lc);
    MarkLines(right, rc);
    // The rows line up, so the two panes scroll together.
    connect(left->verticalScrollBar(), &QScrollBar::valueChanged, right->verticalScrollBar(), &QScrollBar::setValue);
    // The two connections do not chase each other: a scroll bar signals a change only when its
    // value really differs.
    connect(right->verticalScrollBar(), &QScrollBar::valueChanged, left->verticalScrollBar(), &QScrollBar::setValue);
    // Counts runs of changed lines, not single lines, as the status text says.
    m_differences = diff.hunks;
    setCentralWidget(split);
}

void CompareWindow::BuildGrid()
{
    auto* split = new QSplitter(Qt::Horizontal);
    const Grid a = ParseGrid(TextOf(m_left.bytes));
    const Grid b = ParseGrid(TextOf(m_right.bytes));
    const bool two = !m_sides.right.isEmpty();
    // With one file the grid is compared with itself, which supplies the table's size without a
    // second code path.
    const GridDiff diff = DiffGrids(a, two ? b : a);
    // Both tables get the size of the diff, not of their own grid, so the same row and column mean
    // the same cell on both sides.
    const auto fill = [&](const QString& name, const Grid& g) {
        QTableWidget* t = MakeTable(name);
        t->setRowCount(diff.rows);
        t->setColumnCount(diff.columns);
        for (int r = 0; r < int(g.size()); ++r)
            for (int c = 0; c < g[size_t(r)].size(); ++c)
                t->setItem(r, c, new QTableWidgetItem(g[size_t(r)][c]));
        for (const auto& [r, c] : diff.changed) {
            // A changed cell may lie outside this grid, where the table has no item; an empty one
            // is made to carry the colour.
            if (!t->item(r, c))
                t->setItem(r, c, new QTableWidgetItem);
            t->item(r, c)->setBackground(kChanged);
        }
        return t;
    };
    split->addWidget(Column(MakeHeader(m_sides.leftLabel, m_sides.left, m_left), fill(QStringLiteral("leftPane"), a)));
    if (two)
        split->addWidget(
            Column(MakeHeader(m_sides.rightLabel, m_sides.right, m_right), fill(QStringLiteral("rightPane"), b)));
    m_differences = long(diff.changed.size());
    setCentralWidget(split);
}

void CompareWindow::BuildProperties()
{
    const bool two = !m_sides.right.isEmpty();
    // With one file the right text is empty. The loop then leaves out the third column and the
    // counting, so the count stays 0.
    const std::vector<PropertyRow> rows =
        DiffProperties(ParseProperties(TextOf(m_left.bytes)), ParseProperties(TextOf(m_right.bytes)));
    QTableWidget* t = MakeTable(QStringLiteral("leftPane"));
    t->setColumnCount(two ? 3 : 2);
    t->setHorizontalHeaderLabels(two ? QStringList{Tr("Property"), m_sides.leftLabel, m_sides.rightLabel}
                                     : QStringList{Tr("Property"), m_sides.leftLabel});
    t->setRowCount(int(rows.size()));
    m_differences = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        const PropertyRow& p = rows[size_t(i)];
        t->setItem(i, 0, new QTableWidgetItem(p.name));
        t->setItem(i, 1, new QTableWidgetItem(p.inLeft ? p.left : Tr("(missing)")));
        if (two) {
            t->setItem(i, 2, new QTableWidgetItem(p.inRight ? p.right : Tr("(missing)")));
            if (p.differs()) {
                ++m_differences;
                // All three cells exist at this point, because the third was set just above under
                // the same condition.
                for (int c = 0; c < 3; ++c)
                    t->item(i, c)->setBackground(!p.inLeft ? kAdded : !p.inRight ? kRemoved : kChanged);
            }
        }
    }
    t->horizontalHeader()->setStretchLastSection(true);
    t->resizeColumnsToContents();
    auto* header = new QWidget;
    auto* v = new QVBoxLayout(header);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(MakeHeader(m_sides.leftLabel, m_sides.left, m_left));
    if (two)
        v->addWidget(MakeHeader(m_sides.rightLabel, m_sides.right, m_right));
    setCentralWidget(Column(header, t));
}

void CompareWindow::BuildImage()
{
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    auto* row = new QHBoxLayout;
    const auto picture = [&](const QString& name, const QString& label, const QString& path, const Loaded& file) {
        auto* l = new QLabel;
        l->setObjectName(name);
        const QImage img = QImage::fromData(file.bytes);
        if (!img.isNull())
            l->setPixmap(QPixmap::fromImage(img));
        else
            l->setText(file.error.isEmpty() ? Tr("Not a picture this program can read.") : file.error);
        row->addWidget(Column(MakeHeader(label, path, file), l), 1);
    };
    picture(QStringLiteral("leftPane"), m_sides.leftLabel, m_sides.left, m_left);
    // The difference picture and the tolerance box exist for two files only, which is why
    // RefreshImage and SetTolerance test their pointers.
    if (!m_sides.right.isEmpty()) {
        picture(QStringLiteral("rightPane"), m_sides.rightLabel, m_sides.right, m_right);
        m_diffPicture = new QLabel;
        m_diffPicture->setObjectName(QStringLiteral("differencePane"));
        row->addWidget(Column(new QLabel(Tr("Differences")), m_diffPicture), 1);
        auto* tol = new QHBoxLayout;
        tol->addWidget(new QLabel(Tr("&Tolerance:")));
        m_tolerance = new QSpinBox;
        m_tolerance->setObjectName(QStringLiteral("tolerance"));
        m_tolerance->setRange(0, 255);
        // Set before the signal is connected, so the first comparison is the RefreshImage call at
        // the end of this method.
        m_tolerance->setValue(8);
        m_tolerance->setToolTip(Tr("The largest difference of a colour channel that still counts as equal"));
        tol->addWidget(m_tolerance);
        tol->addStretch(1);
        v->addLayout(tol);
        // The order matters: RefreshImage sets the count that UpdateStatus then prints.
        connect(m_tolerance, &QSpinBox::valueChanged, this, [this] {
            RefreshImage();
            UpdateStatus();
        });
    }
    v->addLayout(row, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    setCentralWidget(scroll);
    RefreshImage();
}

// Decodes both pictures again from the loaded bytes on each call, so a new tolerance or a replaced
// baseline takes effect without rereading the files.
void CompareWindow::RefreshImage()
{
    if (!m_diffPicture)
        return;
    const QImage a = QImage::fromData(m_left.bytes), b = QImage::fromData(m_right.bytes);
    if (a.isNull() || b.isNull()) {
        m_diffPicture->setText(Tr("Both pictures are needed for a comparison."));
        // Clears a count that an earlier comparison may have left.
        m_differences = 0;
        return;
    }
    const ImageDiff d = DiffImages(a, b, m_tolerance->value());
    m_diffPicture->setPixmap(QPixmap::fromImage(d.picture));
    m_differences = d.differing;
}

// Goes through the spin box, whose signal refreshes the picture and the status and whose range
// limits the value to 0 to 255. In a window without that box it does nothing.
void CompareWindow::SetTolerance(int tolerance)
{
    if (m_tolerance)
        m_tolerance->setValue(tolerance);
}

QString CompareWindow::StatusText() const { return m_status->text(); }

// The order of the tests matters. A file that could not be read is reported ahead of a count of 0,
// which would otherwise pass for "No differences."
void CompareWindow::UpdateStatus()
{
    QString text;
    if (m_sides.right.isEmpty())
        text = Tr("One file shown; nothing to compare it with.");
    else if (!m_left.error.isEmpty() || !m_right.error.isEmpty())
        text = Tr("A file could not be read; the comparison is incomplete.");
    else if (m_differences == 0)
        text = Tr("No differences.");
    else if (m_kind == Kind::Image)
        text = Tr("%1 pixels differ.").arg(m_differences);
    else if (m_kind == Kind::Text)
        text = Tr("%1 differences (runs of changed lines).").arg(m_differences);
    else if (m_kind == Kind::Grid || m_kind == Kind::WebSite)
        text = Tr("%1 cells differ.").arg(m_differences);
    else
        text = Tr("%1 properties differ.").arg(m_differences);
    if (m_request.readOnly)
        text += Tr("  Read only.");
    m_status->setText(text);
}

// Compares the bytes, not m_differences: two pictures that are equal within the tolerance can
// still be replaced if their files differ. Identical files leave nothing to replace.
bool CompareWindow::CanReplaceBaseline() const
{
    return !m_request.readOnly && !m_sides.saveTarget.isEmpty() && m_right.error.isEmpty() &&
           !m_sides.right.isEmpty() && m_left.bytes != m_right.bytes;
}

// Does not ask the user; OnReplace does that first. It writes the right file's bytes as loaded, so
// the baseline gets what the window compared even if the file has changed since. When the write
// fails, the window's state stays as it was.
bool CompareWindow::ReplaceBaseline(QString* error)
{
    if (!CanReplaceBaseline()) {
        if (error)
            *error = Tr("The baseline cannot be replaced here.");
        return false;
    }
    QString why;
    if (!durable::WriteFile(m_sides.saveTarget, m_right.bytes, &why)) {
        if (error)
            *error = why;
        return false;
    }
    // The left copy follows only if the left file was the one written. The bytes are then equal,
    // and the next line disables the action.
    if (m_sides.saveTarget == m_sides.left)
        m_left.bytes = m_right.bytes;
    m_replace->setEnabled(CanReplaceBaseline());
    // Set directly, since UpdateStatus would report the count taken before the replacement.
    m_status->setText(Tr("The baseline %1 now holds the actual result.").arg(m_sides.saveTarget));
    return true;
}

void CompareWindow::OnReplace()
{
    if (QMessageBox::question(this, KindTitle(m_kind),
                              Tr("Replace the baseline %1 with the actual result?").arg(m_sides.saveTarget)) !=
        QMessageBox::Yes)
        return;
    QString error;
    if (!ReplaceBaseline(&error))
        QMessageBox::warning(this, KindTitle(m_kind), Tr("The baseline was not replaced: %1").arg(error));
}

// Returns 2 for a malformed command line; in snapshot mode 0 when the picture was written, else 1;
// otherwise the event loop's result.
int Run(Kind kind, int argc, char** argv)
{
    // Must exist before KindTitle translates a text or a message box opens.
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(KindTitle(kind));
    const Request request = ParseArguments(QApplication::arguments().mid(1));
    if (!request.error.isEmpty()) {
        QMessageBox::critical(nullptr, KindTitle(kind), request.error);
        return 2;
    }
    CompareWindow window(kind, request);
    window.show();
    const QString snapshot = qEnvironmentVariable("CASEWRIGHT_COMPARE_SNAPSHOT");
    if (!snapshot.isEmpty()) {
        int rc = 1;
        // Runs once exec has started the event loop, so the window is already shown when it is
        // grabbed. The captured locals stay valid because exec returns before this block ends.
        QTimer::singleShot(0, &window, [&] {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // The picture is encoded in memory first, so a failed encoding writes no file and
            // leaves rc at 1.
            if (window.grab().toImage().save(&buffer, "PNG") && durable::WriteFile(snapshot, png))
                rc = 0;
            QApplication::quit();
        });
        QApplication::exec();
        return rc;
    }
    return QApplication::exec();
}

} // namespace compare
