// The test harness: the program with every document template, workspace
// tab and menu of the full client (harness/fullclient.cpp), for the tests
// of windows that the shipped edition never opens.
#include "harness/fullclient.h"
#include "harness/harnessapp.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    qt.setQuitOnLastWindowClosed(false);
    RegisterFullClient();
    // --list: what this program registers, without a login.
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--list")) {
            QTextStream out(stdout);
            for (const QString& line : FullClientListing())
                out << line << '\n';
            out.flush();
            return 0;
        }
    }
    CHarnessApp theApp;
    return AfxWinMain(&theApp, argc, argv);
}
