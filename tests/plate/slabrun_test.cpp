// The plate analysis driver: the load march with its step lines, halvings and end, the pile rows analysed at the
// final plate displacements, and a stiff plate on four pile springs carrying an eccentric load as a rigid cap.
#include "plate/slabrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plate/plate_input.h"
#include "plate/plate_mesh.h"
#include "plate/plate_pile_results.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace slabrun_test {

using test::PlateInput;
using test::TempDir;

// Linear pile springs in the group's axes: reactions -k u, tangent -k, with the options the tests need.
class FakePiles final : public PlatePileSprings {
 public:
  CapVector k{1000.0, 500.0, 500.0, 100.0, 0.0, 0.0};
  bool oscillate = false;   // a reaction that flips sign at every iteration: no step ever converges
  int steady_loops = 0;     // element loops before the oscillation starts
  int fail_final_row = 0;   // this row fails when analysed after the march
  // Above this axial reaction (0: none) the pile yields: its reaction stays there while its tangent turns a
  // million times stiffer, so that the plate's displacements barely change while the load is not carried.
  double yield = 0.0;
  // Couples the axial movement and the twist about the vertical axis (as a battered pile does): a load pressing
  // the piles down twists their heads.
  double twist_coupling = 0.0;
  std::map<int, CapVector> final_u, final_r;  // the responses after the march (no tangent asked first)
  int final_calls = 0;

  Status stiffness(int32_t row, Matrix6& Kg, const CapVector& Ug) override {
    Kg.fill(0.0);
    for (int i = 0; i < 6; ++i) Kg[static_cast<std::size_t>(i * 7)] = -k[static_cast<std::size_t>(i)];
    if (yield > 0.0 && std::abs(k[0] * Ug[0]) > yield) Kg[0] *= 1.0e6;
    Kg[3] = Kg[18] = -twist_coupling;
    pending_ = row;
    return status::kOk;
  }
  Status reactions(int32_t row, CapVector& Rg, const CapVector& Ug) override {
    for (std::size_t i = 0; i < 6; ++i) Rg[i] = -k[i] * Ug[i];
    if (yield > 0.0) Rg[0] = std::clamp(Rg[0], -yield, yield);
    Rg[0] -= twist_coupling * Ug[3];
    Rg[3] -= twist_coupling * Ug[0];
    if (row == 1 && pending_ == row) ++loops_;  // once per element loop
    if (oscillate && loops_ > steady_loops) {
      if (row == 1 && pending_ == row) flip_ = -flip_;
      Rg[0] += 100.0 * flip_;
    }
    if (pending_ == row) {
      pending_ = 0;
      return status::kOk;
    }
    ++final_calls;
    final_u[row] = Ug;
    final_r[row] = Rg;
    return row == fail_final_row ? 33 : status::kOk;
  }

 private:
  int pending_ = 0;
  int loops_ = 0;
  double flip_ = 1.0;
};

struct PlateRun {
  TempDir dir;
  FileLayer files;
  FakePiles piles;
  std::string console, why;
  int32_t status = -1;

  PlateMarchEnd end;

  int32_t run(const std::string& input, int rows = 4) {
    test::write_file(dir / "plate.pin", input);
    std::string list;
    for (const char* name : {"plot.txt", "plate.pin", "plate.prp", "plate.pst", "plate.plg"}) {
      std::string record = (dir / name).string();
      record.resize(75, ' ');
      list += record + "\n";
    }
    test::write_file(dir / "qslab.dat", list);
    PlateRunSetup setup;
    setup.list = (dir / "qslab.dat").string();
    setup.piles = &piles;
    setup.pile_rows = rows;
    setup.console_capture = &console;
    status = SLABRUN(files, setup, why, &end);
    return status;
  }
  std::string read(const char* name) const { return test::read_file(dir / name); }
  // The lines of a file that begin with `start`.
  std::vector<std::string> lines(const char* name, const std::string& start) const {
    std::vector<std::string> out;
    std::istringstream in(read(name));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(start, 0) == 0) out.push_back(line);
    return out;
  }
};

