// Springs prepared once per pile solve against the generator called afresh at every pass: two identical runs, one
// through PYGEN and one through pygen_solve, fed the same deflections pass after pass, must leave the same bits in
// every node array and slot and the same text in the files.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "py_criterion_fixture.h"
#include "soil/equivalent_depth.h"
#include "soil/py_prepared.h"

namespace quorl::test {
namespace {
namespace py_prepared_test {

// What a case switches on besides the soil-type codes of its two layers.
struct Variant {
  bool cyclic = false;
  bool layered = false;
  bool multipliers = false;  // reduction factors of the row and a depth-factor set
  bool movement = false;     // the soil moves against the pile
  bool cap = false;          // an embedded cap, the ground above the head and a layer starting above it
};

std::string describe(int upper, int lower, const Variant& v) {
  return "codes " + std::to_string(upper) + " over " + std::to_string(lower) + (v.cyclic ? ", cyclic" : ", static") +
         (v.layered ? ", layered" : "") + (v.multipliers ? ", multipliers" : "") +
         (v.movement ? ", soil movement" : "") + (v.cap ? ", embedded cap" : "");
}

// The node arrays of one run.
struct Arrays {
  std::vector<double> deflection, movement1, movement2, modulus, term, reaction;
  explicit Arrays(int n)
      : deflection(static_cast<std::size_t>(n), 0.0), movement1(deflection), movement2(deflection),
        modulus(static_cast<std::size_t>(n), -1.0), term(modulus), reaction(modulus) {}
  PyNodes nodes() { return PyNodes{deflection, modulus, movement1, movement2, term, reaction}; }
};

// Equal to the bit (a NaN equals the same NaN, and 0 is not -0).
::testing::AssertionResult same_bits(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint64_t>(a[i]) != std::bit_cast<uint64_t>(b[i])) {
      return ::testing::AssertionFailure() << what << " of node " << i + 1 << ": " << a[i] << " against " << b[i];
    }
  }
  return ::testing::AssertionSuccess();
}

bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

class PyPreparedTest : public PyCriterionTest {
 protected:
  static constexpr int kIncrements = 48;
  static constexpr int kNodes = kIncrements + 1;

  // One run of the case; the fixture's context is handed over to the caller.
  std::unique_ptr<RunContext> make(int upper, int lower, const Variant& v, const std::string& files) {
    if (!ctx_) ctx_ = std::move(spare_);
    pile(kIncrements, 10.0, 24.0);
    const double deg = std::numbers::pi / 180.0;
    // Cohesion and friction together, so that every criterion finds what it reads.
    const SoilAt top{5.0, 30.0 * deg, 0.0, 0.01, 0.5, 0.04};
    const SoilAt bottom{8.0, 34.0 * deg, 0.0, 0.006, 0.5, 0.045};
    profile({Layer{upper, 0.0, 120.0, top, top}, Layer{lower, 120.0, 1000.0, top, bottom}});
    RunContext& c = *ctx_;
    SoilCurves& s = c.soil_curves;
    for (int i = 1; i <= s.points; ++i) s.Er(i) = 2000.0;
    c.case_control.loading = v.cyclic ? 0 : 1;
    c.case_control.cycles = v.cyclic ? 100.0 : 1.0;
    c.options.layered_soil_option = v.layered ? 1 : 0;
    c.arrays.row.ground(kRow) = v.cap ? -15.0 : 5.0;
    if (v.cap) {
      c.cap.cap_option = 1;
      c.cap.width = 60.0;
      c.cap.thickness = 20.0;
      c.py.cap_deflection = 0.3;
      c.arrays.layer_nodes.first_node(kRow, 1) = 0;  // node 0 lies in the soil above the head
    }
    if (v.multipliers) {
      c.arrays.reduction.p_y(kRow) = 0.7;
      c.arrays.reduction.y_y(kRow) = 1.3;
      c.options.depth_factor_switch = 1;
      DepthFactorSets& d = c.depth_factors;
      d.count = 1;
      d.points(1) = 2;
      d.point(1)(1, 1) = 0.0, d.point(1)(1, 2) = 0.6, d.point(1)(1, 3) = 1.4;
      d.point(1)(2, 1) = 300.0, d.point(1)(2, 2) = 1.0, d.point(1)(2, 3) = 1.0;
      c.arrays.row.depth_factor_set(kRow) = 1;
    }
    if (v.movement) c.arrays.soil_movement.points = 1;
    // User curves at the top, part way and at the bottom of the profile.
    EXPECT_TRUE(c.input_py.allocate());
    c.arrays.row.py_set(kRow) = 1;
    InputPyCurves& in = c.input_py;
    in.curves(1) = 3;
    const double depths[3] = {-20.0, 200.0, 1000.0};
    for (int cv = 1; cv <= 3; ++cv) {
      in.depth(1, cv) = depths[cv - 1];
      in.points(1, cv) = 3;
      const double y[3] = {0.0, 0.4, 2.0};
      for (int i = 1; i <= 3; ++i) {
        in.y(1, cv, i) = y[i - 1];
        in.p(1, cv, i) = 100.0 * cv * y[i - 1] / (1.0 + y[i - 1]);
      }
    }
    for (int ch : {kEchoFile, kResultsFile, kRuntimeFile})
      EXPECT_EQ(c.files.open(ch, (dir_.path() / (files + std::to_string(ch))).string()), 0);
    return std::move(ctx_);
  }

