// Parcels on a real project on both backends: an import is all of it or,
// when the project refuses any part, nothing; an export of a damaged tree ends.
#include "platform/vexui/parcelreader.h"
#include "platform/vexui/parcelwriter.h"

#include "../vex/testproject.h"

#include <QFile>

using namespace vextest;

namespace {

class ParcelImportTest : public BackendTest
{
protected:
    // Puts a header and an end line around hand-made records, so a parcel can hold what
    // CParcelWriter would not be given by a project. The frame is always valid, which leaves the
    // records as the cause of a refusal. Each call overwrites the same in.xpt.
    QString Write(const QByteArrayList& records)
    {
        const QString path = project->dir() + QStringLiteral("/in.xpt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"format":"casewright-parcel","version":1,"kind":"Build","project":"Source","filterKey":"","created":"2026-12-01T08:00:00Z"})"
                "\n");
        for (const QByteArray& r : records)
            f.write(r + '\n');
        // The count covers the records between the header and this line, without those two: 5 for
        // kBuild.
        f.write(R"({"rec":"end","records":)" + QByteArray::number(records.size()) + "}\n");
        return path;
    }
    long Count(const char* type) { return server->AllAssets(QLatin1String(type))->Count(); }
};
VEX_BACKENDS(ParcelImportTest);

// The ids belong to the parcel: folder 2 names build 1 as its parent, log 3 names folder 2, and
// parent 0 is the top. The event and the result name their log through "asset", and the result's
// eventId 1 is the event's id, not the build's.
const QByteArrayList kBuild{
    R"({"rec":"asset","id":1,"parent":0,"type":"Build","name":"Build 1","props":{"State":"Released"}})",
    R"({"rec":"asset","id":2,"parent":1,"type":"LogFolder","name":"Default","props":{}})",
    R"({"rec":"asset","id":3,"parent":2,"type":"Log","name":"Log 1","props":{"Description":"nightly"}})",
    R"({"rec":"event","asset":3,"id":1,"parent":0,"typeCode":3,"typeName":"Script Start","name":"login","result":1,"reason":"","description":"","start":"","end":"","props":[["_Vex17","a.rec"]]})",
    R"({"rec":"result","asset":3,"name":"Case A","testCaseKey":"","eventId":1,"actual":1,"interpreted":1,"promoted":false,"time":"","comments":""})",
};

TEST_P(ParcelImportTest, ARefusedPartLeavesNothingOfTheParcel)
{
    // The refused record goes last, so whatever was stored for the five good ones before it has to
    // be taken back.
    QByteArrayList refused = kBuild;
    // The project keeps its paths inside its own folders.
    refused << R"({"rec":"asset","id":4,"parent":0,"type":"Computer","name":"Lab 1","props":{"FilePath":"/etc/passwd"}})";
    const QString path = Write(refused);
    // The second attempt must end with the same error as the first; something left over, such as a
    // name now taken, could change it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(errorOf([&] { CParcelReader::Import(server, path); }), vex::err::AccessDenied);
        for (const char* type : {"Build", "LogFolder", "Log", "Computer"}) {
            SCOPED_TRACE(type);
            EXPECT_EQ(Count(type), 0);
        }
    }
    // The same session goes on working, and a good parcel imports whole.
    const ParcelImport done = CParcelReader::Import(server, Write(kBuild));
    // These are the names the refused parcel used, so nothing of it may stand in the way.
    EXPECT_EQ(done.assets, 3);
    auto log = server->LogByNames(QStringLiteral("Build 1"), QStringLiteral("Default"), QStringLiteral("Log 1"));
    EXPECT_EQ(log->EventCount(), 1);
    EXPECT_EQ(log->CaseResults()->Count(), 1);
    EXPECT_EQ(log->Property(QStringLiteral("Description")).toString(), QStringLiteral("nightly"));
}

TEST_P(ParcelImportTest, ExportOfADamagedTreeEndsWithAnError)
{
    auto plan = server->CreateAsset(vex::type::TestPlan, QStringLiteral("Plan"));
    auto a = plan->CreateChild(vex::type::CaseFolder, QStringLiteral("A"));
    auto b = a->CreateChild(vex::type::CaseFolder, QStringLiteral("B"));
    auto tc = b->CreateChild(vex::type::Case, QStringLiteral("Case"));
    {
        // Written straight into the table, past the server: A gets B as its parent while B still
        // has A. The way up from the case then runs B, A, B, A and never reaches the plan.
        vex::VexAdmin admin(project->path);
        vex::VexQuery q(admin.Db(), QStringLiteral("UPDATE vex_asset SET parent_id = ? WHERE id = ?"));
        q.BindAll(b->Key().toLongLong(), a->Key().toLongLong()).Run();
    }
    CParcelWriter writer(server);
    // A case travels with the assets above it, so the writer has to notice the loop and give up
    // with an error instead of climbing on.
    EXPECT_EQ(errorOf([&] { writer.Write(vex::type::Case, {tc->Key()}, project->dir() + QStringLiteral("/out.xpt")); }),
              vex::err::General);
}

} // namespace

#include "platform/vex/vexdemo.h"
#include "platform/vexui/vexparcel.h"

namespace {

TEST_P(ParcelImportTest, TheDemoKeepsAParcelOfManyKindsThatOpensWhole)
{
    vex::VexDemoOptions options;
    options.writeParcel = [&](const QStringList& keys, const QString& file) {
        // The kind is given as TestPlan although the keys belong to assets of many types; the
        // checks on top show that it does not limit what goes in.
        CParcelWriter(server).Write(QStringLiteral("TestPlan"), keys, file);
        return true;
    };
    vex::VexDemo::Fill(server, options);
    const auto parcel = CVexParcel::Open(server->DataFolder() + QStringLiteral("/parcels/Demo assets.xpt"));
    QStringList top;
    for (long i = 1; i <= parcel->Count(); ++i)
        top << parcel->Item(i)->AssetType();
    for (const char* type : {"TestPlan", "Iteration", "Configuration", "ComputerList", "Computer", "TestScriptType",
                             "TestScriptSource", "Script", "LogFilter", "Build"})
        EXPECT_TRUE(top.contains(QLatin1String(type))) << type;
    // Every entry is in the project it came from, the ones below others too.
    std::function<void(const CVexParcelEntryPtr&)> check = [&](const CVexParcelEntryPtr& e) {
        // The lambda can call itself because check is a std::function captured by reference; an
        // auto variable could not be used in its own initializer.
        EXPECT_TRUE(e->LookUpCounterpart(server, {})) << e->Name().toStdString();
        for (long i = 1; i <= e->ChildCount(); ++i)
            check(e->ChildItem(i));
    };
    for (long i = 1; i <= parcel->Count(); ++i)
        check(parcel->Item(i));
    // Cases and log folders lie below other assets, so they are looked for in Types and not in the
    // top-level list.
    EXPECT_TRUE(parcel->Types().contains(QStringLiteral("Case")));
    EXPECT_TRUE(parcel->Types().contains(QStringLiteral("LogFolder")));
}

} // namespace
