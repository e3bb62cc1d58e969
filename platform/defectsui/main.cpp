// casewright-defects: the defect tracker program (Tools > Defect Tracker).
//
// Started by the client, it is logged on with the token that arrives on its
// standard input (see defecttrackercommandline.h); otherwise File > Log On asks
// for a project, a user and a password. CASEWRIGHT_DEFECTS_REPORT (tests)
// names a file that gets the status line and the records shown once the
// window is up, and the program then ends.
#include "platform/defectsui/defecttrackercommandline.h"
#include "platform/defectsui/defecttrackerwindow.h"
#include "platform/durable/durablefile.h"
#include "platform/secret/secret.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexserver.h"
#include "platform/win/messagebox.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Casewright Defect Tracker"));
    const DefectTrackerCommandLine line = ParseDefectTrackerArguments(QApplication::arguments());
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(line.error));
        return 2;
    }
    CDefectTrackerWindow window;
    window.show();
    if (line.tokenOnStdin) {
        std::optional<QString> token = ReadLogonToken(STDIN_FILENO);
        close(STDIN_FILENO);
        if (!token) {
            AfxMessageBox(QStringLiteral("No logon came from the program that started the defect tracker. "
                                         "Use File > Log On."),
                          MB_ICONINFORMATION);
        } else {
            auto server = vex::CreateVexServer();
            bool loggedIn = false;
            try {
                server->LoginWithToken(line.projectPath, *token);
                loggedIn = true;
            } catch (const vex::_com_error& e) {
                AfxMessageBox(QStringLiteral("The defect tracker could not log on to %1: %2")
                                  .arg(line.projectPath, e.Description()),
                              MB_ICONEXCLAMATION);
            }
            secret::Wipe(*token);
            if (loggedIn)
                window.LogOn(server, line.database);
        }
    }
    // Tests: what the window shows once started, written to the file
    // named, and the program ends.
    const QString report = qEnvironmentVariable("CASEWRIGHT_DEFECTS_REPORT");
    if (!report.isEmpty()) {
        auto* status = window.findChild<QLabel*>(QStringLiteral("Status"));
        const QString text = (status ? status->text() : QString()) + u'\n' + window.ShownRecords().join(u'\n') + u'\n';
        return durable::WriteFile(report, text.toUtf8()) ? 0 : 1;
    }
    return app.exec();
}
