// One pass of the beam-column kernel over a pile of 200 increments (one bending plane: elimination, tip solve,
// back substitution), against a plain banded solve of the same five-diagonal system of the same size
// (elimination without pivoting on band storage), measured in the same run; and the two planes of a pile passed
// together.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "lateral/beam_column.h"

namespace {

using namespace quorl;

constexpr int kIncrements = 200;
constexpr double kH = 12.0;
constexpr double kEI = 1.0e10;

struct Pile {
  NodeValues EI{}, P{}, Es{}, q{};
  BeamColumnPlane plane{};
  Pile() {
    const double k = 4.0 * kEI * std::pow(8.0 / (kIncrements * kH), 4);
    for (int i = 3; i <= kIncrements + 6; ++i) {
      EI(i) = kEI;
      P(i) = 1.0e5;
    }
    for (int i = 4; i <= kIncrements + 4; ++i) Es(i) = k * (1.0 + 0.001 * i);
    beam_column_head_rows(plane, {2, 0.5, 0.0, 0.0}, kH, kEI);
  }
};

void BM_BeamColumnPass(benchmark::State& state) {
  Pile p;
  for (auto _ : state) {
    beam_column_pass(kIncrements, kH, p.EI, p.P, p.Es, p.q, p.plane);
    benchmark::DoNotOptimize(p.plane.y);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BeamColumnPass);

// The two planes of a three-dimensional pile, passed together (against two calls of the one-plane pass).
void BM_BeamColumnPassBoth(benchmark::State& state) {
  Pile p1, p2;
  for (auto _ : state) {
    beam_column_pass_both(kIncrements, kH, p1.Es, {&p1.EI, &p1.P, &p1.q, &p1.plane}, {&p2.EI, &p2.P, &p2.q, &p2.plane});
    benchmark::DoNotOptimize(p1.plane.y);
    benchmark::DoNotOptimize(p2.plane.y);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BeamColumnPassBoth);

// The same equations, head and tip rows included, as one banded system of n + 7 unknowns with two diagonals on
// each side, solved by elimination and back substitution.
constexpr int kUnknowns = kIncrements + 7;

void BM_PlainBandedSolve(benchmark::State& state) {
  Pile p;
  const double h4 = kH * kH * kH * kH;
  std::array<std::array<double, 5>, kUnknowns> band0{};
  std::array<double, kUnknowns> rhs0{};
  for (int r = 0; r < kUnknowns; ++r) {
    const int m = r + 1;
    const double R0 = m >= 3 && m <= kIncrements + 6 ? p.EI(m) : kEI;
    band0[r] = {R0, -4.0 * R0, 6.0 * R0 + (m >= 4 && m <= kIncrements + 4 ? p.Es(m) * h4 : 0.0), -4.0 * R0, R0};
    rhs0[r] = 0.0;
  }
  std::array<std::array<double, 5>, kUnknowns> band{};
  std::array<double, kUnknowns> rhs{}, y{};
  for (auto _ : state) {
    band = band0;
    rhs = rhs0;
    for (int r = 0; r < kUnknowns; ++r) {
      const double piv = band[r][2];
      for (int d = 1; d <= 2 && r + d < kUnknowns; ++d) {
        const double f = band[r + d][2 - d] / piv;
        // Row r + d holds column r + c at band[r + d][2 - d + c].
        band[r + d][2 - d] = 0.0;
        for (int c = 1; c <= 2; ++c) band[r + d][2 - d + c] -= f * band[r][2 + c];
        rhs[r + d] -= f * rhs[r];
      }
    }
    for (int r = kUnknowns - 1; r >= 0; --r) {
      double s = rhs[r];
      if (r + 1 < kUnknowns) s -= band[r][3] * y[r + 1];
      if (r + 2 < kUnknowns) s -= band[r][4] * y[r + 2];
      y[r] = s / band[r][2];
    }
    benchmark::DoNotOptimize(y);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainBandedSolve);

}  // namespace
