/*
 * Converts between four texts and the fixed 1044-byte block, in which field i starts at byte i *
 * 261. Both directions are all or nothing: one bad field gives nullopt, not a partly filled
 * result.
 */
#include "platform/vxsys/pelkrequestblock.h"

#include <QStringDecoder>

#include <cstring>

std::optional<QByteArray> CPelkRequestBlock::Pack() const
{
    QByteArray block(kSize, '\0');
    for (int i = 0; i < kFieldCount; ++i) {
        const QByteArray text = fields[size_t(i)].toUtf8();
        // The limit counts UTF-8 bytes, not characters: 130 two-byte letters fit, 131 do not. An
        // embedded NUL would end the text early in Unpack.
        if (text.size() >= kFieldSize || text.contains('\0'))
            return std::nullopt;
        // The block starts zero-filled, so the terminator is already in place.
        std::memcpy(block.data() + i * kFieldSize, text.constData(), size_t(text.size()));
    }
    return block;
}

std::optional<CPelkRequestBlock> CPelkRequestBlock::Unpack(const QByteArray& block)
{
    if (block.size() != kSize)
        return std::nullopt;
    CPelkRequestBlock result;
    for (int i = 0; i < kFieldCount; ++i) {
        const char* field = block.constData() + i * kFieldSize;
        // Whatever follows the first NUL within the field is ignored.
        const void* end = std::memchr(field, '\0', kFieldSize);
        if (!end)
            return std::nullopt;
        // Stateless, so that a sequence cut off by the terminator is an error.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder(QByteArrayView(field, static_cast<const char*>(end) - field));
        if (decoder.hasError())
            return std::nullopt;
        result.fields[size_t(i)] = std::move(text);
    }
    return result;
}
