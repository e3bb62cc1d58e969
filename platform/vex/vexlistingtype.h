#pragma once
// A listing type: what the listing reports of one listed asset type ("Build",
// "Log", ...) share. It names the type, gives its display name and the
// folder of its layout files, makes new listing report assets of the type
// and finds the stored ones. Listing reports are project-level assets of
// type "ListingReport" whose "AssetType" names the listed type and whose
// "Extended" (16-bit) is 1 for the logs' extended data.
#include "platform/vex/vexserver.h"

#include <QList>
#include <QString>

#include <memory>

namespace vex {

class CListingType {
public:
    CListingType(IVexServerPtr server, QString typeName);

    // The listed asset type's name ("Build"), as template file names use it.
    QString Name() const { return m_name; }
    // What "Test Asset Type" shows ("Test Log").
    QString DisplayName() const;
    // The folder of this type's layout files: "Listings/<type>" in the
    // project's data folder, made (readable by the owner only) when missing.
    QString LayoutFolder() const;
    // The layout file of a report's "LayoutFilePath": only the file-name part
    // of the stored value counts, so that a stored value can name no file
    // outside the layout folder. Empty for an empty value.
    QString LayoutFile(const QString& layoutFilePath) const;
    // A new listing report of this type, stored by its Create(name).
    IVexAssetPtr NewListingReport(bool extended) const;
    // The stored listing reports of this type (extended or not), by name.
    QList<IVexAssetPtr> Reports(bool extended) const;
    // The stored report of this type with that name (9 when none).
    IVexAssetPtr OpenReport(const QString& name, bool extended) const;

    const IVexServerPtr& Server() const { return m_server; }

private:
    IVexServerPtr m_server;
    QString m_name;
};

using CListingTypePtr = std::shared_ptr<CListingType>;

// The listed asset types, in the order of the Reports menu's listings.
QStringList ListingAssetTypes();
// The listing type of typeName (exact comparison); null for a type that has
// no listings.
CListingTypePtr ListingTypeOf(const IVexServerPtr& server, const QString& typeName);

} // namespace vex
