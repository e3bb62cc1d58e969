// A second client of a project that opens one suite in a suite window, as
// the test harness does, and reports how it opened:
//   suiteedit_open_helper PROJECT USER SUITE   (password in VEX_HELPER_PASSWORD)
// prints "readonly=0|1", "title=..." and one "message=..." line per message
// box, answers every box with OK, and closes the window again.
#include "app/scheduledocumentopener.h"
#include "harness/harnessapp.h"
#include "platform/vex/vextypes.h"
#include "platform/win/messagebox.h"
#include "platform/win/wnd.h"
#include "suiteedit/scheddoc.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    const QStringList args = qt.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: suiteedit_open_helper PROJECT USER SUITE\n");
        return 2;
    }
    QStringList messages;
    CMessageBoxService::SetHandler([&messages](const CMessageBoxRequest& r) {
        messages << r.text;
        return (r.nType & MB_TYPEMASK) == MB_YESNOCANCEL ? IDNO : IDOK;
    });
    const char* pw = std::getenv("VEX_HELPER_PASSWORD");
    CHarnessApp app;
    app.m_argv = {"/user", args.at(2), "/password", pw ? QString::fromUtf8(pw) : QString(), "/project", args.at(1)};
    if (!app.InitInstance()) {
        std::fprintf(stderr, "no login\n");
        return 1;
    }
    int rc = 0;
    const auto suite = app.m_spServer->AssetByName(QString::fromLatin1(vex::type::Suite), args.at(3));
    auto* doc = dynamic_cast<CSchedDoc*>(OpenScheduleDocument(suite, TRUE, FALSE));
    if (!doc) {
        std::fprintf(stderr, "not opened\n");
        rc = 1;
    } else {
        std::printf("readonly=%d\n", doc->IsReadOnly() ? 1 : 0);
        std::printf("title=%s\n", doc->GetTitle().toUtf8().constData());
    }
    for (const QString& m : messages)
        std::printf("message=%s\n", m.toUtf8().constData());
    std::fflush(stdout);
    if (app.m_pMainWnd)
        app.m_pMainWnd->DestroyWindow();
    app.ExitInstance();
    return rc;
}
