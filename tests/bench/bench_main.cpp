// Benchmark entry: an event loop for coroutines and sockets, then Google Benchmark.
#include "benchentry.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    return estatica::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
