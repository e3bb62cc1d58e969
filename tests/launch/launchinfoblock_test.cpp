/*
 * Checks the launch block at three levels: its raw bytes, its fixed-size text fields and the
 * handle that stands for the command line. The first test works on the one block the application
 * shares, so it relies on nothing having written to that block earlier in the process, and it puts
 * the idle state back at the end. The other tests use heap blocks of their own, zeroed by hand
 * before use.
 */
#include "launch/launchinfoblock.h"
#include "launch/launchstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

namespace {

// Looks at every byte of the object, padding included, so a block passes only if the whole of its
// memory is zero, not just its named fields.
bool AllZero(const LaunchInfoBlock& block)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
    for (std::size_t i = 0; i < sizeof block; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

} // namespace

TEST(LaunchInfoBlock, TheApplicationsBlockStartsAllZeroAndCarriesTheLaunchState)
{
    LaunchInfoBlock& block = TheLaunchInfoBlock();
    ASSERT_TRUE(AllZero(block));
    EXPECT_EQ(block.LaunchState(), LaunchIdle);
    EXPECT_EQ(block.compilerCommandLine, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&block) % 8, 0u);

    // The launch state read by the interface is the block's field at offset 8.
    SetLaunchState(LaunchRunning);
    qint32 raw = 0;
    // Copying the bytes out checks the layout itself, without going through the block's own
    // accessors.
    std::memcpy(&raw, reinterpret_cast<const char*>(&block) + 8, sizeof raw);
    EXPECT_EQ(raw, 12);
    EXPECT_EQ(GetLaunchState(), LaunchRunning);

    // One thread writes, another reads: plain aligned 32-bit values.
    std::thread writer([] {
        for (int i = 0; i < 1000; ++i)
            SetLaunchState(i % 2 ? LaunchCheckingSuite : LaunchCheckingAgents);
    });
    for (int i = 0; i < 1000; ++i) {
        const qint32 s = GetLaunchState();
        // LaunchRunning stays a valid answer because the reader may get here before the writer's
        // first store.
        EXPECT_TRUE(s == LaunchRunning || s == LaunchCheckingSuite || s == LaunchCheckingAgents) << s;
    }
    // The writer must have finished before the idle state is set, or a late store could overwrite
    // it and the last check would fail.
    writer.join();
    SetLaunchState(LaunchIdle);
    EXPECT_TRUE(AllZero(block));
}

TEST(LaunchInfoBlock, TextFieldsTakeTheirSizeLessTheTerminatorAndRefuseMore)
{
    struct Case {
        qsizetype length;
        bool fits;
    };
    const Case cases[] = {{0, true}, {40, true}, {41, false}, {300, false}};
    for (const Case& c : cases) {
        auto block = std::make_unique<LaunchInfoBlock>();
        std::memset(static_cast<void*>(block.get()), 0, sizeof *block);
        // The earlier text tells a refusal from a clearing: 41 letters must leave "old" in place,
        // while a length of 0 is stored and replaces it.
        LaunchInfoBlock::SetText(block->suiteName, QStringLiteral("old"));
        const QString name(c.length, QLatin1Char('n'));
        EXPECT_EQ(LaunchInfoBlock::SetText(block->suiteName, name), c.fits) << c.length;
        EXPECT_EQ(LaunchInfoBlock::Text(block->suiteName), c.fits ? name : QStringLiteral("old")) << c.length;
        // A refused or stored name never spills into the next field.
        EXPECT_EQ(block->runFolder[0], 0);
    }

    // A multi-byte name counts in bytes: 20 two-byte letters fill 40 bytes.
    auto block = std::make_unique<LaunchInfoBlock>();
    std::memset(static_cast<void*>(block.get()), 0, sizeof *block);
    EXPECT_TRUE(LaunchInfoBlock::SetText(block->testLogName, QString(20, QChar(0x00E9))));
    // Only 21 characters, but 42 bytes, so a limit counted in characters would wrongly accept it.
    EXPECT_FALSE(LaunchInfoBlock::SetText(block->testLogName, QString(21, QChar(0x00E9))));
    EXPECT_EQ(LaunchInfoBlock::Text(block->testLogName), QString(20, QChar(0x00E9)));
}

TEST(LaunchInfoBlock, TheCommandLineFieldHoldsAHandleUntilCleared)
{
    auto block = std::make_unique<LaunchInfoBlock>();
    std::memset(static_cast<void*>(block.get()), 0, sizeof *block);
    EXPECT_EQ(block->CommandLine(), QString());

    block->SetCommandLine(QStringLiteral("vxvuc \"a.s\""));
    EXPECT_NE(block->compilerCommandLine, 0u);
    EXPECT_EQ(block->CommandLine(), QStringLiteral("vxvuc \"a.s\""));

    // A copy of the block names the same line; a second line replaces the first.
    const quint32 first = block->compilerCommandLine;
    block->SetCommandLine(QStringLiteral("second"));
    EXPECT_NE(block->compilerCommandLine, first);
    EXPECT_EQ(block->CommandLine(), QStringLiteral("second"));

    block->ClearCommandLine();
    EXPECT_EQ(block->compilerCommandLine, 0u);
    EXPECT_EQ(block->CommandLine(), QString());

    // Reset has to clear the token's bytes as well as the handle; ending the text at its first
    // byte would leave the rest for AllZero to find.
    LaunchInfoBlock::SetText(block->runToken, QStringLiteral("cwt1.1.secret"));
    block->SetCommandLine(QStringLiteral("x"));
    block->Reset();
    EXPECT_TRUE(AllZero(*block));
}
