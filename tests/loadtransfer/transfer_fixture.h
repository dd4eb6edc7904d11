// A run context with one soil layer, one pile type and pile rows set directly in internal units, with the
// files of the load-transfer curves open in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/channels.h"
#include "frame/run_context.h"
#include "frame/workarrays.h"
#include "input/labels.h"
#include "support/test_support.h"

namespace quorl::test {

struct LayerValues {
  int code = 1;
  double top = 0.0, bottom = 2400.0;
  double weight = 0.04, cohesion = 0.0, friction = 0.0, e50 = 0.0, side = 0.0, tip = 0.0;
};

struct TypeValues {
  int kind = 2;
  double length = 120.0;
  int increments = 1;
  double diameter = 1.0, area = 2.0, E = 1000.0, perimeter = 0.0, GJ = 100.0;
};

class TransferFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    Status s = 0;
    ALLOCA(*ctx_, s);
    ASSERT_EQ(s, 0);
    units(1);
    const std::pair<int, const char*> files[] = {
        {kEchoFile, "echo.txt"},       {kResultsFile, "results.txt"},   {kRuntimeFile, "runtime.txt"},
        {kPlotFile, "plot.txt"},       {kTransferCurveFile, "tc.txt"}, {kAxialDistributionFile, "ad.txt"}};
    for (const auto& [ch, name] : files) ASSERT_EQ(ctx_->files.open(ch, (dir_ / name).string()), 0);
    ctx_->names.line[28] = (dir_ / "tz.txt").string();
    layer({});
    type({});
  }

  void units(int system) {
    ctx_->options.unit_system = system;
    UNITS(ctx_->labels, system, 0);
  }

  // One layer whose values are constant with depth.
  void layer(const LayerValues& v) {
    SoilCurves& s = ctx_->soil_curves;
    s.layers = 1;
    s.code(1) = v.code;
    s.top(1) = v.top;
    s.bottom(1) = v.bottom;
    s.points = s.weight_points = 2;
    for (int p = 1; p <= 2; ++p) {
      const double z = p == 1 ? v.top : v.bottom;
      s.depth(p) = s.weight_depth(p) = z;
      s.weight(p) = v.weight;
      s.cohesion(p) = v.cohesion;
      s.friction(p) = v.friction;
      s.e50(p) = v.e50;
      s.side(p) = v.side;
      s.tip(p) = v.tip;
    }
    ctx_->options.soil_layers = 1;
  }

  // Pile type t, one section over the whole length.
  void type(const TypeValues& v, int t = 1) {
    PileTypeSections& p = ctx_->sections.type(t);
    ctx_->sections.type_count = std::max(ctx_->sections.type_count, t);
    p.kind = v.kind;
    p.length = v.length;
    p.increments = v.increments;
    p.sections = 1;
    p.top(1) = 0.0;
    p.bottom(1) = v.length;
    p.top(2) = 1.2 * v.length;
    p.E.top(1) = p.E.bottom(1) = v.E;
    p.area.top(1) = p.area.bottom(1) = v.area;
    p.diameter.top(1) = p.diameter.bottom(1) = v.diameter;
    p.perimeter.top(1) = p.perimeter.bottom(1) = v.perimeter;
    p.GJ.top(1) = p.GJ.bottom(1) = v.GJ;
  }

  // Row r of type t at head depth `head`, `ground` above the ground surface, with generated curves number g.
  void row(int r, int t = 1, double head = 0.0, double ground = 0.0, int g = 1) {
    PileRow& p = ctx_->arrays.row;
    p.pile_property(r) = t;
    p.head_level(r) = head;
    p.ground(r) = ground;
    p.axial_curve(r) = 0;
    p.torque_curve(r) = 0;
    p.gen_axial_curve(r) = g;
    p.gen_torque_curve(r) = g;
    ctx_->options.pile_rows = std::max(ctx_->options.pile_rows, r);
  }

  std::string file(int channel, const char* name) {
    ctx_->files.flush(channel);
    return read_file(dir_ / name);
  }

  TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

}  // namespace quorl::test
