// Defects linked to log events: kept in the order linked, per event, with
// the right to change logs, on both backends.
#include "testproject.h"

using namespace vextest;
namespace err = vex::err;

class DefectLinkTest : public BackendTest
{
};
VEX_BACKENDS(DefectLinkTest);

TEST_P(DefectLinkTest, LinksAreKeptPerEventInTheOrderLinkedAndNeedTheRightToChangeLogs)
{
    auto log = NewLog();
    auto w = log->OpenWriter();
    vex::LogEventRecord r;
    r.typeCode = 20;
    r.name = QStringLiteral("VP");
    const qint64 first = w->AddEvent(0, r);
    const qint64 second = w->AddEvent(0, r);
    w->Commit();
    const auto a = log->EventById(first);
    const auto b = log->EventById(second);
    EXPECT_TRUE(log->DefectLinks(a).isEmpty());
    for (const char* name : {"D7", "D12", "D3", "D12"})
        log->AddDefectLink(a, QLatin1String(name));
    log->AddDefectLink(b, QStringLiteral("D1'); DROP TABLE vex_defect_link; --"));
    EXPECT_EQ(log->DefectLinks(a), (QStringList{"D7", "D12", "D3", "D12"}));
    EXPECT_EQ(log->DefectLinks(b), QStringList{"D1'); DROP TABLE vex_defect_link; --"});
    EXPECT_EQ(errorOf([&] { log->AddDefectLink(a, QString()); }), err::InvalidArgument);

    // Another login sees them; one without the right to change logs may
    // read them but not add one.
    vex::VexAdmin admin(project->path);
    admin.AddUser(QStringLiteral("reader"), QStringLiteral("R3ader-pass"), false);
    auto reader = project->Login(QStringLiteral("reader"), QStringLiteral("R3ader-pass"));
    auto seen = reader->LogByKey(log->Key());
    EXPECT_EQ(seen->DefectLinks(seen->EventById(first)).size(), 4);
    EXPECT_EQ(errorOf([&] { seen->AddDefectLink(seen->EventById(first), QStringLiteral("D9")); }), err::AccessDenied);
    reader->Logout();

    // They go with their log.
    log->Parent()->DeleteChild(log->Key());
    vex::VexQuery q(admin.Db(), QStringLiteral("SELECT COUNT(*) FROM vex_defect_link"));
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Int64(0), 0);
}
