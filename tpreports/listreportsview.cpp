/*
 * Runs the form on which a listing report definition is chosen, described, stored and run.
 * TakeControlValues copies the controls into members before an action uses them, while the stored
 * asset itself lives in the document. Changes set m_bModified, which UpdateModifiedTitle passes on
 * to the document's flag and the star in the title. m_bFilling silences the change handlers while
 * the code fills the controls, and m_bRight, set in OnInitialUpdate, decides whether the editing
 * controls are enabled.
 */
#include "tpreports/listreportsview.h"

#include "app/zandorapp.h"
#include "ltanalysis/saveasdlg.h"
#include "platform/print/listinglayout.h"
#include "platform/vex/comerror.h"
#include "platform/win/cmdui.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"
#include "platform/win/framewnd.h"
#include "tpreports/listinglayouts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

constexpr UINT kHelpContextBase = 0x20000;
const QString kLayoutExtension = QStringLiteral(".rpt");
const QString kUntitled = QStringLiteral("Untitled");
// What the form shows as the design type of its layouts.
const QString kDesignType = QStringLiteral("Listing Layout");

} // namespace

BEGIN_MESSAGE_MAP(CListReportsView, CFormView)
    ON_BN_CLICKED(IDC_NEW_LAYOUT, OnNewLayout)
    ON_BN_CLICKED(IDC_EDIT_LAYOUT, OnEditLayout)
    ON_CBN_SELCHANGE(IDC_LAYOUT, OnLayoutChanged)
    ON_EN_CHANGE(IDC_DESCRIPTION, OnDescriptionChanged)
    ON_BN_CLICKED(IDC_SAVE, OnSaveButton)
    ON_BN_CLICKED(IDC_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_CLOSE, OnCloseForm)
    ON_BN_CLICKED(IDC_RUN, OnRun)
    ON_BN_CLICKED(IDC_HELP, OnHelp)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSaveAs)
END_MESSAGE_MAP()

CListReportsView::CListReportsView() : CFormView(IDD) {}

CListReportsView::~CListReportsView() = default;

// Null without a document or with one of another class, so callers test the result.
CReportDoc* CListReportsView::GetReportDoc() const { return dynamic_cast<CReportDoc*>(GetDocument()); }

QComboBox* CListReportsView::LayoutList() const { return qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LAYOUT)); }

QPlainTextEdit* CListReportsView::DescriptionEdit() const
{
    return qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_DESCRIPTION));
}

QString CListReportsView::LayoutFileOf(const QString& name) const
{
    return m_strLayoutFolder + u'/' + name + kLayoutExtension;
}

