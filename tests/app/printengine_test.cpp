// Binding of the report print engine: only above version 8.0, and only a
// library from the program's own folder.
#include "app/programlibrary.h"
#include "app/reportprintengine.h"

#include <QLibrary>

#include <gtest/gtest.h>

namespace {

TEST(PrintEngine, BoundOnlyAboveVersionEight)
{
    struct Case {
        const char* version;
        bool bound;
        int major;
    } cases[] = {{"0800", false, 8}, {"0801", true, 8}, {"0900", true, 9}, {"0700", false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        qputenv("CW_STUB_CRPE_VERSION", c.version);
        auto lib = std::make_unique<QLibrary>(QStringLiteral(CW_CRPE_STUB));
        ASSERT_TRUE(lib->load()) << lib->errorString().toStdString();
        CReportPrintEngine engine;
        EXPECT_EQ(engine.Bind(std::move(lib)), c.bound);
        EXPECT_EQ(engine.IsBound(), c.bound);
        EXPECT_EQ(engine.Version(), c.major);
        EXPECT_EQ(engine.Entry(0) != nullptr, c.bound); // PEOpenEngine
        engine.Close();
    }
    qunsetenv("CW_STUB_CRPE_VERSION");
}

TEST(PrintEngine, NeverLoadedByBareNameOrFromElsewhere)
{
    // Not in the program's folder: not found, whatever the search path says.
    EXPECT_EQ(CProgramLibrary::Load("crpe32"), nullptr);
    EXPECT_EQ(CProgramLibrary::Load("../lib/crpe32"), nullptr);
    EXPECT_EQ(CProgramLibrary::Load("/usr/lib/crpe32"), nullptr);
    CReportPrintEngine engine;
    EXPECT_FALSE(engine.Load());
    EXPECT_EQ(engine.Version(), 0);
}

} // namespace
