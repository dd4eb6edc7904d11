// Reading the pile rows of a large three-dimensional input: 2,500 records of 10 integers and 14 reals.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "frame/listread.h"

namespace {

// Times the list-directed reader on a generated text file, one iteration being a full pass from
// opening the file to its last record. The file is written once before the timed loop and removed
// after it, so neither counts. The row count is shared by the writer, the read loop and the
// counters, which must agree.
constexpr int kRows = 2500;
constexpr int kChannel = 15;

std::filesystem::path write_rows() {
  const auto path = std::filesystem::temp_directory_path() / "quorl-listread-bench.txt";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int j = 1; j <= kRows; ++j) {
    out << "1 1 " << (j % 7 + 1) << " 1 0 0 0 0 " << j << ' ' << j
        << "  1.0E+07 1.0E+07 1.0 1.0 1.0 1.0 1.0 0.0 " << (j % 50) * 2.5 << " -3.75 0.0 0.0 0.0 0.0\n";
  }
  return path;
}

void BM_ReadPileRows(benchmark::State& state) {
  const auto path = write_rows();
  std::array<int32_t, 10> ints{};
  std::array<double, 14> reals{};
  double checksum = 0.0;
  for (auto _ : state) {
    // A new file layer per iteration starts again at the first record, so the open is part of the
    // measured time.
    quorl::FileLayer files;
    if (files.open(kChannel, path.string(), {quorl::OpenStatus::kOld}) != 0) {
      state.SkipWithError("cannot open the generated input");
      break;
    }
    quorl::ListReader reader(files, kChannel);
    for (int j = 0; j < kRows; ++j) {
      if (!reader.read({std::span<int32_t>(ints), std::span<double>(reals)})) {
        state.SkipWithError("a row did not read");
        break;
      }
      checksum += reals[8] + ints[8];
    }
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  // Inverted rate, hence measured seconds per record: 2,500 records in 1 ms give 4e-7, printed as
  // 400n.
  state.counters["ns_per_record"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadPileRows)->Unit(benchmark::kMillisecond);

}  // namespace
