// The configuration grid over a real project on either datastore: Save
// writes only the cells the user changed, so another client's change to a
// cell left alone survives; a refused save keeps what was typed; an updated
// attribute column shows the attribute's new name; the clipboard refuses to
// change a read-only grid.
#include "app/controls/vexconfiggrid.h"
#include "tests/platform/vex/testproject.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// Fixture with two attributes, "Operating system" without a value list and "Browser" with three
// listed values, and two configurations: A has Linux and Firefox, B has Windows and Edge.
class ConfigGrid : public vextest::BackendTest {
protected:
    void SetUp() override
    {
        vextest::BackendTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so this override has to return
        // by itself before it uses server.
        if (IsSkipped())
            return;
        os = server->CreateAsset("ConfigurationAttribute", "Operating system");
        browser = server->NewAsset("ConfigurationAttribute");
        // The order matters: the pick cell test expects the menu in this order and chooses by
        // position.
        browser->SetProperty("Values", QStringList{"Firefox", "Chromium", "Edge"});
        browser->Create("Browser");
        for (const auto& [name, system, web] : {std::tuple{"A", "Linux", "Firefox"}, std::tuple{"B", "Windows", "Edge"}}) {
            auto c = server->NewAsset("Configuration");
            c->SetProperty("Operating system", QString::fromLatin1(system));
            c->SetProperty("Browser", QString::fromLatin1(web));
            c->Create(QString::fromLatin1(name));
        }
        // Loading comes last, so the grid starts unmodified with the values above. A test that
        // changes the datastore afterwards leaves the grid with the old ones.
        grid.Load(server);
    }

    // The user's typing, as the grid's cell editor stores it.
    void Type(const QString& configuration, const QString& attribute, const QString& text)
    {
        // Row 0 is passed over and column 0 holds the configuration names. An unknown
        // configuration changes nothing, but the attribute must exist: FindAttribute gives -1 for
        // a missing one, and there is no item in column -1.
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.item(r, 0)->text() == configuration)
                grid.item(r, int(grid.FindAttribute(attribute)))->setText(text);
    }

    QString Stored(const vex::IVexServerPtr& s, const QString& configuration, const QString& attribute)
    {
        // Refresh comes before the read, so that the answer reflects what is stored now and not
        // what session s read earlier.
        auto c = s->AssetByName("Configuration", configuration);
        c->Refresh();
        return c->Property(attribute).toString();
    }

    vex::IVexAssetPtr os, browser;
    CVexConfigGrid grid;
};

TEST_P(ConfigGrid, SaveWritesOnlyTheChangedCells)
{
    // This change is made after the grid was loaded, so the grid still holds "Edge" for B. Writing
    // back all cells would undo it.
    auto other = project->Login();
    auto b = other->AssetByName("Configuration", "B");
    b->SetProperty("Browser", QStringLiteral("Chromium"));
    b->Commit();

    Type("A", "Browser", "Safari");
    EXPECT_TRUE(grid.GetModified());
    EXPECT_EQ(grid.Save(server), 0);
    EXPECT_FALSE(grid.GetModified());
    EXPECT_EQ(Stored(other, "A", "Browser"), "Safari");
    EXPECT_EQ(Stored(other, "A", "Operating system"), "Linux");
    EXPECT_EQ(Stored(other, "B", "Browser"), "Chromium");   // not overwritten with the grid's "Edge"
    other->Logout();
}

