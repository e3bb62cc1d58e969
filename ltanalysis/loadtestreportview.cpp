/*
 * Drives the form windows in which a load-test report definition is edited, saved, printed and
 * run. Opening starts with hand-off values on the application: the kind's template makes a
 * document that picks them up, and the view then loads the stored file and fills its controls. The
 * base view borrows the document's definition object and carries the shared commands, while the
 * generic and compare views add their own controls. On the compare form edits stay in the controls
 * until CommitToDefinition copies them over, so commands that use the definition commit first.
 * Filling, title and enabled state all depend on the document's flags, so they are refreshed after
 * loading and after a save.
 */
#include "ltanalysis/loadtestreportview.h"

#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "assets/dlganaselectperfreports.h"
#include "ltanalysis/anaoptionsheets.h"
#include "ltanalysis/analyzerrun.h"
#include "ltanalysis/loadtestreportdoc.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportrundlg.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/cmdui.h"
#include "platform/win/dataexchange.h"
#include "platform/win/framewnd.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr UINT IDS_NOT_SAVED = 3091;
constexpr UINT IDS_READ_ONLY = 628;
constexpr DWORD kHelpBase = 0x20000;

// Falls back to the given Latin-1 text when the string table has no entry for the id, so a missing
// resource still gives readable output.
QString TextOr(UINT id, const char* fallback)
{
    QString text;
    return AfxLoadString(id, text) ? text : QString::fromLatin1(fallback);
}

// The text of a read-only edit: CR LF lines shown as lines.
void SetEditText(QWidget* w, const QString& text)
{
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    // A missing control, or one of another class, fails both casts and is left alone, because
    // qobject_cast gives null for null.
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(shown);
    else if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(shown);
}

// The frame of the definition windows: an MDI child that closes through its
// document's question.
class CLoadTestReportFrame : public CMDIChildWnd {};

// The template keeps the application's pointer of its kind while it lives.
class CLoadTestReportTemplate : public CMultiDocTemplate {
public:
    // The pointer to member tells which of the application's template slots this instance fills,
    // so one class serves both the compare and the generic template.
    CLoadTestReportTemplate(UINT id, const CRuntimeClass* view, CDocTemplate* CZandorApp::*slot)
        : CMultiDocTemplate(id, RUNTIME_CLASS(CLoadTestReportDoc), RUNTIME_CLASS(CLoadTestReportFrame), view),
          m_slot(slot)
    {
        if (CZandorApp* app = AfxGetZandorApp())
            app->*m_slot = this;
    }
    ~CLoadTestReportTemplate() override
    {
        // The slot is cleared only while it still points here; otherwise destroying one template
        // would wipe out the registration of another made after it.
        if (CZandorApp* app = AfxGetZandorApp(); app && app->*m_slot == this)
            app->*m_slot = nullptr;
    }

private:
    CDocTemplate* CZandorApp::*m_slot;
};

} // namespace

// ---------------------------------------------------------------------------
// CLoadTestReportBaseView

