// casewright-adminui: the administration program (Tools > Administrator).
//
//   casewright-adminui [--project FILE]
//
// One instance per user: a second start brings the first one's window to the
// front. Passwords are typed into its dialogs, never taken from arguments.
#include "platform/adminui/adminwindow.h"
#include "platform/vxsys/pelkcomponent.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Casewright Administrator"));
    QString project;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--project") && i + 1 < args.size()) {
            project = args[++i];
        } else {
            std::fputs("usage: casewright-adminui [--project FILE]\n", stderr);
            return 2;
        }
    }
    CPelkComponent component(CPelkComponent::AdminTool);
    if (component.BringWindowToTop(false))
        return 0;
    component.Register();
    CAdminWindow window;
    component.SetWindow([&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.show();
    if (!project.isEmpty())
        window.OpenProject(project);
    const int status = app.exec();
    component.UnRegister();
    return status;
}
