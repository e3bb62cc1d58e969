#pragma once
// The icons of a suite tree, indexed by item kind. A built-in icon is named by
// its bitmap resource id; a script type's own icon is the image from its file.
// A view turns the entries into QIcons.

#include <QImage>
#include <vector>

struct SuiteIcon {
    int bitmapId = 0; // 0 when `image` holds the icon
    QImage image;
};

class CSuiteImageList
{
  public:
    std::vector<SuiteIcon> icons;
    int GetImageCount() const { return int(icons.size()); }
};
