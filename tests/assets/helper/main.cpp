// A second client of a project for the workspace tests. The password comes
// from the environment (ASSETS_HELPER_PASSWORD), never from the command line.
//
//   assets_test_helper create-build PROJECT USER NAME
//   assets_test_helper rename PROJECT USER KEY NEWNAME
//   assets_test_helper delete PROJECT USER KEY
// Prints "done" or "error <number>".
#include "platform/vex/vexserver.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    const char* pw = std::getenv("ASSETS_HELPER_PASSWORD");
    try {
        auto server = vex::CreateVexServer();
        server->Login(false, args.at(2), args.at(3), pw ? QString::fromUtf8(pw) : QString(), 1);
        const QString& what = args.at(1);
        if (what == QLatin1String("create-build"))
            server->CreateAsset(vex::type::Build, args.at(4));
        else if (what == QLatin1String("rename") && args.size() > 5)
            server->AssetByKey(args.at(4))->Rename(args.at(5));
        else if (what == QLatin1String("delete"))
            server->DeleteAsset(args.at(4));
        else
            return 2;
        server->Logout();
    } catch (const _com_error& e) {
        std::printf("error %d\n", e.Number());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
