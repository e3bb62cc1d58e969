// A second instance for the single-instance tests.
//   helper ID        asks component ID to come to the top, as start-up does;
//                    exits 0 when a running instance answered, 1 when none did
//   helper ID hold   registers component ID, prints "ready" and runs until
//                    killed (exits 1 when it could not register)
#include "platform/vxsys/pelkcomponent.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int id = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    CPelkComponent component(id);
    if (argc > 2 && QByteArray(argv[2]) == "hold") {
        if (!component.Register())
            return 1;
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        return app.exec();
    }
    return component.BringWindowToTop(false) ? 0 : 1;
}
