// A pile row for calling one p-y criterion directly, without the generator: the criterion's own node walk, its
// report block and curve-file buffer, and the warnings it writes are seen as they leave it. py_criterion_fixture.h
// drives criteria through the generator on a longer pile instead. Geometry and units are fixed (below)
// because the tests' expected values are worked out for them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "single_precision.h"
#include "soil/equivalent_depth.h"
#include "soil/pygen.h"
#include "support/test_support.h"

namespace quorl::test {

constexpr int kRow = 1;
constexpr int kType = 1;
constexpr int kInc = 20;
constexpr int kNodes = kInc + 1;
constexpr double kH = 12.0;  // increment length (in): node k at depth 12 (k - 1)
constexpr double kB = 24.0;  // pile diameter (in)
constexpr double kPi = 3.141592653589793;

// One pile row of 20 increments of 12 in, head and ground at depth 0, a pipe of 24 in, in English units with
// kips; the echo, plot, runtime and results files open.
class CriterionTest : public ::testing::Test {
 protected:
  // A soil layer with the same values at its top and bottom.
  struct Layer {
    int32_t code = 0;
    double top = 0.0, bottom = 0.0;
    double c = 0.0, phi = 0.0, k = 0.0, gamma = 0.0, e50 = 0.0, rqd = 0.0, Er = 0.0;
  };

  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.constants.pi = kPi;
    c.options.unit_system = 1;
    c.options.force_unit_flag = 1;
    UNITS(c.labels, 1, 1);
    c.options.pile_rows = 1;
    c.sections.type_count = 1;
    PileTypeSections& t = c.sections.type(kType);
    t.length = kInc * kH;
    t.increments = kInc;
    t.sections = 1;
    t.top(1) = 0.0;
    t.bottom(1) = t.length;
    t.diameter.top(1) = t.diameter.bottom(1) = kB;
    c.py.increment(kType) = kH;
    c.arrays.row.pile_property(kRow) = kType;
    for (int k = 1; k <= kNodes; ++k) {
      c.arrays.nodes.depth(kRow, k) = kH * (k - 1);
      c.arrays.nodes.coordinate(kRow, k) = kH * (k - 1);
    }
    c.arrays.reduction.p_y(kRow) = c.arrays.reduction.y_y(kRow) = 1.0;
    c.case_control.loading = 1;
    for (int ch : {kEchoFile, kPlotFile, kRuntimeFile, kResultsFile})
      ASSERT_EQ(c.files.open(ch, (dir_ / ("f" + std::to_string(ch))).string()), 0);
    deflection_.fill(0.0);
    movement1_.fill(0.0);
    movement2_.fill(0.0);
    modulus_.fill(-1.0);
    term_.fill(-1.0);
    reaction_.fill(-1.0);
  }

  // The profile, and the node range of the row in each layer (a node on a boundary belongs to the upper layer).
  void soil(std::initializer_list<Layer> layers) {
    SoilCurves& s = ctx_->soil_curves;
    s.layers = static_cast<int32_t>(layers.size());
    s.points = s.weight_points = 2 * s.layers;
    int L = 0;
    for (const Layer& l : layers) {
      ++L;
      s.code(L) = l.code;
      s.top(L) = l.top;
      s.bottom(L) = l.bottom;
      for (int i : {2 * L - 1, 2 * L}) {
        s.depth(i) = s.weight_depth(i) = i == 2 * L - 1 ? l.top : l.bottom;
        s.cohesion(i) = l.c;
        s.friction(i) = l.phi;
        s.k(i) = l.k;
        s.weight(i) = l.gamma;
        s.e50(i) = l.e50;
        s.rqd(i) = l.rqd;
        s.Er(i) = l.Er;
      }
      int first = 0, last = 0;
      for (int k = 1; k <= kNodes; ++k) {
        const double d = ctx_->arrays.nodes.depth(kRow, k);
        const bool upper = L > 1 && d <= s.bottom(L - 1);
        if (d >= l.top && d <= l.bottom && !upper) {
          if (first == 0) first = k;
          last = k;
        }
      }
      ctx_->arrays.layer_nodes.first_node(kRow, L) = first;
      ctx_->arrays.layer_nodes.last_node(kRow, L) = last;
    }
  }
  // Only node k is evaluated, in layer L, as the curve reports place it.
  void only_node(int L, int k) {
    LayerNodeRange& n = ctx_->arrays.layer_nodes;
    for (int m = 1; m <= ctx_->soil_curves.layers; ++m) n.first_node(kRow, m) = n.last_node(kRow, m) = 0;
    n.first_node(kRow, L) = n.last_node(kRow, L) = k;
  }
  // The curve-report mode with `count` requested deflections (0: the criterion's own), or the curve-file mode.
  void report(std::initializer_list<double> deflections, bool curve_file = false) {
    RunContext& c = *ctx_;
    c.options.curve_report_option = 1;
    c.case_control.curve_at_depth = 1;
    c.py.curve_file = curve_file ? 1 : 0;
    c.py.requested_points = static_cast<int32_t>(deflections.size());
    c.py_requests.count = 1;
    c.py.request = 1;
    int i = 0;
    for (double y : deflections) {
      ++i;
      c.py_requests.request(1).deflection(i) = y;
      c.curve_file.deflection(i) = y;
    }
    c.curve_file.deflection_count = i;
  }
  PyNodes nodes() { return PyNodes{deflection_, modulus_, movement1_, movement2_, term_, reaction_, cap_move_}; }
  double cap_move_ = -1.0;  // the cap's horizontal movement at a battered row's head (below 0: a vertical row)
  Status run(PyCriterion criterion, int32_t layer, Status status = 0) {
    LogSink sink(ctx_->files);
    PyWrites out = py_writes(*ctx_, sink);
    criterion(*ctx_, out, kType, layer, status, kRow, kRow, nodes());
    return status;
  }
  std::string text(int channel) {
    ctx_->files.flush(channel);
    return read_file(dir_ / ("f" + std::to_string(channel)));
  }
  // The points of the plot file: its lines of two numbers.
  std::vector<std::array<double, 2>> plot_points() {
    std::vector<std::array<double, 2>> points;
    const std::string t = text(kPlotFile);
    std::size_t at = 0;
    while (at < t.size()) {
      const std::size_t end = t.find('\n', at);
      const std::string line = t.substr(at, end - at);
      at = end == std::string::npos ? t.size() : end + 1;
      std::vector<double> v;
      const char* p = line.data();
      const char* e = line.data() + line.size();
      while (p < e) {
        while (p < e && *p == ' ') ++p;
        if (p == e) break;
        double x = 0.0;
        const auto r = std::from_chars(p, e, x);
        if (r.ec != std::errc()) break;
        v.push_back(x);
        p = r.ptr;
      }
      if (v.size() == 2) points.push_back({v[0], v[1]});
    }
    return points;
  }
  const CurveBuffer& buffer() const { return ctx_->py.buffer; }
  double layer_slot(int L) const { return layer_resistance(ctx_->arrays.layer_nodes, kRow, L); }

  std::unique_ptr<RunContext> ctx_;
  TempDir dir_;
  std::array<double, kNodes> deflection_{}, movement1_{}, movement2_{}, modulus_{}, term_{}, reaction_{};
};

// Relative closeness; the tiny absolute floor lets an expected 0 demand an exact 0.
inline void expect_close(double actual, double expected, double rel = 1e-12) {
  EXPECT_NEAR(actual, expected, rel * std::fabs(expected) + 1e-300);
}

}  // namespace quorl::test