BEGIN_MESSAGE_MAP(CLoadTestReportBaseView, CFormView)
    ON_COMMAND(ID_SAVE, OnSave)
    ON_COMMAND(ID_SAVE_AS, OnSaveAs)
    ON_COMMAND(ID_CLOSE, OnCloseReport)
    ON_COMMAND(ID_RUN, OnRun)
    ON_COMMAND(ID_HELP, OnHelpReport)
    ON_COMMAND(ID_PRINT, OnPrintReport)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_COMMAND(IDC_CHANGE_OPTIONS, OnChangeOptions)
    ON_UPDATE_COMMAND_UI(ID_SAVE, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(ID_SAVE_AS, OnUpdateSaveAs)
END_MESSAGE_MAP()

CLoadTestReportDoc* CLoadTestReportBaseView::GetReportDoc() const
{
    // Gives null when the view has no document or one of another class, so callers check the
    // result before use.
    return dynamic_cast<CLoadTestReportDoc*>(GetDocument());
}

int CLoadTestReportBaseView::HelpTopic(int kind)
{
    // Indexed by kind - 1, and the topics do not run in kind order: kind 5 gives 4076, kind 6
    // gives 4070. A kind outside 1-7 gives 0.
    static constexpr int kTopics[7] = {4071, 4072, 4073, 4074, 4076, 4070, 4075};
    return kind >= 1 && kind <= 7 ? kTopics[kind - 1] : 0;
}

void CLoadTestReportBaseView::EnableId(int id, bool enable)
{
    // An id the form does not have is skipped, so shared code may name controls that only some
    // forms carry.
    if (QWidget* w = GetDlgItemWidget(id))
        w->setEnabled(enable);
}

bool CLoadTestReportBaseView::SaveAllowed() const
{
    const CLoadTestReportDoc* doc = GetReportDoc();
    // A new document may be saved without any edit; a read-only one never passes here and can be
    // stored only through Save As.
    return doc && !doc->IsReadOnly() && (doc->IsNew() || doc->IsModified());
}


// Copies the document's state into the view, loads a stored definition, and only then sets the
// title and fills the form. The derived views call this in the middle of their own
// OnInitialUpdate: the modified flag before it, the read-only state after it.
void CLoadTestReportBaseView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The resize waits for the next pass of the event loop. The widget is the timer's context
    // object, so the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, GetWidget(), [this] { ResizeParentToFit(); });
    CLoadTestReportDoc* doc = GetReportDoc();
    if (!doc)
        return;
    const CZandorApp* app = AfxGetZandorApp();
    EnableId(ID_SAVE, SaveAllowed());
    EnableId(ID_RUN, app && app->GetLoadTestCompareReadRight() != 0);
    // A borrowed pointer, taken before LoadDefinition runs below: loading has to fill this same
    // object, because the view does not fetch the pointer again.
    m_pDefinition = doc->Definition();
    m_nAnaType = doc->AnaType();
    m_nKind = doc->ReportKind();
    m_strDisplayName = doc->DisplayName();
    m_strStoredName = doc->StoredName();
    if (doc->IsNew()) {
        // Stricter than SaveAllowed, as a new document must also be modified here. The derived
        // views set that flag beforehand for a document that is not stored.
        EnableId(ID_SAVE, !doc->IsReadOnly() && doc->IsModified());
        UpdateTitle();
    } else if (app && app->m_spServer) {
        // When the repository has no path for this name and kind, nothing is loaded and the form
        // shows the definition as the document made it.
        if (const std::optional<QString> path =
                CLoadTestRepository(app->m_spServer).GetAssetFilePath(m_strStoredName, m_nKind)) {
            doc->SetFilePath(*path);
            doc->LoadDefinition(*path);
        }
    }
    // Set only after loading, so a SetModified call before this point marks the document but
    // leaves the Save button and the title alone.
    m_bInitialised = true;
    // Loading can turn the document read-only, which the title has to show.
    UpdateTitle();
    FillForm();
}

void CLoadTestReportBaseView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate)
        if (CZandorApp* app = AfxGetZandorApp())
            if (CMainFrame* frame = app->GetMainFrame())
                frame->UpdateMonitorMenus();
    CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// The base only runs the data exchange. That is enough for the generic view, whose dialogs are
// handed the definition itself, so no values wait in its controls.
bool CLoadTestReportBaseView::CommitToDefinition() { return UpdateData(TRUE) != FALSE; }

void CLoadTestReportBaseView::SetModified()
{
    CLoadTestReportDoc* doc = GetReportDoc();
    if (!doc)
        return;
    // The flag is set even for a read-only document or before initialisation; only the button and
    // title update below depend on those conditions.
    doc->SetModifiedFlag(TRUE);
    if (m_bInitialised && !doc->IsReadOnly() && doc->IsModified()) {
        EnableId(ID_SAVE, true);
        UpdateTitle();
    }
}

