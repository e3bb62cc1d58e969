// The test harness: the same program with every document template of the
// full client registered (AfxRegisterHarnessTemplate), for the tests of
// windows that the shipped edition never opens.
#include "app/doctemplates.h"
#include "app/zandorapp.h"
#include "tpreports/reporttcanaltemplate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    qt.setQuitOnLastWindowClosed(false);
    // The templates this edition leaves out; each owner's factory is named
    // here so that the linker keeps it.
    AfxRegisterHarnessTemplate(CreateTestPlanReportChartTemplate);
    CZandorApp theApp;
    theApp.m_bHarness = TRUE;
    return AfxWinMain(&theApp, argc, argv);
}
