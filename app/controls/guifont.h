#pragma once
// The system's default GUI font and fixed font, described for charts, grids
// and report windows.
#include <QFont>
#include <QString>

void GetDefaultGuiLogFont(QFont& font);
// The default GUI font with the given height in pixels (0 keeps the
// default's; a negative height counts as its magnitude) and weight 700 when
// the lowest byte of bold is non-zero, else 400.
void MakeGuiLogFont(QFont& font, int height, int bold);
QString GetDefaultGuiFontFace();
// "<face>, <size>", followed by ",Bold" when the lowest byte of bold is set.
QString FormatGuiFontDescription(int size, int bold);
void GetAnsiFixedLogFont(QFont& font);
QString GetAnsiFixedFontFace();
