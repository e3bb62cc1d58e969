// The suite window's file and asset commands, the text export and printing.
#include "app/zandorapp.h"
#include "platform/controls/tableprinter.h"
#include "platform/durable/durablefile.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteservices.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgsavesched.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/schedulereport.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/suitetreewidget.h"

#include <QDir>
#include <QFileDialog>
#include <QPrinter>

namespace
{
// String-table ids: some go straight to AfxMessageBox, others through AfxLoadString or
// AfxFormatString, which fills in the suite name or the path and error text.
constexpr int kNotSaved = 5020;
constexpr int kScriptProperties = 5040;
constexpr int kExportName = 5140;
constexpr int kExportFilter = 5138;
constexpr int kExportExtension = 5139;
constexpr int kExportFailed = 20480;

// Null when there is no application object, so callers test the result before using it.
vex::IVexServerPtr Server()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

// With no application object the error is dropped silently, since there is nothing to display it
// through.
void ShowError(const vex::_com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
}

// Null covers three cases alike: no server, an empty name, or no suite asset of that name.
// Collections count from 1, so Item(1) is the first match. Nothing is caught here, so each caller
// makes the call inside its own try block.
vex::IVexAssetPtr SuiteNamed(const QString& name)
{
    const auto server = Server();
    if (!server || name.isEmpty())
        return nullptr;
    const auto found = server->FindByName(QString::fromLatin1(vex::type::Suite), name);
    return found && found->Count() > 0 ? found->Item(1) : nullptr;
}

} // namespace

void CScheduleView::OnFileSave()
{
    CSchedDoc* doc = GetDocument();
    if (!doc || !IsCommandEnabled(ID_FILE_SAVE))
        return;
    // The asset is marked before the file is written, so a refusal on rights can stop the save
    // early. Any other asset error is shown and the file is still saved, and a suite without an
    // asset goes straight to the file.
    try {
        if (const auto asset = SuiteNamed(doc->GetSuiteName())) {
            asset->SetProperty(QStringLiteral("Developed"), qint32(1));
            asset->Commit();
        }
    } catch (const vex::_com_error& e) {
        ShowError(e);
        // Without the right on suites the file would be refused as well:
        // one message is enough.
        if (e.Number() == vex::err::AccessDenied)
            return;
    }
    doc->OnSaveDocument(doc->GetPathName());
    Repaint();
}

void CScheduleView::OnFileSaveAs()
{
    CSchedDoc* doc = GetDocument();
    if (!doc || !IsCommandEnabled(ID_FILE_SAVE_AS))
        return;
    CDlgSaveSched dlg(this);
    dlg.m_strName = doc->GetSuiteName();
    dlg.m_pDoc = doc;
    const QString previous = dlg.m_strName;
    if (dlg.DoModal() != IDOK)
        return;
    CSuite& suite = Suite();
    // Path and modified flag are kept before both are cleared below, because the failure branches
    // further down put them back.
    const QString oldPath = suite.filePath;
    const BOOL wasModified = doc->IsModified();
    SetModified(FALSE);
    suite.SetFilePath(QString());
    const QString name = dlg.m_strName;
    // Only a real change of name makes a copy: "Nightly" to "nightly" does not. A failed copy is
    // shown but does not end the command; the lookup below then decides how to go on.
    if (name.compare(previous, Qt::CaseInsensitive) != 0) {
        try {
            if (const auto old = SuiteNamed(previous)) {
                const auto copy = old->CopyAs(name);
                doc->ReleaseSuiteAsset();
                doc->SetSuiteAsset(copy);
            }
        } catch (const vex::_com_error& e) {
            ShowError(e);
        }
    }
    try {
        // This lookup finds the copy just made, the suite's own asset when the name is kept, or
        // another suite that already has the name. All three are updated in the same way.
        if (const auto existing = SuiteNamed(name)) {
            existing->SetProperty(QStringLiteral("Description"), dlg.m_strDescription);
            existing->SetProperty(QStringLiteral("SpecNotes"), dlg.m_strNotes);
            existing->SetProperty(QStringLiteral("Developed"), qint32(1));
            QString path = GetSuiteFilePath(existing);
            // Example: with oldPath "D:/s/a.sss" and key "K7", an asset whose path is empty or
            // still "D:/s/a.sss" gets "D:/s/suite-K7.sss". A different path of its own is kept.
            if (path.isEmpty() || path == oldPath) {
                // A copy must not share the original's file.
                path = QFileInfo(oldPath).absolutePath() + QStringLiteral("/suite-") + existing->Key() +
                       QStringLiteral(".sss");
                existing->SetProperty(QStringLiteral("FilePath"), path);
            }
            existing->Commit();
            suite.SetFilePath(GetSuiteFilePath(existing));
            // After a copy the document may already hold this asset, so it is swapped only when it
            // differs, and the held one is released first.
            if (doc->GetSuiteAsset() != existing) {
                doc->ReleaseSuiteAsset();
                doc->SetSuiteAsset(existing);
            }
            doc->m_strAssetName = existing->Name();
            doc->LockSuiteAsset();
        } else if (!doc->CopySuiteAssetProperties(name, dlg.m_strNotes, dlg.m_strDescription)) {
            suite.SetFilePath(oldPath);
            SetModified(wasModified);
            return;
        }
    } catch (const vex::_com_error& e) {
        ShowError(e);
        suite.SetFilePath(oldPath);
        SetModified(wasModified);
        return;
    }
    doc->SetTitle(name);
    doc->SetPathName(name, FALSE);
    // The path must be set by now, as the suite writes itself without being given one. The
    // modified flag was cleared earlier, so a failed write has to set it again.
    if (!suite.SaveFile())
        SetModified(TRUE);
    doc->m_bNamed = 1;
    Repaint();
}

