/*
 * Runs listing jobs from layout file to output. The engine loads a layout into a numbered job; the
 * caller may then set parameter values, attach a preview window and start the job, which fills in
 * missing values, runs one query per section and keeps the rows in memory. Preview, printer and
 * PDF draw from those kept rows, so they need a successful start first and do not query again. A
 * failure leaves its text in the job or, when opening, in the engine.
 */
#include "platform/print/printengine.h"

#include "platform/durable/durablefile.h"
#include "platform/print/listinglayout.h"
#include "platform/print/listingrender.h"
#include "platform/print/previewwindow.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vexreadonlyquery.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitListingLayouts() { Q_INIT_RESOURCE(listinglayouts); }

namespace print {

QString LayoutExtension() { return QStringLiteral(".rpt"); }

QString StandardTemplateName(const QString& typeName, bool extended)
{
    // "Build" with extended gives "Standard.ExtendedBuild.template.rpt".
    return QStringLiteral("Standard.") + (extended ? QStringLiteral("Extended") : QString()) + typeName +
           QStringLiteral(".template") + LayoutExtension();
}

QString TemplatesFolder()
{
    // The static registers the built-in layouts on the first call, before a caller gets a path
    // into them.
    static const bool once = (InitListingLayouts(), true);
    (void)once;
    return QStringLiteral(":/listing-layouts");
}

QString StandardTemplatePath(const QString& typeName, bool extended)
{
    return TemplatesFolder() + u'/' + StandardTemplateName(typeName, extended);
}

// Has three outcomes: an empty array when there is no such template, nullopt with why when it
// exists but cannot be read, and otherwise its bytes.
std::optional<QByteArray> StandardTemplateBytes(const QString& typeName, bool extended, QString* why)
{
    const QString path = StandardTemplatePath(typeName, extended);
    if (!QFile::exists(path))
        return QByteArray();
    QByteArray bytes;
    if (!ReadLayoutFile(path, bytes, why))
        return std::nullopt;
    return bytes;
}

QStringList ListingTypes()
{
    return {QStringLiteral("Build"),  QStringLiteral("Computer"), QStringLiteral("ComputerList"),
            QStringLiteral("Configuration"), QStringLiteral("Iteration"), QStringLiteral("Session"),
            QStringLiteral("Suite"),  QStringLiteral("Log"),      QStringLiteral("TestPlan"),
            QStringLiteral("Script"), QStringLiteral("TestUser"), QStringLiteral("Case")};
}

// The state of one job. values runs parallel to layout.parameters, with an invalid QVariant for a
// value not set; data gets one entry per section, in layout order. The preview pointer clears
// itself when its window is destroyed. started is true only after a complete run, and the outputs
// check it before they draw.
struct CPrintJob::Impl {
    QString path;
    CLayout layout;
    std::vector<QVariant> values; // per parameter
    std::function<bool(int, int)> callback;
    QPointer<QWidget> dialogParent;
    bool progress = false;
    QPointer<CPreviewWindow> preview;
    std::shared_ptr<QPrinter> previewPrinter;
    std::vector<SectionData> data;
    bool started = false;
    int zoom = 100;
    int pages = 0;
    QString error;
    bool cancelled = false;

