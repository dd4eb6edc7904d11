// A single pile as a group of one (the shipped single-pile example): a free head turns with the cap, a head held
// against rotation through the point of definition takes the moment, a pinned head leaves the cap's rotation
// unresisted unless a point of definition holds it, and the head deflection in a uniform elastic subgrade against
// the long pile's closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace single_pile_run_test {

namespace fs = std::filesystem;
using test::RunFolder;

std::string example() {
  return test::read_file(fs::path(QUORL_SOURCE_DIR) / "examples" / "single-pile-clay.in");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The numbers of the first line after the `n`-th line holding `marker` (from 0) that holds numbers only.
std::vector<double> numbers_after(const std::string& text, const std::string& marker, int n) {
  std::size_t at = text.find(marker);
  for (int k = 0; k < n && at != std::string::npos; ++k) at = text.find(marker, at + 1);
  if (at == std::string::npos) return {};
  std::istringstream lines(text.substr(text.find('\n', at) + 1));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream row(line);
    std::vector<double> v;
    std::string word;
    bool numeric = true;
    while (row >> word) {
      char* end = nullptr;
      const double x = std::strtod(word.c_str(), &end);
      if (*end != '\0') {
        numeric = false;
        break;
      }
      v.push_back(x);
    }
    if (numeric && !v.empty()) return v;
  }
  return {};
}

struct Load {
  std::vector<double> cap_load, cap_displacement, pile_top;  // V H M; vertical, horizontal, rotation; table row
};

Load load_of(const std::string& results, int n) {
  return {numbers_after(results, "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *", n),
          numbers_after(results, "* DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *", n),
          numbers_after(results, "DISP.X, M   DISP.Y, M     SLOPE", n)};
}

TEST(SinglePileRun, FreeHeadTurnsWithTheCapAndAHeadHeldByThePointOfDefinitionTakesTheMoment) {
  RunFolder run;
  run.write(RunFolder::kInput, example());
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  const std::string status = run.read(RunFolder::kStatus);
  EXPECT_NE(status.find("LOAD CASE :     1\n      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n"
                        "LOAD CASE :     2\n      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n"),
            std::string::npos)
      << status;

  const std::string results = run.read(RunFolder::kResults);
  const Load free = load_of(results, 0);
  const Load fixed = load_of(results, 1);
  ASSERT_EQ(free.cap_displacement.size(), 3u) << results;
  ASSERT_EQ(free.pile_top.size(), 7u) << results;
  ASSERT_EQ(fixed.cap_load.size(), 3u) << results;
  ASSERT_EQ(fixed.pile_top.size(), 7u) << results;

  // Free head: no moment at the head, the cap turning by the pile's slope at its top (as printed, 5 digits).
  EXPECT_EQ(free.cap_load[2], 0.0);
  EXPECT_LT(std::abs(free.pile_top[5]), 1e-6);
  EXPECT_LT(free.cap_displacement[2], -1e-3);
  EXPECT_NEAR(free.pile_top[2], free.cap_displacement[2], 1e-4 * std::abs(free.cap_displacement[2]));
  EXPECT_NEAR(free.pile_top[1], free.cap_displacement[1], 1e-4 * free.cap_displacement[1]);

  // Head held: no rotation, the moment that holds it reported at the origin and at the pile top, the same
  // lateral load and a smaller deflection (under half the free head's in this soil).
  EXPECT_LT(std::abs(fixed.cap_displacement[2]), 1e-12);
  EXPECT_EQ(fixed.cap_load[1], free.cap_load[1]);
  EXPECT_GT(fixed.cap_load[2], 100.0);
  EXPECT_NEAR(fixed.pile_top[5], fixed.cap_load[2], 1e-4 * fixed.cap_load[2]);
  EXPECT_LT(fixed.cap_displacement[1], 0.5 * free.cap_displacement[1]);
}

