/*
 * Turns fetched rows into drawn pages in two steps. ItemsOf flattens the sections into one list of
 * horizontal strips, and Pager walks that list from top to bottom, starting a new page when a
 * strip no longer fits. Rendering walks it twice, first without a painter to learn the page count
 * and then with one to draw, so the footer can say "Page 2 of 5". Both walks measure the device,
 * so its page setup must be in place before either begins.
 */
#include "platform/print/listingrender.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace print {

namespace {

QString Rows(qsizetype n) { return n == 1 ? QObject::tr("1 row") : QObject::tr("%1 rows").arg(n); }

enum class Kind { SectionHeading, ColumnHeadings, GroupHeading, Row, Note, Totals };

// One strip of a page. section indexes the layout's sections and the data alike; row is an index
// into that section's rows for Row, the first row of the group for GroupHeading, and -1 otherwise.
struct Item {
    Kind kind;
    int section = 0;
    int row = -1;
    QString text;
};

struct Fonts {
    QFont title, heading, bold, normal, small;
    Fonts()
    {
        title.setPointSizeF(14);
        title.setBold(true);
        heading.setPointSizeF(11);
        heading.setBold(true);
        bold.setPointSizeF(9);
        bold.setBold(true);
        normal.setPointSizeF(9);
        small.setPointSizeF(7.5);
    }
};

// Puts the strips in drawing order. Grouped rows A, A, B with totals on give: section heading,
// column headings, heading A, two rows, "2 rows", heading B, one row, "1 row", "Total: 3 rows".
// The shorter of layout and data sets the end, while a section with no rows still gets its
// headings and a note.
std::vector<Item> ItemsOf(const CLayout& layout, const std::vector<SectionData>& data)
{
    std::vector<Item> items;
    for (size_t s = 0; s < layout.sections.size() && s < data.size(); ++s) {
        const LayoutSection& sec = layout.sections[s];
        const SectionData& sd = data[s];
        items.push_back({Kind::SectionHeading, int(s), -1, sec.heading});
        items.push_back({Kind::ColumnHeadings, int(s), -1, {}});
        if (sd.rows.isEmpty())
            items.push_back({Kind::Note, int(s), -1, QObject::tr("(nothing to list)")});
        QString group;
        int inGroup = 0;
        for (int r = 0; r < sd.rows.size(); ++r) {
            if (sec.groupColumn >= 0) {
                // Groups are compared by their formatted text, so in a Date column two times on
                // the same day share a group. Only neighbouring rows are joined: A, B, A gives
                // three groups, so one heading per value needs a query sorted by this column.
                const QString g = FormatCell(sd.rows[r].value(sec.groupColumn), sec.columns[size_t(sec.groupColumn)]);
                // The r == 0 test opens a group even when the first value is empty and so equals
                // the initial group text. The previous group's total is pushed first, while
                // inGroup still holds its count.
                if (r == 0 || g != group) {
                    if (r > 0 && sec.totals)
                        items.push_back({Kind::Totals, int(s), -1, Rows(inGroup)});
                    group = g;
                    inGroup = 0;
                    items.push_back({Kind::GroupHeading, int(s), r, g.isEmpty() ? QObject::tr("(none)") : g});
                }
            }
            ++inGroup;
            items.push_back({Kind::Row, int(s), r, {}});
        }
        // The loop closes a group only when the next one begins, so the last group's count is
        // added here.
        if (sec.groupColumn >= 0 && sec.totals && !sd.rows.isEmpty())
            items.push_back({Kind::Totals, int(s), -1, Rows(inGroup)});
        if (sd.truncated)
            items.push_back({Kind::Note, int(s), -1,
                             QObject::tr("Only the first %1 rows are listed.").arg(sd.rows.size())});
        if (sec.totals)
            items.push_back({Kind::Totals, int(s), -1, QObject::tr("Total: %1").arg(Rows(sd.rows.size()))});
    }
    return items;
}

// Column edges across width: given percentages, the rest shared out.
std::vector<qreal> ColumnEdges(const LayoutSection& sec, qreal width)
{
    // Widths of 50, 30, 0 and 0 leave 20 percent, so 10 for each open column. With 60, 40 and 0
    // nothing is left; the open column then gets the floor of 5 and the total becomes 105.
    int given = 0, open = 0;
    for (const LayoutColumn& c : sec.columns) {
        if (c.widthPercent > 0)
            given += c.widthPercent;
        else
            ++open;
    }
    const qreal rest = open ? qMax(0, 100 - given) / qreal(open) : 0;
    qreal total = 0;
    std::vector<qreal> shares;
    for (const LayoutColumn& c : sec.columns) {
        const qreal share = c.widthPercent > 0 ? c.widthPercent : qMax<qreal>(rest, 5);
        shares.push_back(share);
        total += share;
    }
    // Dividing by at least 100 leaves widths of 40 and 30 as given, with the right part of the
    // page free, while a total of 105 is scaled down to end at the page edge. There is one edge
    // more than columns: column c runs from edges[c] to edges[c + 1].
    std::vector<qreal> edges{0};
    for (qreal share : shares)
        edges.push_back(edges.back() + width * share / qMax<qreal>(total, 100));
    return edges;
}

// Keeps references, so the layout, data and device must outlive it. With a null painter it is a
// dry run: y advances by heightOf alone and draw never changes it, so counting and drawing break
// the pages at the same places.
class Pager {
public:
    Pager(const CLayout& layout, const std::vector<SectionData>& data, QPagedPaintDevice& device, QPainter* painter)
        : m_layout(layout), m_data(data), m_device(device), m_painter(painter)
    {
        m_width = device.width();
        m_height = device.height();
        m_line = QFontMetricsF(m_fonts.normal, &device).height() * 1.35;
        m_headLine = QFontMetricsF(m_fonts.heading, &device).height() * 1.6;
        m_titleLine = QFontMetricsF(m_fonts.title, &device).height() * 1.5;
        m_footer = QFontMetricsF(m_fonts.small, &device).height() * 1.5;
    }

