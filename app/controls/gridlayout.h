#pragma once
// Grid layouts: the columns, header rows and cell kinds of a grid, kept as
// data in the program's resources (app/controls/gridlayouts/, one JSON file
// per layout, named as the grid control's caption or by number) and read by
// name.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct CGridLayoutColumn
{
    QString header;
    int width = 0;        // pixels; 0 leaves the default
    QString cell;         // "static", "edit", "spin", "check", "checklist", "list", "button"
};

struct CGridLayout
{
    QString name;
    int headerRows = 1;
    int rows = 0;
    bool stretchLast = false;
    bool readOnly = false;
    std::vector<CGridLayoutColumn> columns;
};

// The layout with this name; none when the resources hold no such layout
// or it cannot be read.
std::optional<CGridLayout> LoadGridLayout(const QString& name);
// The names of every layout the program carries.
QStringList GridLayoutNames();
// Reads a layout from its JSON text; none when the text is not a layout.
std::optional<CGridLayout> ParseGridLayout(const QString& name, const QByteArray& json);
