// The computer editor, the computer list editor and the "Select Computers"
// selector, driven through their dialogs as a user does.
#include "platform/vexui/computereditdlg.h"
#include "platform/vexui/computerlisteditdlg.h"
#include "platform/vexui/computerselectdlg.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetselector.h"

#include "../controls/fakevex.h"
#include "modalscript.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the computer editor, the computer list editor and the computer selector against a fake
// project and checks what is left in the project afterwards. A test first sets up a ModalAnswer
// holding the user's part, then calls the editor, which returns once its dialog is closed: 1 after
// OK, 0 after Cancel. Expectations inside the answer look at the open dialog, those after the call
// at the stored assets. A failed ASSERT leaves just the lambda or helper it stands in, so the test
// goes on after it.
void Click(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box && box->button(which));
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// gtest builds a new fixture object for each test, so CreateProject runs again for each and the
// agent names can be reused.
struct ComputerDialogs : ::testing::Test
{
    vex::IVexServerPtr project = fakevex::CreateProject();

    // Stores a computer with the three low usage bits set (7 = 4 + 2 + 1), so the editor opens on
    // it with playback checked.
    vex::IVexAssetPtr Computer(const QString& name)
    {
        auto c = project->CreateAsset(vex::type::Computer, name);
        c->SetProperty("UsageFlags", 7);
        c->Commit();
        return c;
    }
    // Keeps the order of the assets, so comparing the result with a list checks order as well as
    // content.
    static QStringList Names(const QList<vex::IVexAssetPtr>& assets)
    {
        QStringList out;
        for (const auto& a : assets)
            out << a->Name();
        return out;
    }
};

// "Insert Computer" works on a new computer: OK creates it with what was
// typed; a blank name or a datastore refusal keeps the dialog and the text.
TEST_F(ComputerDialogs, InsertComputerCreatesTheNewComputer)
{
    // Takes the name that the dialog tries first, so that the second OK is refused.
    Computer("agent-1");
    // NewAsset gives an asset that is not yet stored; it is the OK in the dialog that creates it.
    auto fresh = project->NewAsset(vex::type::Computer);
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CComputerEditDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Insert Computer");
        Click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d->isVisible()) << "no name, no computer";
        QTest::keyClicks(dlg->NameEdit(), "agent-1");
        QTest::keyClicks(dlg->AddressEdit(), "10.0.0.9");
        Click(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d->isVisible()) << "the name is taken";
        EXPECT_FALSE(dlg->ErrorLabel()->text().isEmpty());
        EXPECT_EQ(dlg->AddressEdit()->text(), "10.0.0.9") << "what was typed stays";
        // Typed keys are inserted into the text already there, so without the clear the name would
        // become "agent-1agent-2".
        dlg->NameEdit()->clear();
        QTest::keyClicks(dlg->NameEdit(), "agent-2");
        // A click toggles the box, which starts checked here. Clearing bit 4 turns 7 into the 3
        // expected below.
        QTest::mouseClick(dlg->PlaybackCheck(), Qt::LeftButton);
        Click(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(CVexAssetEditor::EditComputer(nullptr, "Insert Computer", fresh), 1);
    // Looks the computer up by name in the project, which shows that it was stored and not just
    // changed in the object handed to the editor.
    const auto stored = project->AssetByName(vex::type::Computer, "agent-2");
    EXPECT_EQ(stored->Property("NetworkAddress").toString(), "10.0.0.9");
    EXPECT_EQ(stored->Property("UsageFlags").toInt(), 3) << "playback switched off, the other bits kept";
}

