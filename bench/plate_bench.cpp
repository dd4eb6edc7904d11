// The frontal solver of the plate on a square plate of 40 x 40 eight-node elements (4,961 nodes, 29,766
// variables), numbered row by row, simply supported, under a uniform load: one solution from the element
// matrices of the element loop. Counters: the front size, and the solver's peak memory above what the process
// held before the call (the high-water mark of the resident set, reset before each measured call).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/files.h"
#include "plate/checks.h"
#include "plate/element_loop.h"
#include "plate/frontal.h"
#include "plate/load_vector.h"

namespace {

using namespace quorl;

// Resident-set figure of /proc/self/status in kB ("VmRSS" or "VmHWM"), 0 when it cannot be read.
long status_kb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  return 0;
}

bool reset_peak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  return static_cast<bool>(out);
}

struct SquarePlate {
  FileLayer files;
  PlateAnalysis a{files};
  std::vector<ElementStressRecord> stress;
  bool ready = false;

  explicit SquarePlate(int n) {
    const int g = 2 * n;
    std::map<std::pair<int, int>, int> node;
    PlateControl& c = a.control;
    for (int j = 0; j <= g; ++j)
      for (int i = 0; i <= g; ++i)
        if (i % 2 == 0 || j % 2 == 0) node[{i, j}] = ++c.NPOIN;
    c.NELEM = n * n;
    c.NMATS = 1;
    c.NNODE = 8;
    c.NGAUS = 2;
    c.NVFIX = c.NPOIN;
    c.NDLOD = c.NELEM;
    c.TEND = c.TCUR = 1.0;
    set_fixed_fields(c);
    if (!allocate_plate_model(c, a.model) || !allocate_plate_solution(c, a.solution)) return;
    GAUSS2Q(a.gauss, c.NGAUS);
    PlateModel& m = a.model;
    for (const auto& [ij, p] : node) {
      m.PlateCoords(p, 1) = ij.first / static_cast<double>(g);
      m.PlateCoords(p, 2) = ij.second / static_cast<double>(g);
      m.PlateFixNodes(p) = p;
      for (int d : {1, 2, 6}) m.PlateFixCodes(p, d) = 1;
      if (ij.first == 0 || ij.first == g) m.PlateFixCodes(p, 5) = 1;
      if (ij.second == 0 || ij.second == g) m.PlateFixCodes(p, 4) = 1;
      if (ij.first == 0 || ij.first == g || ij.second == 0 || ij.second == g) m.PlateFixCodes(p, 3) = 1;
    }
    for (int e = 1; e <= c.NELEM; ++e) {
      const int i = 2 * ((e - 1) % n), j = 2 * ((e - 1) / n);
      const std::pair<int, int> at[8] = {{i, j},         {i + 2, j},     {i + 2, j + 2}, {i, j + 2},
                                         {i + 1, j},     {i + 2, j + 1}, {i + 1, j + 2}, {i, j + 1}};
      for (int k = 1; k <= 8; ++k) m.PlateElemNodes(e, k) = node.at(at[k - 1]);
      m.PlateElemMaterial(e) = 1;
      m.PlateDistributedLoads.target(e) = e;
      m.PlateDistributedLoads.values(e, 3) = 1.0;
    }
    m.PlateMaterials(1, 1) = 2.1e5;
    m.PlateMaterials(1, 2) = 0.3;
    m.PlateMaterials(1, 3) = 0.01;
    ready = CHECK2(a) == plate_status::kOk && STIFF2Q(a, nullptr, stress) == plate_status::kOk && LOADS2Q(a);
  }
};

void BM_FrontalSolver(benchmark::State& state) {
  SquarePlate plate(static_cast<int>(state.range(0)));
  if (!plate.ready) {
    state.SkipWithError("model not built");
    return;
  }
  long peak_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = reset_peak();
    const long before = status_kb("VmRSS");
    state.ResumeTiming();
    const int32_t status = FRONT2Q(plate.a);
    state.PauseTiming();
    if (measured) peak_kb = std::max(peak_kb, status_kb("VmHWM") - before);
    state.ResumeTiming();
    if (status != plate_status::kOk) state.SkipWithError("solver failed");
  }
  state.counters["front"] = plate.a.control.NFRMAX;
  state.counters["variables"] = plate.a.control.NPOIN * plate.a.control.NDOFN;
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
}
BENCHMARK(BM_FrontalSolver)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
