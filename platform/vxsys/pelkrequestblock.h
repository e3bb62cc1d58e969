#pragma once
// The inter-tool request block: four fields of 261 bytes, each a
// NUL-terminated text of at most 260 bytes (UTF-8 here).

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

struct CPelkRequestBlock {
    static constexpr int kFieldSize = 261;
    static constexpr int kFieldCount = 4;
    static constexpr int kSize = kFieldSize * kFieldCount;
    static_assert(kSize == 1044);

    std::array<QString, kFieldCount> fields;

    // The block, or nullopt when a field does not fit in 260 bytes.
    std::optional<QByteArray> Pack() const;

    // The fields of a received block; nullopt when it is not exactly kSize
    // bytes, a field has no terminator or a field is not valid UTF-8.
    static std::optional<CPelkRequestBlock> Unpack(const QByteArray& block);
};
