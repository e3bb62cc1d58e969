#pragma once
// What the listing report definition form and the listing commands need of
// the print engine's side: the standard layout of a listing type, the
// layout designer, and the listing report document that shows a layout.
// By default they are the program's print engine (platform/print) and the
// listing report document (tpreports/crystaldoc.h); a member left empty
// counts as "none". Tests put their own in.
#include <QString>

#include <functional>

class CDocument;
class QWidget;

struct ListingLayoutServices {
    // The standard layout file of a listing type (extended: the logs'
    // extended data); empty when the type has none.
    std::function<QString(const QString& typeName, bool extended)> standardLayout;
    // Whether the layout designer can be started.
    std::function<bool()> designerAvailable;
    // Opens a layout file in the designer; false with error when it cannot.
    std::function<bool(const QString& path, QWidget* parent, QString* error)> openDesigner;
    // Opens a layout file as a listing report document; null when it did
    // not open.
    std::function<CDocument*(const QString& path)> openListing;
};

// The services in use.
ListingLayoutServices& ListingLayouts();
// Replaces the services; answers the ones replaced.
ListingLayoutServices SetListingLayouts(ListingLayoutServices services);

// Conveniences over ListingLayouts() that treat a missing member as "no".
QString StandardListingLayout(const QString& typeName, bool extended);
bool ListingDesignerAvailable();
bool OpenListingDesigner(const QString& path, QWidget* parent, QString* error);
CDocument* OpenListingLayout(const QString& path);
