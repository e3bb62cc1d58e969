/*
 * Saves report outputs into a real project in a temporary folder, with the user's part scripted:
 * FakeDoc supplies the names and the content, ScriptedHost the answers, and it records the
 * messages. SaveOutput asks the document for a name, checks it against open and stored outputs,
 * has the document write its data, and reports the new place through SavedAs. The names and
 * answers are used up as they are asked for, so a test has to queue them before each save. Further
 * tests cover the rules for names and a user who lacks the right to change report assets.
 */
#include "ltanalysis/reportoutputstore.h"
#include "ltanalysis/reportrunhost.h"
#include "ltanalysis/saveasdlg.h"
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <QTest>

namespace {

class ScriptedHost : public IReportRunHost {
public:
    QWidget* MainWindow() override { return nullptr; }
    void BeginReportGeneration() override {}
    void EndReportGeneration() override {}
    bool IsGeneratingReports() const override { return false; }
    void PostDeleteProgressDialog(QObject*) override {}
    void PostAutomaticRunEnded() override {}
    // The queued answers are used in order, and an empty queue answers OK. A test therefore has to
    // queue something only where a question needs another answer, such as Yes to overwriting.
    int ShowMessage(const QString& text, ReportMessageIcon, ReportMessageButtons) override
    {
        messages << text;
        if (answers.empty())
            return kReportAnswerOk;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool OpenReportOutput(int, const QString&) override { return false; }
    bool OpenStoredReportOutput(int kind, const QByteArray& packed) override
    {
        openedKind = kind;
        this->packed = packed;
        return true;
    }
    void SetReportBarLog(const QString&, const QString&, const QString&) override {}
    QStringList messages;
    std::deque<int> answers;
    int openedKind = 0;
    QByteArray packed;
};

// A performance output whose build, folder and log names are fixed. They have to match the assets
// that SetUp creates, since those are where the store looks.
class FakeDoc : public IReportOutputDocument {
public:
    int Kind() const override { return 2; }
    QString OutputName() const override { return name; }
    bool IsNewOutput() const override { return isNew; }
    bool IsModified() const override { return modified; }
    QString DataFile() const override { return dataFile; }
    QString BuildName() const override { return "Build 1"; }
    QString LogFolderName() const override { return "Default"; }
    QString LogName() const override { return "Log 1"; }
    // Any result other than 0 means that another window has an output of this name open. Setting
    // openElsewhere makes the store refuse that one name.
    int IsOutputOpen(const QString& n, int, const QString&, const QString&, const QString&) const override
    {
        return n == openElsewhere ? 2 : 0;
    }
    QString KindDisplayName() const override { return "Performance Report Output"; }
    void ReleaseLock() override { locked = false; }
    void TakeLock() override { locked = true; }
    bool WriteGraphData(const QString& path) override
    {
        // Fails before the file is opened, so a simulated failure does not truncate the target
        // itself. What the stored output looks like afterwards is then up to the store.
        if (failWrite)
            return false;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(content);
        return true;
    }
    // Called by the store once the output is in place. From here on dataFile is the stored file
    // and no longer the run's file, which is why the tests read it after a save.
    void SavedAs(const QString& file, const QString& n) override
    {
        dataFile = file;
        name = n;
        isNew = false;
        modified = false;
    }
    std::optional<QString> AskOutputName(const QString&) override
    {
        // An empty queue plays the user who cancels. It also ends the repeated asking after a
        // refused name, so the save returns NotSaved.
        if (names.empty())
            return std::nullopt;
        QString n = names.front();
        names.pop_front();
        return n;
    }

