// The casewright program, loaded by its launcher (main.cpp).
#include "app/firstpaintmark.h"
#include "app/zandorapp.h"
#include "platform/vex/earlypasswordcheck.h"
#include "platform/vex/vexpassword.h"

#include <QApplication>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int CasewrightProgramMain(int argc, char** argv,
                                                                            CwEarlyPasswordCheck* early)
{
    // The login takes the launcher's answer, if it has one for it.
    vex::AdoptEarlyPasswordCheck(early);
    int code = 0;
    {
        QApplication qt(argc, argv);
        // Windows close through the program's own shut-down, never by Qt alone.
        qt.setQuitOnLastWindowClosed(false);
        InstallFirstPaintMark(qt);
        CZandorApp theApp;
        code = AfxWinMain(&theApp, argc, argv);
    }
    // The record goes with the launcher.
    vex::AdoptEarlyPasswordCheck(nullptr);
    return code;
}

static_assert(std::is_same_v<decltype(&CasewrightProgramMain), CwProgramMain>);