// The typed text lands behind the existing name, so a Cancel that stored anything would show up as
// "agent-1-renamed".
TEST_F(ComputerDialogs, CancelledEditorChangesNothing)
{
    auto c = Computer("agent-1");
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CComputerEditDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_TRUE(dlg->PlaybackCheck()->isChecked());
        QTest::keyClicks(dlg->NameEdit(), "-renamed");
        Click(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(CVexAssetEditor::EditComputer(nullptr, QString(), c), 0);
    EXPECT_EQ(c->Name(), "agent-1");
}

// The dialog has a row for each computer of the project and checks those the list links to.
// Unchecking row 0 and checking row 2 turns the members from agent-1 into agent-3, so both
// removing and adding a link are covered.
TEST_F(ComputerDialogs, ComputerListEditorKeepsItsMembers)
{
    Computer("agent-1");
    Computer("agent-2");
    Computer("agent-3");
    auto list = project->CreateAsset(vex::type::ComputerList, "Lab");
    list->AddLink(CComputerListEditDlg::kComputers, project->AssetByName(vex::type::Computer, "agent-1"));
    ModalAnswer answer([](QDialog* d) {
        auto* dlg = qobject_cast<CComputerListEditDlg*>(d);
        ASSERT_TRUE(dlg);
        QListWidget* rows = dlg->Members();
        ASSERT_EQ(rows->count(), 3);
        EXPECT_EQ(rows->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(rows->item(1)->checkState(), Qt::Unchecked);
        rows->item(0)->setCheckState(Qt::Unchecked);
        rows->item(2)->setCheckState(Qt::Checked);
        QTest::keyClicks(dlg->DescriptionEdit(), "nightly");
        Click(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(CVexAssetEditor::EditComputerList(nullptr, "Computer List Properties", list, project), 1);
    EXPECT_EQ(Names([&] {
                  QList<vex::IVexAssetPtr> out;
                  const auto links = list->Links(CComputerListEditDlg::kComputers);
                  // Links are counted from 1, so the loop runs up to and including Count().
                  for (long i = 1; i <= links->Count(); ++i)
                      out << links->Item(i);
                  return out;
              }()),
              QStringList{"agent-3"});
    EXPECT_EQ(list->Property("Description").toString(), "nightly");
}

// The selector offers computers and lists with the preselected ones checked
// and answers what is checked on OK; Cancel answers nothing.
TEST_F(ComputerDialogs, SelectComputersAnswersTheCheckedAssets)
{
    Computer("agent-1");
    Computer("agent-2");
    project->CreateAsset(vex::type::ComputerList, "Lab")->Commit();
    project->CreateAsset(vex::type::ComputerList, "Rig")->Commit();
    CVexAssetSelector selector;
    selector.SetCaption("Select Computers");
    selector.SetBooleanOptions(true, true, true, true);
    selector.SetOption(4);
    // The computer is named in capitals and must still be found as agent-2: names are matched
    // without regard to case.
    selector.SetPreselection({"AGENT-2"}, {"Rig"});
    {
        ModalAnswer answer([](QDialog* d) {
            auto* dlg = qobject_cast<CComputerSelectDlg*>(d);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(d->windowTitle(), "Select Computers");
            ASSERT_EQ(dlg->ComputersBranch()->childCount(), 2);
            ASSERT_EQ(dlg->ListsBranch()->childCount(), 2);
            EXPECT_EQ(dlg->ComputersBranch()->child(1)->checkState(0), Qt::Checked);
            // Adds agent-1 to the preselected agent-2. The lists branch is left alone, so "Rig" in
            // the answer comes from the preselection.
            dlg->ComputersBranch()->child(0)->setCheckState(0, Qt::Checked);
            Click(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(selector.ShowComputerSelection(project), 1);
    }
    EXPECT_EQ(Names(selector.ChosenComputers()), (QStringList{"agent-1", "agent-2"}));
    EXPECT_EQ(Names(selector.ChosenComputerLists()), QStringList{"Rig"});
    {
        ModalAnswer answer([](QDialog* d) { Click(d, QDialogButtonBox::Cancel); });
        // The selector still holds the answer of the first run; a cancelled run has to clear it.
        EXPECT_EQ(selector.ShowComputerSelection(project), 0);
    }
    EXPECT_TRUE(selector.ChosenComputers().isEmpty());
    selector.SetOption(0);
    // No answer is set up for this call, so it has to return 0 without opening a dialog that
    // nobody would close.
    EXPECT_EQ(selector.ShowComputerSelection(project), 0) << "only option 4 offers computers";
}

} // namespace