QString CLoadTestReportBaseView::TitleText() const
{
    const CLoadTestReportDoc* doc = GetReportDoc();
    if (!doc)
        return {};
    // With type "Performance Report" and name "Nightly", a modified read-only document gives
    // "Performance Report - Nightly* (Read Only)" when the fallback text is used.
    QString title = doc->GetTypeName() + QStringLiteral(" - ") + doc->GetReportName();
    if (doc->IsModified())
        title += QLatin1Char('*');
    if (doc->IsReadOnly())
        title += TextOr(IDS_READ_ONLY, " (Read Only)");
    return title;
}

void CLoadTestReportBaseView::UpdateTitle()
{
    CLoadTestReportDoc* doc = GetReportDoc();
    if (!doc)
        return;
    // The document must have the new title before the frame is told to refresh its caption.
    doc->SetTitle(TitleText());
    if (CFrameWnd* frame = GetParentFrame())
        frame->OnUpdateFrameTitle(TRUE);
}

void CLoadTestReportBaseView::FillSummary()
{
    const QString summary = m_pDefinition ? QString::fromStdString(m_pDefinition->FormatOptionsSummary()) : QString();
    // The summary may begin with a line break, which would show as a blank first line. Cutting two
    // characters removes exactly that CR LF: "\r\nA\r\nB" is shown as A and B.
    SetEditText(GetDlgItemWidget(IDC_SUMMARY), summary.startsWith(QStringLiteral("\r\n")) ? summary.mid(2) : summary);
}

void CLoadTestReportBaseView::OnSave()
{
    CLoadTestReportDoc* doc = GetReportDoc();
    if (!doc || !SaveAllowed())
        return;
    // Values that do not validate stop the save here, before anything reaches the store.
    if (!UpdateData(TRUE) || !CommitToDefinition())
        return;
    doc->Save();
    const CZandorApp* app = AfxGetZandorApp();
    // The outcome is read from the application's cancel flag and the document's modified flag, not
    // from Save's result. If either is set, Save stays enabled and the title keeps its asterisk.
    if ((app && app->m_bReportSaveCancelled) || doc->IsModified())
        return;
    EnableId(ID_SAVE, false);
    UpdateTitle();
}

// Stores the report under a name that is asked for, then makes the window editable. Unlike OnSave
// it does not test SaveAllowed, so it also works for read-only and unmodified documents.
void CLoadTestReportBaseView::OnSaveAs()
{
    CLoadTestReportDoc* doc = GetReportDoc();
    if (!doc)
        return;
    UpdateData(TRUE);
    CommitToDefinition();
    const bool saved = doc->SaveAs();
    const CZandorApp* app = AfxGetZandorApp();
    if (!saved || (app && app->m_bReportSaveCancelled) || doc->IsModified())
        return;
    // Focus moves to Close before Save is disabled, because Qt would otherwise pass the focus of a
    // disabled button on to the next control.
    if (QWidget* close = GetDlgItemWidget(ID_CLOSE))
        close->setFocus();
    EnableId(ID_SAVE, false);
    // The flag must be cleared before the next two calls, since the title and the enabling of the
    // controls are both derived from it.
    doc->SetReadOnly(false);
    UpdateTitle();
    ApplyReadOnly();
}

void CLoadTestReportBaseView::OnCloseReport()
{
    CLoadTestReportDoc* doc = GetReportDoc();
    if (!doc)
        return;
    // Pending form values are committed first so that a Yes to the save question stores what the
    // user sees.
    CommitToDefinition();
    // False means the user cancelled or the save did not store the report; the window then stays
    // open with its edits.
    if (!doc->SaveModified())
        return;
    // The document closes once this command has returned: closing ends the
    // form whose button is still being clicked.
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    // The handle is captured instead of the frame pointer, because the frame may be gone when the
    // timer fires. The document pointer is used only if that window still exists.
    const HWND hFrame = frame->GetSafeHwnd();
    QTimer::singleShot(0, [doc, hFrame] {
        if (::IsWindow(hFrame))
            doc->OnCloseDocument();
    });
}

