/*
 * Sends the listing form's requests to a replaceable set of functions, held in one static object
 * that starts out bound to the print engine. The wrappers look the set up anew on each call, so a
 * set put in through SetListingLayouts counts from the next call on.
 */
#include "tpreports/listinglayouts.h"

#include "platform/print/layoutdesigner.h"
#include "platform/print/printengine.h"
#include "tpreports/crystaldoc.h"

namespace {

// The program's print engine, its standard layouts and designer, and the
// listing report document (which opens only where its template is
// registered).
ListingLayoutServices PrintEngineServices()
{
    ListingLayoutServices s;
    s.standardLayout = [](const QString& typeName, bool extended) {
        return print::StandardTemplatePath(typeName, extended);
    };
    s.designerAvailable = [] { return print::LayoutDesignerAvailable(); };
    s.openDesigner = [](const QString& path, QWidget* parent, QString* error) {
        return print::OpenLayoutDesigner(path, parent, error);
    };
    s.openListing = [](const QString& path) { return OpenListingReport(path); };
    return s;
}

} // namespace

ListingLayoutServices& ListingLayouts()
{
    // Built on the first call and handed out by reference, so a caller can also change a single
    // member in place.
    static ListingLayoutServices services = PrintEngineServices();
    return services;
}

ListingLayoutServices SetListingLayouts(ListingLayoutServices services)
{
    // After the swap the parameter holds the former set; passing that result in again later
    // restores it.
    std::swap(ListingLayouts(), services);
    return services;
}

QString StandardListingLayout(const QString& typeName, bool extended)
{
    // Calling an empty std::function throws, so the member is tested first; an empty path is the
    // answer without one.
    return ListingLayouts().standardLayout ? ListingLayouts().standardLayout(typeName, extended) : QString();
}

bool ListingDesignerAvailable() { return ListingLayouts().designerAvailable && ListingLayouts().designerAvailable(); }

bool OpenListingDesigner(const QString& path, QWidget* parent, QString* error)
{
    // The error text stays untouched on this return, so a caller needs wording of its own for an
    // empty message.
    if (!ListingLayouts().openDesigner)
        return false;
    return ListingLayouts().openDesigner(path, parent, error);
}

CDocument* OpenListingLayout(const QString& path)
{
    return ListingLayouts().openListing ? ListingLayouts().openListing(path) : nullptr;
}
