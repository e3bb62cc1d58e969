// The demo project's defect database on both backends.
#include "defectfixture.h"

#include "platform/defects/defectdemo.h"
#include "platform/vex/vexdemo.h"

using namespace defecttest;

// The settings member is built with the fixture, before SetUp runs, so associations made by the
// test go into its own settings file.
class DefectDemoTest : public vextest::BackendTest
{
protected:
    ScopedAdminSettings settings;
};
VEX_BACKENDS(DefectDemoTest);

TEST_P(DefectDemoTest, TheDemoProjectHasADefectLinkedToItsLogAndTheTestInputsItLists)
{
    // The demo project comes first, because the defect is linked to a log and test inputs of that
    // project.
    vex::VexDemo::Fill(server);
    vex::VexAdmin admin(project->path);
    QString error;
    ASSERT_TRUE(defects::FillDemoDefects(server, admin.Db(), &error)) << error.toStdString();
    EXPECT_EQ(defects::AssociatedDefectDatabase(admin.Project().path), QLatin1String(defects::kDemoDefectDatabase));
    auto session = defects::DefectSession::Logon(server);
    defects::RecordQuery q;
    q.type = QStringLiteral("Defect");
    const auto made = session->Store()->Query(q);
    ASSERT_EQ(made.size(), 1);
    const defects::DefectRecord& d = made.front();
    EXPECT_EQ(d.Field(QStringLiteral("Build")), QStringLiteral("Build 2"));
    EXPECT_FALSE(d.List(QStringLiteral("Test_Input_List")).isEmpty());
    // The list holds record ids as text, so each is turned into a number and looked up to prove
    // that it names a TestInput.
    for (const QString& id : d.List(QStringLiteral("Test_Input_List")))
        EXPECT_EQ(session->Store()->Find(id.toLongLong())->type, QStringLiteral("TestInput"));

    // The link is on a failed verification point of the demo log.
    const auto log = server->LogByNames(QStringLiteral("Build 2"), QStringLiteral("Default"), QStringLiteral("Log 1"));
    int links = 0;
    // A std::function rather than plain auto, since the lambda calls itself to go down through the
    // children. Items count from 1 to Count() inclusive.
    std::function<void(const vex::IVexLogEventCollectionPtr&)> walk = [&](const vex::IVexLogEventCollectionPtr& events) {
        for (long i = 1; i <= events->Count(); ++i) {
            const auto e = events->Item(i);
            const QStringList l = log->DefectLinks(e);
            if (!l.isEmpty()) {
                EXPECT_EQ(l, QStringList{d.displayName});
                EXPECT_EQ(e->TypeCode(), 20);
                ++links;
            }
            walk(e->Children());
        }
    };
    walk(log->TopEvents());
    // The whole tree is counted, so a second link at any depth would fail here.
    EXPECT_EQ(links, 1);

    // Filling again adds nothing.
    ASSERT_TRUE(defects::FillDemoDefects(server, admin.Db(), &error));
    EXPECT_EQ(session->Store()->Query(q).size(), 1);
}
