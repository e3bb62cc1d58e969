// Damage in the manner of an archive library's fuzz tests: flip about 1% of
// the bytes of each fixture, 100 times each, and read the result. Nothing may
// crash, hang or read outside the file; whatever loads must also save and
// read back.
#include "suitefixtures.h"
#include "suitetestsupport.h"

#include "suite/suite.h"
#include "suite/suitefilereader.h"

namespace
{
class SuiteDamageTest : public SuiteTestBase
{
};

TEST_F(SuiteDamageTest, FlippedBytesNeverCrashOrHang)
{
    std::vector<std::pair<QString, QByteArray>> fixtures = AllVersionFixtures();
    for (int version : {12, 13}) {
        CSuite rich;
        BuildRichSuite(rich);
        fixtures.emplace_back(QStringLiteral("rich%1").arg(version), rich.FileState().BuildFile(version));
    }
    int loaded = 0, refused = 0;
    for (const auto& [name, bytes] : fixtures) {
        for (unsigned round = 0; round < 100; ++round) {
            SCOPED_TRACE(name.toStdString() + " round " + std::to_string(round));
            const QByteArray damaged = DamageBytes(bytes, round * 7919u + unsigned(bytes.size()));
            CSuite suite;
            const int result = suite.FileState().LoadFromBytes(damaged);
            ASSERT_TRUE(result == 0 || result == 1);
            if (result == 0) {
                ++refused;
                EXPECT_LE(suite.Tree().GetCount(), 2) << "no item of a refused file is kept";
                continue;
            }
            ++loaded;
            // What the reader accepted, the writer writes and the reader reads again.
            const QByteArray rewritten = suite.FileState().BuildFile(12);
            CSuite again;
            ASSERT_EQ(again.FileState().LoadFromBytes(rewritten), 1);
        }
    }
    // Both outcomes occur, or the damage missed the structure entirely.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
} // namespace