// Commits the form and starts the analyzer. Compare Performance fills an output record through its
// selection dialog, while the other kinds run on one log chosen by the user. Cancelling either
// dialog starts nothing.
void CLoadTestReportBaseView::OnRun()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!m_pDefinition || !app || !UpdateData(TRUE) || !CommitToDefinition())
        return;
    if (m_nKind == RK_COMPARE) {
        // The record belongs to this function while the dialog fills it through a raw pointer.
        // Ownership passes to StartAnalyzerRun, and on cancel or error the record is freed on
        // return.
        auto record = std::make_unique<CAnaReportOutput>();
        try {
            CDlgAnaSelectPerfReports dlg(app->m_spServer, m_nKind, record.get(), nullptr, this);
            if (dlg.DoModal() != IDOK)
                return;
        } catch (const vex::_com_error& e) {
            app->DisplayComError(e);
            return;
        }
        record->nType = m_nAnaType;
        // The run works on its own copy: closing this window cannot touch it.
        StartAnalyzerRun(*m_pDefinition, std::move(record), false);
        return;
    }
    CDlgChooseLog dlg(this, app->m_spServer);
    if (dlg.DoModal() != IDOK)
        return;
    RunReportOnLog(*m_pDefinition, dlg.m_strBuild, dlg.m_strLogFolder, dlg.m_strLog, false);
}

// The context number is the base plus the kind's topic: kind 1 gives 0x20000 + 4071 = 135143.
void CLoadTestReportBaseView::OnHelpReport()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpBase + DWORD(HelpTopic(m_nKind)));
}

// Computes positions without painting, so PrintDefinition only has to follow the list. Lines are
// not wrapped, and y is the top of a line in device units.
QList<CLoadTestReportBaseView::PrintLine> CLoadTestReportBaseView::LayoutPrint(QPagedPaintDevice& device,
                                                                               const QString& fontFace,
                                                                               const QString& title,
                                                                               const QString& summary)
{
    // Measured against the device, because the same point size takes a different number of units
    // on a screen and on a printer.
    auto metrics = [&](int points) {
        QFont font(fontFace);
        font.setPointSize(points);
        return QFontMetrics(font, &device);
    };
    const QFontMetrics titleMetrics = metrics(18);
    const int step = titleMetrics.height() + titleMetrics.leading();
    const int pageHeight = device.height();
    QList<PrintLine> lines;
    int page = 0;
    // The title starts one title line below the top edge. With a step of 30 it stands at y = 30
    // and the first summary line at y = 60.
    int y = step;
    lines.append({page, y, 18, title});
    y += step;
    QStringList texts = summary.split(QStringLiteral("\r\n"));
    // A leading CR LF, or an empty summary, yields an empty first piece; dropping it avoids a
    // blank line under the title.
    if (!texts.isEmpty() && texts.first().isEmpty())
        texts.removeFirst();
    for (const QString& text : texts) {
        // The indent selects the size: no leading space gives 14 points, four or more spaces 12,
        // and one to three spaces 10.
        const int points = !text.startsWith(QLatin1Char(' ')) ? 14 : text.startsWith(QStringLiteral("    ")) ? 12 : 10;
        const QFontMetrics m = metrics(points);
        const int height = m.height() + m.leading();
        // A line that would cross the bottom edge moves whole to the next page. With a page height
        // of 100, y = 90 and a line height of 20, 110 > 100 puts it at y = 0 of the next page.
        if (y + height > pageHeight) {
            ++page;
            y = 0;
        }
        lines.append({page, y, points, text});
        y += height;
    }
    return lines;
}

