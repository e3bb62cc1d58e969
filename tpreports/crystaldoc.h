#pragma once
// The listing report document: opening a listing layout file prepares a
// print job of the program's print engine (platform/print), asks for the
// layout's asset parameters ("Build Name" asks for a build and also fills
// "Build Name UID" with its unique id) and is shown by CCrystalView. A
// cancelled pick, a layout that does not read or a datastore error keeps the
// document from opening.
//
// Callers (the listing definition form's Run, the Reports > Run listing
// commands, the asset browser) open a layout file with
//
//   CDocument* doc = OpenListingReport(layoutPath);   // null: nothing opened
//
// which needs the listing report template (registered by the full client
// only) and a usable engine (CZandorApp::m_bCrystalEngineBound; without it
// callers show 6510 first).
#include "platform/vex/vexserver.h"
#include "platform/win/document.h"

#include <QString>

#include <functional>

class CDocTemplate;
class CWnd;

class CCrystalDoc : public CDocument {
public:
    static constexpr UINT IDS_REPORT_NEWER = 59520;

    CCrystalDoc();
    ~CCrystalDoc() override;

    BOOL OnOpenDocument(const QString& path) override;
    void SetPathName(const QString& path, BOOL bAddToMRU = TRUE) override;

    short GetPrintJob() const { return m_nPrintJob; }
    // Closes the print job (the view does this when it is destroyed).
    void ClosePrintJob();

    // The asset type the user picks for a text parameter of this name:
    // "TestPlan", "Build" (also for "Build Name"), or empty.
    static QString ParameterAssetType(const QString& parameterName);

    QString m_strLayoutPath;
    short m_nPrintJob = 0;

protected:
    // Lets the user pick an asset of type; false when nothing was picked.
    // Tests replace the picker through SetAssetPicker.
    bool SelectParameterAsset(const QString& type, QString& name, QString& uid);
};

// The asset pick of the document's parameters: given the asset type, fills
// name and unique id and answers true, or false when the user picked
// nothing. The default shows the datastore's asset selector over the main
// window for the current project.
using ListingAssetPicker = std::function<bool(const QString& type, QString& name, QString& uid)>;
void SetListingAssetPicker(ListingAssetPicker picker); // empty: the default

// The listing report template (document, frame, CCrystalView).
CDocTemplate* CreateListingReportTemplate();
// The template while registered; null in the shipped program.
CDocTemplate* ListingReportTemplate();
// Opens layoutPath as a listing report; null when there is no template or
// the document did not open.
CDocument* OpenListingReport(const QString& layoutPath);
