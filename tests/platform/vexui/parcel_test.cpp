/*
 * Takes a log through a parcel file and back: out of a fake source project by CParcelWriter or the
 * export dialog, and into a fake target project by CParcelReader::Import. The fixture fills the
 * source with a build, folder and log that hold two nested events, a result and a child asset, and
 * the tests compare the copy with these. One test spoils a good parcel in a different way per case
 * and expects the import to be refused with no build left in the target. The files go into the
 * fixture's temporary directory and vanish with it.
 */
#include "platform/vexui/exportpackagedlg.h"
#include "platform/vexui/parcelformat.h"
#include "platform/vexui/parcelreader.h"
#include "platform/vexui/parcelwriter.h"
#include "platform/vexui/vexexportpackagedialog.h"

#include "../controls/fakevex.h"
#include "modalscript.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <QTest>

namespace {

// Members are initialized in the order they are declared, so source has to stay above log, whose
// initializer uses it.
struct ParcelFixture : ::testing::Test
{
    vex::IVexServerPtr source = fakevex::CreateProject("Source");
    vex::IVexServerPtr target = fakevex::CreateProject("Target");
    vex::IVexLogPtr log = fakevex::MakeLog(source, "Build 1", "Default", "Log 1");
    QTemporaryDir dir;

    void SetUp() override
    {
        auto build = source->AssetByName("Build", "Build 1");
        build->SetProperty("State", "Released");
        build->Commit();
        auto w = log->OpenWriter();
        vex::LogEventRecord top;
        top.typeCode = 3;
        top.typeName = "Script Start";
        top.name = "login";
        top.startTime = QDateTime(QDate(2026, 12, 1), QTime(8, 0, 0), Qt::UTC);
        // AddEvent takes the parent's id, 0 for the top level, and returns the new event's id. The
        // ids form a chain: t is the parent of the check event, and that event's id v is what the
        // case result refers to.
        const qint64 t = w->AddEvent(0, top);
        vex::LogEventRecord vp;
        vp.typeCode = 20;
        vp.typeName = "Verification Point";
        vp.name = "check";
        vp.result = vex::result::Fail;
        vp.failureReason = "mismatch";
        vp.properties = {{"_Vex36", "Check1"}, {"_Vex37", 15}};
        const qint64 v = w->AddEvent(t, vp);
        vex::CaseResultRecord r;
        r.name = "Case A";
        r.eventId = v;
        r.actualResult = vex::result::Fail;
        r.interpretedResult = vex::result::Pass;
        r.promoted = true;
        w->AddCaseResult(r);
        w->Commit();
        log->CreateChild("LTPerformanceRO", "Perf");
        // VPPath is a place on the source's disk and Description is plain data; after an import
        // the first must be gone and the second kept.
        log->SetProperty("VPPath", "/home/source/project/vp");
        log->SetProperty("Description", "nightly");
        log->Commit();
    }
    QString Path(const char* name) { return dir.filePath(name); }
};

TEST_F(ParcelFixture, ABuildTravelsWithItsLogsEventsAndResults)
{
    CParcelWriter writer(source);
    const QString key = source->AssetByName("Build", "Build 1")->Key();
    // Just the build's key is handed over; the folder, log, events and result come along because
    // they lie below it.
    EXPECT_GT(writer.Write("Build", {key}, Path("b.xpt")), 0);
    EXPECT_EQ(CParcelReader::Check(Path("b.xpt")).kind, "Build");

    const ParcelImport done = CParcelReader::Import(target, Path("b.xpt"));
    EXPECT_EQ(done.assets, 4);   // build, folder, log, report output
    EXPECT_EQ(done.events, 2);
    EXPECT_EQ(done.results, 1);
    const auto copy = target->LogByNames("Build 1", "Default", "Log 1");
    EXPECT_EQ(target->AssetByName("Build", "Build 1")->Property("State").toString(), "Released");
    ASSERT_EQ(copy->TopEvents()->Count(), 1);
    // Item counts from 1, so with a Count of 1 this is the single top event.
    const auto top = copy->TopEvents()->Item(1);
    EXPECT_EQ(top->Name(), "login");
    EXPECT_EQ(top->StartTime(), QDateTime(QDate(2026, 12, 1), QTime(8, 0, 0), Qt::UTC));
    ASSERT_EQ(top->ChildCount(), 1);
    const auto vp = top->Children()->Item(1);
    EXPECT_EQ(vp->FailureReason(), "mismatch");
    // A property lost on the way would read as 0 here, since an invalid QVariant converts to 0.
    EXPECT_EQ(vp->Property("_Vex37").toInt(), 15);
    const auto result = copy->CaseResults()->Item(1);
    // Compared with the copied event's id rather than the source's, so the check holds whatever
    // ids the target hands out.
    EXPECT_EQ(result->EventId(), vp->Id());   // the result still names its event
    EXPECT_TRUE(result->IsPromoted());
    EXPECT_EQ(copy->Children("LTPerformanceRO")->Count(), 1);
    EXPECT_EQ(copy->Property("Description").toString(), "nightly");
    // The source's file places do not travel: the files are not in the parcel.
    EXPECT_FALSE(copy->Property("VPPath").isValid());

    // A second import merges into the build and folder and keeps both logs.
    CParcelReader::Import(target, Path("b.xpt"));
    EXPECT_EQ(target->Assets("Build")->Count(), 1);
    const auto folder = target->AssetByName("Build", "Build 1")->ChildByName("LogFolder", "Default");
    // The log is not merged: its name is taken in the folder, so the second copy comes in beside
    // it as "Log 1 (2)".
    EXPECT_EQ(folder->Children("Log")->Count(), 2);
    EXPECT_NO_THROW(folder->ChildByName("Log", "Log 1 (2)"));
}

TEST_F(ParcelFixture, ResultsAloneTravelWithTheirLog)
{
    CParcelWriter writer(source);
    writer.Write("CaseResult", {log->CaseResults()->Item(1)->Key()}, Path("r.xpt"));
    const ParcelImport done = CParcelReader::Import(target, Path("r.xpt"));
    // No event was asked for and none comes, yet the build, folder and log above the result are
    // created, or the lookup by names below would fail.
    EXPECT_EQ(done.events, 0);
    EXPECT_EQ(done.results, 1);
    EXPECT_EQ(target->LogByNames("Build 1", "Default", "Log 1")->CaseResults()->Item(1)->Name(), "Case A");
}

TEST_F(ParcelFixture, ADamagedParcelChangesNothing)
{
    CParcelWriter writer(source);
    writer.Write("Build", {source->AssetByName("Build", "Build 1")->Key()}, Path("good.xpt"));
    QFile good(Path("good.xpt"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // A parcel holds one JSON record per line: the header at index 0, the build at 1, its folder
    // at 2. The edits below rely on that order and on the exact text, because replace does nothing
    // when its pattern is not found; the parcel would then still be good and its case would fail
    // on the missing throw.
    const QList<QByteArray> lines = good.readAll().split('\n');
    auto write = [&](const char* name, QList<QByteArray> content) {
        // The file is closed by its destructor on return, so the content is written out before
        // Import opens the path.
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.join('\n'));
        return Path(name);
    };
    QList<QByteArray> cut = lines.mid(0, lines.size() - 3);
    // The empty last piece makes join end the file with a newline, so whole lines are missing and
    // none is broken off in the middle.
    cut << QByteArray();
    QList<QByteArray> newer = lines;
    newer[0].replace("\"version\":1", "\"version\":9");
    // Versions past what a whole number converts to: far too large, and
    // one that an int would cut to 1.
    QList<QByteArray> huge = lines;
    huge[0].replace("\"version\":1", "\"version\":1" + QByteArray(60, '1'));
    QList<QByteArray> wraps = lines;
    // 4294967297 is 2^32 + 1; its low 32 bits alone would read as 1, the version that is accepted.
    wraps[0].replace("\"version\":1", "\"version\":4294967297");
    QList<QByteArray> orphan = lines;
    orphan[2].replace("\"parent\":1", "\"parent\":77");
    QList<QByteArray> unknown = lines;
    unknown[1].replace("\"type\":\"Build\"", "\"type\":\"Nonsense\"");
    QList<QByteArray> garbage = lines;
    garbage[3] = "{not json";
    QList<QByteArray> longName = lines;
    // The record stays valid JSON of a known type, which leaves the name's 300 characters as the
    // thing to refuse.
    longName[1].replace("\"name\":\"Build 1\"", "\"name\":\"" + QByteArray(300, 'x') + "\"");
    struct Case
    {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"cut short", write("cut.xpt", cut)},
        {"newer version", write("newer.xpt", newer)},
        {"version too large to convert", write("huge.xpt", huge)},
        {"version past an int", write("wraps.xpt", wraps)},
        {"parent missing", write("orphan.xpt", orphan)},
        {"unknown type", write("unknown.xpt", unknown)},
        {"not json", write("garbage.xpt", garbage)},
        {"name too long", write("long.xpt", longName)},
        {"no such file", Path("missing.xpt")},
    };
    // The cases share one target, so a build left behind by one of them would fail its own count
    // and those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(CParcelReader::Import(target, c.path), _com_error);
        EXPECT_EQ(target->Assets("Build")->Count(), 0);
    }
}

