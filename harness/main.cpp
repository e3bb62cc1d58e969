// The test harness: the same program with every document template of the
// full client registered (AfxRegisterHarnessTemplate), for the tests of
// windows that the shipped edition never opens.
#include "app/zandorapp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    qt.setQuitOnLastWindowClosed(false);
    CZandorApp theApp;
    theApp.m_bHarness = TRUE;
    return AfxWinMain(&theApp, argc, argv);
}