// A pinned head gives the cap no stiffness against a turn. A load without a moment about the head leaves that turn
// alone: the pile carries it, its head moment and the cap's rotation zero. A moment on the head has nothing to
// turn against: a singular stiffness. A point of definition that holds the rotation carries the same loads.
TEST(SinglePileRun, PinnedHeadLeavesTheCapsRotationUnresistedUnlessTheRotationIsHeld) {
  const std::string pinned = replaced(example(), "\n2 1 1 0 0 0 1\n", "\n1 1 1 0 0 0 1\n");
  struct Row {
    const char* what;
    std::string input;
    const char* first_case;
  };
  const Row rows[] = {
      {"no moment on the head", pinned, "1 ANALYSIS COMPLETED"},
      {"a moment on the head", replaced(pinned, "\n800.0 120.0 0.0 ", "\n800.0 120.0 50.0 "),
       "7 SINGULAR STIFFNESS MATRIX "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RunFolder run;
    run.write(RunFolder::kInput, r.input);
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::string status = run.read(RunFolder::kStatus);
    EXPECT_NE(status.find(std::string("LOAD CASE :     1\n      ANALYSIS DUE TO TOTAL LOAD\n    ") + r.first_case +
                          "\nLOAD CASE :     2\n      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n"),
              std::string::npos)
        << status;
    if (r.first_case[0] != '1') continue;
    const Load free = load_of(run.read(RunFolder::kResults), 0);
    ASSERT_EQ(free.cap_displacement.size(), 3u);
    ASSERT_EQ(free.pile_top.size(), 7u);
    EXPECT_LT(std::abs(free.cap_displacement[2]), 1e-12);
    EXPECT_LT(std::abs(free.pile_top[5]), 1e-6);
    EXPECT_GT(free.cap_displacement[1], 0.0);
  }
}

// A long pile in a uniform elastic subgrade (p = k b y): the head deflection against the closed form, 2 H beta /
// (k b) with a free head and H beta / (k b) with one held, beta = (k b / 4 EI)^(1/4). The node at the ground has
// no spring, so the mesh makes the pile about 100 beta h % too soft with a free head and 50 beta h % with one held.
TEST(SinglePileRun, HeadDeflectionInAnElasticSubgradeApproachesTheLongPileClosedForm) {
  const double EI = 3.3e7 * 6.3617e9 * 1e-12;  // kN-m2, as the example's section gives it
  const double kb = 20000.0 * 0.6;             // kN/m2
  const double beta = std::pow(kb / (4.0 * EI), 0.25);
  const double H = 120.0;
  std::string subgrade = replaced(example(), "1 1\n0.0 22.0\n2 9\n8.0 20.0 0.0 0.0 0.0 0.01 0.0 0.0 0.0\n"
                                             "9.0 100.0 0.0 0.0 0.0 0.005 0.0 0.0 0.0\n",
                                  "1 12\n0.0 22.0\n2 9\n8.0 0.0 0.0 20000.0 0.0 0.0 0.0 40.0 2000.0\n"
                                  "9.0 0.0 0.0 20000.0 0.0 0.0 0.0 40.0 2000.0\n");
  // The lateral load alone: no axial force to soften the pile.
  subgrade = replaced(subgrade, "800.0 120.0 0.0", "0.0 120.0 0.0");
  subgrade = replaced(subgrade, "0.0 800.0 0.0 120.0 0.0 0.0", "0.0 0.0 0.0 120.0 0.0 0.0");
  struct Mesh {
    int increments;
  };
  for (const Mesh mesh : {Mesh{200}, Mesh{50}}) {
    SCOPED_TRACE(mesh.increments);
    const double h = 20.0 / mesh.increments;
    RunFolder run;
    run.write(RunFolder::kInput,
              replaced(subgrade, "\n200 20.0 2\n", "\n" + std::to_string(mesh.increments) + " 20.0 2\n"));
    ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
    const std::string results = run.read(RunFolder::kResults);
    const double free = load_of(results, 0).cap_displacement.at(1);
    const double fixed = load_of(results, 1).cap_displacement.at(1);
    const double free_error = (free / (2.0 * H * beta / kb) - 1.0) / (beta * h);
    const double fixed_error = (fixed / (H * beta / kb) - 1.0) / (0.5 * beta * h);
    EXPECT_GT(free_error, 0.9);
    EXPECT_LT(free_error, 1.25);
    EXPECT_GT(fixed_error, 0.9);
    EXPECT_LT(fixed_error, 1.25);
  }
}

}  // namespace single_pile_run_test
}  // namespace
}  // namespace quorl