    QWidget* parentWidget() const { return dialogParent ? dialogParent.data() : QApplication::activeWindow(); }
    // The printer the pages are laid out for on screen.
    QPrinter& layoutPrinter()
    {
        if (!previewPrinter) {
            previewPrinter = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
            ApplyPageSetup(layout.page, *previewPrinter);
        }
        return *previewPrinter;
    }
};

CPrintJob::CPrintJob() : d(std::make_unique<Impl>()) {}
CPrintJob::~CPrintJob()
{
    // The preview belongs to the window it was put in; it only loses its job.
    if (d->preview)
        d->preview->Detach();
}

const QString& CPrintJob::Path() const { return d->path; }
const CLayout& CPrintJob::Layout() const { return d->layout; }
QString CPrintJob::Title() const { return d->layout.title; }
int CPrintJob::ReportVersion() const { return d->layout.version; }
int CPrintJob::ParameterCount() const { return int(d->layout.parameters.size()); }
QString CPrintJob::Error() const { return d->error; }
bool CPrintJob::WasCancelled() const { return d->cancelled; }
int CPrintJob::Zoom() const { return d->zoom; }
int CPrintJob::PageCount() const { return d->pages; }
QWidget* CPrintJob::WindowHandle() const { return d->preview; }

int CPrintJob::SectionRowCount(int section) const
{
    return section >= 0 && section < int(d->data.size()) ? int(d->data[size_t(section)].rows.size()) : 0;
}

bool CPrintJob::SectionTruncated(int section) const
{
    return section >= 0 && section < int(d->data.size()) && d->data[size_t(section)].truncated;
}

ParameterField CPrintJob::Parameter(int index) const
{
    ParameterField f;
    if (index < 0 || index >= ParameterCount())
        return f;
    const LayoutParameter& p = d->layout.parameters[size_t(index)];
    f.name = p.name;
    f.valueType = p.valueType;
    f.prompt = p.prompt;
    f.defaultValue = p.defaultValue;
    f.currentValue = d->values[size_t(index)];
    return f;
}

// Stores the value as given; Typed converts it when the query is bound. An invalid value makes the
// parameter count as missing, so the start uses the default or asks.
bool CPrintJob::AddParameterCurrentValue(const QString& name, const QVariant& value)
{
    const int i = d->layout.ParameterIndex(name);
    if (i < 0)
        return false;
    d->values[size_t(i)] = value;
    return true;
}

void CPrintJob::SetEventCallback(std::function<bool(int, int)> callback) { d->callback = std::move(callback); }
void CPrintJob::SetDialogParentWindow(QWidget* parent) { d->dialogParent = parent; }
void CPrintJob::EnableProgressDialog(bool enable) { d->progress = enable; }

// A second call returns the same window and ignores its parent argument. The window may be opened
// before the start; nothing is painted in it until StartPrintJob succeeds and refreshes it.
QWidget* CPrintJob::OutputToWindow(QWidget* parent)
{
    if (d->preview)
        return d->preview;
    d->layoutPrinter();
    d->preview = new CPreviewWindow(this, d->previewPrinter, parent);
    d->preview->SetTitle(d->layout.title);
    d->preview->ShowZoom(d->zoom);
    return d->preview;
}

void CPrintJob::ZoomPreviewWindow(int zoomPercent)
{
    // A request for 500 becomes 400. The level is stored before the callback runs, so a callback
    // that sets the same level again finds no change and does not loop.
    const int z = qBound(CPreviewWindow::kMinZoom, zoomPercent, CPreviewWindow::kMaxZoom);
    const bool changed = z != d->zoom;
    d->zoom = z;
    if (d->preview)
        d->preview->ShowZoom(z);
    if (changed && d->callback)
        d->callback(kEventZoomChanged, z);
}

namespace {

// Gives a bind value its parameter's type. A number is tried as an integer first, which keeps long
// ids exact, then as a double: "12" binds 12, "1.5" binds 1.5 and "abc" stays text. Types other
// than number and boolean bind as strings, and an invalid value stays invalid.
QVariant Typed(const QVariant& v, int type)
{
    if (!v.isValid())
        return QVariant();
    switch (type) {
    case kNumber: {
        bool ok = false;
        const qlonglong n = v.toString().toLongLong(&ok);
        if (ok)
            return n;
        const double x = v.toString().toDouble(&ok);
        return ok ? QVariant(x) : QVariant(v.toString());
    }
    case kBoolean:
        return v.toBool() ? 1 : 0;
    default:
        return v.toString();
    }
}

} // namespace

// Can be run again: the old rows are dropped but the values stay, so an answer typed for one run
// is used in the next without asking.
bool CPrintJob::StartPrintJob(const vex::IVexServerPtr& server)
{
    d->error.clear();
    d->cancelled = false;
    d->started = false;
    d->data.clear();
    // Values still missing: the layout's default, else the user is asked.
    for (size_t i = 0; i < d->layout.parameters.size(); ++i) {
        if (d->values[i].isValid())
            continue;
        const LayoutParameter& p = d->layout.parameters[i];
        if (p.defaultValue.isValid()) {
            d->values[i] = p.defaultValue;
            continue;
        }
        bool ok = false;
        const QString text = QInputDialog::getText(d->parentWidget(), d->layout.title,
                                                   p.prompt.isEmpty() ? p.name + u':' : p.prompt, QLineEdit::Normal,
                                                   QString(), &ok);
        if (!ok) {
            d->error = QObject::tr("Cancelled.");
            d->cancelled = true;
            return false;
        }
        d->values[i] = text;
    }
    if (!server) {
        d->error = QObject::tr("No project is open.");
        return false;
    }
    std::unique_ptr<QProgressDialog> progress;
    if (d->progress) {
        progress = std::make_unique<QProgressDialog>(QObject::tr("Reading the report's data..."), QObject::tr("Cancel"),
                                                     0, int(d->layout.sections.size()), d->parentWidget());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }
    // Without a progress dialog there is no way to cancel. With one, events are processed here, as
    // a click on Cancel would otherwise wait until this function returns.
    const auto cancelled = [&] {
        if (!progress)
            return false;
        QApplication::processEvents();
        return progress->wasCanceled();
    };
    try {
        int n = 0;
        for (const LayoutSection& s : d->layout.sections) {
            QVariantList binds;
            // Binds one value per '?': a parameter the query names twice is in bindOrder twice and
            // is bound twice. Each name has to be one of the layout's parameters.
            for (const QString& name : s.bindOrder) {
                const int pi = d->layout.ParameterIndex(name);
                binds << Typed(d->values[size_t(pi)], d->layout.parameters[size_t(pi)].valueType);
            }
            const vex::ReadOnlyResult r = vex::RunReadOnlyQuery(*server, s.boundQuery, binds, s.limit, cancelled);
            // Asked again before the rows are used, so a query cut short by Cancel is not taken
            // for a complete section.
            if (cancelled()) {
                d->error = QObject::tr("Cancelled.");
                d->cancelled = true;
                return false;
            }
            // Extra query columns are allowed and not drawn, while too few would leave layout
            // columns without values. A negative count skips the test.
            if (r.columns >= 0 && r.columns < int(s.columns.size())) {
                d->error = QObject::tr("Section \"%1\": the query gives %2 columns and the layout shows %3.")
                               .arg(s.heading)
                               .arg(r.columns)
                               .arg(s.columns.size());
                return false;
            }
            SectionData sd;
            sd.rows = r.rows;
            sd.truncated = r.truncated;
            d->data.push_back(std::move(sd));
            if (progress)
                progress->setValue(++n);
        }
    } catch (const vex::_com_error& e) {
        d->error = e.Description();
        d->data.clear();
        return false;
    }
    // Set before Refresh, as PaintPreview draws nothing until then. The page count is the screen
    // printer's; a printer or PDF counts its own pages when it is drawn.
    d->started = true;
    d->pages = CountPages(d->layout, d->data, d->layoutPrinter());
    if (d->preview) {
        d->preview->ShowZoom(d->zoom);
        d->preview->Refresh();
    }
    return true;
}

void CPrintJob::PaintPreview(QPrinter& printer)
{
    if (!d->started)
        return;
    QPainter painter;
    if (painter.begin(&printer)) {
        RenderListing(d->layout, d->data, painter, printer);
        painter.end();
    }
}

bool CPrintJob::Print(QPrinter& printer)
{
    if (!d->started) {
        d->error = QObject::tr("The report has not been run.");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        d->error = QObject::tr("The printer could not be started.");
        return false;
    }
    RenderListing(d->layout, d->data, painter, printer);
    return painter.end();
}

bool CPrintJob::PrintToPdf(const QString& path)
{
    if (!d->started) {
        d->error = QObject::tr("The report has not been run.");
        return false;
    }
    // The PDF is built in memory, so a painter that cannot start leaves the target file alone. The
    // inner block destroys painter, writer and buffer, in that order, before the bytes are written
    // out.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(d->layout.title);
        writer.setCreator(QStringLiteral("Casewright"));
        // Set before drawing, since pages are measured in pixels of this resolution: A4 with 15 mm
        // margins leaves 180 mm across, about 2126 pixels.
        writer.setResolution(300);
        ApplyPageSetup(d->layout.page, writer);
        QPainter painter;
        if (!painter.begin(&writer)) {
            d->error = QObject::tr("The PDF could not be started.");
            return false;
        }
        RenderListing(d->layout, d->data, painter, writer);
        painter.end();
    }
    QString why;
    if (!durable::WriteFile(path, bytes, &why)) {
        d->error = QObject::tr("The PDF could not be written to %1: %2").arg(path, why);
        return false;
    }
    return true;
}

