// The test asset parcel browser's document: the parcel that File > Import
// from Test Asset Parcel opened. Opening one:
//   app->m_spPackageToOpen = CVexParcel::Open(path); app->m_strPackagePath = path;
//   PackageBrowserTemplate()->OpenDocumentFile(QString());
// The template (3032) is registered by the full client only.
#pragma once

#include "platform/vexui/vexparcel.h"
#include "platform/win/document.h"

class CDocTemplate;

class CPackageBrowserDoc : public CDocument {
public:
    static constexpr UINT IDR_PACKAGEBROWSER = 3032;
    static constexpr UINT IDS_TITLE = 50153;

    BOOL OnNewDocument() override;
    const CVexParcelPtr& GetParcel() const { return m_spParcel; }

private:
    CVexParcelPtr m_spParcel;
};

CDocTemplate* CreatePackageBrowserTemplate();
CDocTemplate* PackageBrowserTemplate();
// Opens the parcel at path in a new browser window (what File > Import from
// Test Asset Parcel does once the user chose to open the parcel). Throws
// _com_error when the parcel cannot be read; null without the template.
CPackageBrowserDoc* OpenPackageBrowser(const QString& path);
