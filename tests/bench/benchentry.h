// The entry of every benchmark: the application its event loop needs, then
// Google Benchmark with the arguments it knows.
#pragma once

#include <benchmark/benchmark.h>

namespace estatica::bench {

template <typename Application> int runBenchmarks(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace estatica::bench
