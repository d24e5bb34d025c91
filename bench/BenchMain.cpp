/*
 * Runs the level memory measurement alone when --level-memory is the sole argument, otherwise the
 * registered benchmarks and then the table of their figures.
 */
#include "BenchTable.h"

#include <benchmark/benchmark.h>

#include <cstring>

int LevelMemoryRun();

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--level-memory") == 0)
        return LevelMemoryRun();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::BenchTable::Instance().Print();
    return 0;
}
