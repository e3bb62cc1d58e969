// The full client's asset commands of the frame, chosen from its menus:
// the managers of Tools > Manage, View > Configurations and Planning > New
// Test Plan.
#include "harnessfixture.h"

#include "assets/tconfigdoc.h"
#include "assets/testassetdoc.h"
#include "assets/testassetview.h"
#include "harness/assetcommands.h"
#include "platform/vexui/assetmanagerdlg.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/win/doctemplate.h"
#include "platform/win/menu.h"
#include "platform/win/winapi.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class AssetCommands : public HarnessTest {
protected:
    // The manager that the command opens: its title and what it lists;
    // closed again.
    struct Shown {
        bool seen = false;
        QString title;
        QStringList listed;
    };
    std::shared_ptr<Shown> AnswerManager()
    {
        auto shown = std::make_shared<Shown>();
        AnswerModal<CAssetManagerDlg>(
            [shown](CAssetManagerDlg* dlg) {
                shown->title = dlg->windowTitle();
                for (int i = 0; i < dlg->List()->count(); ++i)
                    shown->listed << dlg->List()->item(i)->text();
                dlg->reject();
            },
            &shown->seen);
        return shown;
    }

    QAction* Item(UINT id) const { return m_frame->GetMenuBar()->FindAction(id); }
};

// Each manager of Tools > Manage opens for its type, with the caption the
// command gives or else the manager's own, listing the project's assets.
TEST_F(AssetCommands, ToolsManageOpensTheManagerOfEachType)
{
    m_server->CreateAsset("TestScriptType", "Robot");
    m_server->CreateAsset("DataType", "Postcode");
    m_server->CreateAsset("Datapool", "Addresses");
    struct Case {
        const char* item;
        const char* title;   // null: the manager's own, naming its type
        const char* listed;
    };
    const Case cases[] = {
        {"Test Script &Types...", "Manage Test Script Types", "Robot"},
        {"&Computers...", "Manage Computers", nullptr},
        {"Computer Li&sts...", nullptr, nullptr},
        {"&Data Types...", nullptr, "Postcode"},
        {"Data&pools...", nullptr, "Addresses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto shown = AnswerManager();
        ChooseFromMenu({"&Tools", "&Manage", c.item});
        ASSERT_TRUE(PumpUntil([&] { return shown->seen; }, 10000));
        QTest::qWait(20);
        if (c.title) {
            EXPECT_EQ(shown->title, c.title);
        } else {
            EXPECT_TRUE(shown->title.startsWith("Manage ")) << shown->title.toStdString();
        }
        if (c.listed) {
            EXPECT_TRUE(shown->listed.contains(c.listed)) << shown->listed.join(", ").toStdString();
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Test input types have no menu item; their command opens their manager.
    m_server->CreateAsset("TestInputType", "Use cases");
    auto shown = AnswerManager();
    PostMessage(m_frame->GetSafeHwnd(), WM_COMMAND, CAssetCommands::ID_MANAGE_TEST_INPUT_TYPES, 0);
    ASSERT_TRUE(PumpUntil([&] { return shown->seen; }, 10000));
    EXPECT_TRUE(shown->listed.contains("Use cases"));
}

// Each query manager of Tools > Manage > Queries opens with its caption and
// lists the saved queries of its kind only.
TEST_F(AssetCommands, TheQueryManagersListTheQueriesOfTheirKind)
{
    // The demo holds queries of the other kinds.
    auto query = m_server->NewAsset("Query");
    query->SetProperty("AssetType", QStringLiteral("Session"));
    query->Create("Recent sessions");
    auto namesOf = [&](const QString& kind) {
        QStringList names;
        const auto all = m_server->Assets("Query");
        for (long i = 1; i <= all->Count(); ++i)
            if (all->Item(i)->Property("AssetType").toString() == kind)
                names << all->Item(i)->Name();
        return names;
    };
    struct Case {
        const char* item;
        const char* title;
        const char* kind;
    };
    const Case cases[] = {
        {"Test &Script...", "Manage Test Script Queries", "Script"},
        {"S&ession...", "Manage Session Queries", "Session"},
        {"S&uite...", "Manage Suite Queries", "Suite"},
        {"Test &Case...", "Manage Test Case Queries", "Case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto shown = AnswerManager();
        ChooseFromMenu({"&Tools", "&Manage", "&Queries", c.item});
        ASSERT_TRUE(PumpUntil([&] { return shown->seen; }, 10000));
        QTest::qWait(20);
        EXPECT_EQ(shown->title, c.title);
        EXPECT_FALSE(shown->listed.isEmpty());
        EXPECT_EQ(shown->listed, namesOf(c.kind));
    }
}

// View > Configurations opens the window and checks its item; chosen again
// it closes the window and the item is unchecked.
TEST_F(AssetCommands, ViewConfigurationsTogglesTheWindow)
{
    auto checked = [&] {
        QAction* item = Item(CAssetCommands::ID_VIEW_CONFIGURATIONS);
        for (QAction* top : Main()->menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(item)) {
                top->menu()->popup(QPoint(0, 0));
                top->menu()->hide();
            }
        return item->isChecked();
    };
    ASSERT_NE(Item(CAssetCommands::ID_VIEW_CONFIGURATIONS), nullptr);
    EXPECT_FALSE(checked());
    ChooseFromMenu({"&View", "&Configurations"});
    ASSERT_TRUE(PumpUntil([] { return !ConfigTemplate()->GetDocuments().empty(); }));
    EXPECT_TRUE(checked());
    ChooseFromMenu({"&View", "&Configurations"});
    ASSERT_TRUE(PumpUntil([] { return ConfigTemplate()->GetDocuments().empty(); }));
    EXPECT_FALSE(checked());
}

// New Test Plan names a new plan and opens it in a test plan window;
// cancelled, it makes and opens nothing.
TEST_F(AssetCommands, NewTestPlanOpensTheNamedPlanAndCancelMakesNothing)
{
    const long plans = m_server->Assets("TestPlan")->Count();
    bool seen = false;
    AnswerModal<CAssetNameDlg>([](CAssetNameDlg* dlg) { dlg->reject(); }, &seen);
    ChooseFromMenu({"&Planning", "&New Test Plan..."});
    ASSERT_TRUE(PumpUntil([&] { return seen; }));
    QTest::qWait(50);
    EXPECT_EQ(m_server->Assets("TestPlan")->Count(), plans);
    EXPECT_TRUE(TestPlanTemplate()->GetDocuments().empty());

    seen = false;
    AnswerModal<CAssetNameDlg>(
        [](CAssetNameDlg* dlg) {
            dlg->NameEdit()->selectAll();
            QTest::keyClicks(dlg->NameEdit(), "Tablet");
            QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        },
        &seen);
    ChooseFromMenu({"&Planning", "&New Test Plan..."});
    ASSERT_TRUE(PumpUntil([&] { return seen && !TestPlanTemplate()->GetDocuments().empty(); }));
    EXPECT_EQ(m_server->FindByName("TestPlan", "Tablet")->Count(), 1);
    CDocument* doc = TestPlanTemplate()->GetDocuments().front();
    EXPECT_EQ(doc->GetTitle(), "Test Plan - Tablet");
}

} // namespace
