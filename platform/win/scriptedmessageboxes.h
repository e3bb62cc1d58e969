// Scripted answers to message boxes, for tests. While an instance lives it
// answers every box: the next expected one must match (its text exactly, or
// a text that contains the given part with ExpectContaining), and the
// scripted answer is returned. A box that was not expected, or an expected
// box that never came, is reported as a test failure and answered with
// Cancel (or OK). In the test programs a box shown with no instance alive
// fails the same way, so no test ever waits for a person.
//
//   CScriptedMessageBoxes boxes;
//   boxes.Expect("Test datastore error #0.", IDOK);
//   app.DisplayComError(err);
//   EXPECT_TRUE(boxes.AllShown());
#pragma once

#include "platform/win/messagebox.h"

#include <deque>
#include <functional>
#include <vector>

class CScriptedMessageBoxes {
public:
    CScriptedMessageBoxes();
    ~CScriptedMessageBoxes(); // reports expected boxes that were not shown

    CScriptedMessageBoxes& Expect(const QString& text, int answer = IDOK);
    CScriptedMessageBoxes& ExpectContaining(const QString& part, int answer = IDOK);
    // Any box at all, answered as given (for tests that only count boxes).
    void AnswerAll(int answer) { m_answerAll = answer; }

    bool AllShown() const { return m_expected.empty(); }
    const std::vector<CMessageBoxRequest>& Shown() const { return m_shown; }

    // Where failures go: by default the test main's GoogleTest failure
    // (cw_test_failure_hook); tests of this class capture them here.
    static void SetFailureReporter(std::function<void(const QString&)> reporter);
    static void ReportFailure(const QString& what);

    // The answerer used outside any CScriptedMessageBoxes: every box fails.
    static int FailOnAnyBox(const CMessageBoxRequest& r);

private:
    struct Expected {
        QString text;
        bool containing;
        int answer;
    };
    int Answer(const CMessageBoxRequest& r);

    std::deque<Expected> m_expected;
    std::vector<CMessageBoxRequest> m_shown;
    int m_answerAll = 0;
    MessageBoxHandler m_previous;
};
