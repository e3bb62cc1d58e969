#pragma once
// The document of the listing report definition form. It takes over the
// application's listing hand-off when it is made.

#include "platform/vex/vexlistingtype.h"
#include "platform/vex/vexserver.h"
#include "platform/win/document.h"

#include <QString>

// What the listing report definition form gives its document.
class IListReportsForm {
public:
    virtual ~IListReportsForm() = default;
    virtual bool IsFormModified() const = 0;
    // Saves the definition; false when the user cancelled or it failed.
    virtual bool Save() = 0;
};

class CReportDoc : public CDocument {
public:
    static constexpr UINT IDS_LISTING_REPORT = 35523;

    CReportDoc();

    BOOL OnNewDocument() override;
    BOOL OnSaveDocument(const QString& path) override;
    BOOL SaveModified() override;

    vex::IVexAssetPtr m_spListingReport;
    vex::CListingTypePtr m_spListingType;
    QString m_strTemplateFolder;
    QString m_strExtra1;
    QString m_strExtra2;
    qint32 m_nExtended = 0;
};
