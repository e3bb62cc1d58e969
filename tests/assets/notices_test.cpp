// Change notices reach the builds browser from other clients, in this
// process or another, on both backends.
#include "workspacefixture.h"

#include "platform/win/scriptedmessageboxes.h"

#include "platform/win/winapi.h"

#include <QDockWidget>
#include <QTest>

namespace wstest {
namespace {

class WorkspaceNotices : public WorkspaceTest {};

TEST_P(WorkspaceNotices, BuildOfASecondProcessAppearsWithinASecondWhileTheTabIsActive)
{
    StartUi();
    ASSERT_TRUE(BuildsFolder().isValid());
    ASSERT_FALSE(Child(BuildsFolder(), "Remote 1").isValid());
    ASSERT_TRUE(RunHelper({"create-build", "Remote 1"}));
    EXPECT_TRUE(PumpUntil([&] { return Child(BuildsFolder(), "Remote 1").isValid(); }, 1000));
}

// A hidden bar has no visible active tab: the change waits for the focus.
TEST_P(WorkspaceNotices, WhileTheBarIsHiddenTheRefreshWaitsForTheNextFocus)
{
    StartUi();
    ASSERT_FALSE(Child(BuildsFolder(), "Remote 2").isValid());
    frame->m_wndWorkspace.GetDockWidget()->hide();
    ASSERT_TRUE(RunHelper({"create-build", "Remote 2"}));
    ASSERT_TRUE(PumpUntil([&] { return view()->IsPending(26); }, 2000));
    EXPECT_EQ(model()->rowCount(BuildsFolder()), 0);

    frame->m_wndWorkspace.GetDockWidget()->show();
    QApplication::setActiveWindow(frame->GetWidget());
    ctrl()->View()->setFocus();
    EXPECT_TRUE(PumpUntil([&] { return !view()->IsPending(26); }, 2000));
    EXPECT_TRUE(Child(BuildsFolder(), "Remote 2").isValid());
}

// A log open in a window follows what other clients do to it: renamed, the
// window takes the new name; its delete is refused while it is open here;
// deleted by this client's own browser, the window closes.
TEST_P(WorkspaceNotices, OpenLogWindowFollowsRenameAndDelete)
{
    StartUi();
    const vex::IVexAssetPtr log = MakeLog("B1", "Default", "Smoke");
    view()->OnRefresh();
    const QModelIndex logNode = Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Smoke");
    ASSERT_TRUE(Select(logNode));
    emit ctrl()->activated(29, "Smoke", log->Key());
    ASSERT_EQ(tmpl->GetDocuments().size(), 1u);
    CLogDoc* doc = dynamic_cast<CLogDoc*>(tmpl->GetDocuments().front());
    ASSERT_NE(doc, nullptr);
    // Activating it again opens no second window.
    emit ctrl()->activated(29, "Smoke", log->Key());
    EXPECT_EQ(tmpl->GetDocuments().size(), 1u);

    other = project->Login();
    other->AssetByKey(log->Key())->Rename("Smoke renamed");
    EXPECT_TRUE(PumpUntil([&] { return doc->GetLogName() == "Smoke renamed"; }, 2000));
    EXPECT_EQ(doc->GetTitle(), "Test Log - Smoke renamed");

    EXPECT_EQ(vextest::errorOf([&] { other->AssetByKey(log->Key())->Delete(); }), vex::err::InUse);
    QApplication::processEvents();
    EXPECT_EQ(tmpl->GetDocuments().size(), 1u);

    view()->OnRefresh();
    ASSERT_TRUE(Select(Child(Child(Child(BuildsFolder(), "B1"), "Default"), "Smoke renamed")));
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("Smoke renamed", IDYES);
    view()->OnDelete();
    EXPECT_TRUE(tmpl->GetDocuments().empty());
    EXPECT_EQ(vextest::errorOf([&] { server->AssetByKey(log->Key()); }), vex::err::NotFound);
}

// The view is unregistered around its own delete; another client's delete
// is heard (and, with the bar hidden, waits for the focus).
TEST_P(WorkspaceNotices, OwnDeleteIsNotHeardAnotherClientsIs)
{
    auto admin = project->Login();
    admin->CreateAsset("Build", "Mine");
    const auto theirs = admin->CreateAsset("Build", "Theirs");
    StartUi();
    ASSERT_TRUE(Select(Child(BuildsFolder(), "Mine")));
    frame->m_wndWorkspace.GetDockWidget()->hide();
    CScriptedMessageBoxes boxes;
    boxes.ExpectContaining("Mine", IDYES);
    view()->OnDelete();
    EXPECT_EQ(vextest::errorOf([&] { server->AssetByName("Build", "Mine"); }), vex::err::NotFound);
    EXPECT_FALSE(Child(BuildsFolder(), "Mine").isValid());
    PumpUntil([] { return false; }, 600);
    EXPECT_FALSE(view()->IsPending(26));

    admin->DeleteAsset(theirs->Key());
    EXPECT_TRUE(PumpUntil([&] { return view()->IsPending(26); }, 2000));
}

VEX_BACKENDS(WorkspaceNotices);

} // namespace
} // namespace wstest
