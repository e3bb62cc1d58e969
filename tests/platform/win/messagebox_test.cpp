#include "platform/win/scriptedmessageboxes.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Captures what the scripted answerer reports, instead of failing the test.
struct CapturedFailures {
    QStringList failures;
    CapturedFailures()
    {
        // The reporter keeps a pointer to this object, so the destructor has to take it out again.
        CScriptedMessageBoxes::SetFailureReporter([this](const QString& w) { failures << w; });
    }
    ~CapturedFailures() { CScriptedMessageBoxes::SetFailureReporter({}); }
};

TEST(MessageBoxes, ScriptedAnswersComeBackInOrderWithTheRequest)
{
    CScriptedMessageBoxes boxes;
    boxes.Expect("First?", IDYES).ExpectContaining("error #", IDOK);
    EXPECT_EQ(AfxMessageBox("First?", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(AfxMessageBox(5004, MB_OK), IDOK); // by string id
    EXPECT_TRUE(boxes.AllShown());
    // Asserted, because the lines below index into the list.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].Icon(), MB_ICONQUESTION);
    EXPECT_EQ(boxes.Shown()[0].Buttons(), MB_YESNO);
    EXPECT_EQ(boxes.Shown()[0].caption, QString("Casewright")); // string 57344 without an app object
    EXPECT_EQ(boxes.Shown()[1].nIDPrompt, 5004u);
}

TEST(MessageBoxes, UnexpectedAndMissingBoxesAreReported)
{
    // Declared outside the inner block, so it is still listening when the destructor of boxes
    // reports the expectation left over.
    CapturedFailures captured;
    {
        CScriptedMessageBoxes boxes;
        boxes.Expect("Never shown");
        // The wrong text: reported, answered with the safe default.
        EXPECT_EQ(AfxMessageBox("Delete everything?", MB_YESNO), IDNO);
    }
    ASSERT_EQ(captured.failures.size(), 2);
    EXPECT_TRUE(captured.failures[0].contains("Delete everything?"));
    EXPECT_TRUE(captured.failures[1].contains("Never shown"));
}

TEST(MessageBoxes, BoxWithoutAnyScriptFailsInsteadOfWaiting)
{
    CapturedFailures captured;
    // With no script object alive the call must still return, with Cancel as the answer.
    EXPECT_EQ(AfxMessageBox("Nobody expects this", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(captured.failures.size(), 1);
    EXPECT_TRUE(captured.failures[0].contains("unexpected message box"));
}

} // namespace
