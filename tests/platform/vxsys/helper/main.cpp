// A second instance for the single-instance tests: asks component ID (the
// first argument) to come to the top, as start-up does, and exits 0 when a
// running instance answered, 1 when none did.
#include "platform/vxsys/pelkcomponent.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int id = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    return CPelkComponent(id).BringWindowToTop(false) ? 0 : 1;
}
