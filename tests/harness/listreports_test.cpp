// The listing report definition form through the harness's Reports menu:
// New copying the type's standard layout, a layout name that exists, Save
// and Save As with the name dialog, the read-only form without the right,
// Run with and without a usable print engine, the listing commands, a save
// the datastore refuses, and a screenshot of the form.
#include "harnessfixture.h"

#include "harness/fullclient.h"
#include "ltanalysis/saveasdlg.h"
#include "platform/vex/vexlistingtype.h"
#include "platform/vexui/listingreportchooser.h"
#include "platform/win/doctemplate.h"
#include "platform/win/framewnd.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/stringtable.h"
#include "tests/common/screenshot.h"
#include "platform/print/layoutdesignerwindow.h"
#include "platform/print/previewwindow.h"
#include "platform/print/printengine.h"
#include "platform/vexui/assetselectdlg.h"
#include "platform/controls/reportbrowser.h"
#include "assets/tcworkspacewnd.h"
#include "tpreports/crystaldoc.h"
#include "tpreports/listinglayouts.h"
#include "tpreports/listreportframe.h"
#include "tpreports/listreportsview.h"
#include "tpreports/reportdoc.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QFileDialog>
#include <QPrintPreviewWidget>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The standard layouts have different texts, so the bytes of a copy tell which one it was made
// from.
const QByteArray kBuildTemplate = "title: Builds\n";
const QByteArray kExtendedTemplate = "title: Log events\n";

// Fixture for the definition form. It swaps the layout services for fakes that use a temporary
// template folder and write down the paths they are given, so a test can see what would have been
// designed or run. The helpers drive menus, dialogs and buttons as a user does; those that open a
// window count the documents first and wait for one more.
class ListReportsTest : public HarnessTest {
protected:
    void SetUp() override
    {
        // The client is registered and the layout services are set before HarnessTest::SetUp, so
        // both are in place when the base class starts its work.
        RegisterFullClient();
        ASSERT_TRUE(m_templates.isValid());
        // The file names follow the pattern used by standardLayout below: type "Log" with extended
        // set gives Standard.ExtendedLog.template.rpt. No file is written for Computer, which one
        // test uses to make the copy fail.
        WriteTemplate(QStringLiteral("Standard.Build.template.rpt"), kBuildTemplate);
        WriteTemplate(QStringLiteral("Standard.ExtendedLog.template.rpt"), kExtendedTemplate);
        WriteTemplate(QStringLiteral("Standard.Log.template.rpt"), "title: Logs\n");
        ListingLayoutServices fake;
        fake.standardLayout = [this](const QString& type, bool extended) {
            return m_templates.filePath(QStringLiteral("Standard.%1%2.template.rpt")
                                            .arg(extended ? QStringLiteral("Extended") : QString(), type));
        };
        // Reads the member at each call, so a test can take the designer away while a form is
        // open.
        fake.designerAvailable = [this] { return m_designerAvailable; };
        fake.openDesigner = [this](const QString& path, QWidget*, QString*) {
            m_designed << path;
            return true;
        };
        // Returns no document: tests with these fakes check the path in m_listed, and no listing
        // window opens.
        fake.openListing = [this](const QString& path) -> CDocument* {
            m_listed << path;
            return nullptr;
        };
        // UseFakeLayouts is virtual and is asked here, not in a constructor, so that a derived
        // fixture's answer counts. Both branches fill m_previous, which lets TearDown restore it
        // without knowing which one ran.
        if (UseFakeLayouts())
            m_previous = SetListingLayouts(fake);
        else
            m_previous = ListingLayouts();
        HarnessTest::SetUp();
    }
    // The print engine's own layouts, designer and listing document instead.
    virtual bool UseFakeLayouts() const { return true; }
    void DemoOptions(vex::VexDemoOptions& demo) override
    {
        // The demo's listings take the print engine's own layouts.
        demo.standardListingLayout = [](const QString& type, bool extended, QString* why) {
            // Hands out the shipped layouts' bytes, so the demo project's listings can really be
            // run by the print engine.
            return print::StandardTemplateBytes(type, extended, why);
        };
    }
    void TearDown() override
    {
        // Windows still open are closed without questions.
        if (CDocTemplate* t = ListReportsTemplate())
            for (CDocument* doc : std::vector<CDocument*>(t->GetDocuments())) {
                // Clearing the flag keeps the close from asking about changes. The loop walks a
                // copy of the document list, because closing a document takes it out of the
                // template's own list.
                doc->SetModifiedFlag(FALSE);
                doc->OnCloseDocument();
            }
        HarnessTest::TearDown();
        // The services are put back after the base class has torn down, so that the fakes still
        // answer anything asked for meanwhile. They capture this fixture and must not outlive it.
        SetListingLayouts(m_previous);
    }