    // Lays out (and with a painter draws) every page; the page count.
    int Run(int totalPages)
    {
        const std::vector<Item> items = ItemsOf(m_layout, m_data);
        int page = 1;
        qreal y = pageTop(page, totalPages);
        const qreal bottom = m_height - m_footer;
        int currentSection = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            qreal h = heightOf(it);
            // A heading keeps its column headings and first row with it.
            if (it.kind == Kind::SectionHeading)
                h += heightOf(Item{Kind::ColumnHeadings}) + m_line;
            if (it.kind == Kind::GroupHeading)
                h += m_line;
            // The room added to h for following lines only decides the break; y later moves on by
            // the item's own height. The second test draws an item that is too tall for a page at
            // the top anyway, instead of leaving a page with just the title.
            if (y + h > bottom && y > pageTopY()) {
                newPage(++page, totalPages);
                y = pageTop(page, totalPages);
                // A section heading is followed by its own column headings item, so repeating the
                // headings for either of these two kinds would print them twice.
                if (it.kind != Kind::SectionHeading && it.kind != Kind::ColumnHeadings && currentSection >= 0) {
                    draw(Item{Kind::ColumnHeadings, currentSection}, y);
                    y += heightOf(Item{Kind::ColumnHeadings});
                }
            }
            if (it.kind == Kind::SectionHeading)
                currentSection = it.section;
            draw(it, y);
            y += heightOf(it);
        }
        return page;
    }

private:
    qreal heightOf(const Item& it) const
    {
        switch (it.kind) {
        case Kind::SectionHeading: return m_headLine;
        case Kind::ColumnHeadings: return m_line * 1.2;
        default: return m_line;
        }
    }
    qreal pageTopY() const { return m_titleLine + m_line * 0.5; }

    qreal pageTop(int page, int total)
    {
        if (m_painter) {
            m_painter->setPen(Qt::black);
            m_painter->setFont(m_fonts.title);
            m_painter->drawText(QRectF(0, 0, m_width, m_titleLine), Qt::AlignLeft | Qt::AlignVCenter, m_layout.title);
            m_painter->drawLine(QPointF(0, m_titleLine), QPointF(m_width, m_titleLine));
            m_painter->setFont(m_fonts.small);
            const QString footer = total > 0 ? QObject::tr("Page %1 of %2").arg(page).arg(total)
                                             : QObject::tr("Page %1").arg(page);
            m_painter->drawText(QRectF(0, m_height - m_footer, m_width, m_footer), Qt::AlignRight | Qt::AlignVCenter,
                                footer);
        }
        return pageTopY();
    }

    // Comes before pageTop, or the next title would land on the old page. The first page needs no
    // call, as an active painter already has it.
    void newPage(int, int)
    {
        if (m_painter)
            m_device.newPage();
    }