  // The deflections of pass `pass`: at rest, a bending line that changes sign, then tiny and large values.
  static void deflect(Arrays& a, int pass, bool movement) {
    for (int k = 1; k <= kNodes; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      double y = 0.0;
      if (pass == 2) y = 0.8 * std::exp(-0.1 * k) * std::cos(0.3 * k);
      if (pass == 3) y = k % 3 == 0 ? 1e-16 : (k % 3 == 1 ? -3.0 / k : 4.0);
      a.deflection[i] = y;
      a.movement1[i] = movement ? 0.02 * (kNodes - k) / kNodes : 0.0;
      a.movement2[i] = movement ? -0.01 : 0.0;
    }
  }

  static std::vector<double> slots(const RunContext& c) {
    const LayerNodeRange& n = c.arrays.layer_nodes;
    std::vector<double> v{n.ground_below_head(kRow), n.cap_resistance(kRow)};
    for (int L = 1; L <= c.soil_curves.layers; ++L) {
      v.push_back(layer_resistance(n, kRow, L));
      v.push_back(equivalent_top(n, kRow, L));
    }
    return v;
  }

  std::string file(RunContext& c, const std::string& files, int ch) {
    c.files.close(ch);
    return read_file(dir_.path() / (files + std::to_string(ch)));
  }

  // Three passes of one solve both ways; the prepared run must have stayed on its prepared springs when
  // `prepared` is true and gone back to direct calls otherwise. With `held` the record is held for the pile and
  // every pass is the first of a solve of its own, which keeps the springs the first solve prepared.
  void compare(int upper, int lower, const Variant& v, bool prepared = true, bool held = false) {
    SCOPED_TRACE(describe(upper, lower, v));
    std::unique_ptr<RunContext> direct = make(upper, lower, v, "direct");
    std::unique_ptr<RunContext> fast = make(upper, lower, v, "fast");
    Arrays a(kNodes), b(kNodes);
    auto record = std::make_unique<PyPrepared>();
    record->reset();
    if (held) record->hold(kRow);
    for (int pass = 1; pass <= 3; ++pass) {
      SCOPED_TRACE("pass " + std::to_string(pass));
      if (held) record->begin_solve(kRow);
      deflect(a, pass, v.movement);
      deflect(b, pass, v.movement);
      Status sa = 0, sb = 0;
      LogSink log_a(direct->files), log_b(fast->files);
      PyWrites out_a = py_writes(*direct, log_a), out_b = py_writes(*fast, log_b);
      PYGEN(*direct, out_a, kType, sa, kRow, kRow, a.nodes());
      pygen_solve(*fast, out_b, kType, sb, kRow, b.nodes(), *record);
      EXPECT_EQ(sa, sb);
      EXPECT_TRUE(same_bits(a.modulus, b.modulus, "modulus"));
      EXPECT_TRUE(same_bits(a.term, b.term, "movement term"));
      EXPECT_TRUE(same_bits(a.reaction, b.reaction, "reaction"));
      const std::vector<double> sa_slots = slots(*direct), sb_slots = slots(*fast);
      for (std::size_t i = 0; i < sa_slots.size(); ++i) {
        EXPECT_TRUE(same_bits(sa_slots[i], sb_slots[i])) << "slot " << i << ": " << sa_slots[i] << " against "
                                                         << sb_slots[i];
      }
      EXPECT_EQ(record->state(), prepared ? PyPrepared::State::kReady : PyPrepared::State::kDirect);
    }
    for (int ch : {kEchoFile, kResultsFile, kRuntimeFile}) {
      EXPECT_EQ(file(*direct, "direct", ch), file(*fast, "fast", ch)) << "file " << ch;
    }
    // The two contexts' memory serves the next comparison's.
    ctx_ = std::move(direct);
    spare_ = std::move(fast);
  }