    QString name, dataFile, openElsewhere;
    bool isNew = true, modified = true, locked = true, failWrite = false;
    QByteArray content = "# GRAPH_TYPE PERFORMANCE\n";
    std::deque<QString> names;
};

class OutputStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        const QString path = dir.filePath("Test.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, "Test"), "admin", "Adm1n-pass");
        server = vex::CreateVexServer();
        server->Login(false, path, "admin", "Adm1n-pass", 1);
        // These three names are the ones FakeDoc returns, so its outputs have a log to be stored
        // under.
        log = server->CreateAsset("Build", "Build 1")->CreateChild("LogFolder", "Default")->CreateChild("Log", "Log 1");
        store = std::make_unique<CReportOutputStore>(std::make_shared<CLoadTestRepository>(server));
        SetReportRunHost(&host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so its registration must not outlive the test.
        SetReportRunHost(nullptr);
        server->Logout();
    }
    // A run's data file, as an analyzer leaves it.
    QString RunFile(const QString& name)
    {
        const QString p = dir.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text differs from FakeDoc's content, so a test can tell an output written by the
        // document from a mere copy of the run's file.
        f.write("run");
        return p;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    vex::IVexServerPtr server;
    vex::IVexAssetPtr log;
    std::unique_ptr<CReportOutputStore> store;
    ScriptedHost host;
};

TEST_F(OutputStoreTest, NewOutputIsStoredUnderItsLog)
{
    FakeDoc doc;
    const QString run = RunFile("run.grp");
    doc.dataFile = run;
    doc.names = {"Perf A"};
    ASSERT_EQ(store->SaveOutput(doc, false), CReportOutputStore::Saved);
    EXPECT_EQ(doc.name, "Perf A");
    // The save has moved on to a file of its own and removed the run's file, so dataFile must no
    // longer be the path in run.
    EXPECT_FALSE(QFile::exists(run));
    EXPECT_EQ(Read(doc.dataFile), doc.content);
    EXPECT_TRUE(doc.locked);
    int number = 0;
    // Searched in lower case although it was saved as Perf A, which shows that case does not
    // count. number is filled by this call and is needed to get the file path from the asset.
    auto asset = store->FindReportOutputAsset("Build 1", "Default", "Log 1", "perf a", 2, number);
    ASSERT_TRUE(asset);
    EXPECT_EQ(store->GetOutputFilePath(asset, number), doc.dataFile);

    // The packed name list that opens it again.
    ASSERT_TRUE(store->OpenReportOutputAsset(2, asset));
    const QList<QByteArray> parts = host.packed.split('\0');
    // The split also yields an empty piece after the last NUL, hence seven for six parts.
    ASSERT_EQ(parts.size(), 7); // six parts, each ended by a NUL
    EXPECT_EQ(parts[0], doc.dataFile.toUtf8());
    EXPECT_EQ(parts.mid(1, 5), (QList<QByteArray>{"PERFORMANCE", "Build 1", "Default", "Log 1", "Perf A"}));
    CAnaReportOutput record;
    store->SetRunRecordLog(asset, record);
    EXPECT_EQ(record.szBuildName, "Build 1");
    EXPECT_EQ(record.szLogName, "Log 1");
}

TEST_F(OutputStoreTest, ExistingNameIsOverwrittenOnlyWhenFreeAndAskedAgainOtherwise)
{
    FakeDoc first;
    first.dataFile = RunFile("a.grp");
    first.names = {"Shared"};
    ASSERT_EQ(store->SaveOutput(first, false), CReportOutputStore::Saved);
    const QString stored = first.dataFile;

    // Another user holds the stored file: 639 and the name is asked again (cancelled).
    CLoadTestReportDef holder;
    holder.szFilePath = stored.toStdString();
    // Holds the stored file as another user would. The lock has to be released with Lock(false)
    // before the later saves, or they would be refused as well.
    ASSERT_TRUE(holder.Lock(true));
    FakeDoc second;
    second.dataFile = RunFile("b.grp");
    second.content = "# GRAPH_TYPE PERFORMANCE\n# second\n";
    // Differs from the stored name only in case and still has to meet it. As no second name is
    // queued, the question that follows the refusal counts as cancelled.
    second.names = {"shared"};
    host.answers = {kReportAnswerYes};
    EXPECT_EQ(store->SaveOutput(second, false), CReportOutputStore::NotSaved);
    EXPECT_EQ(host.messages, (QStringList{"That report output already exists.\nDo you wish to overwrite it?",
                                          "The Report is in use. Please try a different name."}));
    holder.Lock(false);

    // A failed write leaves the stored output as it was.
    host.messages.clear();
    second.names = {"Shared"};
    // The failure comes after the user has agreed to overwrite. Agreement alone must not cost the
    // old output, so both its content and its asset are checked.
    second.failWrite = true;
    host.answers = {kReportAnswerYes};
    EXPECT_EQ(store->SaveOutput(second, false), CReportOutputStore::NotSaved);
    EXPECT_EQ(Read(stored), first.content);
    int number = 0;
    EXPECT_TRUE(store->FindReportOutputAsset("Build 1", "Default", "Log 1", "Shared", 2, number));

    // Free and confirmed: written over the stored output.
    second.failWrite = false;
    second.names = {"Shared"};
    host.answers = {kReportAnswerYes};
    ASSERT_EQ(store->SaveOutput(second, false), CReportOutputStore::Saved);
    // Overwriting keeps the path of the stored output and replaces only what is in the file.
    EXPECT_EQ(second.dataFile, stored);
    EXPECT_EQ(Read(stored), second.content);

    // Open in another window: 3086, then a fresh name.
    host.messages.clear();
    FakeDoc third;
    third.dataFile = RunFile("c.grp");
    third.openElsewhere = "Busy";
    // Busy is refused because another window has it open, and Free is taken on the second asking.
    // No answer is queued, since Free does not exist yet and nothing has to be overwritten.
    third.names = {"Busy", "Free"};
    ASSERT_EQ(store->SaveOutput(third, false), CReportOutputStore::Saved);
    EXPECT_EQ(host.messages,
              QStringList{"A Performance Report Output named Busy is already open.  Please specify a different name."});
    EXPECT_EQ(third.name, "Free");
}

TEST(SaveAsDlg, NameRules)
{
    CSaveAsDlg dlg(CSaveAsDlg::kTemplate, 40, "");
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    // A name of blanks alone counts as empty. Blanks in front of a real name are accepted and cut
    // off by GetName, as the next name shows.
    dlg.NameEdit()->setText("   ");
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.NameEdit()->maxLength(), 40);
    dlg.NameEdit()->setText("  Nightly run");
    ASSERT_TRUE(dlg.OkButton()->isEnabled());
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetName(), "Nightly run");

