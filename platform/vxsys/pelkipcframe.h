#pragma once
// Wire format of the system library's local channel: one frame per
// connection, answered by one 32-bit result.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

struct PelkIpcFrame {
    enum Kind : quint32 {
        BringToTop = 1, // raise the receiver's main window
        Request = 2,    // an inter-tool request: code and request block
        Info = 3,       // answered with the receiver's component id
    };

    static constexpr quint32 kMagic = 0x54494357; // "CWIT"
    static constexpr int kHeaderSize = 16;
    // Nothing the tools exchange comes near this; larger frames are refused
    // before their payload is buffered.
    static constexpr quint32 kMaxPayload = 64 * 1024;

    quint32 kind = 0;
    quint32 code = 0;
    QByteArray payload;

    QByteArray Encode() const;

    // Decodes a complete frame at the start of data. Answers nullopt and sets
    // *needMore when data is a valid but incomplete prefix; nullopt with
    // *needMore false when the data can never become a valid frame.
    static std::optional<PelkIpcFrame> Decode(const QByteArray& data, bool* needMore);

    static QByteArray EncodeResult(quint32 result);
};
