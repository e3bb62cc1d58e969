/*
 * Answers message boxes from a script and reports the ones that do not fit it. An instance puts
 * its own handler into CMessageBoxService when constructed and puts the previous one back when
 * destroyed, so nested instances must end in reverse order. Boxes are matched against the front of
 * a queue, in the order the expectations were added.
 */
#include "platform/win/scriptedmessageboxes.h"

#include <cstdio>
#include <mutex>

// A weak symbol may stay undefined at link time; its address is then null, which ReportFailure
// tests before the call.
extern "C" void cw_test_failure_hook(const char* what) __attribute__((weak));

namespace {
std::function<void(const QString&)>& Reporter()
{
    static std::function<void(const QString&)> r;
    return r;
}

// Yes/No and Abort/Retry/Ignore boxes have no Cancel button, so they get No and Abort.
int DefaultAnswer(const CMessageBoxRequest& r)
{
    switch (r.Buttons()) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDCANCEL;
    }
}
} // namespace

void CScriptedMessageBoxes::SetFailureReporter(std::function<void(const QString&)> reporter)
{
    Reporter() = std::move(reporter);
}

void CScriptedMessageBoxes::ReportFailure(const QString& what)
{
    if (Reporter())
        Reporter()(what);
    else if (cw_test_failure_hook)
        cw_test_failure_hook(what.toUtf8().constData());
    else
        std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
}

int CScriptedMessageBoxes::FailOnAnyBox(const CMessageBoxRequest& r)
{
    ReportFailure(QString("unexpected message box: \"%1\"").arg(r.text));
    return DefaultAnswer(r);
}

CScriptedMessageBoxes::CScriptedMessageBoxes()
{
    m_previous = CMessageBoxService::SetHandler([this](const CMessageBoxRequest& r) { return Answer(r); });
}

CScriptedMessageBoxes::~CScriptedMessageBoxes()
{
    CMessageBoxService::SetHandler(std::move(m_previous));
    for (const Expected& e : m_expected)
        ReportFailure(QString("expected message box was not shown: \"%1\"").arg(e.text));
}

CScriptedMessageBoxes& CScriptedMessageBoxes::Expect(const QString& text, int answer)
{
    m_expected.push_back({text, false, answer});
    return *this;
}

CScriptedMessageBoxes& CScriptedMessageBoxes::ExpectContaining(const QString& part, int answer)
{
    m_expected.push_back({part, true, answer});
    return *this;
}

int CScriptedMessageBoxes::Answer(const CMessageBoxRequest& r)
{
    m_shown.push_back(r);
    if (!m_expected.empty()) {
        // A copy, because pop_front destroys the queue's element before its answer is returned.
        const Expected e = m_expected.front();
        const bool match = e.containing ? r.text.contains(e.text) : r.text == e.text;
        if (match) {
            m_expected.pop_front();
            return e.answer;
        }
        // Zero means that no general answer is set. With one set, a mismatch is no failure: the
        // expectation stays at the front for a later box.
        if (m_answerAll == 0) {
            ReportFailure(QString("message box \"%1\" shown where \"%2\" was expected").arg(r.text, e.text));
            return DefaultAnswer(r);
        }
    }
    if (m_answerAll != 0)
        return m_answerAll;
    ReportFailure(QString("unexpected message box: \"%1\"").arg(r.text));
    return DefaultAnswer(r);
}
