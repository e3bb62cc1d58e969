// Stands in for the defect tracker program in the launch tests: logs on to
// the project with the token from its standard input, when asked to, and
// reports what it was given (never the token itself) to $CW_STUB_OUT.
#include "platform/durable/durablefile.h"
#include "platform/vex/vexserver.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <iostream>
#include <string>

extern char** environ;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString report = QStringLiteral("args=") + args.join(QChar(0x1f)) + u'\n';
    if (args.contains(QStringLiteral("--token-stdin"))) {
        std::string line;
        std::getline(std::cin, line);
        const QString token = QString::fromStdString(line);
        bool inEnvironment = false;
        for (char** e = environ; e && *e; ++e)
            inEnvironment = inEnvironment || (!token.isEmpty() && QString::fromLocal8Bit(*e).contains(token));
        report += QStringLiteral("tokenLength=%1\ntokenInEnvironment=%2\ntokenInArguments=%3\n")
                      .arg(token.size())
                      .arg(inEnvironment)
                      .arg(args.join(u' ').contains(token) && !token.isEmpty());
        // Whether any file under $CW_STUB_SCAN holds the token.
        bool inFiles = false;
        QDirIterator it(qEnvironmentVariable("CW_STUB_SCAN"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (!token.isEmpty() && it.hasNext()) {
            QFile f(it.next());
            inFiles = inFiles || (f.open(QIODevice::ReadOnly) && f.readAll().contains(token.toUtf8()));
        }
        report += QStringLiteral("tokenInFiles=%1\n").arg(inFiles);
        const int project = int(args.indexOf(QStringLiteral("--project")));
        try {
            auto server = vex::CreateVexServer();
            server->LoginWithToken(args.value(project + 1), token);
            report += QStringLiteral("user=") + server->CurrentUser()->Name() + u'\n';
            server->Logout();
        } catch (const vex::_com_error& e) {
            report += QStringLiteral("login failed %1\n").arg(e.Number());
        }
    } else {
        std::string rest;
        std::getline(std::cin, rest);
        report += QStringLiteral("stdinBytes=%1\n").arg(rest.size());
    }
    durable::WriteFile(qEnvironmentVariable("CW_STUB_OUT"), report.toUtf8());
    return 0;
}
