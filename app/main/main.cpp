// The casewright program.
#include "app/firstpaintmark.h"
#include "app/zandorapp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    // Windows close through the program's own shut-down, never by Qt alone.
    qt.setQuitOnLastWindowClosed(false);
    InstallFirstPaintMark(qt);
    CZandorApp theApp;
    return AfxWinMain(&theApp, argc, argv);
}
