// Reading and writing the running-order file: what a load costs, and what a save adds by reading
// its own bytes back before it writes them.
//   build/release/bench/runorder_bench --benchmark_repetitions=10
//   --benchmark_report_aggregates_only=true
#include "csv/runorder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A full order of 256 passages whose names all take their 255 bytes: about 130 KB.
std::string FullOrder(char sep) {
    std::string bytes;
    for (int i = 0; i < MaxPass; ++i)
        bytes += std::to_string(i) + sep + std::string(MaxNameLen, 'r') + sep +
                 std::to_string(i % 9) + sep + std::string(MaxNameLen, 'h') + "\r\n";
    return bytes;
}

// The file read with its own separator, and with another one, which reads no passage and makes
// the reader count what each separator would read, line after line.
void BM_ParseRunOrder(benchmark::State& state) {
    const std::string bytes = FullOrder(';');
    auto c = std::make_unique<TCompetition>();
    c->Sep = state.range(0) != 0 ? ';' : '\t';
    for (auto _ : state) {
        TReadStats stats;
        ParseRunOrder(bytes, *c, &stats);
        benchmark::DoNotOptimize(stats.Lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseRunOrder)->Arg(1)->Arg(0);

// The bytes of a save, without and with the read-back that comes before every write.
void BM_SaveBytes(benchmark::State& state) {
    auto c = std::make_unique<TCompetition>();
    ParseRunOrder(FullOrder(';'), *c);
    const bool readBack = state.range(0) != 0;
    for (auto _ : state) {
        const std::string bytes = FormatRunOrder(*c);
        if (readBack) benchmark::DoNotOptimize(CheckReadBack(*c, bytes).Fault);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveBytes)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
