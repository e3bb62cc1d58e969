#pragma once
// Laying a listing's rows out on pages: the title and page number on every
// page, each section's heading, its column headings (again on every page the
// section goes on to), group headings, rows and totals.
#include "platform/print/listinglayout.h"

#include <QList>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace print {

struct SectionData {
    QList<QStringList> rows;
    bool truncated = false;
};

// Page size, orientation and margins of the layout on device.
void ApplyPageSetup(const LayoutPage& page, QPagedPaintDevice& device);
// How many pages the listing takes on device.
int CountPages(const CLayout& layout, const std::vector<SectionData>& data, QPagedPaintDevice& device);
// Draws every page (painter is active on device).
void RenderListing(const CLayout& layout, const std::vector<SectionData>& data, QPainter& painter,
                   QPagedPaintDevice& device);
// A cell's text as its column's format shows it (datastore times are
// milliseconds since 1970).
QString FormatCell(const QString& value, const LayoutColumn& column);

} // namespace print