bool CLoadTestReportBaseView::PrintDefinition(QPagedPaintDevice& device, const QString& fontFace, const QString& title,
                                              const QString& summary)
{
    const QList<PrintLine> lines = LayoutPrint(device, fontFace, title, summary);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QFont titleFont(fontFace);
    titleFont.setPointSize(18);
    // One left margin for every line, four average characters of the title font, so the differing
    // font sizes still start at the same x.
    const int x = 4 * QFontMetrics(titleFont, &device).averageCharWidth();
    int page = 0;
    for (const PrintLine& line : lines) {
        // The layout raises the page number by at most one per line, so a single newPage call is
        // enough here.
        if (line.page != page) {
            device.newPage();
            page = line.page;
        }
        QFont font(fontFace);
        font.setPointSize(line.pointSize);
        painter.setFont(font);
        // y is the line's top; text is drawn on its baseline.
        painter.drawText(x, line.y + QFontMetrics(font, &device).ascent(), line.text);
    }
    return painter.end();
}

// Leaves out the asterisk and the read-only mark that TitleText adds, since those describe the
// window and not the report.
QString CLoadTestReportBaseView::PrintTitle() const
{
    const CLoadTestReportDoc* doc = GetReportDoc();
    return doc ? doc->GetTypeName() + QStringLiteral(" - ") + doc->GetReportName() : QString();
}

BOOL CLoadTestReportBaseView::OnPreparePrinting(QPrinter* pPrinter)
{
    if (!GetReportDoc())
        return FALSE;
    pPrinter->setDocName(PrintTitle());
    return TRUE;
}

void CLoadTestReportBaseView::OnPrint(QPrinter* pPrinter)
{
    // Without a definition the summary is empty and just the title line is printed.
    const QString summary = m_pDefinition ? QString::fromStdString(m_pDefinition->FormatOptionsSummary()) : QString();
    PrintDefinition(*pPrinter, QApplication::font().family(), PrintTitle(), summary);
}

void CLoadTestReportBaseView::OnPrintReport()
{
    QPrinter printer;
    // The job name is set before the dialog opens, and nothing is printed when the view has no
    // report document.
    if (!OnPreparePrinting(&printer))
        return;
    // All pages: no selection, no page numbers, no printing to a file.
    QPrintDialog dialog(&printer, GetWidget());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    OnPrint(&printer);
}

void CLoadTestReportBaseView::OnProperties()
{
    CLoadTestReportDoc* doc = GetReportDoc();
    CZandorApp* app = AfxGetZandorApp();
    if (!doc || !app)
        return;
    // The properties shown are those of the stored asset, so a report that has not been stored
    // gets a message instead.
    if (doc->IsNew() || !doc->IsStored()) {
        AfxMessageBox(IDS_NOT_SAVED, MB_ICONEXCLAMATION);
        return;
    }
    try {
        vex::IVexAssetPtr asset = CLoadTestRepository(app->m_spServer).FindReportAsset(doc->GetReportName(), m_nKind);
        // A report that is no longer found is raised as an error, so it is reported by the same
        // handler as a failing datastore call.
        if (!asset)
            vex::ThrowError(vex::err::NotFound, QString());
        CVexAssetEditor::ShowProperties(GetWidget(), QString(), asset, app->m_spServer);
    } catch (const vex::_com_error& e) {
        ShowDatastoreError(e.Number(), QStringLiteral("report"), doc->GetReportName());
    }
}

void CLoadTestReportBaseView::OnChangeOptions()
{
    if (!m_pDefinition)
        return;
    // Values still in the controls must reach the definition before the sheet edits it, because
    // FillForm below reloads the controls from the definition and would discard them.
    CommitToDefinition();
    // A cancelled sheet returns here, so the document is not marked modified.
    if (!RunAdvancedOptionsSheet(this, *m_pDefinition, m_nAnaType))
        return;
    SetModified();
    FillSummary();
    FillForm();
}