// A plate far stiffer than its piles moves as a rigid cap: the axial pile forces are those of the group
// analysis' rigid cap, P/n + P e_x x_i / sum x^2 + P e_y y_i / sum y^2 about the piles' centre.
TEST(SLABRUN, StiffPlateOnFourEqualPilesSharesAnEccentricLoadAsARigidCap) {
  PlateRun r;
  PlateInput in;
  in.E = 1.0e11;
  ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
  ASSERT_EQ(r.piles.final_calls, 4);
  const double pile_x[] = {0.0, 6.0, 0.0, 6.0}, pile_y[] = {0.0, 0.0, 4.0, 4.0};
  double total = 0.0;
  for (int row = 1; row <= 4; ++row) {
    const double x = pile_x[row - 1] - 3.0, y = pile_y[row - 1] - 2.0;
    const double rigid = in.P / 4 + in.P * (in.xp - 3.0) * x / (4 * 9.0) + in.P * (in.yp - 2.0) * y / (4 * 4.0);
    // The plate's w is against the group's vertical axis: the pile's axial reaction is k w.
    EXPECT_NEAR(r.piles.final_r[row][0], rigid, 1e-4 * in.P) << row;
    total += r.piles.final_r[row][0];
    // No horizontal movement and no twist.
    for (std::size_t i : {1u, 2u, 3u}) EXPECT_NEAR(r.piles.final_u[row][i], 0.0, 1e-9) << row << ' ' << i;
  }
  EXPECT_NEAR(total, in.P, 1e-6 * in.P);
  EXPECT_EQ(r.lines("plate.pst", "STEP "), std::vector<std::string>{"STEP       1"});
  const std::string steps = r.read("plate.pst");
  EXPECT_EQ(steps.substr(steps.size() - 14), "END_STEP_DATA\n");
  EXPECT_NE(r.read("plate.prp").find("   STEP =    1   TIME =    1.0000\n"), std::string::npos);
}

// The march: the load factors of the steps (each converging), the last step ending exactly at TEND, no step
// when the first one would pass TEND, and the ignored tolerance of the time record.
TEST(SLABRUN, LoadFactorsOfTheSteps) {
  struct Case {
    const char* time;
    std::vector<std::string> steps;  // step lines of the log
    double P = 1000.0;
  };
  const auto line = [](int step, const char* tcur, const char* dt) {
    return "STEP " + std::string(5 - std::to_string(step).size(), ' ') + std::to_string(step) + "   TCUR   =    " +
           tcur + "  DT =     " + dt;
  };
  const Case cases[] = {
      {"0.25 0.0 1.0 0.01 20 0.5",
       {line(1, "0.2500", "0.2500"), line(2, "0.5000", "0.2500"), line(3, "0.7500", "0.2500"),
        line(4, "1.0000", "0.2500")}},
      // 0.4 + 0.4 + 0.4 passes 1 and is clipped to it; the step at 1 is the last.
      {"0.4 0.0 1.0 0.01 20 0.0",
       {line(1, "0.4000", "0.4000"), line(2, "0.8000", "0.4000"), line(3, "1.0000", "0.4000")}},
      {"0.3 0.0 1.0 0.01 20 0.0",
       {line(1, "0.3000", "0.3000"), line(2, "0.6000", "0.3000"), line(3, "0.9000", "0.3000"),
        line(4, "1.0000", "0.3000")}},
      {"0.9 0.0 1.0 0.01 20 0.0", {line(1, "0.9000", "0.9000"), line(2, "1.0000", "0.9000")}},
      {"1.5 0.0 1.0 0.01 20 0.0", {}},
      // Unloaded: nothing moves, the second iteration passes on the absolute floor.
      {"0.5 0.0 1.0 0.01 20 0.0", {line(1, "0.5000", "0.5000"), line(2, "1.0000", "0.5000")}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    PlateRun r;
    PlateInput in;
    in.time = c.time;
    in.P = c.P;
    ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
    EXPECT_EQ(r.lines("plate.plg", "STEP "), c.steps);
    EXPECT_EQ(r.lines("plate.pst", "STEP ").size(), c.steps.size());
    // Every attempt converges at its second iteration.
    EXPECT_EQ(r.lines("plate.plg", "ITER =    2").size(), c.steps.size());
    EXPECT_EQ(r.lines("plate.plg", "ITER =    3").size(), 0u);
    EXPECT_EQ(r.piles.final_calls, c.steps.empty() ? 0 : 4);
    if (c.steps.empty()) {
      EXPECT_EQ(r.read("plate.pst"), "END_STEP_DATA\n");
    }
  }
  // Ten steps of 0.1 add up to 0.9999999999999999; the eleventh is clipped to 1.
  PlateRun r;
  PlateInput in;
  in.time = "0.1 0.0 1.0 0.01 20 0.0";
  ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
  const std::vector<std::string> steps = r.lines("plate.plg", "STEP ");
  ASSERT_EQ(steps.size(), 11u);
  EXPECT_EQ(steps[9], line(10, "1.0000", "0.1000"));
  EXPECT_EQ(steps[10], line(11, "1.0000", "0.1000"));
}

// A step that never converges is halved down to the minimum increment, keeping its step number; every attempt
// makes at least two iterations and gives up after MAXITER + 1 of them (at least two).
TEST(SLABRUN, HalvingDownToTheMinimumIncrement) {
  const std::string kMessage = "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED";
  for (const auto& [maxiter, per_attempt] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{5, 6}}) {
    SCOPED_TRACE(maxiter);
    PlateRun r;
    r.piles.oscillate = true;
    PlateInput in;
    in.time = "0.4 0.0 1.0 0.1 " + std::to_string(maxiter) + " 0.0";
    ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
    EXPECT_EQ(r.lines("plate.plg", "STEP "),
              (std::vector<std::string>{"STEP     1   TCUR   =    0.4000  DT =     0.4000",
                                        "STEP     1   TCUR   =    0.2000  DT =     0.2000",
                                        "STEP     1   TCUR   =    0.1000  DT =     0.1000"}));
    EXPECT_EQ(r.lines("plate.plg", "ITER =").size(), static_cast<std::size_t>(3 * per_attempt));
    EXPECT_EQ(r.lines("plate.plg", kMessage).size(), 1u);
    // The console has the same step lines, a short line per iteration and the message.
    std::size_t iterations = 0;
    for (std::size_t at = r.console.find("ITER ="); at != std::string::npos; at = r.console.find("ITER =", at + 1))
      ++iterations;
    EXPECT_EQ(iterations, static_cast<std::size_t>(3 * per_attempt));
    EXPECT_NE(r.console.find("\nSTEP     1   TCUR   =    0.1000  DT =     0.1000\n"), std::string::npos);
    EXPECT_NE(r.console.find(kMessage + "\n"), std::string::npos);
    EXPECT_EQ(r.read("plate.pst"), "END_STEP_DATA\n");
    EXPECT_EQ(r.piles.final_calls, 0);
  }
  // With no minimum the halving still ends, once the increment no longer moves the load factor (at 1000 after
  // about 42 halvings).
  PlateRun r;
  r.piles.oscillate = true;
  PlateInput in;
  in.time = "0.4 1000.0 1001.0 0.0 0 0.0";
  ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
  EXPECT_EQ(r.lines("plate.plg", kMessage).size(), 1u);
  EXPECT_LT(r.lines("plate.plg", "STEP ").size(), 60u);
}

