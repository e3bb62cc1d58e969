/*
 * Opens a listing report from its layout file and holds the print job that runs it.
 * OpenListingReport goes through the one registered template to OnOpenDocument, which opens the
 * job, lets the user pick assets for the parameters that need one, and reads the data before any
 * window appears. The job number is the state the steps share: 0 means no job, and a failure after
 * opening closes the job again. The asset picker and the template are kept in function-level
 * statics, so the picker can be replaced from outside.
 */
#include "tpreports/crystaldoc.h"

#include "app/zandorapp.h"
#include "platform/print/printengine.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/messagebox.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/stringtable.h"
#include "tpreports/crystalview.h"

namespace {

ListingAssetPicker& Picker()
{
    static ListingAssetPicker picker;
    return picker;
}

CDocTemplate*& TemplateSlot()
{
    static CDocTemplate* slot = nullptr;
    return slot;
}

// Enters itself as the current listing template when created. On destruction it clears the slot
// only if it is still the one registered, so deleting an older template does not unregister a
// newer one.
class CListingReportTemplate : public CMultiDocTemplate {
public:
    static constexpr UINT IDR_LISTING_REPORT = 1311;
    CListingReportTemplate()
        : CMultiDocTemplate(IDR_LISTING_REPORT, RUNTIME_CLASS(CCrystalDoc), RUNTIME_CLASS(CCrystalFrame),
                            RUNTIME_CLASS(CCrystalView))
    {
        TemplateSlot() = this;
    }
    ~CListingReportTemplate() override
    {
        if (TemplateSlot() == this)
            TemplateSlot() = nullptr;
    }
};

QWidget* MainWidget()
{
    CZandorApp* app = AfxGetZandorApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->GetWidget() : nullptr;
}

} // namespace

CCrystalDoc::CCrystalDoc() = default;

CCrystalDoc::~CCrystalDoc() { ClosePrintJob(); }

void CCrystalDoc::ClosePrintJob()
{
    // Resetting the number makes a second call do nothing, as when a failed open has closed the
    // job and the destructor comes later.
    if (m_nPrintJob)
        print::CPrintEngine::Instance().ClosePrintJob(m_nPrintJob);
    m_nPrintJob = 0;
}

void CCrystalDoc::SetPathName(const QString& path, BOOL)
{
    // A layout is opened from its definition, not from the recent files.
    CDocument::SetPathName(path, FALSE);
    if (const print::CPrintJob* job = print::CPrintEngine::Instance().Job(m_nPrintJob); job && !job->Title().isEmpty())
        SetTitle(job->Title());
}

// Maps a parameter's name to the type of asset to ask for; an empty result means the parameter is
// not asked for here. The type names are checked for being empty first, or a parameter without a
// name would match one.
QString CCrystalDoc::ParameterAssetType(const QString& parameterName)
{
    const QString plan = vex::AssetTypeOfCode(1);
    const QString build = vex::AssetTypeOfCode(19);
    if (!plan.isEmpty() && parameterName == plan)
        return plan;
    if ((!build.isEmpty() && parameterName == build) || parameterName == QLatin1String("Build Name"))
        return QStringLiteral("Build");
    return {};
}

// Returns false when nothing was picked, which the caller treats as a cancelled open. A picker
// that has been set takes the place of the selector dialog entirely.
bool CCrystalDoc::SelectParameterAsset(const QString& type, QString& name, QString& uid)
{
    name.clear();
    uid.clear();
    if (Picker())
        return Picker()(type, name, uid);
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->m_spServer)
        return false;
    CVexAssetSelector selector;
    selector.SetParent(MainWidget());
    selector.SetAssetType(type);
    selector.SetOption(0);
    selector.SetMultipleSelection(false);
    if (selector.Show(app->m_spServer) != 1 || selector.Count() < 1)
        return false;
    // The selector counts its items from 1.
    const vex::IVexAssetPtr asset = selector.Item(1);
    name = asset->Name();
    uid = asset->Key();
    return true;
}

BOOL CCrystalDoc::OnOpenDocument(const QString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return FALSE;
    // Our layouts never need their tables re-pointed or a logon: they run
    // on the program's own datastore connection.
    print::CPrintEngine& engine = print::CPrintEngine::Instance();
    m_strLayoutPath = path;
    m_nPrintJob = engine.OpenPrintJob(path);
    print::CPrintJob* job = engine.Job(m_nPrintJob);
    if (!job) {
        // A layout that does not read says why (the engine's own message).
        AfxMessageBox(engine.LastError(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CZandorApp* app = AfxGetZandorApp();
    const int engineVersion = app && app->m_nCrystalVersion ? app->m_nCrystalVersion : print::kEngineMajorVersion;
    // A newer layout only brings a notice; opening goes on. With version 9 in the layout and 8 in
    // the engine, the message names both.
    if (job->ReportVersion() > engineVersion)
        AfxMessageBox(AfxFormatString2(IDS_REPORT_NEWER, QString::number(job->ReportVersion()),
                                       QString::number(engineVersion)),
                      MB_OK | MB_ICONINFORMATION);
    // Text parameters that name an asset type: the user picks the asset.
    bool cancelled = false;
    try {
        for (int i = 0; i < job->ParameterCount() && !cancelled; ++i) {
            const print::ParameterField field = job->Parameter(i);
            if (field.valueType != print::kText)
                continue;
            const QString type = ParameterAssetType(field.name);
            if (type.isEmpty())
                continue;
            QString name, uid;
            if (!SelectParameterAsset(type, name, uid)) {
                cancelled = true;
                break;
            }
            // The asset goes in as two values: a parameter "Build Name" receives the name, and
            // "Build Name UID" receives the key.
            job->AddParameterCurrentValue(field.name, name);
            job->AddParameterCurrentValue(field.name + QStringLiteral(" UID"), uid);
        }
    } catch (const vex::_com_error&) {
        // A datastore error while picking ends the open the same way as a cancel, without a
        // message of its own.
        cancelled = true;
    }
    if (cancelled) {
        ClosePrintJob();
        return FALSE;
    }
    // The data is read now, so that a report whose query fails does not
    // open an empty window.
    job->SetDialogParentWindow(MainWidget());
    job->EnableProgressDialog(true);
    if (!job->StartPrintJob(app ? app->m_spServer : vex::IVexServerPtr())) {
        // A user who stopped the run knows why nothing opened, so only real failures are reported.
        // The text is read before the job is closed.
        if (!job->WasCancelled())
            AfxMessageBox(job->Error(), MB_OK | MB_ICONEXCLAMATION);
        ClosePrintJob();
        return FALSE;
    }
    return TRUE;
}

void SetListingAssetPicker(ListingAssetPicker picker) { Picker() = std::move(picker); }

CDocTemplate* CreateListingReportTemplate() { return new CListingReportTemplate; }

CDocTemplate* ListingReportTemplate() { return TemplateSlot(); }

CDocument* OpenListingReport(const QString& layoutPath)
{
    // Gives null when no template is registered or the path is empty.
    CDocTemplate* tmpl = ListingReportTemplate();
    if (!tmpl || layoutPath.isEmpty())
        return nullptr;
    return tmpl->OpenDocumentFile(layoutPath);
}
