// The entry of every benchmark: the application its event loop needs, what the
// benchmark prepares once it exists, then Google Benchmark with the arguments it
// knows.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace estatica::bench {

template <typename Application>
int runBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {})
{
    Application app(argc, argv);
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace estatica::bench
