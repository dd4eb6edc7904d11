// The reports held to the mechanics over whole runs of a small group, in both models: the pile-top reactions of
// all piles balance the load on the cap about the origin (with the embedded cap's share where there is one) for a
// load case, a combination and a pushover step; and every value of the minimum and maximum envelopes is the
// smallest and the largest that value took over the loads of its series.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pilegroup/report_group_fixture.h"
#include "support/run_fixture.h"

namespace quorl {
namespace {
namespace report_balance_run_test {

using test::DetailedBlock;
using test::DetailedReport;
using test::Group;
using test::RunFolder;
using test::residual;
using test::Residual;

void expect_balanced(const Group& g, const DetailedReport& rep) {
  SCOPED_TRACE(rep.head);
  const Residual res = residual(g, rep);
  for (std::size_t i = 0; i < res.r.size(); ++i) EXPECT_NEAR(res.r[i], 0.0, 1e-7 * res.scale[i] + 1e-9) << i + 1;
}

// The embedded cap carries what the piles do not: its horizontal force (3-D: its magnitude along Y and along
// Z) at the level of its resultant; nothing vertical and no torsion. The report holds the cap's force of the last
// iteration, which the reported state may have moved on from within the cap's tolerance (a few parts in a
// million of the force here): the bound is 1e-5 of it.
void expect_balanced_with_cap(const Group& g, const DetailedReport& rep) {
  SCOPED_TRACE(rep.head);
  ASSERT_FALSE(rep.cap.empty());
  const Residual res = residual(g, rep);
  const auto near = [&](std::size_t i, double want) {
    EXPECT_NEAR(res.r[i], want, 1e-7 * res.scale[i] + 1e-5 * std::abs(want) + 1e-9) << i + 1;
  };
  if (g.dimension == 3) {
    ASSERT_EQ(rep.cap.size(), 3u);
    const double x = rep.cap[2];
    EXPECT_GT(rep.cap[0], 0.0);
    near(0, 0.0);
    near(1, std::copysign(rep.cap[0], res.r[1]));
    near(2, std::copysign(rep.cap[1], res.r[2]));
    near(3, 0.0);
    near(4, -x * res.r[2]);
    near(5, x * res.r[1]);
  } else {
    ASSERT_EQ(rep.cap.size(), 2u);
    EXPECT_NE(rep.cap[0], 0.0);
    near(0, 0.0);
    near(1, rep.cap[0]);
    near(2, rep.cap[1] * rep.cap[0]);
  }
}

// Two cases and a pushover case, two combinations of the first two (one with a negative factor), so that the
// extremes come from different loads.
Group loads_group(int dimension, int cap_option) {
  Group g;
  g.dimension = dimension;
  g.cap_option = cap_option;
  test::GroupCase c1, c2, c3;
  c1.name = "FIRST";
  c1.load = "400000.0 60000.0 -500000.0 20000.0 0.0 0.0 0.0 0.0 0.0";
  c2.name = "SECOND";
  c2.load = "300000.0 -40000.0 800000.0 -30000.0 150000.0 -90000.0 0.0 1.5 -2.0";
  c3.name = "PUSHED";
  c3.load = "400000.0 50000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
  if (cap_option == 0) c3.pushover = {0.5, 1.0};
  g.cases = {c1, c2, c3};
  g.combinations = {{"ONE AND A HALF", {{1, 1.0}, {2, 0.5}}}, {"DIFFERENCE", {{1, 1.2}, {2, -0.6}}}};
  return g;
}

std::vector<DetailedBlock> run_group(const Group& g) {
  RunFolder run;
  run.write(RunFolder::kInput, test::group_input(g));
  EXPECT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);
  return test::detailed_blocks(run.read(RunFolder::kDetailed));
}

bool is_envelope(const DetailedBlock& b) { return b.head.find("ENV") != std::string::npos; }

// Every value of the series' two envelope reports against the loads of the series: the pile values over every
// report (pushover steps included), the cap values over the reported loads (a pushover step records none).
void expect_envelopes(const std::vector<DetailedBlock>& blocks, const std::string& series) {
  SCOPED_TRACE(series);
  std::vector<const DetailedReport*> loads, totals, envelopes;
  for (const DetailedBlock& b : blocks) {
    if (b.head.rfind(series, 0) != 0) continue;
    for (const DetailedReport& r : b.reports) {
      if (is_envelope(b)) {
        envelopes.push_back(&r);
      } else {
        loads.push_back(&r);
        if (r.head.rfind("* TABLE L *", 0) == 0) totals.push_back(&r);
      }
    }
  }
  ASSERT_EQ(envelopes.size(), 2u);
  ASSERT_GE(totals.size(), 2u);
  const DetailedReport& lo = *envelopes[0];
  const DetailedReport& hi = *envelopes[1];
  int compared = 0;
  const auto check = [&](double low, double high, auto value, const std::string& what) {
    double mn = value(*loads.front()), mx = mn;
    for (const DetailedReport* r : loads) {
      mn = std::min(mn, value(*r));
      mx = std::max(mx, value(*r));
    }
    EXPECT_EQ(low, mn) << what;
    EXPECT_EQ(high, mx) << what;
    ++compared;
  };
  for (std::size_t i = 0; i < lo.load.size(); ++i) {
    const auto total = [&](auto value, double low, double high, const char* what) {
      double mn = value(*totals.front()), mx = mn;
      for (const DetailedReport* r : totals) {
        mn = std::min(mn, value(*r));
        mx = std::max(mx, value(*r));
      }
      EXPECT_EQ(low, mn) << what << " " << i + 1;
      EXPECT_EQ(high, mx) << what << " " << i + 1;
    };
    total([i](const DetailedReport& r) { return r.load.at(i); }, lo.load[i], hi.load[i], "cap load");
    total([i](const DetailedReport& r) { return r.displacement.at(i); }, lo.displacement[i], hi.displacement[i],
          "cap displacement");
  }
  ASSERT_EQ(lo.piles.size(), hi.piles.size());
  for (std::size_t p = 0; p < lo.piles.size(); ++p) {
    const std::string pile = "pile " + std::to_string(p + 1);
    for (std::size_t i = 0; i < lo.piles[p].global.size(); ++i) {
      check(lo.piles[p].global[i], hi.piles[p].global[i],
            [p, i](const DetailedReport& r) { return r.piles.at(p).global.at(i); }, pile + " global " + std::to_string(i + 1));
      check(lo.piles[p].local[i], hi.piles[p].local[i],
            [p, i](const DetailedReport& r) { return r.piles.at(p).local.at(i); }, pile + " local " + std::to_string(i + 1));
    }
    ASSERT_EQ(lo.piles[p].rows.size(), 21u);
    for (std::size_t n = 0; n < lo.piles[p].rows.size(); ++n) {
      for (int q = 1; q <= 29; ++q) {
        const double* low = lo.piles[p].at(n, q);
        const double* high = hi.piles[p].at(n, q);
        if (low == nullptr || high == nullptr) continue;
        check(*low, *high,
              [p, n, q](const DetailedReport& r) {
                const double* v = r.piles.at(p).at(n, q);
                EXPECT_NE(v, nullptr);
                return v != nullptr ? *v : 0.0;
              },
              pile + " node " + std::to_string(n + 1) + " column " + std::to_string(q));
      }
    }
  }
  EXPECT_GT(compared, 300);
}

TEST(ReportBalanceRun, PileReactionsBalanceTheLoadAndTheEnvelopesHoldTheExtremesOfTheirSeries) {
  for (int dimension : {3, 2}) {
    SCOPED_TRACE("dimension " + std::to_string(dimension));
    const Group g = loads_group(dimension, 0);
    const std::vector<DetailedBlock> blocks = run_group(g);
    int balanced = 0, steps = 0, combinations = 0;
    for (const DetailedBlock& b : blocks) {
      if (is_envelope(b)) continue;
      for (const DetailedReport& r : b.reports) {
        ASSERT_EQ(r.load.size(), dimension == 3 ? 6u : 3u) << b.head;
        expect_balanced(g, r);
        ++balanced;
        steps += r.head.find("N:") != std::string::npos ? 1 : 0;
        combinations += b.head.rfind("LOAD COMB.", 0) == 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(balanced, 7);  // two cases, two pushover steps and their total load, two combinations
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(combinations, 2);
    expect_envelopes(blocks, "LOAD CASE");
    expect_envelopes(blocks, "LOAD COMB.");
  }
}

TEST(ReportBalanceRun, EmbeddedCapTakesTheShareThePilesDoNotCarry) {
  for (int dimension : {3, 2}) {
    SCOPED_TRACE("dimension " + std::to_string(dimension));
    Group g = loads_group(dimension, 1);
    g.envelopes = false;
    int checked = 0;
    for (const DetailedBlock& b : run_group(g)) {
      for (const DetailedReport& r : b.reports) {
        expect_balanced_with_cap(g, r);
        ++checked;
      }
    }
    EXPECT_EQ(checked, 5);
  }
}

// A two-dimensional case given at a point of definition 2 ft off the origin, with its three forces given there:
// the report shows them at the point, moment included, and the piles carry them carried to the origin.
TEST(ReportBalanceRun, TwoDimensionalLoadAtAPointOfDefinition) {
  Group g;
  g.dimension = 2;
  g.envelopes = false;
  test::GroupCase c;
  c.name = "AT A POINT";
  // Flags in the order X, Y, rotation Z, Z, rotation Y, rotation X (1: the force is given); then the pairs
  // (displacement, force) of X, Y and rotation Z, those of the other three, and the point (ft).
  c.point = "1 1 1 1 1 1\n0.0 400000.0 0.0 50000.0 0.0 300000.0\n0.0 0.0 0.0 0.0 0.0 0.0\n0.0 2.0 0.0\n";
  g.cases = {c};
  RunFolder run;
  run.write(RunFolder::kInput, test::group_input(g));
  ASSERT_EQ(run.call(), 0) << run.read(RunFolder::kRuntime);

  // At the point, in kips and kip-inches: an empty line, the head with each force marked as given, then 10
  // blanks and three fields of 18 holding six significant digits, and the closing blank of the line.
  char row[80];
  std::snprintf(row, sizeof row, "%10s%18s%18s%18s \n", "", "400.000", "50.0000", "300.000");
  const std::string results = run.read(RunFolder::kResults);
  const std::string head = "     * CONCENTRATED LOAD AT SPECIFIED POINT *\n";
  const std::size_t at = results.find(head);
  ASSERT_NE(at, std::string::npos) << results;
  const std::string table = "\n             VERT. LOAD,KIPS*   HORI. LOAD,KIPS*   MOMENT,KIP-IN*\n" + std::string(row);
  EXPECT_EQ(results.substr(at + head.size(), table.size()), table);

  // At the origin: the moment less the vertical force times its arm of 24 in.
  const std::vector<DetailedBlock> blocks = test::detailed_blocks(run.read(RunFolder::kDetailed));
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].reports.size(), 1u);
  const DetailedReport& r = blocks[0].reports[0];
  ASSERT_EQ(r.load.size(), 3u);
  EXPECT_NEAR(r.load[0], 400000.0, 1e-3);
  EXPECT_NEAR(r.load[1], 50000.0, 1e-3);
  EXPECT_NEAR(r.load[2], 300000.0 - 24.0 * 400000.0, 1.0);  // the arm converted from feet
  expect_balanced(g, r);
}

}  // namespace report_balance_run_test
}  // namespace
}  // namespace quorl
