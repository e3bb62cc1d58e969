/*
 * Turns a frame into bytes and back: a 16-byte header of four little-endian 32-bit words (magic,
 * kind, code, payload length), then the payload. Decode keeps no state between calls, so a caller
 * that reads in pieces passes the whole buffer again each time and uses needMore to choose between
 * waiting and giving up. The kind is handed on unchecked.
 */
#include "platform/vxsys/pelkipcframe.h"

#include <QtEndian>

QByteArray PelkIpcFrame::Encode() const
{
    QByteArray out(kHeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(kMagic, out.data());
    qToLittleEndian<quint32>(kind, out.data() + 4);
    qToLittleEndian<quint32>(code, out.data() + 8);
    qToLittleEndian<quint32>(quint32(payload.size()), out.data() + 12);
    return out + payload;
}

std::optional<PelkIpcFrame> PelkIpcFrame::Decode(const QByteArray& data, bool* needMore)
{
    *needMore = false;
    if (data.size() < kHeaderSize) {
        // A prefix that already contradicts the magic never becomes a frame.
        QByteArray magic(4, '\0');
        // In wire order the magic is 57 43 49 54 (hex). The bytes 57 43 ask for more, 57 00 fail
        // at once, and empty data counts as a prefix.
        qToLittleEndian<quint32>(kMagic, magic.data());
        if (!magic.startsWith(data.left(4)))
            return std::nullopt;
        *needMore = true;
        return std::nullopt;
    }
    const char* p = data.constData();
    if (qFromLittleEndian<quint32>(p) != kMagic)
        return std::nullopt;
    const quint32 length = qFromLittleEndian<quint32>(p + 12);
    if (length > kMaxPayload)
        return std::nullopt;
    // Summed in 64 bits so that it cannot wrap. With length 10, 20 bytes wait for more, 26 make a
    // frame and 27 are refused.
    if (quint64(data.size()) < quint64(kHeaderSize) + length) {
        *needMore = true;
        return std::nullopt;
    }
    if (quint64(data.size()) > quint64(kHeaderSize) + length)
        return std::nullopt; // one frame per connection
    PelkIpcFrame frame;
    frame.kind = qFromLittleEndian<quint32>(p + 4);
    frame.code = qFromLittleEndian<quint32>(p + 8);
    frame.payload = data.mid(kHeaderSize, int(length));
    return frame;
}

QByteArray PelkIpcFrame::EncodeResult(quint32 result)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(result, out.data());
    return out;
}
