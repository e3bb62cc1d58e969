// Another tool's "open suite": the suite is remembered as the last opened,
// an open window of it is reused, and without suite windows nothing opens.
#include "app/scheduledocumentopener.h"
#include "tests/platform/vex/testproject.h"

#include "platform/vex/vextypes.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "suite/suiteenvironment.h"

#include <gtest/gtest.h>

namespace {

// Opens plain documents and counts the openings.
class CCountingTemplate : public CDocTemplate {
public:
    CCountingTemplate() : CDocTemplate(0, nullptr, nullptr, nullptr) {}
    ~CCountingTemplate() override
    {
        // The loop runs over its own copy of the document list, so taking documents out of the
        // template inside the body cannot disturb the iteration.
        for (CDocument* d : std::vector<CDocument*>(GetDocuments())) {
            RemoveDocument(d);
            delete d;
        }
    }
    CDocument* OpenDocumentFile(const QString& path, BOOL) override
    {
        // The count goes up with every call, so reuse of a window shows as an unchanged number:
        // the repeated open with search leaves it at 1, the open without search makes it 2.
        ++opened;
        auto* doc = new CDocument;
        doc->SetPathName(path, FALSE);
        AddDocument(doc);
        return doc;
    }
    int opened = 0;
};

TEST(ScheduleDocumentOpener, RemembersTheSuiteAndReusesItsWindow)
{
    CMemorySuiteProfile profile;
    CSuiteEnvironment::SetProfile(&profile);
    vextest::TestProject project(vextest::Kind::Sqlite);
    auto server = project.Login();
    auto suite = server->CreateAsset(vex::type::Suite, QStringLiteral("Night run"));
    suite->SetProperty(QStringLiteral("FilePath"), server->DataFolder() + QStringLiteral("/night.ds"));
    suite->Commit();

    // No template is set yet, so the result is null, but the profile check below still finds the
    // suite's name: remembering a suite does not depend on a window being opened.
    EXPECT_EQ(OpenScheduleDocument(suite, TRUE, FALSE), nullptr) << "this edition has no suite windows";
    EXPECT_EQ(profile.GetString(QStringLiteral("SchedOpts"), QStringLiteral("Last Opened"), {}),
              QStringLiteral("Night run"));

    CCountingTemplate tmpl;
    CScheduleDocumentOpener::SetScheduleTemplate(&tmpl);
    CDocument* first = OpenScheduleDocument(suite, TRUE, FALSE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPathName(), suite->Name()) << "a suite document is opened on its asset's name";
    EXPECT_EQ(OpenScheduleDocument(suite, TRUE, FALSE), first) << "the open window is reused";
    EXPECT_EQ(tmpl.opened, 1);
    EXPECT_NE(OpenScheduleDocument(suite, FALSE, FALSE), first) << "without search a new one opens";
    EXPECT_EQ(tmpl.opened, 2);
    // The template and the profile are locals of this test that were registered by address, so
    // both registrations are cleared before the objects go out of scope.
    CScheduleDocumentOpener::SetScheduleTemplate(nullptr);
    CSuiteEnvironment::SetProfile(nullptr);
    server->Logout();
}

} // namespace
