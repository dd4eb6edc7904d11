// A small run for the p-y criteria: one pile row of a straight pile of one section, a soil profile of a few
// layers with linear property curves, and the three modes of the generator (analysis, curve report, curve file)
// driven through PYGEN with the engine's criteria.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "single_precision.h"
#include "soil/pygen.h"
#include "support/test_support.h"

namespace quorl::test {

// Soil values at one depth of a layer (internal units: psi, pci, radians in English units).
struct SoilAt {
  double c = 0.0, phi = 0.0, k = 0.0, e50 = 0.0, J = 0.0, gamma = 0.0;
};

struct Layer {
  int32_t code = 1;
  double top = 0.0, bottom = 0.0;
  SoilAt at_top, at_bottom;
};

class PyCriterionTest : public ::testing::Test {
 protected:
  static constexpr int kRow = 1;
  static constexpr int kType = 1;

  // A pile of `increments` increments of `spacing` (length), diameter b, head at depth 0, ground at depth 0.
  void SetUp() override { pile(48, 10.0, 24.0); }

  void pile(int increments, double spacing, double b) {
    // A context built afresh, in the memory of the last one when there is one: value-initialised as a new one
    // is, without the fresh pages of a new 5 MB allocation to map and clear for every pile.
    if (ctx_) {
      std::destroy_at(ctx_.get());
      std::construct_at(ctx_.get());
    } else {
      ctx_ = std::make_unique<RunContext>();
    }
    RunContext& c = *ctx_;
    Status s = 0;
    ALLOCA(c, s);
    ASSERT_EQ(s, 0);
    c.options.unit_system = 1;
    c.options.force_unit_flag = 1;  // forces printed in kips
    c.options.pile_rows = kRow;
    UNITS(c.labels, 1, 1);
    c.constants.pi = std::numbers::pi;
    c.sections.type_count = 1;
    PileTypeSections& t = c.sections.type(kType);
    t.increments = increments;
    t.length = increments * spacing;
    t.sections = 1;
    t.top(1) = 0.0;
    t.bottom(1) = t.length;
    t.top(2) = 1.2 * t.length;
    t.diameter.top(1) = t.diameter.bottom(1) = b;
    c.arrays.row.pile_property(kRow) = kType;
    c.arrays.row.head_level(kRow) = 0.0;
    c.arrays.row.ground(kRow) = 0.0;
    c.arrays.reduction.p_y(kRow) = 1.0;
    c.arrays.reduction.y_y(kRow) = 1.0;
    for (int k = 1; k <= increments + 1; ++k) {
      c.arrays.nodes.depth(kRow, k) = spacing * (k - 1);
      c.arrays.nodes.coordinate(kRow, k) = spacing * (k - 1);
    }
    c.case_control.loading = 1;
    c.case_control.cycles = 1.0;
    nodes_ = increments + 1;
    deflection_.assign(static_cast<std::size_t>(nodes_), 0.0);
    movement1_ = movement2_ = deflection_;
    modulus_.assign(static_cast<std::size_t>(nodes_), -1.0);
    term_ = reaction_ = modulus_;
  }

  // The profile, and the node range of every layer (a node at a boundary belongs to the upper layer).
  void profile(const std::vector<Layer>& layers) {
    SoilCurves& s = ctx_->soil_curves;
    s.layers = static_cast<int32_t>(layers.size());
    s.points = s.weight_points = 2 * s.layers;
    for (int L = 1; L <= s.layers; ++L) {
      const Layer& l = layers[static_cast<std::size_t>(L - 1)];
      s.code(L) = l.code;
      s.top(L) = l.top;
      s.bottom(L) = l.bottom;
      const SoilAt* at[2] = {&l.at_top, &l.at_bottom};
      for (int e = 0; e < 2; ++e) {
        const int i = 2 * L - 1 + e;
        s.depth(i) = s.weight_depth(i) = e == 0 ? l.top : l.bottom;
        s.cohesion(i) = at[e]->c;
        s.friction(i) = at[e]->phi;
        s.k(i) = at[e]->k;
        s.e50(i) = at[e]->e50;
        s.rqd(i) = at[e]->J;
        s.weight(i) = at[e]->gamma;
      }
      LayerNodeRange& n = ctx_->arrays.layer_nodes;
      n.first_node(kRow, L) = n.last_node(kRow, L) = 0;
      for (int k = 1; k <= nodes_; ++k) {
        const double d = ctx_->arrays.nodes.depth(kRow, k);
        if (d < l.top || d > l.bottom || (L > 1 && d == l.top)) continue;
        if (n.first_node(kRow, L) == 0) n.first_node(kRow, L) = k;
        n.last_node(kRow, L) = k;
      }
    }
  }
  // One layer of uniform soil from 0 down to 1000.
  void uniform(int32_t code, const SoilAt& soil) { profile({Layer{code, 0.0, 1000.0, soil, soil}}); }