TEST_F(ParcelFixture, ExportDialogWritesTheParcelOrSaysWhyNot)
{
    CVexExportPackageDialog exporter;
    exporter.SetFilterKey("f1");
    long result = -1;
    const QString path = Path("log.xpt");
    ModalAnswer answer([&](QDialog* d) {
        auto* dlg = qobject_cast<CExportPackageDlg*>(d);
        ASSERT_TRUE(dlg);
        auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        dlg->PathEdit()->setText(dir.filePath("no/such/folder/x.xpt"));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());   // the error keeps it open
        EXPECT_FALSE(dlg->ErrorLabel()->text().isEmpty());
        dlg->PathEdit()->setText(path);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // Success is told through result, which Run sets to 1, while the return value is 0. Starting
    // result at -1 shows that Run really wrote it.
    EXPECT_EQ(exporter.Run(source, "Log", {log->Key()}, result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(exporter.Path(), path);
    const ParcelHeader header = CParcelReader::Check(path);
    EXPECT_EQ(header.kind, "Log");
    EXPECT_EQ(header.filterKey, "f1");
    EXPECT_EQ(header.version, parcel::kVersion);
    // Importing the file proves that the dialog wrote a whole parcel and not just a good header:
    // both events of the fixture arrive.
    EXPECT_EQ(CParcelReader::Import(target, path).events, 2);
}

} // namespace