    void draw(const Item& it, qreal y)
    {
        if (!m_painter)
            return;
        QPainter& p = *m_painter;
        const LayoutSection& sec = m_layout.sections[size_t(it.section)];
        const qreal pad = m_line * 0.2;
        switch (it.kind) {
        case Kind::SectionHeading:
            p.setFont(m_fonts.heading);
            p.drawText(QRectF(0, y, m_width, m_headLine), Qt::AlignLeft | Qt::AlignBottom, it.text);
            break;
        case Kind::ColumnHeadings: {
            const std::vector<qreal> e = ColumnEdges(sec, m_width);
            const qreal h = heightOf(it);
            p.fillRect(QRectF(0, y, m_width, h), QColor(225, 225, 225));
            p.setFont(m_fonts.bold);
            for (size_t c = 0; c < sec.columns.size(); ++c)
                cell(p, QRectF(e[c] + pad, y, e[c + 1] - e[c] - 2 * pad, h), sec.columns[c].heading,
                     sec.columns[c].align);
            break;
        }
        case Kind::GroupHeading:
            p.setFont(m_fonts.bold);
            p.drawText(QRectF(pad, y, m_width - 2 * pad, m_line), Qt::AlignLeft | Qt::AlignVCenter,
                       sec.columns[size_t(sec.groupColumn)].heading + QStringLiteral(": ") + it.text);
            break;
        case Kind::Row: {
            const std::vector<qreal> e = ColumnEdges(sec, m_width);
            const QStringList& row = m_data[size_t(it.section)].rows[it.row];
            p.setFont(m_fonts.normal);
            const qreal indent = sec.groupColumn >= 0 ? m_line * 0.5 : 0;
            for (size_t c = 0; c < sec.columns.size(); ++c) {
                // The group's value stands in its heading, not on every row.
                if (int(c) == sec.groupColumn)
                    continue;
                cell(p, QRectF(e[c] + pad + (c == 0 ? indent : 0), y, e[c + 1] - e[c] - 2 * pad, m_line),
                     FormatCell(row.value(int(c)), sec.columns[c]), sec.columns[c].align);
            }
            break;
        }
        case Kind::Note:
            p.setFont(m_fonts.normal);
            p.drawText(QRectF(pad, y, m_width, m_line), Qt::AlignLeft | Qt::AlignVCenter, it.text);
            break;
        case Kind::Totals:
            p.setFont(m_fonts.bold);
            p.drawLine(QPointF(0, y), QPointF(m_width, y));
            p.drawText(QRectF(pad, y, m_width - 2 * pad, m_line), Qt::AlignLeft | Qt::AlignVCenter, it.text);
            break;
        }
    }

    // A cell is one line high, so line breaks become blanks and text that is too long ends in an
    // ellipsis. The text is measured in the painter's current font, which the caller must set
    // first.
    static void cell(QPainter& p, const QRectF& r, const QString& text, LayoutColumn::Align align)
    {
        const Qt::Alignment a = align == LayoutColumn::Right    ? Qt::AlignRight
                                : align == LayoutColumn::Center ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
        QString t = text;
        t.replace(u'\n', u' ');
        p.drawText(r, a | Qt::AlignVCenter, p.fontMetrics().elidedText(t, Qt::ElideRight, int(r.width())));
    }

    const CLayout& m_layout;
    const std::vector<SectionData>& m_data;
    QPagedPaintDevice& m_device;
    QPainter* m_painter;
    Fonts m_fonts;
    qreal m_width = 0, m_height = 0, m_line = 0, m_headLine = 0, m_titleLine = 0, m_footer = 0;
};

} // namespace

// Only the two date formats change the text. Times are shown in the computer's local time zone, so
// 0 reads 1970-01-01 01:00 at UTC+1. A value that is not a whole number, such as a date already
// written out, comes back unchanged.
QString FormatCell(const QString& value, const LayoutColumn& column)
{
    if (value.isNull())
        return {};
    if (column.format == LayoutColumn::Date || column.format == LayoutColumn::DateTime) {
        bool ok = false;
        const qlonglong ms = value.toLongLong(&ok);
        if (!ok)
            return value;
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
        return t.toString(column.format == LayoutColumn::Date ? QStringLiteral("yyyy-MM-dd")
                                                              : QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    return value;
}

void ApplyPageSetup(const LayoutPage& page, QPagedPaintDevice& device)
{
    const QPageSize::PageSizeId id = page.size == LayoutPage::Letter ? QPageSize::Letter
                                     : page.size == LayoutPage::Legal ? QPageSize::Legal
                                     : page.size == LayoutPage::A3    ? QPageSize::A3
                                                                      : QPageSize::A4;
    const qreal m = page.marginMm;
    device.setPageLayout(QPageLayout(QPageSize(id), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(m, m, m, m), QPageLayout::Millimeter));
}

int CountPages(const CLayout& layout, const std::vector<SectionData>& data, QPagedPaintDevice& device)
{
    // Without a painter nothing is drawn and the device gets no new page, so RenderListing can
    // count on the very device it is about to draw on.
    return Pager(layout, data, device, nullptr).Run(0);
}

void RenderListing(const CLayout& layout, const std::vector<SectionData>& data, QPainter& painter,
                   QPagedPaintDevice& device)
{
    const int pages = CountPages(layout, data, device);
    Pager(layout, data, device, &painter).Run(pages);
}

} // namespace print
