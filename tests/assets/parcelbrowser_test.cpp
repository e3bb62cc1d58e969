// The test asset parcel browser over a real project: what its tree shows,
// the rights Import All and Import Selected ask before they write, and a
// test plan carried from one project to an empty one.
#include "workspacefixture.h"

#include "app/controls/insufficientprivilegesdialog.h"
#include "assets/packagebrowserdoc.h"
#include "assets/packagebrowserview.h"
#include "platform/vexui/importpackagedlg.h"
#include "platform/vexui/parcelwriter.h"
#include "platform/win/cmdui.h"
#include "platform/win/doctemplate.h"
#include "tests/common/screenshot.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace wstest;

namespace {

// Shared by AddLimitedUser and the logins of the rights test, so the password that is set and the
// one that is typed cannot drift apart.
const QString kLimitedPassword = QStringLiteral("Limited-pass-1");

// Adds to the workspace fixture a parcel writer, an opener for the browser and helpers that read
// or click its tree. The usual path of a test is StartUi, then WriteParcel, then Open, then an
// answer prepared for the coming dialog, then the click that raises it.
class ParcelBrowserTest : public WorkspaceTest {
protected:
    // The order matters: the browser's documents are closed before their template is deleted, and
    // both go before the base class takes down the workspace they were opened in. A test that
    // never called Open has a null template and goes straight to the base.
    void TearDown() override
    {
        if (browserTemplate) {
            browserTemplate->CloseAllDocuments(FALSE);
            delete browserTemplate;
            browserTemplate = nullptr;
        }
        WorkspaceTest::TearDown();
    }

    // A parcel of the given asset records (header and end added).
    QString WriteParcel(const QByteArrayList& records)
    {
        // The counter goes up before use, so a test gets p1.xpt, p2.xpt and so on, and a later
        // parcel does not overwrite one that an earlier browser was opened on.
        const QString path = project->dir() + QStringLiteral("/p%1.xpt").arg(++parcels);
        QFile f(path);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // returns a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // One JSON object per line. The header is the same for every parcel: its kind says
        // TestPlan even when the records are scripts or computers.
        f.write(R"({"format":"casewright-parcel","version":1,"kind":"TestPlan","project":"Source","filterKey":"","created":"2026-12-01T08:00:00Z"})"
                "\n");
        for (const QByteArray& r : records)
            f.write(r + '\n');
        // The end record counts the asset records alone, without the header and itself: the plan
        // with folder, case and configured case gives 4.
        f.write(R"({"rec":"end","records":)" + QByteArray::number(records.size()) + "}\n");
        // The file object goes out of scope here, which flushes and closes it, so the caller can
        // open the parcel at once.
        return path;
    }

    // Opens the browser as File > Import from Test Asset Parcel hands over.
    CPackageBrowserView* Open(const QString& path)
    {
        // Made on the first call and kept for the later ones, so several browsers opened in one
        // test share the template that TearDown deletes.
        if (!browserTemplate)
            browserTemplate = CreatePackageBrowserTemplate();
        // The parcel travels through the application object and not through the document's file
        // name, so both members must be set before OpenDocumentFile, which gets an empty name.
        app->m_spPackageToOpen = CVexParcel::Open(path);
        app->m_strPackagePath = path;
        CDocument* doc = browserTemplate->OpenDocumentFile(QString());
        if (!doc)
            return nullptr;
        EXPECT_FALSE(app->m_spPackageToOpen);   // the slot is emptied when taken
        // Null comes back both when no document opens and when it has no view of this class; the
        // tests assert on the result before they use it.
        for (CView* v : doc->GetViews())
            if (auto* view = dynamic_cast<CPackageBrowserView*>(v))
                return view;
        return nullptr;
    }

