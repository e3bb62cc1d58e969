// A second client of a project for the datastore tests. The password comes
// from the environment (VEX_HELPER_PASSWORD), never from the command line.
//
//   vex_test_helper rename PROJECT USER KEY NEWNAME
//   vex_test_helper lock PROJECT USER KEY       (prints "locked", holds the
//                                                lock until stdin closes)
#include "platform/vex/vexserver.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: vex_test_helper rename|lock PROJECT USER KEY [NEWNAME]\n");
        return 2;
    }
    const char* pw = std::getenv("VEX_HELPER_PASSWORD");
    try {
        auto server = vex::CreateVexServer();
        server->Login(false, args.at(2), args.at(3), pw ? QString::fromUtf8(pw) : QString(), 1);
        auto asset = server->AssetByKey(args.at(4));
        if (args.at(1) == QLatin1String("rename") && args.size() > 5) {
            asset->Rename(args.at(5));
            std::printf("renamed\n");
        } else if (args.at(1) == QLatin1String("lock")) {
            asset->Lock();
            std::printf("locked\n");
            std::fflush(stdout);
            std::string line;
            std::getline(std::cin, line);
        } else {
            return 2;
        }
        std::fflush(stdout);
        server->Logout();
    } catch (const _com_error& e) {
        std::fprintf(stderr, "error %d: %s\n", e.Number(), e.Description().toUtf8().constData());
        return 1;
    }
    return 0;
}
