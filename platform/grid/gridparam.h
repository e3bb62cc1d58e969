#pragma once
// The parameters a grid view works with: the base, row-header and
// column-header styles (fonts and colours) and the layout's header-row
// count and read-only default. A document usually owns them and attaches
// them to its views, which never free them.

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

class QDataStream;

class CGXGridParam
{
public:
    CGXGridParam();

    // Built from the grid layout with this number (app/controls/gridlayouts);
    // null when the program carries no such layout.
    static std::unique_ptr<CGXGridParam> CreateFromLayout(unsigned layoutId);
    // The kit's defaults.
    static std::unique_ptr<CGXGridParam> CreateDefault();

    // The parameters in a stream, and back; Read leaves the object as it
    // was and returns false when the stream holds no parameters.
    void Write(QDataStream& out) const;
    bool Read(QDataStream& in);

    // The standard (base) style's font; header cells use it too.
    QFont m_standardFont;
    QColor m_headerInterior;
    QColor m_headerText;
    QColor m_gridLines;
    // The number of header rows the layout asks for (rows 0 .. n-1).
    int m_nHeaderRows = 1;
    bool m_bReadOnly = false;
    // The layout it came from ("" for the defaults).
    QString m_layoutName;
};