// A step whose displacements barely change while its piles do not carry the load (they yield with a stiff
// tangent, as piles whose heads have run away far beyond their capacity) is not accepted but halved: the step at
// the full load, whose change is a millionth of its displacements at the second iteration, is halved down to the
// part the piles carry, and the march stops there with the reactions balancing the load reached.
TEST(SLABRUN, AStepThatDoesNotBalanceTheLoadIsHalved) {
  PlateRun r;
  r.piles.yield = 300.0;  // the most loaded pile takes 458 of the full load of 1000 elastically, 229 of half
  PlateInput in;
  in.E = 1.0e11;
  in.time = "1.0 0.0 1.0 0.1 20 0.0";
  ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
  EXPECT_EQ(r.lines("plate.plg", "STEP "),
            (std::vector<std::string>{"STEP     1   TCUR   =    1.0000  DT =     1.0000",
                                      "STEP     1   TCUR   =    0.5000  DT =     0.5000",
                                      "STEP     2   TCUR   =    1.0000  DT =     0.5000",
                                      "STEP     2   TCUR   =    0.7500  DT =     0.2500",
                                      "STEP     2   TCUR   =    0.6250  DT =     0.1250",
                                      "STEP     3   TCUR   =    0.7500  DT =     0.1250"}));
  EXPECT_TRUE(r.end.below_minimum);
  EXPECT_EQ(r.end.steps, 2);
  EXPECT_EQ(r.end.ratio, 0.625);
  // The load reached at the group's origin (the plate's x along Z, y along Y, its w against X: the load pulls
  // against X at Z = xp, Y = yp), which the piles' reactions on the plate hold.
  const double F = -0.625 * in.P;
  const CapVector load{F, 0.0, 0.0, 0.0, in.xp * F, -in.yp * F};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(r.end.load[i], load[i], 1e-9 * in.P) << i;
  double total = 0.0;
  for (int row = 1; row <= 4; ++row) total += r.piles.final_r[row][0];
  EXPECT_NEAR(total, -F, 1e-6 * in.P);
}