    // A user with every right on every type but the ones given.
    void AddLimitedUser(const QString& name, const std::vector<std::pair<QString, int>>& rights)
    {
        vex::VexAdmin admin(project->path);
        admin.AddUser(name, kLimitedPassword, false);
        // Only the given pairs are granted. A user with all rights but one type is written as
        // {"*", All} followed by, say, {"Script", 0}; without the "*" entry nothing is granted
        // here for the other types.
        for (const auto& [type, mask] : rights)
            admin.Grant(name, type, mask);
    }

    // Column 0 of the top-level items in tree order, so comparing with an expected list checks the
    // order of the headings too.
    static QStringList Headings(QTreeWidget* tree)
    {
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names << tree->topLevelItem(i)->text(0);
        return names;
    }
    // Exact matching keeps "Pay by card" from finding "Pay by card [Linux]". Headings are searched
    // as well and the first hit wins, so a text should occur once in a tree.
    static QTreeWidgetItem* Find(QTreeWidget* tree, const QString& text)
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A missing entry fails the test here and then reads as not bold, so an expected false cannot
    // pass by accident.
    static bool Bold(QTreeWidget* tree, const QString& text)
    {
        QTreeWidgetItem* item = Find(tree, text);
        EXPECT_NE(item, nullptr) << text.toStdString();
        return item && item->font(0).bold();
    }
    // The item is scrolled into view first, because the click goes to a viewport position. The
    // fatal assertion leaves only this helper; the calling test runs on.
    static void Click(QTreeWidget* tree, const QString& text)
    {
        QTreeWidgetItem* item = Find(tree, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // Answers the import package dialog with OK or Cancel.
    static void AnswerImport(bool ok, QString* what = nullptr)
    {
        // Must be called before the click that raises the dialog, since that click does not return
        // until the dialog is answered. The lambda runs after this method has returned, so it
        // copies its arguments, and the string behind what must outlive the dialog.
        AnswerModal([ok, what](QWidget* w) {
            auto* dlg = qobject_cast<CImportPackageDlg*>(w);
            ASSERT_NE(dlg, nullptr);
            if (what)
                *what = dlg->WhatLabel()->text();
            auto* box = dlg->findChild<QDialogButtonBox*>();
            QTest::mouseClick(box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    }
    // Asks the project through the test's current session and not the tree, so it shows what was
    // really written.
    long Count(const char* type) const { return server->AllAssets(QLatin1String(type))->Count(); }

    // Owned by the fixture; null until the first Open.
    CDocTemplate* browserTemplate = nullptr;
    int parcels = 0;
};
// Runs every TEST_P of this fixture once per backend; GetParam() tells which one.
VEX_BACKENDS(ParcelBrowserTest);

// These four records form a chain through id and parent: plan 1, folder 2, case 3, configured case
// 4, with parent 0 for the top. Use them from the start and in this order, so that each record's
// parent is in the parcel before it.
const QByteArray kPlan = R"({"rec":"asset","id":1,"parent":0,"type":"TestPlan","name":"Web","props":{"Description":"shop"}})";
const QByteArray kFolder = R"({"rec":"asset","id":2,"parent":1,"type":"CaseF","name":"Checkout","props":{}})";
const QByteArray kCase = R"({"rec":"asset","id":3,"parent":2,"type":"Case","name":"Pay by card","props":{"Owner":"tess"}})";
const QByteArray kCCase = R"({"rec":"asset","id":4,"parent":3,"type":"CCase","name":"Pay by card [Linux]","props":{}})";

TEST_P(ParcelBrowserTest, ShowsTheHeadingsItsEntriesNeedWithWhatTheProjectLacksInBold)
{
    struct Case {
        const char* what;
        QByteArrayList records;
        QStringList headings;
        std::vector<std::pair<QString, bool>> bold;   // entry text, shown bold
        // Entry text and expected image; only the entries listed are checked.
        std::vector<std::pair<QString, int>> images;
    };
    // Expectations rest on the project content created below. "Login works" is top level in the
    // parcel but lies under Web / Sign-in in the project, and still counts as present. A script's
    // image follows its Type property: "vu" gets the second script image, "Perl" the general one.
    const std::vector<Case> cases = {
        {"only test cases",
         {R"({"rec":"asset","id":1,"parent":0,"type":"Case","name":"Login works","props":{}})",
          R"({"rec":"asset","id":2,"parent":0,"type":"Case","name":"Logout works","props":{}})"},
         {"Test Cases"},
         {{"Login works", false}, {"Logout works", true}},
         {{"Login works", CPackageBrowserView::ImgCase}}},
        {"a property type and scripts",
         {R"({"rec":"asset","id":1,"parent":0,"type":"LogEventPropertyType","name":"_Vex19","props":{}})",
          R"({"rec":"asset","id":2,"parent":0,"type":"Script","name":"Checkout","props":{"Type":"vu"}})",
          R"({"rec":"asset","id":3,"parent":0,"type":"Script","name":"Report","props":{"Type":"Perl"}})"},
         {"LogEvent Property Type", "Scripts"},
         {{"_Vex19", true}, {"Checkout", true}},
         {{"Checkout", CPackageBrowserView::ImgScriptFirst + 1}, {"Report", CPackageBrowserView::ImgOther}}},
        {"a plan the project has, with a folder it lacks",
         {kPlan, kFolder, kCase, kCCase},
         {"Test Plans"},
         {{"Web", false}, {"Checkout", true}, {"Pay by card", true}, {"Pay by card [Linux]", true}},
         {{"Checkout", CPackageBrowserView::ImgCaseFolder}, {"Pay by card [Linux]", CPackageBrowserView::ImgConfiguredCase}}},
    };
    StartUi();
    // Exists before the first parcel is opened, so each tree is compared with the same project
    // content.
    server->CreateAsset("TestPlan", "Web")->CreateChild("CaseF", "Sign-in")->CreateChild("Case", "Login works");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPackageBrowserView* view = Open(WriteParcel(c.records));
        ASSERT_NE(view, nullptr);
        QTreeWidget* tree = view->GetTree();
        EXPECT_EQ(Headings(tree), c.headings);
        for (const auto& [text, bold] : c.bold)
            EXPECT_EQ(Bold(tree, text), bold) << text.toStdString();
        for (const auto& [text, image] : c.images)
            EXPECT_EQ(CPackageBrowserView::ImageOf(Find(tree, text)), image) << text.toStdString();
        // Nothing has been selected in the fresh browser yet.
        EXPECT_FALSE(view->GetButton(CPackageBrowserView::IDC_IMPORT_SELECTED)->isEnabled());
    }
}

TEST_P(ParcelBrowserTest, ImportAsksTheRightOfEveryTypeItWritesAndListsTheRefusedOnes)
{
    // Ids 5 to 7 stay clear of the 1 to 4 of the plan records, so they could share a parcel.
    const QByteArray source = R"({"rec":"asset","id":5,"parent":0,"type":"TestInputSource","name":"Shop requirements","props":{}})";
    const QByteArray script = R"({"rec":"asset","id":6,"parent":0,"type":"Script","name":"Login","props":{"Type":"GUI"}})";
    const QByteArray computer = R"({"rec":"asset","id":7,"parent":0,"type":"Computer","name":"lab-01","props":{}})";
    struct Case {
        const char* user;
        std::vector<std::pair<QString, int>> rights;
        QByteArrayList records;
        bool selected;   // Import Selected of the first entry, else Import All
        QStringList refused;
    };
    // In the first case Change alone is enough for the computer but not for the input source. In
    // the third, "Configured Test Case" is listed before "Test Case" although its record comes
    // later. In the last, selecting the plan must also ask for the case two levels below it.
    const std::vector<Case> cases = {
        {"changer", {{"*", vex::right::Change}}, {computer, source}, false, {"Test Input Source"}},
        {"noscripts", {{"*", vex::right::All}, {"Script", 0}}, {computer, script}, false, {"Test Script"}},
        {"nocases", {{"*", vex::right::All}, {"Case", 0}, {"CCase", 0}}, {kPlan, kFolder, kCase, kCCase}, false,
         {"Configured Test Case", "Test Case"}},
        {"nocases2", {{"*", vex::right::All}, {"Case", 0}}, {kPlan, kFolder, kCase}, true, {"Test Case"}},
    };
    // All users are added before StartUi, which already logs in as the first of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        AddLimitedUser(c.user, c.rights);
    }
    StartUi(QString::fromLatin1(cases[0].user), kLimitedPassword);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Changes the user under the running workspace. The application must hold the new session
        // before Open, or the browser would work with the one just logged out.
        server->Logout();
        server = project->Login(c.user, kLimitedPassword);
        app->m_spServer = server;
        CPackageBrowserView* view = Open(WriteParcel(c.records));
        ASSERT_NE(view, nullptr);
        QStringList shown;
        bool asked = false;
        // Captures by reference, which holds because the dialog is raised and closed within this
        // pass of the loop. If no dialog comes, asked stays false.
        AnswerModal([&](QWidget* w) {
            auto* list = w->findChild<QListWidget*>();
            asked = list && w->windowTitle() == "Insufficient Privileges";
            for (int i = 0; list && i < list->count(); ++i)
                shown << list->item(i)->text();
            w->close();
        });
        if (c.selected) {
            view->GetTree()->setCurrentItem(view->GetTree()->findItems("Web", Qt::MatchExactly | Qt::MatchRecursive).first());
            view->OnImportSelected();
        } else {
            QTest::mouseClick(view->GetButton(CPackageBrowserView::IDC_IMPORT_ALL), Qt::LeftButton);
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(shown, c.refused);
        // A refusal stops the whole import: the "noscripts" user may write the computer, yet it is
        // not imported either. The cases share one project, so anything written by an earlier one
        // would show here too.
        for (const char* type : {"TestPlan", "CaseF", "Case", "TestInputSource", "Script", "Computer"})
            EXPECT_EQ(Count(type), 0) << type;
    }
}

TEST_P(ParcelBrowserTest, ImportAllBringsEveryEntryInAndACancelChangesNothing)
{
    StartUi();
    CPackageBrowserView* view = Open(WriteParcel(
        {kPlan, kFolder, kCase, R"({"rec":"asset","id":5,"parent":0,"type":"Computer","name":"lab-01","props":{}})"}));
    ASSERT_NE(view, nullptr);
    QTreeWidget* tree = view->GetTree();
    // Cancel first, on the same browser that then imports: the entries must still be bold and the
    // project empty.
    AnswerImport(false);
    QTest::mouseClick(view->GetButton(CPackageBrowserView::IDC_IMPORT_ALL), Qt::LeftButton);
    EXPECT_TRUE(Bold(tree, "Web"));
    EXPECT_EQ(Count("TestPlan"), 0);

    QString what;
    AnswerImport(true, &what);
    QTest::mouseClick(view->GetButton(CPackageBrowserView::IDC_IMPORT_ALL), Qt::LeftButton);
    EXPECT_FALSE(what.isEmpty());
    // The open tree is updated by the import itself; the parcel is not opened again.
    for (const char* text : {"Web", "Checkout", "Pay by card", "lab-01"})
        EXPECT_FALSE(Bold(tree, text)) << text;
    // The lookup goes through plan and folder, so it also proves that the case landed in its
    // place.
    EXPECT_EQ(server->AssetByName("TestPlan", "Web")->ChildByName("CaseF", "Checkout")->Children("Case")->Count(), 1);
    EXPECT_EQ(server->AssetByName("Computer", "lab-01")->Name(), "lab-01");
}

TEST_P(ParcelBrowserTest, ImportSelectedTakesTheEntryWithWhatIsBelowItIntoItsPlace)
{
    StartUi();
    // The plan exists but is empty, so everything below it is still to be imported.
    server->CreateAsset("TestPlan", "Web");
    CPackageBrowserView* view = Open(WriteParcel({kPlan, kFolder, kCase, kCCase}));
    ASSERT_NE(view, nullptr);
    QTreeWidget* tree = view->GetTree();
    QPushButton* button = view->GetButton(CPackageBrowserView::IDC_IMPORT_SELECTED);

    // A configured test case: the button stays off, the Edit menu's item not.
    Click(tree, "Pay by card [Linux]");
    EXPECT_FALSE(button->isEnabled());
    // Stands in for the menu's update pass: the command id is set by hand and the handler called
    // directly.
    CCmdUI state;
    state.m_nID = CPackageBrowserView::ID_IMPORT_SELECTED;
    view->OnUpdateImportSelected(&state);
    EXPECT_TRUE(state.m_bEnabled);
    // A heading: both off.
    Click(tree, "Test Plans");
    EXPECT_FALSE(button->isEnabled());
    // The state still says enabled from the call before, so a false here means that the handler
    // switched it off.
    view->OnUpdateImportSelected(&state);
    EXPECT_FALSE(state.m_bEnabled);

    Click(tree, "Checkout");
    ASSERT_TRUE(button->isEnabled());
    QString what;
    AnswerImport(true, &what);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(what.contains("Checkout"));
    // Into the plan the project had, not a second one.
    EXPECT_EQ(Count("TestPlan"), 1);
    // Walks down from the existing plan: the folder was selected, the case and configured case
    // below it came along.
    const auto folder = server->AssetByName("TestPlan", "Web")->ChildByName("CaseF", "Checkout");
    const auto testCase = folder->ChildByName("Case", "Pay by card");
    EXPECT_EQ(testCase->Property("Owner").toString(), "tess");
    EXPECT_EQ(testCase->Children("CCase")->Count(), 1);
    for (const char* text : {"Web", "Checkout", "Pay by card", "Pay by card [Linux]"})
        EXPECT_FALSE(Bold(tree, text)) << text;
}

// Type, name and properties of an asset and everything below it, in order.
QStringList Dump(const vex::IVexAssetPtr& asset, int depth = 0)
{
    QStringList props;
    for (const QString& name : asset->PropertyNames())
        props << name + "=" + asset->Property(name).toString();
    // Sorted so that the order in which a project returns its properties does not matter.
    props.sort();
    // Two spaces per level: a case three levels down starts with six, as in "Case Visa {...}".
    QStringList lines{QString(depth * 2, ' ') + asset->Type() + " " + asset->Name() + " {" + props.join(", ") + "}"};
    for (const char* type : {"CaseF", "Case", "CCase"}) {
        const auto children = asset->Children(QLatin1String(type));
        QStringList sub;
        // The collection counts from 1, so the last item is Count() itself.
        for (long i = 1; i <= children->Count(); ++i)
            sub << Dump(children->Item(i), depth + 1).join("\n");
        // Each child's whole subtree was joined into one string, so sorting the siblings moves the
        // subtrees as units and the result does not depend on the order they were stored in.
        sub.sort();
        lines << sub;
    }
    return lines;
}

TEST_P(ParcelBrowserTest, ATestPlanExportedAndImportedIntoAnEmptyProjectIsTheSame)
{
    // A second project on the same backend, so that the fixture's own project stays empty until
    // the import.
    vextest::TestProject sourceProject(GetParam());
    auto source = sourceProject.Login();
    auto plan = source->CreateAsset("TestPlan", "Web shop");
    plan->SetProperty("Description", "The shop's functional tests");
    plan->Commit();
    auto checkout = plan->CreateChild("CaseF", "Checkout");
    auto cards = checkout->CreateChild("CaseF", "Cards");
    for (const char* name : {"Visa", "Debit"}) {
        auto c = cards->CreateChild("Case", QLatin1String(name));
        c->SetProperty("Owner", "tess");
        c->SetProperty("Priority", 2);
        c->Commit();
        c->CreateChild("CCase", QLatin1String(name) + QStringLiteral(" [Linux]"));
    }
    checkout->CreateChild("Case", "Home page loads");
    const QString path = project->dir() + "/plan.xpt";
    // Only the plan's key is given; the comparison at the end shows that everything below it was
    // written too.
    CParcelWriter(source).Write("TestPlan", {plan->Key()}, path);

    StartUi();
    CPackageBrowserView* view = Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Headings(view->GetTree()), QStringList{"Test Plans"});
    AnswerImport(true);
    QTest::mouseClick(view->GetButton(CPackageBrowserView::IDC_IMPORT_ALL), Qt::LeftButton);
    ASSERT_EQ(Count("TestPlan"), 1);
    // Dump(plan) still reads through the source session, which is why that session logs out only
    // afterwards.
    EXPECT_EQ(Dump(server->AssetByName("TestPlan", "Web shop")), Dump(plan));
    source->Logout();
}

TEST_P(ParcelBrowserTest, ScreenshotShowsTheTreeAndTheFourButtons)
{
    if (GetParam() == Kind::Postgres)
        GTEST_SKIP() << "the picture does not depend on the backend";
    StartUi();
    CPackageBrowserView* view = Open(WriteParcel({kPlan, kFolder, kCase, R"({"rec":"asset","id":5,"parent":0,"type":"Computer","name":"lab-01","props":{}})"}));
    ASSERT_NE(view, nullptr);
    QWidget* form = view->GetWidget();
    // Waits for the real layout. The leftmost button begins 394 pixels from the right edge, so the
    // form must be wider than 400 for the row to fit.
    PumpUntil([&] { return form->isVisible() && form->width() > 400; }, 2000);
    QTreeWidget* tree = view->GetTree();
    // The layout of the form: tree above, buttons in a row at the bottom right.
    EXPECT_EQ(tree->geometry(), QRect(2, 0, form->width() - 4, form->height() - 28));
    // Distances of the buttons' left edges from the form's right edge, in the order of ids below.
    // The step of 99 is a width of 95 and a gap of 4; the last leaves 97 - 95 = 2 pixels of
    // margin.
    const int xs[] = {394, 295, 196, 97};
    const UINT ids[] = {CPackageBrowserView::IDC_IMPORT_ALL, CPackageBrowserView::IDC_IMPORT_SELECTED,
                        CPackageBrowserView::IDC_CLOSE, CPackageBrowserView::IDC_HELP};
    Click(tree, "Web");   // Import Selected comes on
    const QImage shot = form->grab().toImage();
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = view->GetButton(ids[i]);
        EXPECT_EQ(b->geometry(), QRect(form->width() - xs[i], form->height() - 24, 95, 22)) << b->text().toStdString();
        EXPECT_TRUE(ShotShowsChild(shot, form, b)) << b->text().toStdString();
    }
    EXPECT_TRUE(ShotShowsChild(shot, form, tree));
    EXPECT_EQ(Headings(tree), (QStringList{"Test Plans", "Computers"}));
    // Every row the tree shows is drawn with its text: the two headings and
    // the entries below them, expanded, the missing ones in bold.
    const QImage treeShot = tree->viewport()->grab().toImage();
    // Two headings with one entry each.
    for (const char* text : {"Test Plans", "Web", "Computers", "lab-01"}) {
        QTreeWidgetItem* item = Find(tree, text);
        ASSERT_NE(item, nullptr);
        const QRect row = tree->visualItemRect(item);
        // A row partly outside the viewport would be copied with pixels that were never drawn, so
        // this is checked before the ink is counted.
        ASSERT_TRUE(row.isValid() && treeShot.rect().contains(row)) << text;
        EXPECT_GT(InkPixels(treeShot.copy(row).convertToFormat(QImage::Format_RGB32)), 20) << text;
    }
    // Bold marks missing entries only; a heading stays plain even when all below it is missing.
    EXPECT_TRUE(Find(tree, "Web")->font(0).bold());
    EXPECT_FALSE(Find(tree, "Test Plans")->font(0).bold());
    EXPECT_TRUE(view->GetDocument()->GetTitle().startsWith("Test Asset Parcel Browser - "));
}

} // namespace