void CLoadTestReportBaseView::OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(SaveAllowed()); }

void CLoadTestReportBaseView::OnUpdateSaveAs(CCmdUI* pCmdUI)
{
    // Depends only on the user's right to write reports, so a read-only or unmodified report can
    // still be copied under another name.
    pCmdUI->Enable(CLoadTestReportDoc::MayWriteReports());
}

// ---------------------------------------------------------------------------
// CGenericLoadTestReportView

BEGIN_MESSAGE_MAP(CGenericLoadTestReportView, CLoadTestReportBaseView)
    ON_COMMAND(IDC_CHANGE_FILTERS, OnChangeFilters)
END_MESSAGE_MAP()

QString CGenericLoadTestReportView::FilterText(const CLoadTestReportDef& def)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString indent = TextOr(3295, "    ");
    QString text;
    // Appends one heading and its entries, each on its own indented line. An empty list means no
    // restriction and is shown as "All".
    auto section = [&](UINT heading, const char* fallback, const StringList& entries) {
        text += TextOr(heading, fallback) + crlf;
        if (entries.empty())
            text += TextOr(3294, "    All") + crlf;
        for (const std::string& e : entries)
            text += indent + QString::fromStdString(e) + crlf;
    };
    section(3293, "Virtual Testers", def.szzSelectedUsers);
    // Sections that do not apply to the analyzer type are left out: ANA_COMMAND_DATA lists virtual
    // testers only, ANA_USAGE testers and scripts, and other types all three.
    if (def.nType != ANA_COMMAND_DATA)
        section(3297, "Scripts", def.szzSelectedScripts);
    if (def.nType != ANA_COMMAND_DATA && def.nType != ANA_USAGE)
        section(3298, "Commands", def.szzSelectedCommands);
    return text;
}

void CGenericLoadTestReportView::OnInitialUpdate()
{
    CLoadTestReportDoc* doc = GetReportDoc();
    // Must come before the base call, which reads the flag to enable Save and to put the asterisk
    // in the title.
    if (doc && !doc->IsStored())
        doc->SetModifiedFlag(TRUE);
    CLoadTestReportBaseView::OnInitialUpdate();
    // Runs after the base call, because loading the definition may have made the document
    // read-only.
    ApplyReadOnly();
}

void CGenericLoadTestReportView::ApplyReadOnly()
{
    const CLoadTestReportDoc* doc = GetReportDoc();
    const bool writable = doc && !doc->IsReadOnly();
    EnableId(IDC_CHANGE_OPTIONS, writable);
    EnableId(IDC_CHANGE_FILTERS, writable);
}

void CGenericLoadTestReportView::FillForm()
{
    SetEditText(GetDlgItemWidget(IDC_FILTERS), m_pDefinition ? FilterText(*m_pDefinition) : QString());
    FillSummary();
}

void CGenericLoadTestReportView::OnChangeFilters()
{
    if (!m_pDefinition)
        return;
    // The wizard works directly on the definition, so no commit is needed first; when it returns
    // false, nothing is marked or refilled.
    if (!RunFiltersWizard(this, *m_pDefinition, m_nAnaType))
        return;
    SetModified();
    FillForm();
}

// ---------------------------------------------------------------------------
// CCompareLoadTestReportView

BEGIN_MESSAGE_MAP(CCompareLoadTestReportView, CLoadTestReportBaseView)
    ON_COMMAND(IDC_MEAN, OnCompareField)
    ON_COMMAND(IDC_STDDEV, OnCompareField)
    ON_COMMAND(IDC_PERCENTILE, OnCompareField)
    ON_COMMAND(IDC_RELATIVE, OnSettingClicked)
    ON_COMMAND(IDC_ABSOLUTE, OnSettingClicked)
    ON_COMMAND(IDC_INDIVIDUAL, OnSettingClicked)
    ON_COMMAND(IDC_WEIGHTED, OnSettingClicked)
    ON_CBN_SELCHANGE(IDC_PERCENTILE_VALUE, OnPercentileChanged)
