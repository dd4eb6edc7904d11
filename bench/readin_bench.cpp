// Reading a whole three-dimensional input of 2,500 pile rows (and the lists of their generated curves), with
// the run header and the "READING" lines written.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/run_context.h"
#include "frame/workarrays.h"
#include "input/readin.h"

namespace {

// Times READIN on a complete generated input, with a new run context for each iteration. The input
// is written once into a scratch directory; each pass then allocates the context and opens its
// channels with the clock stopped, so that only the reading and the output READIN itself writes
// are measured. The directory goes when the loop ends.
constexpr int kRows = 2500;

std::filesystem::path write_input(const std::filesystem::path& dir) {
  const auto path = dir / "rows.in";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "LARGE GROUP\nBENCHMARK\nRUN OPTIONS\n1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0\n"
      << "PILE CAP\n100.0 100.0 5.0 0.0 0.0 0\nLOAD CASES\n0 0 1 5 0\nLOAD COMBINATIONS\n0 0 1 5 0\n"
      << "DISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n0\nPILE ROWS\n" << kRows << "\n";
  // The count written just above must equal the rows produced here. The two stepped values differ
  // as a pair in every row: j = 120 gives 50 and 5.
  for (int j = 1; j <= kRows; ++j) {
    out << "2 2 1 0 0 0 0 0 " << j << ' ' << j << "\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 " << (j % 50) * 2.5 << ' '
        << (j / 50) * 2.5 << " 0.0 0.0 0.0 0.0\n";
  }
  out << "PILE TYPES\n1\n1 1\n100 60.0 1\n0.0 60.0 1\nCROSS SECTIONS\n1\n1 1 1 0\n'PIPE 18 X 0.5'\n"
      << "18.0 17.0 0 0 0 0 0 0\n11.2E6 27.49 1053.2 1053.2 0.0 2.36E10 7.66E6 4.0E5 29.0E6 0.0 56.55 0 7.66E6 4.0E5 0\n"
      << "0 0 0.5 1 0 0\nNONE\nSOIL LAYERS\n1\n0 4\n0.0 100.0\n2 9\n115 0 32 90 0 0 0 0 0\n115 0 36 90 0 0 0 0 0\n";
  // Each list is its count followed by every row number from 1 to the count.
  for (const char* heading : {"ROWS WITH GENERATED LOAD-SETTLEMENT CURVES", "ROWS WITH GENERATED TORQUE-ROTATION CURVES"}) {
    out << heading << '\n' << kRows << '\n';
    for (int j = 1; j <= kRows; ++j) out << j << '\n';
  }
  out << "USER MOMENT-CURVATURE SETS\n0\nSECTION CURVES\n0\nCHARACTERISTIC POINTS\n0\n";
  return path;
}

void BM_ReadInput2500Rows(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "quorl-readin-bench";
  std::filesystem::create_directories(dir);
  const auto input = write_input(dir);
  for (auto _ : state) {
    state.PauseTiming();
    auto ctx = std::make_unique<quorl::RunContext>();
    for (int n = 5; n <= 28; ++n) ctx->names.line[n] = (dir / ("f" + std::to_string(n))).string();
    // Replaces the placeholder name the loop above gave slot 5, so it has to come after that loop.
    ctx->names.line[5] = input.string();
    quorl::Status status = 0;
    quorl::ALLOCA(*ctx, status);
    ctx->files.open(quorl::kInputDataFile, input.string(), {quorl::OpenStatus::kOld});
    for (int channel : {quorl::kRuntimeFile, quorl::kResultsFile, quorl::kDetailedResultsFile, quorl::kEchoFile,
                        quorl::kSummaryFile})
      ctx->files.open(channel, (dir / ("c" + std::to_string(channel))).string());
    state.ResumeTiming();
    quorl::READIN(*ctx, status);
    // The row count is checked as well as the status, so a read that ends early without an error
    // is not timed as a full one.
    if (status != 0 || ctx->options.pile_rows_3d != kRows) {
      state.SkipWithError("the input did not read");
      break;
    }
    state.PauseTiming();
    // Released by hand while the clock is stopped; left to the end of the scope, the destruction
    // would be timed.
    ctx.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadInput2500Rows)->Unit(benchmark::kMillisecond);

}  // namespace