void CListReportsView::OnInitialUpdate()
{
    // Filling the controls can call the change handlers, which would mark an untouched form as
    // modified. The flag stays set until the last control has its value.
    m_bFilling = true;
    CFormView::OnInitialUpdate();
    CReportDoc* doc = GetReportDoc();
    CZandorApp* app = AfxGetZandorApp();
    if (QPlainTextEdit* d = DescriptionEdit()) {
        d->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        d->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        d->document()->setModified(false);
        // The description holds at most 255 characters.
        QObject::connect(d, &QPlainTextEdit::textChanged, d, [d] {
            // characterCount also counts the closing paragraph mark, so an empty text gives 1.
            // With 255 characters it gives 256, and 256 - 1 passes; with 256 characters the rest
            // after position 255 is removed. That removal fires textChanged again, and the second
            // pass returns here.
            if (d->document()->characterCount() - 1 <= kMaxDescription)
                return;
            // An edit, not a new text: the modify flag stays set.
            QTextCursor c(d->document());
            c.setPosition(kMaxDescription);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
    }
    // Starts as false, so a missing server, a missing user or a failed query leaves the form
    // read-only.
    m_bRight = false;
    try {
        if (app && app->m_spServer && app->m_spServer->CurrentUser())
            m_bRight = app->m_spServer->CurrentUser()->HasRight(QString::fromLatin1(vex::type::ListingReport), 1) != 0;
    } catch (const vex::_com_error&) {
    }
    try {
        if (doc && doc->m_spListingType) {
            m_strLayoutFolder = doc->m_spListingType->LayoutFolder();
            m_strAssetType = doc->m_spListingType->DisplayName();
        }
        if (doc && doc->m_spListingReport) {
            const vex::IVexAssetPtr& report = doc->m_spListingReport;
            QString stored = report->Property(QStringLiteral("LayoutFilePath")).toString();
            // The list shows bare file names, so the stored path is cut down to one:
            // "C:\x\Sales.rpt" becomes "C:/x/Sales.rpt", then "Sales.rpt", then "Sales". Without a
            // slash lastIndexOf gives -1, and mid(0) keeps the whole text.
            stored.replace(u'\\', u'/');
            stored = stored.mid(stored.lastIndexOf(u'/') + 1);
            if (stored.endsWith(kLayoutExtension, Qt::CaseInsensitive))
                stored.chop(kLayoutExtension.size());
            m_strLayout = stored;
            m_strDescription = report->Property(QStringLiteral("Description")).toString();
            m_strName = report->Name();
        } else {
            // Matches no layout of the list.
            m_strLayout = m_strLayoutFolder.endsWith(u'/') ? m_strLayoutFolder : m_strLayoutFolder + u'/';
            m_strName = kUntitled;
        }
    } catch (const vex::_com_error& e) {
        // The form opens all the same, with whatever was read before the error.
        AfxMessageBox(AfxLoadString(IDS_DATASTORE_ERROR) + u' ' + e.Description(), MB_OK | MB_ICONINFORMATION);
    }
    SetTitles();
    // Has to come before the selection below, which can find only names that are already in the
    // list.
    FillLayoutList();
    SetDlgItemText(IDC_ASSET_TYPE, m_strAssetType);
    SetDlgItemText(IDC_DESIGN_TYPE, kDesignType);
    if (QPlainTextEdit* d = DescriptionEdit()) {
        d->setPlainText(m_strDescription.left(kMaxDescription));
        d->document()->setModified(false);
    }
    if (QComboBox* list = LayoutList()) {
        // An empty name selects row 0, the blank entry that FillLayoutList puts first. A name that
        // is not listed in exactly this case gives -1, which selects nothing; an editable list
        // then still shows the name as text.
        const int row = m_strLayout.isEmpty() ? 0 : list->findText(m_strLayout, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        list->setCurrentIndex(row);
        if (row < 0 && list->isEditable())
            list->setEditText(m_strLayout);
    }
    // Cleared before the calls below, because OnLayoutChanged returns at once while it is set.
    m_bFilling = false;
    EnableEditing();
    if (m_bRight) {
        // OnLayoutChanged is called here for its button states only, but it also sets m_bModified,
        // so the former value is put back afterwards.
        const bool wasModified = m_bModified;
        OnLayoutChanged();
        m_bModified = wasModified;
    }
    // Also takes off the star that the call above added while the flag was set for a moment.
    UpdateModifiedTitle();
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetWidget())
        frame->GetWidget()->adjustSize();
}

void CListReportsView::SetTitles()
{
    if (CReportDoc* doc = GetReportDoc())
        doc->SetTitle(m_strName + QStringLiteral(" - ") + AfxLoadString(CReportDoc::IDS_LISTING_REPORT));
}

void CListReportsView::FillLayoutList()
{
    QComboBox* list = LayoutList();
    if (!list)
        return;
    // The former value is restored at the end instead of false: OnInitialUpdate calls this with
    // the flag set and still has controls to fill afterwards.
    const bool filling = m_bFilling;
    m_bFilling = true;
    list->clear();
    QStringList names;
    if (!m_strLayoutFolder.isEmpty())
        for (const QFileInfo& f : QDir(m_strLayoutFolder).entryInfoList({QStringLiteral("*") + kLayoutExtension},
                                                                        QDir::Files | QDir::Readable))
            names << f.completeBaseName();
    names.sort(Qt::CaseInsensitive);
    // The blank entry keeps row 0 for "no layout"; the sorted names start at row 1.
    list->addItem(QString());
    list->addItems(names);
    m_bFilling = filling;
}

void CListReportsView::EnableEditing()
{
    // These controls follow the right alone. OnLayoutChanged then narrows Edit to a layout whose
    // file exists.
    for (int id : {IDC_SAVE, IDC_SAVE_AS, IDC_EDIT_LAYOUT, IDC_NEW_LAYOUT, IDC_LAYOUT})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(m_bRight);
    // Read-only instead of disabled, so the text can still be scrolled and selected.
    if (QPlainTextEdit* d = DescriptionEdit())
        d->setReadOnly(!m_bRight);
    // Run does not depend on the right, only on a layout file to show.
    if (QWidget* run = GetDlgItemWidget(IDC_RUN))
        run->setEnabled(LayoutExists());
}

// Call this before using m_strLayout or m_strDescription, since typing alone does not update them
// all. A control that is not there leaves its member as it was.
void CListReportsView::TakeControlValues()
{
    if (QComboBox* list = LayoutList())
        m_strLayout = list->currentText();
    if (QPlainTextEdit* d = DescriptionEdit())
        m_strDescription = d->toPlainText();
}

// Tests the member m_strLayout, not the control, so callers take the control values first. The
// value OnInitialUpdate gives a new definition ends in a slash and therefore fails the separator
// test, which keeps Run disabled until a layout is chosen.
bool CListReportsView::LayoutExists() const
{
    if (m_strLayout.isEmpty() || m_strLayoutFolder.isEmpty())
        return false;
    // A name is only a name: one with a folder in it names no layout here.
    if (m_strLayout.contains(u'/') || m_strLayout.contains(u'\\'))
        return false;
    return QFileInfo(LayoutFileOf(m_strLayout)).isFile();
}

void CListReportsView::OnLayoutChanged()
{
    if (m_bFilling)
        return;
    TakeControlValues();
    // Set without comparing the new choice with the former one; OnInitialUpdate relies on being
    // able to undo it.
    m_bModified = true;
    const bool exists = LayoutExists();
    if (QWidget* run = GetDlgItemWidget(IDC_RUN))
        run->setEnabled(exists);
    // Edit needs an existing file as well as the right. New needs just the right, as it can start
    // from the standard layout.
    if (QWidget* edit = GetDlgItemWidget(IDC_EDIT_LAYOUT))
        edit->setEnabled(exists && m_bRight);
    if (QWidget* n = GetDlgItemWidget(IDC_NEW_LAYOUT))
        n->setEnabled(m_bRight);
    UpdateModifiedTitle();
}

void CListReportsView::OnDescriptionChanged()
{
    if (m_bFilling)
        return;
    if (QPlainTextEdit* d = DescriptionEdit())
        m_bModified = d->document()->isModified();
    UpdateModifiedTitle();
}

// Brings the document's flag and the title in line with m_bModified, so it has to follow each
// change of that member. "Untitled - X" becomes "Untitled - X *" when the flag is set, and a
// second call adds no further star. When it is cleared, the title is cut at the last star and the
// blank before it is trimmed.
void CListReportsView::UpdateModifiedTitle()
{
    CReportDoc* doc = GetReportDoc();
    if (!doc)
        return;
    doc->SetModifiedFlag(m_bModified);
    QString title = doc->GetTitle();
    if (m_bModified) {
        if (!title.endsWith(QLatin1String(" *")))
            doc->SetTitle(title + QStringLiteral(" *"));
    } else if (const int star = title.lastIndexOf(u'*'); star >= 0) {
        title.truncate(star);
        doc->SetTitle(title.trimmed());
    }
}

// Writes name only after OK, so Cancel leaves the caller's string alone. OnNewLayout passes the
// same string as initial and name, which makes each new round start from the last answer.
bool CListReportsView::AskName(const QString& initial, QString& name, QWidget* parent)
{
    CSaveAsDlg dlg(CSaveAsDlg::kTemplate, kMaxName, initial, parent);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    name = dlg.GetName();
    return true;
}

bool CListReportsView::OpenInDesigner(const QString& file)
{
    if (!ListingDesignerAvailable()) {
        AfxMessageBox(IDS_NO_DESIGNER, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    QString error;
    if (!OpenListingDesigner(file, GetParentFrame() ? GetParentFrame()->GetWidget() : nullptr, &error)) {
        // An empty error means no reason was given, as when the services hold no openDesigner; the
        // general text is shown then.
        AfxMessageBox(error.isEmpty() ? AfxLoadString(IDS_NO_DESIGNER) : error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CListReportsView::OnNewLayout()
{
    if (!m_bRight)
        return;
    TakeControlValues();
    CReportDoc* doc = GetReportDoc();
    if (!doc || !doc->m_spListingType || m_strLayoutFolder.isEmpty())
        return;
    // Asked before the name dialog and the copy, so that without a designer no new file is left in
    // the folder.
    if (!ListingDesignerAvailable()) {
        AfxMessageBox(IDS_NO_DESIGNER, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // With "Sales" chosen, its own file is the source and "Copy of Sales" the proposed name.
    // Without an existing layout the type's standard layout is copied and the name starts empty.
    const bool chosen = LayoutExists();
    // One template name for the check and the copy: file names are
    // compared case-exact.
    const QString source = chosen ? LayoutFileOf(m_strLayout)
                                  : StandardListingLayout(doc->m_spListingType->Name(), doc->m_nExtended != 0);
    QString name = chosen ? QStringLiteral("Copy of ") + m_strLayout : QString();
    QWidget* parent = GetParentFrame() ? GetParentFrame()->GetWidget() : nullptr;
    QString target;
    // Only Cancel or a name whose file does not exist yet leaves this loop.
    for (;;) {
        if (!AskName(name, name, parent))
            return;
        target = LayoutFileOf(name);
        if (!QFileInfo::exists(target))
            break;
        AfxMessageBox(IDS_LAYOUT_EXISTS, MB_OK | MB_ICONEXCLAMATION);
    }
    // Through the durable writer; an existing file is never replaced.
    if (!print::CopyLayoutFile(source, target)) {
        AfxMessageBox(IDS_COPY_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Gives the owner read and write access whatever the copying left on the file, so the new
    // layout can be edited.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The list is read again first, so that the new file's name is there to be selected.
    FillLayoutList();
    if (QComboBox* list = LayoutList())
        list->setCurrentIndex(list->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // Called directly so that the members, the buttons and the modified mark follow the new layout
    // before the designer opens.
    OnLayoutChanged();
    // The result is not used: the copy stays in the folder and stays chosen even when the designer
    // does not open.
    OpenInDesigner(target);
}

void CListReportsView::OnEditLayout()
{
    TakeControlValues();
    if (!m_bRight || !LayoutExists())
        return;
    OpenInDesigner(LayoutFileOf(m_strLayout));
}

bool CListReportsView::RetryAfterError(const QString& description)
{
    const QString text = AfxLoadString(IDS_DATASTORE_ERROR) + u' ' + description + QStringLiteral("\n\n") +
                         AfxLoadString(IDS_RETRY_SAVE);
    return AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONINFORMATION) == IDRETRY;
}

// Stores m_strLayout and m_strDescription as they stand, so both callers take the control values
// first. Both also call UpdateModifiedTitle afterwards, because this clears m_bModified and
// replaces the title without updating the document's flag.
bool CListReportsView::StoreAsNew()
{
    CReportDoc* doc = GetReportDoc();
    if (!doc || !doc->m_spListingType)
        return false;
    QWidget* parent = GetParentFrame() ? GetParentFrame()->GetWidget() : nullptr;
    // Each round asks for a name and starts a fresh asset, so nothing set in a failed attempt is
    // carried over.
    for (;;) {
        QString name;
        if (!AskName(QString(), name, parent))
            return false;
        try {
            vex::IVexAssetPtr report = doc->m_spListingType->NewListingReport(doc->m_nExtended != 0);
            report->SetProperty(QStringLiteral("LayoutFilePath"), m_strLayout);
            // An error in setting Extended is swallowed here and the definition is stored without
            // it; errors of the other calls reach the outer handler.
            try {
                report->SetProperty(QStringLiteral("Extended"), QVariant::fromValue(qint16(doc->m_nExtended)));
            } catch (const vex::_com_error&) {
            }
            report->SetProperty(QStringLiteral("Description"), m_strDescription);
            report->Create(name);
            // Reached once Create has returned without an error, so a failed attempt leaves the
            // form marked as modified.
            m_bModified = false;
            if (QPlainTextEdit* d = DescriptionEdit())
                d->document()->setModified(false);
            // From here on the document holds the new asset, so the next Save commits to it and
            // asks for no name. That applies after Save As too.
            doc->m_spListingReport = report;
            m_strName = report->Name();
            doc->SetTitle(AfxLoadString(CReportDoc::IDS_LISTING_REPORT) + QStringLiteral(" - ") + m_strName);
            return true;
        } catch (const vex::_com_error& e) {
            // A name already taken leads straight back to the name dialog, without the question
            // whether to try again.
            if (e.Number() == vex::err::SameName) {
                AfxMessageBox(IDS_NAME_IN_USE, MB_OK | MB_ICONINFORMATION);
                continue;
            }
            if (!RetryAfterError(e.Description()))
                return false;
        }
    }
}

bool CListReportsView::Save()
{
    TakeControlValues();
    // Declining stores nothing and leaves m_bModified as it was.
    if (!LayoutExists() && AfxMessageBox(IDS_NO_VALID_LAYOUT, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return true;
    CReportDoc* doc = GetReportDoc();
    if (!doc)
        return false;
    bool stored = false;
    if (!doc->m_spListingReport) {
        stored = StoreAsNew();
    } else {
        for (;;) {
            try {
                // The text of the layout choice is stored as it is, without the folder or
                // extension being added. The name and Extended are set only when the asset is
                // created, so they are not written here.
                doc->m_spListingReport->SetProperty(QStringLiteral("LayoutFilePath"), m_strLayout);
                doc->m_spListingReport->SetProperty(QStringLiteral("Description"), m_strDescription);
                doc->m_spListingReport->Commit();
                m_bModified = false;
                if (QPlainTextEdit* d = DescriptionEdit())
                    d->document()->setModified(false);
                stored = true;
                break;
            } catch (const vex::_com_error& e) {
                if (e.Number() == vex::err::SameName) {
                    AfxMessageBox(IDS_NAME_IN_USE, MB_OK | MB_ICONINFORMATION);
                    continue;
                }
                if (!RetryAfterError(e.Description()))
                    break;
            }
        }
    }
    // Needed after a failed store as well, since the star and the document's flag have to match
    // whatever m_bModified now says.
    UpdateModifiedTitle();
    return stored;
}

void CListReportsView::OnSaveButton() { Save(); }

void CListReportsView::OnFileSave()
{
    // The command does not come from the form's Save button, so that button's disabled state does
    // not cover it and the right is tested here.
    if (m_bRight)
        Save();
}

void CListReportsView::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bRight); }

// The menu's Save As is always off for this form; the form's own button does that work.
void CListReportsView::OnUpdateFileSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CListReportsView::OnSaveAs()
{
    if (!m_bRight)
        return;
    TakeControlValues();
    if (!LayoutExists() && AfxMessageBox(IDS_NO_VALID_LAYOUT, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // The result is not needed: after Cancel m_bModified is unchanged, and the title update below
    // leaves things as they were.
    StoreAsNew();
    UpdateModifiedTitle();
}

void CListReportsView::OnCloseForm()
{
    TakeControlValues();
    CDocument* doc = GetDocument();
    CFrameWnd* frame = GetParentFrame();
    if (!doc || !frame || !doc->SaveModified())
        return;
    // The document closes once the click that asked has returned.
    const HWND hFrame = frame->GetSafeHwnd();
    // The window handle is kept for the test, not the frame pointer. If the window is gone before
    // the timer fires, IsWindow fails and doc is not touched.
    QTimer::singleShot(0, [doc, hFrame] {
        if (::IsWindow(hFrame))
            doc->OnCloseDocument();
    });
}

void CListReportsView::OnRun()
{
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_bCrystalEngineBound) {
        AfxMessageBox(IDS_NO_PRINT_ENGINE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    TakeControlValues();
    CReportDoc* doc = GetReportDoc();
    if (!doc || !doc->m_spListingType || !LayoutExists())
        return;
    // A server error ends Run without a message.
    try {
        vex::IVexAssetPtr report = doc->m_spListingReport;
        // This asset stays local and is not put into the document, so running an unsaved form does
        // not turn it into a stored definition.
        if (!report)
            report = doc->m_spListingType->NewListingReport(doc->m_nExtended != 0);
        // An asset that already exists keeps its stored layout, so trying another choice with Run
        // does not alter the definition. The file opened below comes from m_strLayout in both
        // cases.
        if (!report->IsCreated())
            report->SetProperty(QStringLiteral("LayoutFilePath"), m_strLayout);
    } catch (const vex::_com_error&) {
        return;
    }
    // OpenListingLayout takes only a path, so the extended mark travels in the application's
    // hand-off and is set before the call.
    app->m_extLogData.extended = doc->m_nExtended;
    OpenListingLayout(LayoutFileOf(m_strLayout));
}

void CListReportsView::OnHelp()
{
    // The help number is the base plus the dialog number: 0x20000 + 3000 = 134072.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessage(WM_COMMANDHELP, 0, LPARAM(kHelpContextBase + IDD));
}