END_MESSAGE_MAP()

QList<int> CCompareLoadTestReportView::PercentileChoices(int value)
{
    QList<int> values{0, 50, 70, 80, 90, 95, 100};
    // The list must stay ascending for lower_bound. A value of 85 finds 90 at index 4 and goes in
    // before it, giving 0, 50, 70, 80, 85, 90, 95, 100; a value already present is not added
    // twice.
    if (!values.contains(value))
        values.insert(int(std::lower_bound(values.begin(), values.end(), value) - values.begin()), value);
    return values;
}

void CCompareLoadTestReportView::OnInitialUpdate()
{
    CLoadTestReportDoc* doc = GetReportDoc();
    if (doc && !doc->IsStored())
        doc->SetModifiedFlag(TRUE);
    CLoadTestReportBaseView::OnInitialUpdate();
    // Typing in the list's edit field is not a selection change, so it is connected separately.
    // textEdited fires for user input only, so filling the field by program does not mark the
    // document modified.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PERCENTILE_VALUE)))
        if (QLineEdit* edit = combo->lineEdit())
            QObject::connect(edit, &QLineEdit::textEdited, combo, [this] { OnPercentileChanged(); });
    ApplyReadOnly();
}

void CCompareLoadTestReportView::DoDataExchange(CDataExchange* pDX)
{
    // Nothing is exchanged until the base's OnInitialUpdate has set the definition.
    if (!m_pDefinition)
        return;
    // Each radio group is exchanged as a zero-based position in its id list, so the order of the
    // ids sets the stored meaning: 0 mean, 1 standard deviation, 2 percentile.
    DDX_RadioGroup(pDX, {IDC_MEAN, IDC_STDDEV, IDC_PERCENTILE}, m_nCompareField);
    DDX_RadioGroup(pDX, {IDC_RELATIVE, IDC_ABSOLUTE}, m_nAbsolute);
    DDX_RadioGroup(pDX, {IDC_INDIVIDUAL, IDC_WEIGHTED}, m_nWeighted);
    DDX_Text(pDX, IDC_PERCENTILE_VALUE, m_nPercentile);
    // The range check follows the exchange of the same field. A percentile of 101 fails it, and
    // CommitToDefinition then reports false.
    DDV_MinMaxInt(pDX, m_nPercentile, 0, 100);
}

void CCompareLoadTestReportView::FillForm()
{
    if (!m_pDefinition)
        return;
    // A value outside 0-2 is brought to the nearest end, since it is added to IDC_MEAN below and
    // must land on one of the three buttons.
    m_nCompareField = std::clamp(m_pDefinition->nCompareField, 0, 2);
    m_nAbsolute = m_pDefinition->bAbsolute ? 1 : 0;
    m_nWeighted = m_pDefinition->bWeighted ? 1 : 0;
    m_nPercentile = m_pDefinition->nPercentile;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PERCENTILE_VALUE))) {
        // Clearing and refilling the list changes its current index; without the blocker that
        // would signal a selection the user never made.
        const QSignalBlocker block(combo);
        combo->clear();
        for (int v : PercentileChoices(m_nPercentile))
            combo->addItem(QString::number(v));
        // The value is in the list, because PercentileChoices inserts it when it is not one of the
        // fixed steps.
        combo->setCurrentIndex(combo->findText(QString::number(m_nPercentile)));
    }
    // Checking by program sends no click: filling is no change of the user's.
    CheckRadioButton(IDC_MEAN, IDC_PERCENTILE, IDC_MEAN + m_nCompareField);
    // Works because the ids of a pair are consecutive: 1059 + 0 is relative, 1059 + 1 is absolute.
    CheckRadioButton(IDC_RELATIVE, IDC_ABSOLUTE, IDC_RELATIVE + m_nAbsolute);
    CheckRadioButton(IDC_INDIVIDUAL, IDC_WEIGHTED, IDC_INDIVIDUAL + m_nWeighted);
    // Must follow the radio buttons, because it reads which one is checked to decide whether the
    // percentile list is enabled.
    ApplyReadOnly();
    FillSummary();
}