// Piles whose heads twist under a vertical load: the plate's rotation about its normal has only a nominal
// stiffness to the ground, which holds the piles' torque where the plate's nodes balance. Their reactions then add
// up to a torque the load does not have, 0.1 P on the piles' lever of 6 with a coupling of 100; no step is
// accepted and the march ends at the minimum increment with none. A coupling of 0.01 leaves a torque of 1e-5 P,
// carried whole.
TEST(SLABRUN, AStepWhosePilesDoNotBalanceATorqueIsHalved) {
  for (const auto& [coupling, steps] : {std::pair{100.0, 0}, std::pair{0.01, 1}}) {
    SCOPED_TRACE(coupling);
    PlateRun r;
    r.piles.twist_coupling = coupling;
    PlateInput in;
    in.E = 1.0e11;
    in.time = "1.0 0.0 1.0 0.2 20 0.0";
    ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
    EXPECT_EQ(r.end.steps, steps);
    EXPECT_EQ(r.end.below_minimum, steps == 0);
    if (steps == 0) {
      EXPECT_EQ(r.lines("plate.plg", "STEP ").size(), 3u);  // at 1, 0.5 and 0.25
      EXPECT_EQ(r.piles.final_calls, 0);
      continue;
    }
    double torque = 0.0;
    for (int row = 1; row <= 4; ++row) torque += r.piles.final_r[row][3];
    EXPECT_LT(std::abs(torque), 1e-3 * in.P * 6.0);
    EXPECT_GT(std::abs(torque), 0.0);
  }
}

// How far a march came: a step that converges and then steps that never do stop the march at the minimum
// increment with the first step's load factor; a march to TEND reaches it; a march that makes no step reaches
// nothing.
TEST(SLABRUN, LoadFactorReached) {
  {
    PlateRun r;
    r.piles.oscillate = true;
    r.piles.steady_loops = 2;  // step 1 converges at its second iteration
    PlateInput in;
    in.time = "0.4 0.0 1.0 0.1 3 0.0";  // then 0.8, 0.6 and 0.5 fail, and 0.05 is below the minimum
    ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
    EXPECT_EQ(r.lines("plate.plg", "STEP "),
              (std::vector<std::string>{"STEP     1   TCUR   =    0.4000  DT =     0.4000",
                                        "STEP     2   TCUR   =    0.8000  DT =     0.4000",
                                        "STEP     2   TCUR   =    0.6000  DT =     0.2000",
                                        "STEP     2   TCUR   =    0.5000  DT =     0.1000"}));
    EXPECT_TRUE(r.end.below_minimum);
    EXPECT_TRUE(r.end.marched);
    EXPECT_EQ(r.end.steps, 1);
    EXPECT_EQ(r.end.factor, 0.4);
    EXPECT_EQ(r.end.ratio, 0.4);
  }
  {
    PlateRun r;
    PlateInput in;
    in.time = "0.5 2.0 4.0 0.1 3 0.0";  // steps at 2.5, 3, 3.5 and 4: ratios 0.25 to 1
    ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
    EXPECT_FALSE(r.end.below_minimum);
    EXPECT_EQ(r.end.steps, 4);
    EXPECT_EQ(r.end.factor, 4.0);
    EXPECT_EQ(r.end.ratio, 1.0);
    EXPECT_EQ(r.end.TINI, 2.0);
    EXPECT_EQ(r.end.TEND, 4.0);
  }
  {
    PlateRun r;
    PlateInput in;
    in.time = "1.5 0.0 1.0 0.1 3 0.0";  // TINI + DT beyond TEND
    ASSERT_EQ(r.run(in.text()), plate_status::kOk) << r.why;
    EXPECT_FALSE(r.end.below_minimum);
    EXPECT_TRUE(r.end.marched);
    EXPECT_EQ(r.end.steps, 0);
    EXPECT_EQ(r.end.factor, 0.0);
    EXPECT_EQ(r.end.DT, 1.5);
  }
  {
    PlateRun r;
    PlateInput in;
    in.time = "0.0 0.0 1.0 0.1 20 0.0";
    EXPECT_EQ(r.run(in.text()), plate_status::kTimeRecord);
    EXPECT_FALSE(r.end.marched);
    EXPECT_EQ(r.end.steps, 0);
  }
}

