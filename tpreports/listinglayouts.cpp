#include "tpreports/listinglayouts.h"

ListingLayoutServices& ListingLayouts()
{
    static ListingLayoutServices services;
    return services;
}

ListingLayoutServices SetListingLayouts(ListingLayoutServices services)
{
    std::swap(ListingLayouts(), services);
    return services;
}

QString StandardListingLayout(const QString& typeName, bool extended)
{
    return ListingLayouts().standardLayout ? ListingLayouts().standardLayout(typeName, extended) : QString();
}

bool ListingDesignerAvailable() { return ListingLayouts().designerAvailable && ListingLayouts().designerAvailable(); }

bool OpenListingDesigner(const QString& path, QWidget* parent, QString* error)
{
    if (!ListingLayouts().openDesigner)
        return false;
    return ListingLayouts().openDesigner(path, parent, error);
}

CDocument* OpenListingLayout(const QString& path)
{
    return ListingLayouts().openListing ? ListingLayouts().openListing(path) : nullptr;
}
