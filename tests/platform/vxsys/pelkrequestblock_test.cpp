/*
 * Checks the fixed layout of a request block: four zero-terminated strings of 261 bytes each, at
 * offsets 0, 261, 522 and 783, 1044 bytes in total. One test packs fields, looks at single bytes
 * and unpacks them again; the other feeds Unpack blocks that it must refuse.
 */
#include "platform/vxsys/pelkrequestblock.h"

#include <gtest/gtest.h>

TEST(PelkRequestBlock, PackedFieldsSitAtTheirOffsetsAndReadBack)
{
    CPelkRequestBlock request;
    // The last field has 260 characters, the longest that fits: they fill bytes 783 to 1042 and
    // the terminator takes 1043.
    request.fields = {"/projects/p.cwp", "Build 1", "", QString(260, 'L')};
    const std::optional<QByteArray> block = request.Pack();
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->size(), 1044);
    EXPECT_EQ(block->mid(0, 15), "/projects/p.cwp");
    EXPECT_EQ(block->at(15), '\0');
    EXPECT_EQ(block->mid(261, 7), "Build 1");
    EXPECT_EQ(block->at(522), '\0');
    EXPECT_EQ(block->at(783 + 259), 'L');
    EXPECT_EQ(block->at(1043), '\0');

    const std::optional<CPelkRequestBlock> back = CPelkRequestBlock::Unpack(*block);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->fields, request.fields);

    request.fields[1] = QString(261, 'x');
    EXPECT_FALSE(request.Pack().has_value()) << "a field of 261 bytes leaves no room for its terminator";
}

TEST(PelkRequestBlock, MalformedBlocksAreRefused)
{
    QByteArray good(1044, '\0');
    QByteArray unterminated = good;
    // Fills bytes 261 to 521. Byte 522 is zero but belongs to the next field, so it must not pass
    // for the terminator.
    unterminated.replace(261, 261, QByteArray(261, 'a'));
    QByteArray badUtf8 = good;
    badUtf8[0] = char(0xC3); // a lead byte with no continuation
    const struct {
        const char* name;
        QByteArray block;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte short", QByteArray(1043, '\0')},
        {"one byte over", QByteArray(1045, '\0')},
        {"field 2 without terminator", unterminated},
        {"invalid UTF-8", badUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CPelkRequestBlock::Unpack(c.block).has_value());
    }
    // Bytes after a field's terminator are ignored, as senders may leave
    // garbage there.
    QByteArray garbage = good;
    // The explicit length keeps the bytes after the embedded zero, which a plain literal would
    // lose.
    garbage.replace(0, 4, QByteArray("ab\0z", 4));
    const auto parsed = CPelkRequestBlock::Unpack(garbage);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->fields[0], "ab");
}