// False means cancelled as well as failed, but only a failure shows a message. The user may change
// the page setup in the dialog; the pages are laid out for what the printer reports afterwards.
bool CPrintJob::PrintWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    ApplyPageSetup(d->layout.page, printer);
    QPrintDialog dialog(&printer, d->parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!Print(printer)) {
        QMessageBox::warning(d->parentWidget(), d->layout.title, d->error);
        return false;
    }
    return true;
}

bool CPrintJob::PrintToPdfWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(d->parentWidget(), QObject::tr("Print to PDF"),
                                                      d->layout.title + QStringLiteral(".pdf"),
                                                      QObject::tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return false;
    if (!PrintToPdf(path)) {
        QMessageBox::warning(d->parentWidget(), d->layout.title, d->error);
        return false;
    }
    return true;
}

CPrintEngine& CPrintEngine::Instance()
{
    static CPrintEngine engine;
    return engine;
}

short CPrintEngine::OpenPrintJob(const QString& layoutPath)
{
    m_lastError.clear();
    std::unique_ptr<CPrintJob> job(new CPrintJob);
    if (!job->d->layout.Load(layoutPath)) {
        m_lastError = job->d->layout.Error();
        return 0;
    }
    if (m_jobs.size() >= 1000) {
        m_lastError = QObject::tr("Too many reports are open.");
        return 0;
    }
    job->d->path = layoutPath;
    job->d->values.resize(job->d->layout.parameters.size());
    // The next free number, 1 .. 32767.
    short n = m_next;
    // Counts on from the last number given out, so a number just closed is not reused at once:
    // after 5 comes 6 even if 5 is free, and after 32767 comes 1. With at most 1000 jobs open, a
    // free number is always found. 0 is left for failure.
    do {
        n = short(n >= 32767 ? 1 : n + 1);
    } while (m_jobs.count(n));
    m_next = n;
    m_jobs[n] = std::move(job);
    return n;
}

CPrintJob* CPrintEngine::Job(short job) const
{
    const auto it = m_jobs.find(job);
    return it == m_jobs.end() ? nullptr : it->second.get();
}

// Destroys the job, so pointers from Job end here. Its preview is detached but the window stays.
// An unknown number is ignored.
void CPrintEngine::ClosePrintJob(short job) { m_jobs.erase(job); }

} // namespace print