  std::unique_ptr<RunContext> spare_;
};

class PyPreparedCodes : public PyPreparedTest, public ::testing::WithParamInterface<int> {};

// Every code above and below another layer, under every combination of the switches.
TEST_P(PyPreparedCodes, SameBitsAsTheGeneratorAtEveryPass) {
  const int code = GetParam();
  for (int bits = 0; bits < 32; ++bits) {
    const Variant v{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
    compare(code, code == 4 ? 1 : 4, v);
    compare(code == 3 ? 1 : 3, code, v);
    if (HasFatalFailure()) return;
  }
}

// The same when the record is held for the pile and each pass starts a solve of its own: the later solves
// replay the points the first one prepared, with the slots and files of a generator call at every pass.
TEST_P(PyPreparedCodes, HeldSpringsGiveTheSameBitsInEverySolveOfThePile) {
  const int code = GetParam();
  for (int bits = 0; bits < 32; ++bits) {
    const Variant v{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
    compare(code, code == 4 ? 1 : 4, v, true, true);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(AllSoilTypes, PyPreparedCodes, ::testing::Range(1, 15));

// A first call that warns is made again directly, and so is every later call of the solve: the warning of user
// curves that stop short of the pile reaches the files once per call, as the generator writes it.
TEST_F(PyPreparedTest, AWarningFirstCallKeepsTheSolveOnDirectCalls) {
  Variant v;
  v.movement = true;
  // The curves end above the pile tip.
  auto short_curves = [](RunContext& c) { c.input_py.depth(1, 3) = 300.0; };
  std::unique_ptr<RunContext> direct = make(5, 5, v, "direct");
  std::unique_ptr<RunContext> fast = make(5, 5, v, "fast");
  short_curves(*direct);
  short_curves(*fast);
  Arrays a(kNodes), b(kNodes);
  auto record = std::make_unique<PyPrepared>();
  record->reset();
  std::atomic<int32_t> warned_a{0}, warned_b{0};
  for (int pass = 1; pass <= 3; ++pass) {
    deflect(a, pass, true);
    deflect(b, pass, true);
    Status sa = 0, sb = 0;
    PyWrites out_a{direct->arrays.layer_nodes, warned_a, LogSink(direct->files)};
    PyWrites out_b{fast->arrays.layer_nodes, warned_b, LogSink(fast->files)};
    PYGEN(*direct, out_a, kType, sa, kRow, kRow, a.nodes());
    pygen_solve(*fast, out_b, kType, sb, kRow, b.nodes(), *record);
    EXPECT_TRUE(same_bits(a.modulus, b.modulus, "modulus"));
    EXPECT_TRUE(same_bits(a.reaction, b.reaction, "reaction"));
    EXPECT_EQ(record->state(), PyPrepared::State::kDirect);
  }
  EXPECT_EQ(warned_b.load(), 5);
  const std::string results = file(*fast, "fast", kResultsFile);
  EXPECT_EQ(results, file(*direct, "direct", kResultsFile));
  std::size_t count = 0;
  for (std::size_t at = results.find("P-Y CURVES DO NOT EXTEND"); at != std::string::npos;
       at = results.find("P-Y CURVES DO NOT EXTEND", at + 1))
    ++count;
  EXPECT_EQ(count, 3u);
}

// A failing lookup stops the first call with its status and its warning, as the generator does.
TEST_F(PyPreparedTest, AFailingFirstCallReturnsTheGeneratorsStatus) {
  std::unique_ptr<RunContext> direct = make(4, 4, Variant{}, "direct");
  std::unique_ptr<RunContext> fast = make(4, 4, Variant{}, "fast");
  for (RunContext* c : {direct.get(), fast.get()}) {
    // The strength curves end above the pile tip.
    c->soil_curves.depth(4) = 200.0;
    c->soil_curves.weight_depth(4) = 200.0;
  }
  Arrays a(kNodes), b(kNodes);
  auto record = std::make_unique<PyPrepared>();
  record->reset();
  deflect(a, 2, false);
  deflect(b, 2, false);
  Status sa = 0, sb = 0;
  LogSink log_a(direct->files), log_b(fast->files);
  PyWrites out_a = py_writes(*direct, log_a), out_b = py_writes(*fast, log_b);
  PYGEN(*direct, out_a, kType, sa, kRow, kRow, a.nodes());
  pygen_solve(*fast, out_b, kType, sb, kRow, b.nodes(), *record);
  EXPECT_NE(sa, 0);
  EXPECT_EQ(sa, sb);
  EXPECT_TRUE(same_bits(a.modulus, b.modulus, "modulus"));
  EXPECT_EQ(record->state(), PyPrepared::State::kDirect);
  for (int ch : {kResultsFile, kRuntimeFile}) {
    const std::string text = file(*fast, "fast", ch);
    EXPECT_NE(text, "");
    EXPECT_EQ(text, file(*direct, "direct", ch));
  }
}

// The points are prepared once per solve: a soil value changed after the first call is not seen until the record
// is reset, while the deflections are read afresh at every call.
TEST_F(PyPreparedTest, TheCurvesArePreparedOncePerSolve) {
  std::unique_ptr<RunContext> c = make(1, 1, Variant{}, "fast");
  Arrays a(kNodes);
  auto record = std::make_unique<PyPrepared>();
  record->reset();
  auto call = [&] {
    Status s = 0;
    LogSink log(c->files);
    PyWrites out = py_writes(*c, log);
    pygen_solve(*c, out, kType, s, kRow, a.nodes(), *record);
    EXPECT_EQ(s, 0);
    return a.reaction;
  };
  deflect(a, 2, false);
  const std::vector<double> first = call();
  for (int i = 1; i <= c->soil_curves.points; ++i) c->soil_curves.cohesion(i) *= 2.0;
  EXPECT_EQ(call(), first);
  deflect(a, 3, false);
  const std::vector<double> moved = call();
  EXPECT_NE(moved, first);
  record->reset();
  EXPECT_NE(call(), moved);
}

// A solve of the held pile keeps the points, whatever changed since they were prepared; a solve of another pile,
// the end of the hold and a new hold prepare again, and see the changed multiplier.
TEST_F(PyPreparedTest, OnlySolvesOfTheHeldPileKeepThePoints) {
  std::unique_ptr<RunContext> c = make(4, 4, Variant{}, "fast");
  Arrays a(kNodes);
  auto record = std::make_unique<PyPrepared>();
  auto solve = [&](int32_t pile) {
    record->begin_solve(pile);
    Status s = 0;
    LogSink log(c->files);
    PyWrites out = py_writes(*c, log);
    pygen_solve(*c, out, kType, s, kRow, a.nodes(), *record);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(record->state(), PyPrepared::State::kReady);
    return a.reaction;
  };
  deflect(a, 2, false);
  c->arrays.reduction.p_y(kRow) = 1.0;
  record->hold(kRow);
  const std::vector<double> first = solve(kRow);
  c->arrays.reduction.p_y(kRow) = 0.5;
  EXPECT_EQ(solve(kRow), first);  // the caller's promise: nothing the springs read has changed
  const std::vector<double> halved = solve(kRow + 1);  // another pile: prepared again, at the new multiplier
  EXPECT_NE(halved, first);
  c->arrays.reduction.p_y(kRow) = 0.25;
  // The held pile no longer finds its own points in the record: prepared again.
  const std::vector<double> quarter = solve(kRow);
  EXPECT_NE(quarter, halved);
  c->arrays.reduction.p_y(kRow) = 0.5;
  record->release();
  EXPECT_EQ(solve(kRow), halved);
  c->arrays.reduction.p_y(kRow) = 1.0;
  record->hold(kRow);
  EXPECT_EQ(solve(kRow), first);
  EXPECT_EQ(record->held(), kRow);
}

}  // namespace py_prepared_test
}  // namespace
}  // namespace quorl::test
