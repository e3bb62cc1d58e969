/*
 * Sets a table up from the layout its caption names, either through Initialize or on the first
 * show. InitializeGrid sets the flag that both paths test, so an override has to call the base, or
 * each show applies the layout again.
 */
#include "app/controls/extgrid.h"

#include "app/controls/guifont.h"

#include <QHeaderView>

CExtGrid::CExtGrid(QWidget* parent) : QTableWidget(parent) {}

void CExtGrid::Initialize()
{
    // The caption has to be set before this point. A repeated call renews the font but does not
    // apply the layout again.
    if (!m_bInitialized && !m_caption.isEmpty())
        applyLayoutFromCaption();
    GetDefaultGuiLogFont(m_standardFont);
    setFont(m_standardFont);
    InitializeGrid();
}

void CExtGrid::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        if (!m_caption.isEmpty())
            applyLayoutFromCaption();
        InitializeGrid();
    }
    QTableWidget::showEvent(event);
}

void CExtGrid::InitializeGrid()
{
    m_bInitialized = true;
}

QString CExtGrid::CellKind(int column) const
{
    if (m_layout && column >= 0 && column < int(m_layout->columns.size()))
        return m_layout->columns[size_t(column)].cell;
    return QStringLiteral("edit");
}

void CExtGrid::applyLayoutFromCaption()
{
    m_layout = LoadGridLayout(m_caption);
    if (!m_layout)
        return;
    const CGridLayout& l = *m_layout;
    if (!l.columns.empty()) {
        // The columns have to exist before they can take labels and widths.
        setColumnCount(int(l.columns.size()));
        QStringList headers;
        for (const auto& c : l.columns)
            headers << c.header;
        setHorizontalHeaderLabels(headers);
        for (int i = 0; i < int(l.columns.size()); ++i)
            if (l.columns[size_t(i)].width > 0)
                setColumnWidth(i, l.columns[size_t(i)].width);
    }
    setRowCount(l.rows);
    // The count only switches the single header row: 0 hides it, and 1 to 16 all show it.
    horizontalHeader()->setVisible(l.headerRows > 0);
    horizontalHeader()->setStretchLastSection(l.stretchLast);
    if (l.readOnly)
        setEditTriggers(QAbstractItemView::NoEditTriggers);
}
