// The event properties window names an event's properties as the project's
// log event property types do; a key without a name stays as it is.
#include "logviewfixture.h"

#include "logview/logdetailview.h"
#include "platform/vexui/propertynames.h"
#include "platform/controls/eventtree.h"
#include "platform/vexui/eventpropertieswnd.h"

#include <QTableWidget>

using namespace logtest;

namespace {

void AddPropertyType(const vex::IVexServerPtr& server, const QString& key, const QString& displayName)
{
    auto type = server->CreateAsset(vex::type::LogEventPropertyType, key);
    if (!displayName.isNull()) {
        type->SetProperty("DisplayName", displayName);
        type->Commit();
    }
}

// Column 0 label -> column 1 value of the window's rows.
QMap<QString, QString> Rows(CEventPropertiesWnd* window)
{
    QMap<QString, QString> rows;
    for (int r = 0; r < window->Table()->rowCount(); ++r)
        rows.insert(window->Table()->item(r, 0)->text(), window->Table()->item(r, 1)->text());
    return rows;
}

} // namespace

TEST_F(LogViewTest, PropertyNamesComeFromThePropertyTypesAndUnknownKeysStay)
{
    AddPropertyType(server, "_Vex17", "Script name");
    AddPropertyType(server, "_Vex18", "Line");
    AddPropertyType(server, "_Vex22", "");        // named, but with an empty name
    AddPropertyType(server, "_Vex24", QString()); // no name at all
    CVexPropertyNames names(server);
    const std::pair<const char*, const char*> cases[] = {
        {"_Vex17", "Script name"}, {"_Vex18", "Line"}, {"_Vex22", "_Vex22"},
        {"_Vex24", "_Vex24"},      {"_Vex99", "_Vex99"}, {"_vex17", "_vex17"},   // keys compare exactly
    };
    for (const auto& [key, label] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(names.Label(QString::fromLatin1(key)), QString::fromLatin1(label));
    }
    EXPECT_EQ(names.DisplayName("_Vex99"), "");
    EXPECT_EQ(CVexPropertyNames(nullptr).Label("_Vex17"), "_Vex17") << "no project";
}

TEST_F(LogViewTest, EventPropertiesShowReadableNamesAndFollowTheSelection)
{
    AddPropertyType(server, "_Vex17", "Script name");
    AddPropertyType(server, "_Vex18", "Line");
    auto l = MakeLog("Build 1", "Default", "L",
                     {{3, "Script A", {{"_Vex17", "Login"}, {"_Vex18", "12"}, {"_Vex99", "odd"}}},
                      {3, "Script B", {{"_Vex18", "40"}}}});
    CLogChildWnd* w = FrameOf(CTestLogOpener::OpenTestLogByName("Build 1", "Default", "L"));
    ASSERT_NE(w, nullptr);
    CLogDetailView* details = w->GetDetailView();
    ASSERT_TRUE(details->GetTree()->LocateEvent(l->EventById(1)));
    details->OnEventProperties();
    auto* window = qobject_cast<CEventPropertiesWnd*>(details->GetPropertiesWindow());
    ASSERT_NE(window, nullptr);
    QMap<QString, QString> rows = Rows(window);
    EXPECT_EQ(rows.value("Script name"), "Login");
    EXPECT_EQ(rows.value("Line"), "12");
    EXPECT_EQ(rows.value("_Vex99"), "odd") << "a key without a name keeps its key";
    EXPECT_FALSE(rows.contains("_Vex17"));
    EXPECT_EQ(rows.value("Name"), "Script A") << "the event's own fields stay";

    // The open window follows the selection, names and all.
    ASSERT_TRUE(details->GetTree()->LocateEvent(l->EventById(2)));
    rows = Rows(window);
    EXPECT_EQ(rows.value("Line"), "40");
    EXPECT_FALSE(rows.contains("_Vex18"));
    // Stored as they were: the event still answers by key.
    EXPECT_EQ(l->EventById(2)->Property("_Vex18").toString(), "40");
}
