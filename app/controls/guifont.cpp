/*
 * Fills the caller's QFont from the application's default font or the platform's fixed font, and
 * derives face names and descriptions from those.
 */
#include "app/controls/guifont.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdlib>

void GetDefaultGuiLogFont(QFont& font)
{
    font = QGuiApplication::font();
}

void MakeGuiLogFont(QFont& font, int height, int bold)
{
    GetDefaultGuiLogFont(font);
    // Zero is left out because setPixelSize needs a positive size; -12 and 12 both give 12 pixels.
    if (height != 0)
        font.setPixelSize(std::abs(height));
    // Only the low byte counts: 1 gives bold, but 256 has a low byte of 0 and gives normal.
    font.setWeight((bold & 0xFF) != 0 ? QFont::Bold : QFont::Normal);
}

QString GetDefaultGuiFontFace()
{
    QFont f;
    GetDefaultGuiLogFont(f);
    return f.family();
}

QString FormatGuiFontDescription(int size, int bold)
{
    QString s = QStringLiteral("%1, %2").arg(GetDefaultGuiFontFace()).arg(size);
    if ((bold & 0xFF) != 0)
        s += QStringLiteral(",Bold");
    return s;
}

void GetAnsiFixedLogFont(QFont& font)
{
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Asked for as fixed-pitch, so that font matching keeps it so.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
}

QString GetAnsiFixedFontFace()
{
    QFont f;
    GetAnsiFixedLogFont(f);
    return f.family();
}