void CCompareLoadTestReportView::ApplyReadOnly()
{
    const CLoadTestReportDoc* doc = GetReportDoc();
    const bool writable = doc && !doc->IsReadOnly();
    for (int id : {IDC_MEAN, IDC_STDDEV, IDC_PERCENTILE, IDC_RELATIVE, IDC_ABSOLUTE, IDC_INDIVIDUAL, IDC_WEIGHTED,
                   IDC_CHANGE_OPTIONS})
        EnableId(id, writable);
    // The percentile list needs both a writable document and the percentile button checked, as it
    // has no meaning for mean or standard deviation.
    EnableId(IDC_PERCENTILE_VALUE, writable && GetCheckedRadioButton(IDC_MEAN, IDC_PERCENTILE) == IDC_PERCENTILE);
}

bool CCompareLoadTestReportView::CommitToDefinition()
{
    // All four settings are copied only after the whole form validates, so a percentile out of
    // range leaves the definition unchanged.
    if (!m_pDefinition || !UpdateData(TRUE))
        return false;
    m_pDefinition->nCompareField = m_nCompareField;
    m_pDefinition->bAbsolute = m_nAbsolute;
    m_pDefinition->bWeighted = m_nWeighted;
    m_pDefinition->nPercentile = m_nPercentile;
    return true;
}

void CCompareLoadTestReportView::OnCompareField()
{
    // The list follows the chosen field at once; picking mean disables it but keeps its number.
    EnableId(IDC_PERCENTILE_VALUE, GetCheckedRadioButton(IDC_MEAN, IDC_PERCENTILE) == IDC_PERCENTILE);
    SetModified();
}

void CCompareLoadTestReportView::OnSettingClicked() { SetModified(); }

void CCompareLoadTestReportView::OnPercentileChanged() { SetModified(); }

// ---------------------------------------------------------------------------
// Templates

CDocTemplate* CreateCompareReportTemplate()
{
    // Constructing the template also enters it in the application's compare slot, where
    // OpenLoadTestReportDefinition looks for it.
    return new CLoadTestReportTemplate(CCompareLoadTestReportView::IDD, RUNTIME_CLASS(CCompareLoadTestReportView),
                                       &CZandorApp::m_pCompareReportTemplate);
}

// Counterpart for the six kinds other than compare, registered in the application's generic slot.
CDocTemplate* CreateLoadTestReportTemplate()
{
    return new CLoadTestReportTemplate(CGenericLoadTestReportView::IDD, RUNTIME_CLASS(CGenericLoadTestReportView),
                                       &CZandorApp::m_pLoadTestReportTemplate);
}

CLoadTestReportDoc* OpenLoadTestReportDefinition(int kind, const QString& name, const QString& storedName)
{
    CZandorApp* app = AfxGetZandorApp();
    // The kind is checked before the hand-off values are touched, so a rejected call leaves them
    // as they were.
    if (!app || kind < 1 || kind > 7)
        return nullptr;
    CDocTemplate* tmpl = kind == RK_COMPARE ? app->m_pCompareReportTemplate : app->m_pLoadTestReportTemplate;
    if (!tmpl)
        return nullptr;
    // These values must be in place before the template is asked to open, because the new
    // document's OnNewDocument takes kind and names from them.
    app->m_nPendingReportKind = qint16(kind);
    app->m_strPendingReportName = name;
    app->m_strPendingReportStoredName = storedName;
    // The path is empty even for a stored report: the stored name handed over above, not a file
    // path, tells the document what to bind.
    return dynamic_cast<CLoadTestReportDoc*>(tmpl->OpenDocumentFile(QString()));
}
