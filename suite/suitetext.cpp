#include "suite/suitetext.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <optional>

namespace suitefile
{
namespace
{
// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes it
// leaves undefined map to the control characters of the same value, as the
// system's own conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString FromCp1252(const char* bytes, qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}
std::optional<QByteArray> ToCp1252(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            bytes[i] = char(c);
            continue;
        }
        const auto* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
        if (hit == std::end(kCp1252High))
            return std::nullopt;
        bytes[i] = char(0x80 + (hit - std::begin(kCp1252High)));
    }
    return bytes;
}
} // namespace

QString DecodeText(const char* bytes, qsizetype length)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes, length));
    if (!utf8.hasError())
        return text;
    return FromCp1252(bytes, length);
}

QByteArray EncodeText(const QString& text)
{
    return text.toUtf8();
}

QByteArray EncodeFieldText(const QString& text, qsizetype room)
{
    room = std::max<qsizetype>(room, 0);
    QByteArray utf8 = EncodeText(text);
    if (utf8.size() <= room)
        return utf8;
    // A text read from an older file often holds accented letters that take
    // one byte each there: keep it whole in that form when it fits.
    if (text.size() <= room) {
        if (auto cp1252 = ToCp1252(text); cp1252 && DecodeText(cp1252->constData(), cp1252->size()) == text)
            return *cp1252;
    }
    qsizetype n = room;
    // Back off over continuation bytes to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n;
    utf8.truncate(n);
    return utf8;
}
} // namespace suitefile
