#pragma once
// How suite files store texts: in the system's multibyte encoding, which on
// this platform is UTF-8. A stored text that is not valid UTF-8 was written
// by a program using Windows-1252 and is read as such, so that such files
// still read with their accented names intact.

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace suitefile
{
QString DecodeText(const char* bytes, qsizetype length);
QByteArray EncodeText(const QString& text);
// The bytes of a text for a field of `room` bytes (its NUL aside): UTF-8
// when it fits; else Windows-1252 when that holds the text, fits and reads
// back as the same text; else the longest start of the UTF-8 that ends on a
// whole character.
QByteArray EncodeFieldText(const QString& text, qsizetype room);
} // namespace suitefile