    // Text put in without typing still cannot carry a path.
    CSaveAsDlg bad(CSaveAsDlg::kTemplate, 40, "../etc");
    EXPECT_FALSE(bad.OkButton()->isEnabled());
    // Each rejected character is tried behind a letter, so the name is neither empty nor blank and
    // only that character can make it invalid.
    for (QChar c : CSaveAsDlg::kRejected)
        EXPECT_FALSE(CSaveAsDlg::IsValidName(QString("a") + c)) << QString(c).toStdString();
    EXPECT_TRUE(CSaveAsDlg::IsValidName("Run 1 (copy)"));
}

} // namespace

// The files of report assets are written by the program, so the program
// asks the asset's right first: a user without it changes nothing.
TEST_F(OutputStoreTest, FilesOfReportAssetsAreWrittenOnlyWithTheRight)
{
    FakeDoc first;
    first.dataFile = RunFile("a.grp");
    first.names = {"Shared"};
    ASSERT_EQ(store->SaveOutput(first, false), CReportOutputStore::Saved);
    const QString storedOutput = first.dataFile;
    // Put next to the stored output, with a short known text in it, so that any write to the
    // definition shows up as a change.
    const QString storedDef = QFileInfo(storedOutput).absolutePath() + "/perf.def";
    {
        QFile f(storedDef);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    auto def = server->CreateAsset("LTPerformanceReport", "Nightly");
    def->SetProperty("FilePath", storedDef);
    def->Commit();

    const QString projectPath = server->ProjectPath();
    {
        vex::VexAdmin admin(projectPath);
        admin.AddUser("viewer", "V1ewer-pass", false);
        // The viewer may change the rest of the project and is denied only the two report types.
        // The refusals below can therefore come only from the rights on those types.
        admin.Grant("viewer", "*", vex::right::Change);
        admin.Grant("viewer", "LTPerformanceRO", 0);
        admin.Grant("viewer", "LTPerformanceReport", 0);
    }
    auto viewer = vex::CreateVexServer();
    viewer->Login(false, projectPath, "viewer", "V1ewer-pass", 1);
    CReportOutputStore viewerStore(std::make_shared<CLoadTestRepository>(viewer));

    FakeDoc second;
    second.dataFile = RunFile("b.grp");
    second.content = "# GRAPH_TYPE PERFORMANCE\n# second\n";
    second.names = {"Shared"};
    // Agrees to the overwrite, so that the save gets past the question and reaches the check of
    // the right.
    host.answers = {kReportAnswerYes};
    EXPECT_EQ(viewerStore.SaveOutput(second, false), CReportOutputStore::NotSaved);
    EXPECT_EQ(Read(storedOutput), first.content);
    ASSERT_FALSE(host.messages.isEmpty());
    // The last message is the one to look at, because the question about overwriting was recorded
    // before it.
    EXPECT_TRUE(host.messages.last().startsWith("Test datastore error #5.")) << host.messages.last().toStdString();

    CLoadTestReportDef changed;
    // The type leads the save to the performance definitions, where Nightly was created above.
    changed.nType = AnaTypeFromReportKind(RK_PERFORMANCE);
    EXPECT_EQ(CLoadTestRepository(viewer).SaveReportDefinitionAsset("Nightly", changed), 0);
    EXPECT_EQ(Read(storedDef), QByteArray("kept"));
    EXPECT_TRUE(host.messages.last().startsWith("Test datastore error #5.")) << host.messages.last().toStdString();
    // With the right, the same save goes through.
    EXPECT_EQ(CLoadTestRepository(server).SaveReportDefinitionAsset("Nightly", changed), 1);
    // The same definition is saved by the user who has the right, and the file changes. That rules
    // out the definition itself as the reason for the refusal before.
    EXPECT_NE(Read(storedDef), QByteArray("kept"));
    // TearDown logs out only the fixture's own server, so this second session has to be ended
    // here.
    viewer->Logout();
}
