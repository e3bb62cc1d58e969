// casewright-send: sends one inter-tool request to the running client.
//
//   casewright-send [--component ID] CODE [PROJECT [NAME [KEY-OR-FOLDER [LOG]]]]
//
// Exit status: 0 the client accepted the request, 1 it refused it, 2 no
// running client answered, 64 wrong usage.

#include "platform/vxsys/pelkcasewrightcomponent.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: casewright-send [--component ID] CODE [PROJECT [NAME [KEY-OR-FOLDER [LOG]]]]\n"
                         "  e.g. casewright-send 204 <project> <build> <log folder> <log>\n");
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int component = 10;
    if (args.size() >= 2 && args.front() == QLatin1String("--component")) {
        bool ok = false;
        component = args.at(1).toInt(&ok);
        if (!ok || component <= 0)
            return Usage();
        args = args.mid(2);
    }
    if (args.isEmpty() || args.size() > 5)
        return Usage();
    bool ok = false;
    const quint32 code = args.front().toUInt(&ok);
    if (!ok)
        return Usage();
    while (args.size() < 5)
        args.append(QString());

    const int result =
        CPelkCasewrightComponent::SendRequest(code, args.at(1), args.at(2), args.at(3), args.at(4), component);
    switch (result) {
    case 1:
        return 0;
    case 0:
        std::fprintf(stderr, "casewright-send: the request was refused\n");
        return 1;
    case -2:
        std::fprintf(stderr, "casewright-send: a field is longer than 260 bytes\n");
        return 64;
    default:
        std::fprintf(stderr, "casewright-send: no running Casewright answered\n");
        return 2;
    }
}
