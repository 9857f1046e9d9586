// The main of an in-process benchmark program on the shell: the program's modules initialised as
// the shell does it, on the offscreen platform unless the environment names one, and Google
// Benchmark given the command line (Qt gets the program's name alone).
#pragma once

#include "admin/program.h"
#include "app/modules.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

inline int BenchArgc = 0;
inline char** BenchArgv = nullptr;

inline int RunBenchmarksOffscreen(int argc, char** argv) {
    // No display is needed; an explicit platform is left alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    BenchArgc = argc;
    BenchArgv = argv;
    int qtArgc = 1;
    return appshell::RunProgram(qtArgc, argv, appshell::ProgramModules(), [] {
        benchmark::Initialize(&BenchArgc, BenchArgv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    });
}

} // namespace bench
