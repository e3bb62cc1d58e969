#pragma once
// The program's own print engine for listing reports. A listing layout is a
// small text file of ours (docs/listing-layouts.md): a title, page setup,
// parameters, and sections that each run one SELECT over the datastore with
// the parameters bound, laid out as columns. The engine keeps its print jobs
// by number, as the listing report document expects:
//
//   CPrintEngine& engine = CPrintEngine::Instance();
//   const short job = engine.OpenPrintJob(path);          // 0: see LastError()
//   CPrintJob* j = engine.Job(job);
//   for (int i = 0; i < j->ParameterCount(); ++i) j->Parameter(i) ...
//   j->AddParameterCurrentValue("Build Name", name);
//   j->SetEventCallback(...);                              // zoom changes
//   j->OutputToWindow(parentWidget);  j->StartPrintJob(server);
//   j->ZoomPreviewWindow(100);
//   engine.ClosePrintJob(job);
//
// Queries run on the program's own datastore connection (the user's own
// rights apply); a layout holds no login and none is ever given to it.
#include "platform/vex/vexserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace print {

// The major version of the layout format this engine reads; a layout that
// declares a higher one still opens, after a warning.
inline constexpr int kEngineMajorVersion = 1;

// Layout files: "<name>.rpt" (our text format, whatever the extension
// suggests elsewhere).
QString LayoutExtension(); // ".rpt"
// "Standard.<Extended><type>.template.rpt", case exact.
QString StandardTemplateName(const QString& typeName, bool extended);
// The folder of the standard layouts shipped with the program (a resource
// folder: files copied from it are read-only until made writable).
QString TemplatesFolder();
// TemplatesFolder() + "/" + StandardTemplateName(...).
QString StandardTemplatePath(const QString& typeName, bool extended);
// The bytes of that standard layout: empty when the type has none, nullopt
// (and why) when it cannot be read.
std::optional<QByteArray> StandardTemplateBytes(const QString& typeName, bool extended, QString* why = nullptr);
// The listing types with a standard layout ("Build", "Log", ...); the
// extended log data layout is "Log" with extended = true.
QStringList ListingTypes();

// Engine events a job can report (the numbers callers switch on).
enum EventId { kEventZoomChanged = 6 };
// Value types of parameter fields.
enum ValueType { kNumber = 1, kDate = 2, kBoolean = 3, kText = 4 };

struct ParameterField {
    QString name;
    int valueType = kText;
    QString prompt;
    QVariant defaultValue;
    QVariant currentValue; // invalid until a value is added
};

class CLayout; // the parsed layout (listinglayout.h)

// One open print job: a parsed layout, its parameter values, and once
// started its data and preview.
class CPrintJob {
public:
    ~CPrintJob();
    const QString& Path() const;
    const CLayout& Layout() const;
    QString Title() const;
    // The layout's declared format version (major).
    int ReportVersion() const;

    int ParameterCount() const;
    ParameterField Parameter(int index) const; // index 0 .. count-1
    // false when the layout has no parameter of that name.
    bool AddParameterCurrentValue(const QString& name, const QVariant& value);

    // The callback gets the event id and its value (the new zoom level for
    // kEventZoomChanged) and answers true.
    void SetEventCallback(std::function<bool(int eventId, int value)> callback);
    void SetDialogParentWindow(QWidget* parent);
    void EnableProgressDialog(bool enable);

    // Makes the preview window as a child of parent (owned by parent).
    QWidget* OutputToWindow(QWidget* parent);
    // Runs the layout's queries on the server's connection and lays out the
    // pages; false with Error() on a datastore error, refused query or
    // cancelled progress.
    bool StartPrintJob(const vex::IVexServerPtr& server);
    void ZoomPreviewWindow(int zoomPercent);
    int Zoom() const;
    QWidget* WindowHandle() const;

    // After a successful start: draws the pages on printer (a paper
    // printer or a PDF file printer set up by the caller).
    bool Print(QPrinter& printer);
    // Asks for a printer (the print dialog over the preview) and prints;
    // false when cancelled or failed.
    bool PrintWithDialog();
    // Asks for a file name and writes the PDF; false when cancelled or failed
    // (a failure is shown).
    bool PrintToPdfWithDialog();
    // Writes a PDF to path through the durable writer.
    bool PrintToPdf(const QString& path);
    int PageCount() const;
    // The data of section i after the start (rows as text).
    int SectionRowCount(int section) const;
    bool SectionTruncated(int section) const;

    QString Error() const;
    // The last start ended because the user cancelled (a prompt or the
    // progress).
    bool WasCancelled() const;

    // Draws the pages for the preview (its paint requests).
    void PaintPreview(QPrinter& printer);

private:
    friend class CPrintEngine;
    CPrintJob();
    struct Impl;
    std::unique_ptr<Impl> d;
};

class CPrintEngine {
public:
    static CPrintEngine& Instance();
    // Reads and checks the layout; the job number (1..32767) or 0, with
    // LastError() saying why (file missing, too large, a syntax error with
    // its line).
    short OpenPrintJob(const QString& layoutPath);
    CPrintJob* Job(short job) const;
    void ClosePrintJob(short job);
    // Closes every open job (the program's end).
    void CloseAll() { m_jobs.clear(); }
    QString LastError() const { return m_lastError; }
    int OpenJobCount() const { return int(m_jobs.size()); }

private:
    std::map<short, std::unique_ptr<CPrintJob>> m_jobs;
    short m_next = 0;
    QString m_lastError;
};

} // namespace print