  // The analysis at the current deflections.
  Status analysis(Status status = 0) {
    LogSink sink(ctx_->files);
    PyWrites out = py_writes(*ctx_, sink);
    PYGEN(*ctx_, out, kType, status, kRow, kRow, nodes(), standard_py_criteria());
    return status;
  }

  // Places the single node of a curve at depth z (as the curve reports do) in layer `layer`.
  void place(double z, int layer) {
    RunContext& c = *ctx_;
    const double spacing = c.arrays.nodes.depth(kRow, 2) - c.arrays.nodes.depth(kRow, 1);
    c.arrays.nodes.depth(kRow, 1) = c.arrays.nodes.coordinate(kRow, 1) = z;
    c.arrays.nodes.depth(kRow, 2) = c.arrays.nodes.coordinate(kRow, 2) = z + spacing;
    for (int L = 1; L <= c.soil_curves.layers; ++L) {
      c.arrays.layer_nodes.first_node(kRow, L) = L == layer ? 1 : 0;
      c.arrays.layer_nodes.last_node(kRow, L) = L >= layer ? 1 : c.arrays.layer_nodes.last_node(kRow, L);
    }
  }

  // The curve file at node depth z: the listed deflections, or the criterion's own 17 when `ys` is empty.
  const CurveBuffer& curve_file(double z, int layer, const std::vector<double>& ys = {}) {
    RunContext& c = *ctx_;
    place(z, layer);
    c.options.curve_report_option = 1;
    c.case_control.curve_at_depth = 1;
    c.py.curve_file = 1;
    c.py.requested_points = static_cast<int32_t>(ys.size());
    c.curve_file.deflection_count = static_cast<int32_t>(ys.size());
    for (std::size_t k = 0; k < ys.size(); ++k) c.curve_file.deflection(static_cast<int>(k) + 1) = ys[k];
    c.py.buffer = CurveBuffer{};
    EXPECT_EQ(analysis(), 0);
    return c.py.buffer;
  }

  // The curve report at node depth z: returns the echo and plot text.
  void report(double z, int layer, const std::vector<double>& ys, std::string& echo, std::string& plot) {
    RunContext& c = *ctx_;
    place(z, layer);
    c.options.curve_report_option = 1;
    c.case_control.curve_at_depth = 1;
    c.py.curve_file = 0;
    c.py.requested_points = static_cast<int32_t>(ys.size());
    c.py_requests.count = 1;
    c.py.request = 1;
    for (std::size_t k = 0; k < ys.size(); ++k) c.py_requests.request(1).deflection(static_cast<int>(k) + 1) = ys[k];
    const auto e = dir_.path() / "echo.txt", p = dir_.path() / "plot.txt";
    EXPECT_EQ(c.files.open(kEchoFile, e.string()), 0);
    EXPECT_EQ(c.files.open(kPlotFile, p.string()), 0);
    EXPECT_EQ(analysis(), 0);
    c.files.close(kEchoFile);
    c.files.close(kPlotFile);
    echo = read_file(e);
    plot = read_file(p);
  }

  PyNodes nodes() { return PyNodes{deflection_, modulus_, movement1_, movement2_, term_, reaction_, cap_move_}; }
  double cap_move_ = -1.0;  // the cap's horizontal movement at a battered row's head (below 0: a vertical row)
  double& deflection(int k) { return deflection_[static_cast<std::size_t>(k - 1)]; }
  double modulus(int k) const { return modulus_[static_cast<std::size_t>(k - 1)]; }
  double reaction(int k) const { return reaction_[static_cast<std::size_t>(k - 1)]; }
  double term(int k) const { return term_[static_cast<std::size_t>(k - 1)]; }

  std::unique_ptr<RunContext> ctx_;
  TempDir dir_;
  int nodes_ = 0;
  std::vector<double> deflection_, movement1_, movement2_, modulus_, term_, reaction_;
};

// Parses the two numbers of each "(1P,2(1X,G15.8))" line of a plot text that has two fields.
inline std::vector<std::array<double, 2>> plot_points(const std::string& plot) {
  std::vector<std::array<double, 2>> out;
  std::size_t at = 0;
  while (at < plot.size()) {
    const std::size_t end = plot.find('\n', at);
    const std::string line = plot.substr(at, end - at);
    at = end == std::string::npos ? plot.size() : end + 1;
    if (line.size() != 32) continue;
    out.push_back({std::stod(line.substr(0, 16)), std::stod(line.substr(16, 16))});
  }
  return out;
}

}  // namespace quorl::test