    void WriteTemplate(const QString& name, const QByteArray& text)
    {
        // The file is closed, and its text flushed, when f goes out of scope, so the template can
        // be read as soon as this returns.
        QFile f(m_templates.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    std::vector<CDocument*> Documents() const
    {
        // Without a registered template the answer is an empty list, so callers can count without
        // a check of their own. The result is a copy and does not follow later openings.
        CDocTemplate* t = ListReportsTemplate();
        return t ? t->GetDocuments() : std::vector<CDocument*>{};
    }

    // The form of the newest listing window, once the command opened one.
    CListReportsView* WaitForForm(size_t before)
    {
        // The caller must count the documents before it gives the command; a count taken
        // afterwards would include the new window and the wait would run out.
        if (!PumpUntil([&] { return Documents().size() > before; }))
            return nullptr;
        // The last document in the list is taken as the new one. The result is null when its first
        // view is not a definition form, so tests assert it.
        return dynamic_cast<CListReportsView*>(Documents().back()->GetFirstView());
    }

    CListReportsView* NewForm(const QString& item)
    {
        const size_t before = Documents().size();
        ChooseFromMenu({QStringLiteral("&Reports"), QStringLiteral("&New"), item});
        return WaitForForm(before);
    }

    // Reports > Open (or Run) of a type, choosing name in the chooser.
    void ChooseReport(const QString& command, const QString& item, const QString& name)
    {
        bool seen = false;
        // Installed before the menu command, because the chooser is modal and the command does not
        // return until it is answered. An assertion that fails in the lambda leaves just the
        // lambda, which is why the outcome is checked again below.
        AnswerModal<CListingReportChooser>(
            [name](CListingReportChooser* dlg) {
                const QList<QListWidgetItem*> found = dlg->ReportList()->findItems(name, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << name.toStdString();
                QListWidget* list = dlg->ReportList();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            },
            &seen);
        ChooseFromMenu({QStringLiteral("&Reports"), command, item});
        // Waits for the answer and also for the dialog to be gone, so the next step does not meet
        // the chooser still open.
        EXPECT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
    }

    CListReportsView* OpenForm(const QString& item, const QString& name)
    {
        const size_t before = Documents().size();
        ChooseReport(QStringLiteral("&Open"), item, name);
        return WaitForForm(before);
    }

    // Answers the next name dialogs in order: a name to type, or an empty
    // text to cancel; the dialog's initial names are collected.
    void AnswerNames(QStringList names, QStringList* initial)
    {
        // The names are shared with the timer's lambda, since polling goes on after this function
        // returns. The list behind initial belongs to the caller and has to live until the last
        // name is used.
        auto remaining = std::make_shared<QStringList>(std::move(names));
        auto* poll = new QTimer(QCoreApplication::instance());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, remaining, initial] {
            auto* dlg = qobject_cast<CSaveAsDlg*>(QApplication::activeModalWidget());
            // The poll runs every 20 ms and may find the same dialog again while it is closing.
            // The "answered" property marks it, so one dialog cannot use up two names.
            if (!dlg || !dlg->isVisible() || dlg->property("answered").toBool())
                return;
            dlg->setProperty("answered", true);
            *initial << dlg->NameEdit()->text();
            const QString name = remaining->takeFirst();
            if (name.isEmpty()) {
                QTest::keyClick(dlg, Qt::Key_Escape);
            } else {
                // The field may hold an offered name such as "Copy of Build Listing"; selecting it
                // makes the typed name replace it and not add to it.
                dlg->NameEdit()->selectAll();
                QTest::keyClicks(dlg->NameEdit(), name);
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            }
            // Ends with the last name, so takeFirst is not called on an empty list. A test must
            // therefore supply as many names as dialogs it expects.
            if (remaining->isEmpty()) {
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start(20);
    }

    QPushButton* Button(CListReportsView* form, int id) const
    {
        // Null when the form has no such control or when it is not a push button.
        return qobject_cast<QPushButton*>(form->GetDlgItemWidget(id));
    }
    void Click(CListReportsView* form, int id)
    {
        QPushButton* b = Button(form, id);
        ASSERT_NE(b, nullptr);
        // Qt ignores a click on a disabled button without a sign. Checking here names the button
        // at once, where otherwise a later wait would just run out.
        ASSERT_TRUE(b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void ChooseLayout(CListReportsView* form, const QString& name)
    {
        QComboBox* list = form->LayoutList();
        // findText gives -1 for an unknown name, which the assertion stops before the key loop.
        const int row = list->findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        list->setFocus();
        // Home, then Down to the row: the list's keys choose as a user does.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        // Confirms that the keys ended on the wanted row, since the form acts on the current
        // entry.
        ASSERT_EQ(list->currentIndex(), row);
    }

    vex::IVexAssetPtr StoredReport(const QString& name) const
    {
        return m_server->AssetByName(QStringLiteral("ListingReport"), name);
    }

    QTemporaryDir m_templates;
    // Answer of the fake designerAvailable; true unless a test switches it off.
    bool m_designerAvailable = true;
    // Paths handed to the fake designer, in order. Tests that wait for a new entry clear it first
    // if an earlier step may have filled it.
    QStringList m_designed;
    // Paths handed to the fake openListing, which is how a test sees that Run got through.
    QStringList m_listed;
    ListingLayoutServices m_previous;
};

TEST_F(ListReportsTest, NewLayoutCopiesTheTypesStandardLayoutAndOpensItInTheDesigner)
{
    struct Case {
        const char* item;
        const char* type;
        QByteArray layout;
    };
    // Both kinds must lead to their own template: the second case has type "Log" but expects the
    // extended text, so ignoring the extended flag would copy "title: Logs" and fail.
    const Case cases[] = {{"&Build Listing...", "Build", kBuildTemplate},
                          {"E&xtended Log Data...", "Log", kExtendedTemplate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        CListReportsView* form = NewForm(QLatin1String(c.item));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetDocument()->GetTitle(), QStringLiteral("Untitled - Listing Report"));
        EXPECT_EQ(form->GetDlgItemText(CListReportsView::IDC_ASSET_TYPE),
                  vex::CListingType(m_server, QLatin1String(c.type)).DisplayName());
        // No layout is chosen: Run and Edit wait for one.
        EXPECT_EQ(form->LayoutList()->currentText(), QString());
        EXPECT_FALSE(Button(form, CListReportsView::IDC_RUN)->isEnabled());
        EXPECT_FALSE(Button(form, CListReportsView::IDC_EDIT_LAYOUT)->isEnabled());
        QStringList initial;
        AnswerNames({QStringLiteral("Weekly")}, &initial);
        // Emptied for each pass, so the wait below cannot end on the path left by the pass before.
        m_designed.clear();
        Click(form, CListReportsView::IDC_NEW_LAYOUT);
        // "Weekly" is free in both passes although the first one creates it, because the layout
        // folder belongs to the type: one file is a Build layout and the other a Log layout.
        const QString file = form->LayoutFolder() + QStringLiteral("/Weekly.rpt");
        ASSERT_TRUE(PumpUntil([&] { return !m_designed.isEmpty(); }));
        // One dialog was shown, and it offered an empty name since no layout had been chosen to
        // copy.
        EXPECT_EQ(initial, QStringList{QString()});
        EXPECT_EQ(m_designed, QStringList{file});
        QFile copy(file);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.layout);
        // The copy is writable, chosen, and can be run and edited.
        EXPECT_TRUE(QFileInfo(file).isWritable());
        EXPECT_EQ(form->LayoutList()->currentText(), QStringLiteral("Weekly"));
        EXPECT_TRUE(Button(form, CListReportsView::IDC_RUN)->isEnabled());
        EXPECT_TRUE(Button(form, CListReportsView::IDC_EDIT_LAYOUT)->isEnabled());
        // Choosing the new layout changes the definition, which has not been saved yet, so the
        // title carries the mark for changes.
        EXPECT_TRUE(form->GetDocument()->GetTitle().endsWith(QLatin1String(" *")));
        form->GetDocument()->SetModifiedFlag(FALSE);
        form->GetDocument()->OnCloseDocument();
    }
}

TEST_F(ListReportsTest, EachNewCommandSetsItsOwnKindAndEditOpensTheChosenLayout)
{
    struct Case {
        const char* item;
        const char* type;
        int extended;
    };
    // A listing after the Extended Log Data one is not extended.
    const Case cases[] = {{"E&xtended Log Data...", "Log", 1}, {"&Suite Listing...", "Suite", 0},
                          {"Test &Log Listing...", "Log", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        CListReportsView* form = NewForm(QLatin1String(c.item));
        ASSERT_NE(form, nullptr);
        CReportDoc* doc = form->GetReportDoc();
        ASSERT_NE(doc->m_spListingType, nullptr);
        EXPECT_EQ(doc->m_spListingType->Name(), QLatin1String(c.type));
        EXPECT_EQ(doc->m_nExtended, c.extended);
        EXPECT_EQ(doc->m_spListingReport, nullptr);
        // The application's data for an extended listing is empty again once the form is open, so
        // the next command cannot pick it up.
        EXPECT_EQ(m_app->m_extLogData.listingType, nullptr);
    }
    // Edit opens the chosen layout's file in the designer.
    CListReportsView* form = OpenForm(QStringLiteral("&Build Listing..."), QStringLiteral("Build Listing"));
    ASSERT_NE(form, nullptr);
    m_designed.clear();
    Click(form, CListReportsView::IDC_EDIT_LAYOUT);
    EXPECT_EQ(m_designed, QStringList{form->LayoutFileOf(QStringLiteral("Build Listing"))});
    // The fake reads this member at each click, so the form that just opened the designer now has
    // to report that there is none.
    m_designerAvailable = false;
    CScriptedMessageBoxes boxes;
    boxes.Expect(AfxLoadString(CListReportsView::IDS_NO_DESIGNER));
    Click(form, CListReportsView::IDC_EDIT_LAYOUT);
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(ListReportsTest, NewLayoutNeverOverwritesAnExistingFile)
{
    CListReportsView* form = NewForm(QStringLiteral("&Build Listing..."));
    ASSERT_NE(form, nullptr);
    // A layout of that type exists ("Build Listing", from the demo); its
    // copy is offered as "Copy of ...", and a name in use asks again.
    ChooseLayout(form, QStringLiteral("Build Listing"));
    // Kept so that the same file can be read again at the end to prove it was left alone.
    const QString existing = form->LayoutFileOf(QStringLiteral("Build Listing"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Differs from the standard Build text, so the copy shows whether the chosen layout or the
        // template was taken. The enclosing block closes the file, so the text is on disk before
        // the form copies it.
        f.write("title: mine\n");
    }
    QStringList initial;
    AnswerNames({QStringLiteral("Build Listing"), QStringLiteral("Build Listing 2")}, &initial);
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("The Layout name you specified already exists, please choose a different name."));
    Click(form, CListReportsView::IDC_NEW_LAYOUT);
    ASSERT_TRUE(PumpUntil([&] { return !m_designed.isEmpty(); }));
    EXPECT_TRUE(boxes.AllShown());
    // The first dialog offers a name made from the chosen layout, the second starts with the name
    // that was just refused, so the user can amend it.
    EXPECT_EQ(initial, (QStringList{QStringLiteral("Copy of Build Listing"), QStringLiteral("Build Listing")}));
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("title: mine\n"));
    QFile copy(form->LayoutFileOf(QStringLiteral("Build Listing 2")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("title: mine\n"));
}

TEST_F(ListReportsTest, NewLayoutWithoutDesignerOrTemplateSaysSo)
{
    // Without a designer nothing is asked and nothing copied.
    {
        CListReportsView* form = NewForm(QStringLiteral("&Build Listing..."));
        ASSERT_NE(form, nullptr);
        m_designerAvailable = false;
        const int layouts = form->LayoutList()->count();
        CScriptedMessageBoxes boxes;
        boxes.Expect(AfxLoadString(CListReportsView::IDS_NO_DESIGNER));
        Click(form, CListReportsView::IDC_NEW_LAYOUT);
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
        EXPECT_EQ(form->LayoutList()->count(), layouts);
        // The list has one more row than there are files, the empty entry for no layout. With 3
        // rows the folder must hold 2 files; a stray copy would break the balance.
        EXPECT_EQ(QDir(form->LayoutFolder()).entryList(QDir::Files).size(), layouts - 1);
        m_designerAvailable = true;
    }
    // A type without a standard layout: the copy fails.
    CListReportsView* form = NewForm(QStringLiteral("&Computer Listing..."));
    ASSERT_NE(form, nullptr);
    QStringList initial;
    // The name is asked for before the copy is tried, so the dialog needs an answer even though
    // this type has no template.
    AnswerNames({QStringLiteral("Machines")}, &initial);
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Couldn't Copy Template\nPlease try a different file name."));
    Click(form, CListReportsView::IDC_NEW_LAYOUT);
    EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown(); }));
    // A failed copy must leave neither a file behind nor a designer open on it.
    EXPECT_FALSE(QFileInfo::exists(form->LayoutFileOf(QStringLiteral("Machines"))));
    EXPECT_TRUE(m_designed.isEmpty());
}

TEST_F(ListReportsTest, SavingANewDefinitionAsksForTheLayoutThenForAFreeName)
{
    CListReportsView* form = NewForm(QStringLiteral("&Build Listing..."));
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->DescriptionEdit(), QStringLiteral("Every build"));
    EXPECT_TRUE(form->IsFormModified());
    QStringList initial;
    // "Lab machines" is a listing report of the demo.
    AnswerNames({QStringLiteral("Lab machines"), QStringLiteral("Build overview")}, &initial);
    CScriptedMessageBoxes boxes;
    // The order of the boxes follows the steps of saving: the missing layout is asked about first,
    // and after Yes the name dialog comes, where a name in use brings the second box.
    boxes.Expect(QStringLiteral("This report doesn't have a valid layout file specified, are you sure you want to save?"),
                 IDYES);
    boxes.Expect(QStringLiteral("The name you specified is already in use, please try another."));
    Click(form, CListReportsView::IDC_SAVE);
    ASSERT_TRUE(PumpUntil([&] { return !form->IsFormModified(); }));
    EXPECT_TRUE(boxes.AllShown());
    // Two dialogs were shown, both starting empty: a new definition has no name to offer, and
    // unlike for a new layout the refused one is not offered again.
    EXPECT_EQ(initial, (QStringList{QString(), QString()}));
    const vex::IVexAssetPtr stored = StoredReport(QStringLiteral("Build overview"));
    EXPECT_EQ(stored->Property(QStringLiteral("AssetType")).toString(), QStringLiteral("Build"));
    EXPECT_EQ(stored->Property(QStringLiteral("Description")).toString(), QStringLiteral("Every build"));
    // Saving without a layout stores an empty path; it does not pick a layout for the user.
    EXPECT_EQ(stored->Property(QStringLiteral("LayoutFilePath")).toString(), QString());
    EXPECT_EQ(stored->Property(QStringLiteral("Extended")).toInt(), 0);
    EXPECT_EQ(form->GetDocument()->GetTitle(), QStringLiteral("Listing Report - Build overview"));
    // Declining the layout question stores nothing and counts as done.
    QTest::keyClick(form->DescriptionEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form->DescriptionEdit(), QStringLiteral(" and more"));
    CScriptedMessageBoxes again;
    again.Expect(QStringLiteral("This report doesn't have a valid layout file specified, are you sure you want to save?"),
                 IDNO);
    EXPECT_TRUE(form->Save());
    // Reads the definition anew, so the comparison is with what is stored now and not with values
    // this object may hold from before.
    stored->Refresh();
    EXPECT_EQ(stored->Property(QStringLiteral("Description")).toString(), QStringLiteral("Every build"));
}

TEST_F(ListReportsTest, TheDescriptionKeepsAtMost255Characters)
{
    CListReportsView* form = NewForm(QStringLiteral("&Build Listing..."));
    ASSERT_NE(form, nullptr);
    // Types 259 characters, 250 times "a" and nine more. The first five of those bring the text to
    // 255, and "ghij" is dropped, so the limit applies while typing and not just at saving.
    QTest::keyClicks(form->DescriptionEdit(), QString(250, u'a') + QStringLiteral("bcdefghij"));
    EXPECT_EQ(form->DescriptionEdit()->toPlainText(), QString(250, u'a') + QStringLiteral("bcdef"));
    EXPECT_TRUE(form->IsFormModified());
}

TEST_F(ListReportsTest, SaveAsLeavesTheOpenedDefinitionAndGoesOnWithTheNewOne)
{
    CListReportsView* form = OpenForm(QStringLiteral("&Build Listing..."), QStringLiteral("Build Listing"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetDocument()->GetTitle(), QStringLiteral("Build Listing - Listing Report"));
    EXPECT_EQ(form->LayoutList()->currentText(), QStringLiteral("Build Listing"));
    EXPECT_FALSE(form->IsFormModified());
    // The description is read before the edit, as the value that the opened definition must still
    // have after both saves.
    const QString oldDescription = StoredReport(QStringLiteral("Build Listing"))->Property(QStringLiteral("Description")).toString();
    form->DescriptionEdit()->selectAll();
    QTest::keyClicks(form->DescriptionEdit(), QStringLiteral("Builds for the release"));
    QStringList initial;
    AnswerNames({QStringLiteral("Release builds")}, &initial);
    Click(form, CListReportsView::IDC_SAVE_AS);
    // Save As has to clear the modified state as Save does, since the form now stands for the new
    // definition, which is stored as shown.
    ASSERT_TRUE(PumpUntil([&] { return !form->IsFormModified(); }));
    EXPECT_EQ(StoredReport(QStringLiteral("Build Listing"))->Property(QStringLiteral("Description")).toString(),
              oldDescription);
    const vex::IVexAssetPtr copy = StoredReport(QStringLiteral("Release builds"));
    EXPECT_EQ(copy->Property(QStringLiteral("Description")).toString(), QStringLiteral("Builds for the release"));
    // The store keeps the name as a path in the project's data folder.
    EXPECT_EQ(QFileInfo(copy->Property(QStringLiteral("LayoutFilePath")).toString()).fileName(),
              QStringLiteral("Build Listing"));
    // Save now changes the new definition.
    QTest::keyClick(form->DescriptionEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form->DescriptionEdit(), QStringLiteral("."));
    Click(form, CListReportsView::IDC_SAVE);
    ASSERT_TRUE(PumpUntil([&] { return !form->IsFormModified(); }));
    copy->Refresh();
    EXPECT_EQ(copy->Property(QStringLiteral("Description")).toString(), QStringLiteral("Builds for the release."));
    // The second check guards against a Save that goes back to the definition the form was opened
    // with.
    EXPECT_EQ(StoredReport(QStringLiteral("Build Listing"))->Property(QStringLiteral("Description")).toString(),
              oldDescription);
}

TEST_F(ListReportsTest, ARefusedSaveCanBeRetriedOrGivenUp)
{
    CListReportsView* form = OpenForm(QStringLiteral("Test &Log Listing..."), QStringLiteral("Test Log Listing"));
    ASSERT_NE(form, nullptr);
    // Another session holds the definition.
    const vex::IVexAssetPtr held = StoredReport(QStringLiteral("Test Log Listing"));
    // The lock is held through this separate object, so the form's own save is refused by the
    // store.
    held->Lock();
    QTest::keyClick(form->DescriptionEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form->DescriptionEdit(), QStringLiteral("!"));
    {
        CScriptedMessageBoxes boxes;
        // Retry tries again and meets the same lock, which brings the second box; Cancel there
        // gives up. Save then returns false and the form stays modified, so nothing typed is lost
        // and the save can be repeated.
        boxes.ExpectContaining(QStringLiteral("General Datastore Error "), IDRETRY);
        boxes.ExpectContaining(QStringLiteral("General Datastore Error "), IDCANCEL);
        EXPECT_FALSE(form->Save());
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_TRUE(form->IsFormModified());
    }
    held->Unlock();
    // With the lock gone the same unsaved text goes through, and no box is expected.
    EXPECT_TRUE(form->Save());
    EXPECT_FALSE(form->IsFormModified());
    held->Refresh();
    EXPECT_TRUE(held->Property(QStringLiteral("Description")).toString().endsWith(u'!'));
}

TEST_F(ListReportsTest, WithoutTheRightTheFormIsReadOnlyButRunsAndCloses)
{
    StartAsViewer(QStringLiteral("Viewer-pass-1"), QStringLiteral("ListingReport"), 0);
    // New is not offered.
    QMenuBar* bar = Main()->menuBar();
    QMenu* reports = ActionNamed(bar->actions(), QStringLiteral("&Reports"))->menu();
    QMenu* newMenu = ActionNamed(reports->actions(), QStringLiteral("&New"))->menu();
    QAction* newBuild = ActionNamed(newMenu->actions(), QStringLiteral("&Build Listing..."));
    ASSERT_NE(newBuild, nullptr);
    // The menu is not really opened here, so its signal is sent by hand to bring the commands'
    // enabled states up to date before they are read.
    emit newMenu->aboutToShow();
    EXPECT_FALSE(newBuild->isEnabled());

    CListReportsView* form = OpenForm(QStringLiteral("&Build Listing..."), QStringLiteral("Build Listing"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->HasRight());
    // The controls that would change or store the definition or a layout are disabled, the layout
    // list among them. The description is checked apart, because it is read-only and not disabled.
    for (int id : {CListReportsView::IDC_SAVE, CListReportsView::IDC_SAVE_AS, CListReportsView::IDC_NEW_LAYOUT,
                   CListReportsView::IDC_EDIT_LAYOUT, CListReportsView::IDC_LAYOUT})
        EXPECT_FALSE(form->GetDlgItemWidget(id)->isEnabled()) << id;
    EXPECT_TRUE(form->DescriptionEdit()->isReadOnly());
    EXPECT_TRUE(Button(form, CListReportsView::IDC_HELP)->isEnabled());
    // The engine is marked as present, so that Run depends on the user's rights alone in this
    // test.
    m_app->m_bCrystalEngineBound = 1;
    Click(form, CListReportsView::IDC_RUN);
    EXPECT_EQ(m_listed, QStringList{form->LayoutFileOf(QStringLiteral("Build Listing"))});
    const size_t open = Documents().size();
    Click(form, CListReportsView::IDC_CLOSE);
    // Adds one to the new count and does not subtract from the old one, because these are unsigned
    // numbers and 0 - 1 would wrap round.
    EXPECT_TRUE(PumpUntil([&] { return Documents().size() + 1 == open; }));
}

TEST_F(ListReportsTest, RunNeedsAUsablePrintEngine)
{
    struct Case {
        BYTE engine;
        bool fromForm;
    };
    // Covers both ways to Run, from the form and from the menu, each without and with the engine.
    // The forms opened on the way stay open until TearDown.
    const Case cases[] = {{0, true}, {1, true}, {0, false}, {1, false}};
    // Worked out from the listing type and not from a form, since the menu cases have none to ask.
    const QString layout = vex::CListingType(m_server, QStringLiteral("Build")).LayoutFile(QStringLiteral("Build Listing"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "engine " << int(c.engine) << (c.fromForm ? " form" : " menu"));
        m_listed.clear();
        m_app->m_bCrystalEngineBound = c.engine;
        CScriptedMessageBoxes boxes;
        if (!c.engine)
            boxes.Expect(AfxLoadString(CListReportsView::IDS_NO_PRINT_ENGINE));
        if (c.fromForm) {
            CListReportsView* form = OpenForm(QStringLiteral("&Build Listing..."), QStringLiteral("Build Listing"));
            ASSERT_NE(form, nullptr);
            Click(form, CListReportsView::IDC_RUN);
        } else if (c.engine) {
            ChooseReport(QStringLiteral("&Run"), QStringLiteral("&Build Listing..."), QStringLiteral("Build Listing"));
        } else {
            // Without the engine the box comes in place of the chooser, so the plain menu command
            // is used. ChooseReport would wait for a chooser that does not come.
            ChooseFromMenu({QStringLiteral("&Reports"), QStringLiteral("&Run"), QStringLiteral("&Build Listing...")});
        }
        // With an engine the path must have reached openListing, without one the box must have
        // been shown; one condition waits for either case.
        EXPECT_TRUE(PumpUntil([&] { return boxes.AllShown() && (!c.engine || !m_listed.isEmpty()); }));
        EXPECT_EQ(m_listed, c.engine ? QStringList{layout} : QStringList{});
    }
}

TEST_F(ListReportsTest, CloseAsksBeforeAChangedDefinitionIsLost)
{
    CListReportsView* form = OpenForm(QStringLiteral("&Build Listing..."), QStringLiteral("Build Listing"));
    ASSERT_NE(form, nullptr);
    QTest::keyClick(form->DescriptionEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form->DescriptionEdit(), QStringLiteral(" (draft)"));
    EXPECT_EQ(form->GetDocument()->GetTitle(), QStringLiteral("Build Listing - Listing Report *"));
    const size_t open = Documents().size();
    {
        // The block ends the first script before the next one is set up, so the two answers to the
        // same question stay apart.
        CScriptedMessageBoxes boxes;
        boxes.Expect(QStringLiteral("Do you want to save Build Listing - Listing Report?"), IDCANCEL);
        Click(form, CListReportsView::IDC_CLOSE);
        EXPECT_TRUE(boxes.AllShown());
        // Gives a close that was merely queued the chance to happen, so that the count below would
        // notice it.
        QApplication::processEvents();
        EXPECT_EQ(Documents().size(), open);
    }
    CScriptedMessageBoxes boxes;
    // The question names the title without its " *" mark. Yes has to store the text and then close
    // the window.
    boxes.Expect(QStringLiteral("Do you want to save Build Listing - Listing Report?"), IDYES);
    Click(form, CListReportsView::IDC_CLOSE);
    EXPECT_TRUE(PumpUntil([&] { return Documents().size() + 1 == open; }));
    EXPECT_TRUE(StoredReport(QStringLiteral("Build Listing"))
                    ->Property(QStringLiteral("Description"))
                    .toString()
                    .endsWith(QLatin1String(" (draft)")));
}

TEST_F(ListReportsTest, TheFormShowsItsFields)
{
    CListReportsView* form = OpenForm(QStringLiteral("&Build Listing..."), QStringLiteral("Build Listing"));
    ASSERT_NE(form, nullptr);
    QWidget* window = form->GetParentFrame()->GetWidget();
    ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
    const QImage shot = window->grab().toImage();
    // The picture is saved for a person to look at just when the variable is set; the checks work
    // on the image in memory.
    if (qEnvironmentVariableIsSet("CW_SAVE_SHOTS"))
        shot.save(QStringLiteral("/tmp/listing-form.png"));
    for (int id : {CListReportsView::IDC_ASSET_TYPE, CListReportsView::IDC_LAYOUT, CListReportsView::IDC_DESIGN_TYPE,
                   CListReportsView::IDC_DESCRIPTION, CListReportsView::IDC_SAVE, CListReportsView::IDC_RUN})
        EXPECT_TRUE(ShotShowsChild(shot, window, form->GetDlgItemWidget(id))) << id;
    EXPECT_EQ(form->GetDlgItemText(CListReportsView::IDC_ASSET_TYPE), QStringLiteral("Build"));
    EXPECT_EQ(form->GetDlgItemText(CListReportsView::IDC_DESIGN_TYPE), QStringLiteral("Listing Layout"));
}

TEST(ListingTypes, SourcesExistForTheListedTypesOnly)
{
    // Names match exactly, capitals included: "Build" is listed and "build" is not. The lookup is
    // made with no server, so it must not depend on an open project.
    const std::pair<const char*, bool> cases[] = {{"Build", true},    {"Log", true},       {"TestUser", true},
                                                  {"Script", true},   {"Session", true},   {"Case", false},
                                                  {"build", false},   {"ListingReport", false}};
    for (const auto& [type, listed] : cases)
        EXPECT_EQ(vex::ListingTypeOf(nullptr, QLatin1String(type)) != nullptr, listed) << type;
}

TEST_F(ListReportsTest, ALayoutFileStaysInItsTypesFolder)
{
    // Only the name part of a stored value counts.
    const vex::CListingType type(m_server, QStringLiteral("Build"));
    const QString folder = type.LayoutFolder();
    EXPECT_TRUE(folder.startsWith(m_server->DataFolder()));
    // Folder parts are cut off with either kind of slash, and ".rpt" is added just where it is not
    // there yet: "Weekly" and "C:\Layouts\Weekly.rpt" both give Weekly.rpt. A value with no name
    // part, ".." or empty, gives an empty path and not the folder itself.
    const std::pair<const char*, const char*> cases[] = {{"Weekly", "Weekly.rpt"},
                                                         {"C:\\Layouts\\Weekly.rpt", "Weekly.rpt"},
                                                         {"../../etc/passwd", "passwd.rpt"},
                                                         {"..", ""},
                                                         {"", ""}};
    for (const auto& [stored, name] : cases)
        EXPECT_EQ(type.LayoutFile(QLatin1String(stored)),
                  *name ? folder + u'/' + QLatin1String(name) : QString())
            << stored;
}

// The demo project's listings on the program's own print engine: each
// previews and prints to a PDF, from the Reports menu and from the form.
class ListingRunTest : public ListReportsTest {
protected:
    // Leaves the program's own services in place, so the designer and the listing windows are real
    // in these tests.
    bool UseFakeLayouts() const override { return false; }

    std::vector<CDocument*> Listings() const
    {
        // Counts the windows that show a listing; Documents in the base class counts the forms
        // that define one. Run from a form adds to the first and not to the second.
        CDocTemplate* t = ListingReportTemplate();
        return t ? t->GetDocuments() : std::vector<CDocument*>{};
    }

    // Picks the first build when the layout asks for one.
    void AnswerBuildPick(bool* seen)
    {
        AnswerModal<CAssetSelectDlg>(
            [](CAssetSelectDlg* dlg) {
                QListWidget* list = dlg->List();
                ASSERT_NE(list, nullptr);
                // The first row is clicked below, so an empty list has to stop the answer here.
                ASSERT_GT(list->count(), 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            },
            seen);
    }

    // The preview of the newest listing window, once it shows pages.
    print::CPreviewWindow* WaitForPreview(size_t before)
    {
        // Waits up to 30 seconds, as the listing has to be opened and its data read before the
        // window counts.
        if (!PumpUntil([&] { return Listings().size() > before; }, 30000))
            return nullptr;
        CView* view = Listings().back()->GetFirstView();
        if (!view || !view->GetWidget())
            return nullptr;
        // Declared outside the condition so that the last one found can be returned. It is null
        // when the window has no preview, which the caller has to check.
        print::CPreviewWindow* preview = nullptr;
        PumpUntil([&] {
            preview = view->GetWidget()->findChild<print::CPreviewWindow*>();
            return preview && preview->isVisible();
        });
        return preview;
    }

    // Print to PDF through the preview's button and the file dialog.
    void PrintToPdf(print::CPreviewWindow* preview, const QString& path)
    {
        bool seen = false;
        AnswerModal<QFileDialog>(
            [path](QFileDialog* dlg) {
                auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                // The dialog may offer a name of its own, which has to go before the full path is
                // typed.
                edit->clear();
                QTest::keyClicks(edit, path);
                QTest::keyClick(edit, Qt::Key_Return);
            },
            &seen);
        QTest::mouseClick(preview->PdfButton(), Qt::LeftButton);
        EXPECT_TRUE(PumpUntil([&] { return seen && !QApplication::activeModalWidget(); }));
    }

    static QByteArray Head(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so the comparison with "%PDF-" fails
        // in the test that asked.
        return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
    }
};

TEST_F(ListingRunTest, EveryDemoListingHasItsLayout)
{
    const vex::IVexAssetCollectionPtr all = m_server->Assets(QStringLiteral("ListingReport"));
    ASSERT_GT(all->Count(), 2);
    // The collection counts from 1, so the loop runs up to and including Count.
    for (long i = 1; i <= all->Count(); ++i) {
        const vex::IVexAssetPtr report = all->Item(i);
        const vex::CListingType type(m_server, report->Property(QStringLiteral("AssetType")).toString());
        // Goes through the listing type as the program does, because the stored value may be a
        // path from which just the name part is used.
        const QString file = type.LayoutFile(report->Property(QStringLiteral("LayoutFilePath")).toString());
        EXPECT_TRUE(QFileInfo(file).isFile()) << report->Name().toStdString() << ": " << file.toStdString();
    }
}

TEST_F(ListingRunTest, NewLayoutCopiesTheShippedStandardLayoutIntoTheDesigner)
{
    CListReportsView* form = NewForm(QStringLiteral("&Build Listing..."));
    ASSERT_NE(form, nullptr);
    QStringList initial;
    AnswerNames({QStringLiteral("Mine")}, &initial);
    Click(form, CListReportsView::IDC_NEW_LAYOUT);
    const QString file = form->LayoutFileOf(QStringLiteral("Mine"));
    print::CLayoutDesignerWindow* designer = nullptr;
    // The condition also assigns, so the window found is kept for the checks that follow.
    ASSERT_TRUE(PumpUntil([&] { return (designer = print::CLayoutDesignerWindow::FindOpen(file)) != nullptr; }));
    QFile shipped(print::StandardTemplatePath(QStringLiteral("Build"), false));
    QFile copy(file);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray copied = copy.readAll();
    EXPECT_EQ(copied, shipped.readAll());
    EXPECT_TRUE(QFileInfo(file).isWritable());
    // The designer shows the copy.
    EXPECT_EQ(designer->Editor()->toPlainText().toUtf8(), copied);
    designer->close();
    EXPECT_TRUE(PumpUntil([&] { return !print::CLayoutDesignerWindow::FindOpen(file); }));
}

TEST_F(ListingRunTest, TheDemoListingsPreviewAndPrintToPdf)
{
    // Set by the client's own start here and not by the test, unlike in the tests with fake
    // layouts.
    ASSERT_TRUE(m_app->m_bCrystalEngineBound);
    struct Case {
        const char* item;
        const char* report;
        bool asksForBuild;
        bool fromForm;
    };
    // The log listing asks for a build and the build listing does not; the last case repeats the
    // build listing from its form, to show that both ways reach the preview.
    const Case cases[] = {{"&Build Listing...", "Build Listing", false, false},
                          {"Test &Log Listing...", "Test Log Listing", true, false},
                          {"&Build Listing...", "Build Listing", false, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.report << (c.fromForm ? " from the form" : " from the menu"));
        const size_t before = Listings().size();
        bool picked = false;
        // The answer must be waiting before the command is given, since the selector is modal and
        // comes up while the listing opens.
        if (c.asksForBuild)
            AnswerBuildPick(&picked);
        if (c.fromForm) {
            CListReportsView* form = OpenForm(QLatin1String(c.item), QLatin1String(c.report));
            ASSERT_NE(form, nullptr);
            Click(form, CListReportsView::IDC_RUN);
        } else {
            ChooseReport(QStringLiteral("&Run"), QLatin1String(c.item), QLatin1String(c.report));
        }
        print::CPreviewWindow* preview = WaitForPreview(before);
        ASSERT_NE(preview, nullptr);
        // Works in both directions: the selector must have come up for the log listing, and picked
        // stays false where no selector was expected.
        EXPECT_EQ(picked, c.asksForBuild);
        EXPECT_GT(preview->Preview()->pageCount(), 0);
        // A new file name in every pass, so a PDF left by an earlier one cannot satisfy the check.
        const QString pdf = m_dir.filePath(QStringLiteral("listing%1.pdf").arg(++n));
        PrintToPdf(preview, pdf);
        EXPECT_EQ(Head(pdf), QByteArray("%PDF-"));
    }
}

TEST_F(ListReportsTest, ADoubleClickInTheReportBrowserOpensTheDefinition)
{
    QTabWidget* tabs = m_frame->GetWorkspace()->GetTabWindow();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    ASSERT_TRUE(PumpUntil([&] { return tabs->currentIndex() == 3; }));
    auto* ctrl = tabs->widget(3)->findChild<CReportBrowserCtrl*>();
    ASSERT_NE(ctrl, nullptr);
    // The build listings' folder (kind 12) holds "Build Listing" (kind 13).
    const QString key = StoredReport(QStringLiteral("Build Listing"))->Key();
    QTreeWidgetItem* item = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        // Tried again on each poll, because the folder may not be there at first and its reports
        // may be found just after it is expanded.
        if (QTreeWidgetItem* folder = ctrl->ItemOf(12))
            folder->setExpanded(true);
        item = ctrl->ItemOf(13, key);
        return item != nullptr;
    }));
    QTreeWidget* tree = ctrl->Tree();
    // The item has to be in view, and the scrolling handled, before its rectangle is read;
    // otherwise the clicks could miss it.
    tree->scrollToItem(item);
    QApplication::processEvents();
    const QPoint at = tree->visualItemRect(item).center();
    const size_t before = Documents().size();
    // A plain click comes first, as with a real mouse, so the item is current when the double
    // click arrives.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    CListReportsView* form = WaitForForm(before);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->DefinitionName(), QStringLiteral("Build Listing"));
    EXPECT_EQ(form->LayoutList()->currentText(), QStringLiteral("Build Listing"));
    EXPECT_EQ(form->GetDlgItemText(CListReportsView::IDC_ASSET_TYPE), QStringLiteral("Build"));
}

} // namespace