TEST_P(ConfigGrid, ARefusedSaveKeepsTheTypedValues)
{
    {
        // The admin object lives just for this block and is gone before the editor logs in.
        vex::VexAdmin admin(project->path);
        admin.AddUser("editor", "Editor-pass-1", false);
        admin.Grant("editor", "*", vex::right::All);
    }
    auto editor = project->Login("editor", "Editor-pass-1");
    // The fixture's grid was loaded through another session, so the editor gets a grid of its own.
    CVexConfigGrid mine;
    mine.Load(editor);
    for (int r = 1; r < mine.rowCount(); ++r)
        if (mine.item(r, 0)->text() == "A")
            mine.item(r, int(mine.FindAttribute("Browser")))->setText("Lynx");
    // The right is withdrawn after loading and typing, so the refusal comes from Save itself. The
    // 0 for "Configuration" prevails over the earlier grant for "*".
    vex::VexAdmin(project->path).Grant("editor", "Configuration", 0);
    EXPECT_THROW(mine.Save(editor), vex::_com_error);
    EXPECT_TRUE(mine.GetModified());
    EXPECT_EQ(mine.Value("A", "Browser"), "Lynx");
    // Read through the fixture's session, because the editor has no rights on configurations any
    // more.
    EXPECT_EQ(Stored(server, "A", "Browser"), "Firefox");
    editor->Logout();
}

TEST_P(ConfigGrid, AnUpdatedColumnShowsTheAttributesNewName)
{
    const long column = grid.FindAttribute("Browser");
    // An attribute takes two columns, the value in an odd one and its pick cell in the next: 1 and
    // 2, then 3 and 4. An odd start makes column + 1 the second of the same pair.
    ASSERT_EQ(column % 2, 1);
    auto other = project->Login();
    other->AssetByName("ConfigurationAttribute", "Browser")->Rename("Web browser");
    // Both calls answer 0 on success, and the preparation goes before the update of a column.
    EXPECT_EQ(grid.PrepareColumnUpdate(), 0);
    EXPECT_EQ(grid.UpdateAttributeColumn(column + 1), 0);   // either column of the pair
    EXPECT_EQ(grid.FindAttribute("Web browser"), column);
    EXPECT_EQ(grid.FindAttribute("Browser"), -1);
    EXPECT_EQ(grid.GetAttribute(column)->Name(), "Web browser");
    other->Logout();
}

TEST_P(ConfigGrid, TheClipboardChangesNothingInAReadOnlyGrid)
{
    grid.SetReadOnly(true);
    grid.setCurrentCell(1, int(grid.FindAttribute("Browser")));
    EXPECT_TRUE(grid.Copy());
    const QString copied = QApplication::clipboard()->text();
    // An empty text here would make the final comparison prove little.
    EXPECT_FALSE(copied.isEmpty());
    // A text that differs from the cell's, so that a paste which went through would show.
    QApplication::clipboard()->setText("Opera");
    EXPECT_FALSE(grid.Paste());
    EXPECT_FALSE(grid.Cut());
    EXPECT_FALSE(grid.GetModified());
    EXPECT_EQ(grid.item(1, int(grid.FindAttribute("Browser")))->text(), copied);
    // The clipboard is shared by the whole process, so nothing is left in it for later tests.
    QApplication::clipboard()->clear();
}

// The pick cell beside a value offers the attribute's listed values; the
// one chosen with the mouse becomes the value.
TEST_P(ConfigGrid, ThePickCellOffersTheAttributesValues)
{
    grid.resize(500, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int column = int(grid.FindAttribute("Browser"));
    QStringList offered;
    // Queued before the click, because the click opens a popup menu and this code has to run while
    // that menu is open.
    QTimer::singleShot(0, &grid, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            offered << a->text();
        // Position 1 is "Chromium". The first row holds "Firefox", so the choice is a real change
        // and marks the grid modified.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
    });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(1, column + 1)).center());
    EXPECT_EQ(offered, (QStringList{"Firefox", "Chromium", "Edge"}));
    EXPECT_EQ(grid.item(1, column)->text(), "Chromium");
    EXPECT_TRUE(grid.GetModified());
}

// Runs the whole suite once for each datastore; the lambda gives the runs readable names instead
// of numbers.
INSTANTIATE_TEST_SUITE_P(Backends, ConfigGrid, ::testing::Values(vextest::Kind::Sqlite, vextest::Kind::Postgres),
                         [](const auto& info) {
                             return info.param == vextest::Kind::Sqlite ? std::string("Sqlite")
                                                                        : std::string("Postgres");
                         });

} // namespace
