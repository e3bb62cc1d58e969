/*
 * Checks the resource scripts on two levels. CResourceScript parses one script into maps of
 * strings, menus, accelerators, toolbars and dialogs, keyed by id; CResourceStore loads several
 * scripts, collects their problems and finds texts by id. The first test uses the program's shared
 * store, the others parse scripts written here.
 */
#include "resources/resourcescript.h"
#include "resources/resourcestore.h"

#include <gtest/gtest.h>

namespace {

// Every script of resources/ parses, and no id is defined twice.
TEST(Resources, ShippedScriptsAreCleanAndLoaded)
{
    const CResourceStore& store = CResourceStore::Instance();
    EXPECT_TRUE(store.Problems().isEmpty()) << store.Problems().join("\n").toStdString();
    EXPECT_TRUE(store.SourceNames().contains("app.cwrc"));
    // FindString returns a pointer that is null for an unknown id, hence the assertion before it
    // is followed.
    ASSERT_NE(store.FindString(2011), nullptr);
    EXPECT_EQ(*store.FindString(2011), "The specified Suite \"%s\" does not exist in the project.");
    ASSERT_NE(store.FindString(5356), nullptr);
    EXPECT_EQ(*store.FindString(5356), "Users%1!3d! "); // the trailing blank is part of the text
}

TEST(Resources, ScriptSyntax)
{
    CResourceScript s;
    QString error;
    ASSERT_TRUE(s.Parse(R"(
        // comment
        STRINGTABLE BEGIN 1 "a""b\tc" 2, "x" END
        10 MENU BEGIN
            POPUP "&File" BEGIN
                MENUITEM "Open\tCtrl+O", 100
                MENUITEM SEPARATOR
                MENUITEM "Gray", 101, GRAYED
            END
        END
        10 ACCELERATORS BEGIN "Ctrl+O", 100 END
        10 TOOLBAR BEGIN BUTTON 100 SEPARATOR BUTTON 101 END
        20 DIALOG 0, 0, 100, 50 CAPTION "Title" BEGIN
            LTEXT "Label", -1, 5, 5, 40, 8
            EDITTEXT 1000, 5, 15, 40, 12, ES_PASSWORD
            DEFPUSHBUTTON "OK", 1, 50, 30, 40, 14
        END)",
                        "t.cwrc", &error))
        << error.toStdString();
    // In a raw literal the escapes reach the parser untouched: it is the parser that makes one
    // quote of the doubled one and a tab of \t.
    EXPECT_EQ(s.strings[1], "a\"b\tc");
    EXPECT_EQ(s.strings[2], "x");
    ASSERT_EQ(s.menus[10].items.size(), 1u);
    const auto& file = s.menus[10].items[0];
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].text, "Open\tCtrl+O");
    EXPECT_EQ(file.children[1].kind, CMenuItemDef::Separator);
    EXPECT_TRUE(file.children[2].grayed);
    // Id 10 is a menu, an accelerator table and a toolbar at once: each kind has its own map, so
    // the ids do not collide.
    EXPECT_EQ(s.accelerators[10].entries[0].keys, "Ctrl+O");
    // A separator is stored as 0 between the button ids.
    EXPECT_EQ(s.toolbars[10].buttons, (std::vector<unsigned>{100, 0, 101}));
    const CDialogDef& d = s.dialogs[20];
    EXPECT_EQ(d.caption, "Title");
    ASSERT_EQ(d.controls.size(), 3u);
    EXPECT_EQ(d.controls[0].id, -1);
    EXPECT_EQ(d.controls[1].kind, "EDITTEXT");
    EXPECT_EQ(d.controls[1].id, 1000);
    EXPECT_TRUE(d.controls[1].styles.contains("ES_PASSWORD"));
    EXPECT_EQ(d.controls[2].rect, QRect(50, 30, 40, 14));
}

TEST(Resources, ErrorsNameFileAndLineAndDuplicatesAreReported)
{
    CResourceScript s;
    QString error;
    EXPECT_FALSE(s.Parse("STRINGTABLE BEGIN\n 1 \"ok\"\n 2 \"unterminated\n END", "bad.cwrc", &error));
    EXPECT_TRUE(error.startsWith("bad.cwrc:3:")) << error.toStdString();
    // Entries read before the error stay in the script.
    EXPECT_EQ(s.strings[1], "ok");

    CResourceStore store;
    store.Load({{"a.cwrc", "STRINGTABLE BEGIN 7 \"one\" END"}, {"b.cwrc", "STRINGTABLE BEGIN 7 \"two\" END"}});
    ASSERT_EQ(store.Problems().size(), 1);
    EXPECT_TRUE(store.Problems()[0].contains("b.cwrc"));
    EXPECT_EQ(*store.FindString(7), "one"); // the first definition stays
}

} // namespace
