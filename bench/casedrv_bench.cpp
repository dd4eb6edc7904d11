// A complete analysis of a 100-pile three-dimensional group (10 x 10 vertical steel pipes in sand, fixed heads,
// 4.5 ft apart) under 4 load cases: the case driver with every cap iteration and its report pass, on 1 and on 8
// threads, and again with the axial load varying along the piles. The share of the wall time spent in the pile
// responses is measured by timing each response on its thread (the summed response time over the threads used,
// divided by threads x wall time).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/numeric.h"
#include "frame/run_context.h"
#include "frame/workarrays.h"
#include "input/cnvinp.h"
#include "input/readin.h"
#include "input/validate.h"
#include "lateral/axresp.h"
#include "lateral/llp3d.h"
#include "lateral/node.h"
#include "lateral/piletrn.h"
#include "lateral/presp.h"
#include "pilegroup/casedrv.h"
#include "run/inpecho.h"

namespace {

using namespace quorl;

constexpr int kSide = 10;
constexpr int kMaxThreads = 64;

struct alignas(64) ThreadClock {
  double seconds = 0.0;
};
std::array<ThreadClock, kMaxThreads> g_response_time;
std::array<ThreadClock, kMaxThreads> g_axial_time;

void timed_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
                    int32_t row, std::array<double, 6>& R, const std::array<double, 6>& d, Status& status) {
  const double t0 = omp_get_wtime();
  PRESP(ctx, request, out, work, row, R, d, status);
  const int t = omp_get_thread_num();
  if (t < kMaxThreads) g_response_time[static_cast<std::size_t>(t)].seconds += omp_get_wtime() - t0;
}

// PRESP's steps, the same calls in the same order, with the axial solution (AXRESP) and the lateral solution
// (the node layout and LLP3D) timed apart.
void split_response(const RunContext& ctx, const ForceRequest& request, PileResponseWrites& out, PileResponseWork& work,
                    int32_t pile, std::array<double, 6>& R, const std::array<double, 6>& U, Status& status) {
  const PileRow& row = ctx.arrays.row;
  PileMatrices m;
  PILETRN(row, pile, m);
  R.fill(0.0);
  std::array<double, 6> d{};
  MATV6(d.data(), m.inverse.data(), U.data(), 1);
  status = status::kOk;
  double F = 0.0;
  const double t0 = omp_get_wtime();
  AXRESP(ctx, out.axial, pile, F, d[0], work.w, work.q, status, work.axial);
  const double t1 = omp_get_wtime();
  F *= row.axial_load_factor(pile);
  double T = 0.0;
  TORQ(ctx, out.axial, pile, T, d[3]);
  if (row.connection_z(pile) == 1 || row.connection_y(pile) == 1) T = 0.0;
  const Status axial_status = status;
  const double t2 = omp_get_wtime();
  NODE(ctx, out.nodes, pile, status);
  if (axial_status != status::kOk) status = axial_status;
  if (status == status::kOk) {
    double V1 = 0.0, V2 = 0.0, M1 = 0.0, M2 = 0.0;
    LLP3D(ctx, request, out.lateral, work.lateral, pile, d[1], -d[5], d[2], d[4], F, T, V1, V2, M1, M2, status, d,
          m.rotation, work.w, work.q);
    if (status == status::kOk) {
      const double N = row.pile_count(pile);
      const std::array<double, 6> r{-N * F, -N * V1, -N * V2, -N * T, N * M2, -N * M1};
      MATV6(R.data(), m.rotation.data(), r.data(), 1);
    }
  }
  const int t = omp_get_thread_num();
  if (t < kMaxThreads) {
    g_axial_time[static_cast<std::size_t>(t)].seconds += t1 - t0;
    g_response_time[static_cast<std::size_t>(t)].seconds += omp_get_wtime() - t2;
  }
}