// Time records and models the march cannot run, and files it cannot open: a failure code with its reason,
// every file closed, no pile analysed.
TEST(SLABRUN, FailuresEndThePlateAnalysis) {
  {
    PlateRun r;
    PlateInput in;
    in.time = "0.0 0.0 1.0 0.1 20 0.0";
    EXPECT_EQ(r.run(in.text()), plate_status::kTimeRecord);
    EXPECT_NE(r.read("plate.prp").find(" *** DIAGNOSIS BY SLABRUN: FIRST LOAD INCREMENT DT =  0.00000E+00 CANNOT "
                                      "REACH TEND =  1.00000E+00\n"),
              std::string::npos);
    EXPECT_NE(r.read("plate.plg").find("FIRST LOAD INCREMENT"), std::string::npos);
    EXPECT_EQ(r.read("plate.pst"), "");
  }
  {
    PlateRun r;  // more pile points than pile rows
    EXPECT_EQ(r.run(PlateInput{}.text(), 3), plate_status::kModelError);
    EXPECT_NE(r.read("plate.prp").find("PILE POINTS       4 ARE MORE THAN THE PILE ROWS       3"), std::string::npos);
    EXPECT_EQ(r.piles.final_calls, 0);
  }
  {
    PlateRun r;  // the model check refuses a model of one node
    PlateInput in;
    std::string text = in.text();
    text.replace(text.find("12 6 1 4"), 8, "-5 6 1 4");
    EXPECT_EQ(r.run(text), plate_status::kModelError);
    EXPECT_NE(r.why.find("has errors"), std::string::npos);
  }
  {
    PlateRun r;  // no plate input
    EXPECT_EQ(r.run(PlateInput{}.text()), plate_status::kOk);
    std::filesystem::remove(r.dir / "plate.pin");
    FakePiles piles;
    PlateRunSetup setup;
    setup.list = (r.dir / "qslab.dat").string();
    setup.piles = &piles;
    setup.pile_rows = 4;
    EXPECT_EQ(SLABRUN(r.files, setup, r.why), plate_status::kFile);
    EXPECT_NE(r.why.find("plate.pin"), std::string::npos);
    setup.list = (r.dir / "none.dat").string();
    EXPECT_EQ(SLABRUN(r.files, setup, r.why), plate_status::kFile);
    for (int channel : {kPlateInputFile, kPlateReportFile, kPlateStepFile, kPlateLogFile, kPlateNamesFile})
      EXPECT_FALSE(r.files.is_open(channel)) << channel;
  }
}

// The pile rows after the march: each pile point's plate displacement, interpolated in its element and carried
// into the group's axes; a failing row does not stop the others; a point in no element is passed over.
TEST(SLABPDSP, PileRowsAtTheFinalPlateDisplacements) {
  FileLayer files;
  TempDir dir;
  PlateAnalysis a(files);
  test::PlateMesh mesh(a, 4, 2, 1, 4.0, 2.0, test::PlateCounts{.NCTSTI = 4}, 3.0e4, 0.2, 0.5);
  a.control.IPILE = 1;
  const double points[4][2] = {{0.0, 0.0}, {1.0, 1.0}, {4.0, 2.0}, {9.0, 9.0}};
  for (int p = 1; p <= 4; ++p) {
    a.model.PlatePilePoints.point(p, 1) = points[p - 1][0];
    a.model.PlatePilePoints.point(p, 2) = points[p - 1][1];
  }
  EXPECT_EQ(LOCATE2Q(a.control, a.work, a.model.PlatePilePoints, 4, a.model), 3);
  // Corner node 1 moves by (1..6); every node has the transverse displacement 1 besides.
  for (int n = 1; n <= a.control.NPOIN; ++n) a.solution.ASDIS(n, 3) = 1.0;
  for (int d = 1; d <= 6; ++d) a.solution.ASDIS(mesh.node(0, 0), d) = d;
  ASSERT_EQ(files.open(kPlateLogFile, (dir / "plate.plg").string(), {OpenStatus::kReplace}), 0);
  FakePiles piles;
  piles.fail_final_row = 2;
  SLABPDSP(a, piles);
  files.close(kPlateLogFile);
  EXPECT_EQ(piles.final_calls, 3);
  // Group (X, Y, Z, about X, about Y, about Z) = (-w, v, u, -normal rotation, -slope x, slope y).
  EXPECT_EQ(piles.final_u[1], (CapVector{-3.0, 2.0, 1.0, -6.0, -4.0, 5.0}));  // a corner node's own displacement
  // At the middle of element 1 a quarter of node 1's values, w = 1.5 (3 at node 1, 1 elsewhere).
  EXPECT_EQ(piles.final_u[2], (CapVector{-1.5, 0.5, 0.25, -1.5, -1.0, 1.25}));
  EXPECT_EQ(piles.final_u[3], (CapVector{-1.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(piles.final_u.count(4), 0u);
  EXPECT_EQ(test::read_file(dir / "plate.plg"),
            " PILE ROW    2 AT THE FINAL PLATE DISPLACEMENTS FAILED WITH STATUS   33\n");

  FakePiles none;
  a.control.IPILE = 0;
  SLABPDSP(a, none);
  EXPECT_EQ(none.final_calls, 0);
}

}  // namespace slabrun_test
}  // namespace
}  // namespace quorl
