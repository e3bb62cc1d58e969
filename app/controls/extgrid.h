#pragma once
// The program's grid window base. A grid placed on a dialog takes its whole
// layout from the grid layout named by its caption (gridlayout.h); every
// grid gets the default GUI font as its standard font. A caption that names
// no layout leaves the default layout.
//
// A grid a dialog sets up calls Initialize; a grid shown without it is set
// up on its first show (layout only, as a grid created as a window).
#include "app/controls/gridlayout.h"

#include <QTableWidget>

class CExtGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit CExtGrid(QWidget* parent = nullptr);

    // The caption names the layout ("EDITCOMPUTER" ...).
    void SetCaption(const QString& caption) { m_caption = caption; }
    const QString& Caption() const { return m_caption; }

    virtual void Initialize();
    bool IsInitialized() const { return m_bInitialized; }
    // The layout applied, if any.
    const std::optional<CGridLayout>& Layout() const { return m_layout; }
    // The cell kind of a column from the layout ("edit" without one).
    QString CellKind(int column) const;
    // The standard style's font (the default GUI font once initialised).
    const QFont& StandardFont() const { return m_standardFont; }

protected:
    // The kit's initialisation of the grid window, after layout and font.
    virtual void InitializeGrid();
    void showEvent(QShowEvent* event) override;

private:
    void applyLayoutFromCaption();

    QString m_caption;
    bool m_bInitialized = false;
    std::optional<CGridLayout> m_layout;
    QFont m_standardFont;
};