void CScheduleView::OnFileProperties()
{
    CSchedDoc* doc = GetDocument();
    if (!doc)
        return;
    try {
        const auto asset = SuiteNamed(doc->GetSuiteName());
        // A missing server gives the same message as an unsaved suite, because SuiteNamed returns
        // null for both.
        if (!asset) {
            AfxMessageBox(kNotSaved, MB_OK | MB_ICONINFORMATION);
            return;
        }
        CVexAssetEditor::ShowProperties(GetWidget(), {}, asset, Server());
    } catch (const vex::_com_error& e) {
        ShowError(e);
    }
}

void CScheduleView::OnEditProperties()
{
    if (!IsCommandEnabled(ID_EDIT_PROPERTIES))
        return;
    const CItemTree& tree = Tree();
    // front() needs a non-empty selection, so this line relies on the command check above to
    // refuse when nothing is selected.
    const TreeItem item = tree.GetSelectedItems().front();
    const int kind = tree.GetItemImage(item);
    try {
        // The tree image tells what the item is: 20 is a suite, 21 to 28 are test cases, and the
        // rest get only the message.
        if (kind == 20) {
            const auto* s = dynamic_cast<const SuiteItemData*>(tree.GetItemData(item));
            if (const auto asset = s ? SuiteNamed(s->suiteAssetName) : nullptr)
                CVexAssetEditor::ShowProperties(GetWidget(), {}, asset, Server());
        } else if (kind >= 21 && kind <= 28) {
            const auto* tc = dynamic_cast<const TestCaseItemData*>(tree.GetItemData(item));
            const auto server = Server();
            if (tc && server) {
                // The flag picks the asset type to search: with kIsTestCase set it is "Case", with
                // it clear "CCase".
                const bool configured = (tc->flags & TestCaseItemData::kIsTestCase) == 0;
                const auto found = server->FindByName(configured ? QStringLiteral("CCase") : QStringLiteral("Case"),
                                                      tc->testCaseName);
                if (found && found->Count() > 0)
                    CVexAssetEditor::ShowProperties(GetWidget(), {}, found->Item(1), server);
                // Comes after the properties window, and also runs when no asset was found.
                CSuiteServices::Instance().ForgetTestCase(tc->testCaseName);
            }
        } else {
            AfxMessageBox(kScriptProperties, MB_OK | MB_ICONINFORMATION);
        }
    } catch (const vex::_com_error& e) {
        ShowError(e);
    }
}

void CScheduleView::OnEditOpenTestScript()
{
    if (!IsCommandEnabled(ID_EDIT_OPEN_SCRIPT))
        return;
    // Test scripts open through their source's own editor, which this
    // build does not have: the script cannot be shown.
    AfxMessageBox(kScriptProperties, MB_OK | MB_ICONINFORMATION);
}

void CScheduleView::OnRunSuite()
{
    // The run dialog and hand-off end at the empty run entry in this build.
}

// Built afresh from the current suite on each call, from the same report lines that printing uses.
QByteArray CScheduleView::BuildReportText()
{
    return CScheduleReport::FileText(CScheduleReport(Suite()).Lines());
}

// On failure the result is false and the reason is left in error for the caller to show.
bool CScheduleView::ExportToFile(const QString& path, QString* error)
{
    return durable::WriteFile(path, BuildReportText(), error);
}

void CScheduleView::OnFileExportToFile()
{
    QFileDialog dialog(GetWidget(), QString(), AfxFormatString(kExportName, {Suite().name}),
                       FileDialogFilter(AfxLoadString(kExportFilter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one added.
    dialog.setDefaultSuffix(AfxLoadString(kExportExtension));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(AfxFormatString(kExportName, {Suite().name}));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // A file that cannot be written is reported, never passed over.
    const QString path = dialog.selectedFiles().front();
    QString error;
    if (!ExportToFile(path, &error))
        AfxMessageBox(AfxFormatString(kExportFailed, {QDir::toNativeSeparators(path), error}),
                      MB_OK | MB_ICONEXCLAMATION);
}

// Shared by print and preview, so both give the same pages; the callbacks ignore the returned
// value.
int CScheduleView::PrintReport(QPrinter& printer)
{
    return CScheduleReport::Print(printer, CScheduleReport(Suite()).Lines(), Suite().name);
}

void CScheduleView::OnFilePrint()
{
    RunPrintDialog(GetWidget(), [this](QPrinter& printer) { PrintReport(printer); }, false);
}

void CScheduleView::OnFilePrintPreview()
{
    RunPrintPreview(GetWidget(), [this](QPrinter& printer) { PrintReport(printer); });
}
