#pragma once
// The main of a benchmark that needs widgets: offscreen, with a private
// runtime and configuration folder, and a message box that would wait for a
// person ends the run instead.
#include "platform/win/messagebox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

// atEnd, when given, runs after the benchmarks while the application still
// exists.
inline int RunWidgetBenchmarks(int argc, char** argv, void (*atEnd)() = nullptr)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XDG_RUNTIME_DIR", qPrintable(home.path()), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home.path()), 1);
    QApplication qapp(argc, argv);
    CMessageBoxService::SetHandler([](const CMessageBoxRequest& r) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        std::exit(1);
        return IDOK;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    return 0;
}
