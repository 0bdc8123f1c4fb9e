// pondrel - tray launcher. SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line selects (Google Benchmark's own options); 1 when it
// holds an option nobody knows.
inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
