// Monitor documents: titles from the template's title and the view key, the
// key handed back, never a question to save, grid parameters kept.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitordoc.h"

#include <QBuffer>
#include <QDataStream>

using namespace montest;

namespace {
// Adds nothing to the fixture; the separate class gives these tests a suite name of their own.
class MonitorDocs : public MonitorWindowTest {};
} // namespace

TEST(MonitorDocTitles, DescribeTheKey)
{
    // The base is the text before the first digit, so "Virtual Testers12" gives "Virtual Testers"
    // and "7up" gives an empty base, which takes no key. In a key, the part after the first star
    // picks the wording: "a*s_grp*var" is described as "a Group", and the later "*var" is ignored.
    // An ending without wording of its own, as in "Waits*grp", is just dropped.
    const struct {
        const char* templateTitle;
        const char* key;
        const char* base;
        bool takesKey;
        const char* description;
    } cases[] = {
        {"Groups1", "Agents*s_grp", "Groups", true, "Agents Group"},
        {"Virtual Testers12", "Counter*var", "Virtual Testers", true, "Shared Variable: Counter"},
        {"Virtual Testers2", "Meet*syc", "Virtual Testers", true, "Sync Point: Meet"},
        {"Groups3", "Waits*grp", "Groups", true, "Waits"},
        {"Groups4", "Suite", "Groups", true, "Suite"},
        {"State Histogram1", "Custom", "State Histogram", false, "Custom"},
        {"Sync Points", "x", "Sync Points", false, "x"},
        {"7up", "", "", false, ""},
        {"Virtual Testers", "a*s_grp*var", "Virtual Testers", true, "a Group"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonitorTitleBase(c.templateTitle), c.base) << c.templateTitle;
        // Uses the expected base, not the computed one, so an error in the title split does not
        // show up as a second failure here.
        EXPECT_EQ(MonitorTitleTakesKey(c.base), c.takesKey) << c.templateTitle;
        EXPECT_EQ(DescribeMonitorViewKey(c.key), c.description) << c.key;
    }
}

TEST_F(MonitorDocs, TitleTakesTheKeyAndHandsItBack)
{
    const struct {
        const char* docName;
        const char* key;
        const char* title;
        const char* pendingAfter;
    } cases[] = {
        {"Groups", "Agents*s_grp", "Groups - Agents Group", "Agents*s_grp"},
        {"Groups", "Counter*var", "Groups - Shared Variable: Counter", "Counter*var"},
        {"Groups", "Meet*syc", "Groups - Sync Point: Meet", "Meet*syc"},
        {"Groups", "Suite", "Groups - Suite", "Suite"},
        // Documents of other kinds take no key: it stays pending.
        {"State Histogram", "Custom", "State Histogram", "Custom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        CMonitorTestTemplate t(2053, c.docName, RUNTIME_CLASS(CMonitorDoc), RUNTIME_CLASS(CMonitorChildFrame),
                               RUNTIME_CLASS(CKeyTakingView));
        app->SetPendingViewKey(c.key);
        // The next key differs from the pending one, so a document that moved on to it instead of
        // putting its own key back would fail the pendingAfter check.
        app->SetNextViewKey("Next");
        CDocument* doc = t.CreateNewDocument();
        ASSERT_NE(doc, nullptr);
        // The numbered title must be set before OnNewDocument, which takes the base from it:
        // "Groups1" becomes "Groups" plus the description, and "State Histogram1" only loses its
        // number.
        doc->SetTitle(QString(c.docName) + "1");
        ASSERT_TRUE(doc->OnNewDocument());
        EXPECT_EQ(doc->GetTitle(), c.title);
        EXPECT_EQ(app->m_pendingViewKey, c.pendingAfter);
        EXPECT_FALSE(doc->IsModified());
        // The flag is set on purpose: SaveModified has to agree to closing even for a changed
        // document.
        doc->SetModifiedFlag(TRUE);
        EXPECT_TRUE(doc->SaveModified()); // never asks
        // The template lists the document, so it is taken out before the delete; otherwise the
        // template would keep a dangling pointer.
        t.RemoveDocument(doc);
        delete doc;
    }
}

TEST_F(MonitorDocs, OpenedWindowCarriesTheTitleAndTheViewItsKey)
{
    auto* t = AddTemplate<CMonitorDoc, CMonitorChildFrame, CStandInView>("Groups");
    auto* f = OpenWindow(t, "Agents*s_grp");
    ASSERT_NE(f, nullptr);
    auto* view = dynamic_cast<CStandInView*>(f->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Groups - Agents Group");
    // Title and view are both fed from the one pending key, which works only because the document
    // puts the key back after building its title.
    EXPECT_EQ(view->m_strKey, "Agents*s_grp");
    EXPECT_EQ(f->GetWindowText(), "Groups - Agents Group");
}

TEST_F(MonitorDocs, GridParametersAreOwnedAndSerialised)
{
    CMonitorDoc doc;
    auto param = std::make_unique<CGXGridParam>();
    param->m_nHeaderRows = 2;
    param->m_bReadOnly = true;
    param->m_layoutName = "1171";
    param->m_headerText = QColor(10, 20, 30);
    // Ownership moves into the document; the returned pointer only observes the set and is valid
    // as long as the document keeps it.
    CGXGridParam* kept = doc.KeepGridParam(std::move(param));
    EXPECT_EQ(doc.GetSharedGridParam(), kept);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // TRUE stores into the stream and FALSE loads from it, and the stream must have been
        // opened for the matching direction.
        doc.Serialize(out, TRUE);
    }
    CMonitorDoc back;
    {
        QDataStream in(bytes);
        back.Serialize(in, FALSE);
    }
    ASSERT_NE(back.GetGridParam(), nullptr);
    EXPECT_EQ(back.GetGridParam()->m_nHeaderRows, 2);
    EXPECT_TRUE(back.GetGridParam()->m_bReadOnly);
    EXPECT_EQ(back.GetGridParam()->m_layoutName, "1171");
    EXPECT_EQ(back.GetGridParam()->m_headerText, QColor(10, 20, 30));

    // A cut-off stream leaves no parameters rather than half-read ones.
    CMonitorDoc cut;
    {
        QDataStream in(bytes.left(bytes.size() / 2));
        cut.Serialize(in, FALSE);
    }
    EXPECT_EQ(cut.GetGridParam(), nullptr);

    // A new document starts without parameters.
    back.SetTitle("Groups1");
    ASSERT_TRUE(back.OnNewDocument());
    EXPECT_EQ(back.GetGridParam(), nullptr);

    // The testers document keeps one set per view and shares none.
    CMonitorUserDoc users;
    // Each call adds a set instead of replacing the one before, so the count reaches 2, and
    // OnNewDocument later clears them together.
    users.KeepGridParam(std::make_unique<CGXGridParam>());
    users.KeepGridParam(std::make_unique<CGXGridParam>());
    EXPECT_EQ(users.GetGridParamCount(), 2);
    EXPECT_EQ(users.GetSharedGridParam(), nullptr);
    users.SetTitle("Virtual Testers1");
    ASSERT_TRUE(users.OnNewDocument());
    EXPECT_EQ(users.GetGridParamCount(), 0);
}
