// Binding of the report print engine: the program's own, built in; and the
// program-folder loader, which never takes a library by bare name or from
// elsewhere.
#include "app/programlibrary.h"
#include "app/reportprintengine.h"
#include "platform/print/printengine.h"

#include <QLibrary>

#include <gtest/gtest.h>

namespace {

TEST(PrintEngine, BindsTheBuiltInEngineUntilClosed)
{
    CReportPrintEngine engine;
    EXPECT_FALSE(engine.IsBound());
    EXPECT_EQ(engine.Version(), 0);
    ASSERT_TRUE(engine.Load());
    EXPECT_TRUE(engine.IsBound());
    EXPECT_EQ(engine.Version(), print::kEngineMajorVersion);
    engine.Close();
    EXPECT_FALSE(engine.IsBound());
    EXPECT_EQ(engine.Version(), 0);
}

TEST(PrintEngine, ProgramLibrariesNeverLoadedByBareNameOrFromElsewhere)
{
    // Not in the program's folder: not found, whatever the search path says.
    EXPECT_EQ(CProgramLibrary::Load("libsqlite3"), nullptr);
    EXPECT_EQ(CProgramLibrary::Load("../lib/libsqlite3"), nullptr);
    EXPECT_EQ(CProgramLibrary::Load("/usr/lib/libsqlite3"), nullptr);
}

} // namespace
