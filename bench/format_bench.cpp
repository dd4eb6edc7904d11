// Cost of the record formatter and of the report-line field rule, against snprintf of the same fields.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "frame/format.h"
#include "frame/writers.h"

namespace {

// The table is built on the first call and shared by all benchmarks here. The fixed seed gives
// each of them the same numbers, so their rates can be compared. The size must stay a power of
// two, because the callers wrap their index with & 1023.
const std::vector<double>& sample_values() {
  static const std::vector<double> kValues = [] {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-3, 5);
    std::vector<double> v(1024);
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Magnitudes run from 0.001 to about 1e6, and odd indices are negative, so sign and digit
      // count change from pass to pass.
      v[i] = mant(rng) * std::pow(10.0, exponent(rng)) * ((i & 1) ? -1.0 : 1.0);
    }
    return v;
  }();
  return kValues;
}

void BM_ReportField(benchmark::State& state) {
  // Fetched before the loop, so that building the table is not timed.
  const auto& v = sample_values();
  std::size_t i = 0;
  for (auto _ : state) {
    // Each pass makes a std::string, a cost that the benchmarks writing into a stack buffer do not
    // have.
    std::string s = quorl::real_field(10, 3, v[i++ & 1023]);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReportField);

void BM_PutFixed(benchmark::State& state) {
  const auto& v = sample_values();
  char buf[quorl::kMaxField];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorl::put_fixed(buf, 12, 3, v[i++ & 1023]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutFixed);

void BM_SnprintfFixed(benchmark::State& state) {
  const auto& v = sample_values();
  char buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // Even a value rounded up to -1000000.000 takes exactly 12 characters, so no sample overflows
    // the field.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%12.3f", v[i++ & 1023]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnprintfFixed);

void BM_PutExponent1P(benchmark::State& state) {
  const auto& v = sample_values();
  char buf[quorl::kMaxField];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorl::put_exponent(buf, 12, 4, -1, v[i++ & 1023], 1));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutExponent1P);

void BM_SnprintfExponent(benchmark::State& state) {
  const auto& v = sample_values();
  char buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%12.4E", v[i++ & 1023]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnprintfExponent);

void BM_PutGeneral1P(benchmark::State& state) {
  const auto& v = sample_values();
  char buf[quorl::kMaxField];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorl::put_general(buf, 15, 8, -1, v[i++ & 1023], 1));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PutGeneral1P);

void BM_SnprintfGeneral(benchmark::State& state) {
  const auto& v = sample_values();
  char buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // With precision 8, G turns to exponent form only below 1e-4 or from 1e8 up, so all the
    // samples print in fixed form here.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%15.8G", v[i++ & 1023]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnprintfGeneral);

// A typical table record: six numbers per line; items processed = numbers.
void BM_LayoutRecord(benchmark::State& state) {
  // Static and ahead of the loop, so constructing the layout is not timed. 1P stands after the F
  // fields because a scale factor of 1 would multiply F output by ten; on E fields it only puts
  // one digit before the point, as %E does.
  static const quorl::Layout kRow("(1X,I5,3F12.3,1P,2E12.4)");
  const auto& v = sample_values();
  std::size_t i = 0;
  for (auto _ : state) {
    // The five reals follow one another from k and wrap: k = 1021 takes entries 1021, 1022, 1023,
    // 0 and 1.
    const std::size_t k = i++ & 1023;
    std::string s = quorl::format(kRow, {static_cast<int>(k), v[k], v[(k + 1) & 1023], v[(k + 2) & 1023],
                                         v[(k + 3) & 1023], v[(k + 4) & 1023]});
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_LayoutRecord);

void BM_SnprintfRecord(benchmark::State& state) {
  const auto& v = sample_values();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ & 1023;
    char buf[128];
    // The record is 1 + 5 + 3 x 12 + 2 x 12 = 66 characters and a newline, so n is 67 and buf has
    // room.
    const int n = std::snprintf(buf, sizeof buf, " %5d%12.3f%12.3f%12.3f%12.4E%12.4E\n", static_cast<int>(k), v[k],
                                v[(k + 1) & 1023], v[(k + 2) & 1023], v[(k + 3) & 1023], v[(k + 4) & 1023]);
    // Copied into a string so that this side also pays for a string result, as BM_LayoutRecord
    // does.
    std::string s(buf, static_cast<std::size_t>(n));
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_SnprintfRecord);

void BM_ListDirectedReal(benchmark::State& state) {
  const auto& v = sample_values();
  std::size_t i = 0;
  for (auto _ : state) {
    // One value per call, so items per second count numbers, as in the single-field benchmarks.
    std::string s = quorl::list_directed({v[i++ & 1023]});
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListDirectedReal);

}  // namespace