std::filesystem::path write_input(const std::filesystem::path& dir, int threads, bool axial_variation) {
  const auto path = dir / "group.in";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "100 PIPE PILES IN SAND\nBENCHMARK\nRUN OPTIONS\n1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0\n"
      << "PILE CAP\n50.0 50.0 4.0 0.0 0.0 0\nLOAD CASES\n4 0 1 5 0\n";
  // V, Hy, Mz, Hz, My, Mx (lb, lb-in) of the four cases.
  const double loads[4][6] = {{2.0e7, 0, 0, 0, 0, 0},
                              {1.5e7, 1.0e6, 0, 0, 0, 0},
                              {1.5e7, 7.0e5, 0, 7.0e5, 0, 0},
                              {1.5e7, 0, 2.0e8, 0, 0, 0}};
  for (int c = 0; c < 4; ++c) {
    out << "1 1 " << threads << " 1 0 100 100\n1.0E-5 1.0E-5 1.0 0.05\nCASE " << c + 1 << "\n0 0 0 0 0 0 0 0\n"
        << "1 5 1.0 0 0.0 0.0 " << (axial_variation ? 1 : 0)
        << " 0 0 0 0\n0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n";
    for (double x : loads[c]) out << x << ' ';
    out << "0.0 0.0 0.0\n0\n0\n0\n0\n";
  }
  out << "LOAD COMBINATIONS\n0 0 1 5 0\nDISTRIBUTED LOAD SETS\n0\nSOIL MOVEMENT SETS\n0\nPILE ROWS\n"
      << kSide * kSide << "\n";
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      out << "2 2 1 0 0 0 0 0 1 1\n0.0 0.0 1.0 1.0 1.0 1.0 1.0\n0.0 " << 4.5 * (i - 4.5) << ' ' << 4.5 * (j - 4.5)
          << " 0.0 90.0 0.0 0.0\n";
    }
  }
  out << "PILE TYPES\n1\n1 1\n120 60.0 1\n0.0 60.0 1\nCROSS SECTIONS\n1\n1 1 1 0\n'PIPE 18 X 0.5'\n"
      << "18.0 17.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << "11200000.0 27.49 1053.2 1053.2 0.0 2.359E10 7658000.0 400000.0 29000000.0 0.0 56.55 0 7658000.0 400000.0 0\n"
      << "0 0 0.5 1 0 0\n'PIPE 18 X 0.5'\nSOIL LAYERS\n2\n1 4\n0.0 10.0\n2 9\n"
      << "115.0 0.0 32.0 90.0 0.0 0.0 0.0 0.0 0.0\n115.0 0.0 32.0 90.0 0.0 0.0 0.0 0.0 0.0\n2 4\n10.0 80.0\n2 9\n"
      << "62.6 0.0 36.0 125.0 0.0 0.0 0.0 0.0 0.0\n62.6 0.0 38.0 125.0 0.0 0.0 0.0 0.0 0.0\n"
      << "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES\n1\n1\nROWS WITH GENERATED TORQUE-ROTATION CURVES\n1\n1\n"
      << "USER MOMENT-CURVATURE SETS\n0\nMOMENT-CURVATURE CURVES OF THE CROSS SECTIONS\n0\n"
      << "CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES\n0\n";
  return path;
}

// Everything the run sequence does before the driver, into a fresh context; null when the input fails.
std::unique_ptr<RunContext> prepared(const std::filesystem::path& dir, const std::filesystem::path& input) {
  auto ctx = std::make_unique<RunContext>();
  for (int n = 5; n <= 28; ++n) ctx->names.line[n] = (dir / ("f" + std::to_string(n))).string();
  ctx->names.line[5] = input.string();
  Status status = 0;
  ALLOCA(*ctx, status);
  FileLayer& f = ctx->files;
  f.open(kInputDataFile, input.string(), {OpenStatus::kOld});
  for (int channel : {kRuntimeFile, kResultsFile, kDetailedResultsFile, kEchoFile, kSummaryFile, kPlotFile,
                      kStatusFile, kCaseSummaryFile})
    f.open(channel, (dir / ("c" + std::to_string(channel))).string(), {OpenStatus::kUnknown, true});
  ctx->timers.processors_available = omp_get_max_threads();  // as the run reads it
  if (status == 0) READIN(*ctx, status);
  if (status == 0) CNVINP(*ctx, status);
  if (status == 0) validate_input(*ctx, status);
  if (status == 0) INPECHO(*ctx, status);
  if (status != 0) return nullptr;
  ctx->timers.run_clock = omp_get_wtime();
  return ctx;
}

void group_analysis(benchmark::State& state, bool axial_variation, bool split = false) {
  const int threads = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() /
                   ("quorl-casedrv-bench-" + std::to_string(threads) + (axial_variation ? "-axial" : ""));
  std::filesystem::create_directories(dir);
  const auto input = write_input(dir, threads, axial_variation);
  double response = 0.0, axial = 0.0, wall = 0.0;
  int used = 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto ctx = prepared(dir, input);
    if (!ctx) {
      state.SkipWithError("the input did not read");
      break;
    }
    g_response_time.fill({});
    g_axial_time.fill({});
    state.ResumeTiming();
    const double t0 = omp_get_wtime();
    Status status = 0;
    CASEDRV(*ctx, 0, status, split ? split_response : timed_response);
    wall += omp_get_wtime() - t0;
    state.PauseTiming();
    if (status != 0) {
      state.SkipWithError("the analysis failed");
      break;
    }
    for (const ThreadClock& t : g_response_time) response += t.seconds;
    for (const ThreadClock& t : g_axial_time) axial += t.seconds;
    used = ctx->timers.run_thread_max;
    Status s = 0;
    FREEAL(*ctx, s);
    ctx.reset();
    state.ResumeTiming();
  }
  state.counters["threads"] = used;
  if (split) {
    // The whole run's axial solutions against its lateral ones (response holds the lateral solutions' time).
    state.counters["axial_to_lateral"] = response > 0.0 ? axial / response : 0.0;
  } else {
    state.counters["response_share"] = wall > 0.0 ? response / (used * wall) : 0.0;
  }
  std::filesystem::remove_all(dir);
}

void BM_GroupAnalysis100Piles4Cases(benchmark::State& state) { group_analysis(state, false); }
BENCHMARK(BM_GroupAnalysis100Piles4Cases)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same group with the axial load varying along the piles: every pile response also solves its pile axially
// on the node t-z curves for the head movement.
void BM_GroupAnalysis100Piles4CasesAxial(benchmark::State& state) { group_analysis(state, true); }
BENCHMARK(BM_GroupAnalysis100Piles4CasesAxial)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same analysis on one thread with every response's axial part timed apart: the cost of the piles' axial
// solutions against that of their lateral solutions, as the group's cap iterations call them.
void BM_GroupAnalysisAxialAgainstLateral(benchmark::State& state) { group_analysis(state, true, true); }
BENCHMARK(BM_GroupAnalysisAxialAgainstLateral)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
