#include "soil/reduction_factors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>
#include <string_view>

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "input/case_loads.h"

namespace quorl {

namespace {

constexpr double kSideBySide = static_cast<double>(1e-5f);  // in-line offset (diameters) below which piles stand abreast
constexpr double kInLine = static_cast<double>(1e-6f);      // lateral offset (diameters) below which piles stand in line
constexpr double kFarAbreast = 5.0;                         // beyond these distances (diameters) piles do not interact
constexpr double kFarInLine = 8.0;

double side_factor(double x) { return std::min(static_cast<double>(0.64f) * std::pow(x, static_cast<double>(0.34f)), 1.0); }
double lead_factor(double x) { return std::min(static_cast<double>(0.70f) * std::pow(x, static_cast<double>(0.26f)), 1.0); }
double trail_factor(double x) { return std::min(static_cast<double>(0.48f) * std::pow(x, static_cast<double>(0.38f)), 1.0); }

struct Pile {
  double y = 0.0;         // head Y
  double lateral = 0.0;   // position across the row (2-D) or head Z (3-D)
  int32_t row = 0;
};

// Every pile of the foundation, rows in order.
std::vector<Pile> pile_list(const RunContext& ctx) {
  const PileRow& pr = ctx.arrays.row;
  std::vector<Pile> piles;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    if (ctx.options.dimension == 3) {
      piles.push_back({pr.head_y(r), pr.head_z(r), r});
      continue;
    }
    const int m = static_cast<int>(pr.pile_count(r));
    const double s = pr.spacing(r);
    for (int k = 0; k < m; ++k) {
      // Across the row, alternating sides: 0, +s, -s, +2s ... for an odd count, +s/2, -s/2, +3s/2 ... for an even one.
      const double step = m % 2 == 1 ? static_cast<double>((k + 1) / 2) : static_cast<double>(k / 2) + 0.5;
      const bool plus = m % 2 == 1 ? k % 2 == 1 : k % 2 == 0;
      piles.push_back({pr.head_y(r), plus ? step * s : -step * s, r});
    }
  }
  return piles;
}

double reference_diameter(const RunContext& ctx, int32_t row) {
  return ctx.sections.type(ctx.arrays.row.pile_property(row)).diameter.top(1);
}

double pair_diameter(const RunContext& ctx, const Pile& a, const Pile& b) {
  if (ctx.options.reduction_diameter_switch == 1)
    return 0.5 * (reference_diameter(ctx, a.row) + reference_diameter(ctx, b.row));
  return reference_diameter(ctx, 1);
}

bool coincide(double o, double u) { return std::fabs(o) < kSideBySide && (u == 0.0 || std::fabs(u) < kInLine); }

// Factor of pile i from pile j, with offsets o (along the movement) and u (across it) in diameters.
double pair_factor(double o, double u, double sign) {
  const double t = std::fabs(o), w = std::fabs(u);
  if (t < kSideBySide) return w > kFarAbreast ? 1.0 : side_factor(w);
  if (u == 0.0 || w < kInLine) {
    if (t > kFarInLine) return 1.0;
    return o * sign > 0.0 ? lead_factor(t) : trail_factor(t);
  }
  const double d = std::sqrt(u * u + o * o);
  if (d > kFarInLine) return 1.0;
  const double theta = std::atan(w / t);
  const double fs = side_factor(d);
  const double fl = o * sign >= 0.0 ? lead_factor(d) : trail_factor(d);
  return std::min(std::sqrt(std::pow(fs * std::sin(theta), 2) + std::pow(fl * std::cos(theta), 2)), 1.0);
}

// The factor of every row for movement along Y (along_y; the in-line coordinate is head Y), else along Z, in the
// sense of `sign`: the mean over the row's piles of the product of its pair factors with every other pile.
std::vector<double> row_factors(const RunContext& ctx, double sign, bool along_y) {
  const std::vector<Pile> piles = pile_list(ctx);
  const int n = ctx.options.pile_rows;
  std::vector<double> sum(static_cast<std::size_t>(n) + 1, 0.0);
  std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
  for (std::size_t i = 0; i < piles.size(); ++i) {
    double F = 1.0;
    for (std::size_t j = 0; j < piles.size(); ++j) {
      if (j == i) continue;
      const double b = pair_diameter(ctx, piles[i], piles[j]);
      const double de = along_y ? piles[i].y - piles[j].y : piles[i].lateral - piles[j].lateral;
      const double dl = along_y ? piles[i].lateral - piles[j].lateral : piles[i].y - piles[j].y;
      const double o = de / b, u = dl / b;
      if (coincide(o, u)) continue;
      F *= pair_factor(o, u, sign);
    }
    sum[static_cast<std::size_t>(piles[i].row)] += F;
    ++count[static_cast<std::size_t>(piles[i].row)];
  }
  // Entry r holds row r's factor; a row without piles keeps NaN and reads as 1 below.
  std::vector<double> factor(static_cast<std::size_t>(n) + 1, std::numeric_limits<double>::quiet_NaN());
  for (int32_t r = 1; r <= n; ++r) {
    const std::size_t k = static_cast<std::size_t>(r);
    if (count[k] > 0) factor[k] = sum[k] / count[k];
  }
  return factor;
}

// Every value the factors depend on, in a fixed order: the model, the diameter rule, the row count, then per row
// its head position, pile count, spacing and diameter.
template <class Visit>
void factor_inputs(const RunContext& ctx, Visit&& visit) {
  const PileRow& pr = ctx.arrays.row;
  visit(static_cast<double>(ctx.options.dimension));
  visit(static_cast<double>(ctx.options.reduction_diameter_switch));
  visit(static_cast<double>(ctx.options.pile_rows));
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    visit(pr.head_y(r));
    visit(pr.head_z(r));
    visit(pr.pile_count(r));
    visit(pr.spacing(r));
    visit(reference_diameter(ctx, r));
  }
}

// Drops the kept factors unless they were computed for the present piles.
void check_kept_factors(const RunContext& ctx, ReductionFactors& rf) {
  std::size_t k = 0;
  bool same = true;
  factor_inputs(ctx, [&](double x) {
    same = same && k < rf.computed_for.size() && rf.computed_for[k] == x;
    ++k;
  });
  if (same && k == rf.computed_for.size()) return;
  rf.computed_for.clear();
  factor_inputs(ctx, [&](double x) { rf.computed_for.push_back(x); });
  for (std::vector<double>& kept : rf.computed_p) kept.clear();
}

// The factors of every row for movement along Y (along_y) or Z in the sense `sign` (-1 or +1): the cap iteration
// asks for them at every iteration (and 24 times per direction-dependent stiffness), so the quadratic sum over the
// piles is done once per axis and sense and kept.
const std::vector<double>& kept_factors(RunContext& ctx, double sign, bool along_y) {
  ReductionFactors& rf = ctx.arrays.reduction;
  check_kept_factors(ctx, rf);
  std::vector<double>& kept = rf.computed_p[static_cast<std::size_t>((along_y ? 0 : 2) + (sign > 0.0 ? 1 : 0))];
  if (kept.size() != static_cast<std::size_t>(ctx.options.pile_rows) + 1) kept = row_factors(ctx, sign, along_y);
  return kept;
}

// The pair along Y (the pair in use) or along Z of rows 1..n: p-multiplier factor(r), y-multiplier 1; a row
// without piles (factor NaN) takes the multiplier 1 and keeps its head lateral position.
template <class Factor>
void write_pair(RunContext& ctx, bool along_y, Factor&& factor) {
  ReductionFactors& rf = ctx.arrays.reduction;
  PileRow& pr = ctx.arrays.row;
  Table1<double>& p = along_y ? rf.p_y : rf.p_z;
  Table1<double>& y = along_y ? rf.y_y : rf.y_z;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    const double f = factor(static_cast<std::size_t>(r));
    p(r) = std::isnan(f) ? 1.0 : f;
    y(r) = 1.0;
    if (!std::isnan(f)) pr.head_lateral(r) = pr.head_y(r);
  }
}

void reduction_factors(RunContext& ctx, double sign, bool along_y) {
  if (sign == 1.0 || sign == -1.0) {
    const std::vector<double>& kept = kept_factors(ctx, sign, along_y);
    write_pair(ctx, along_y, [&](std::size_t r) { return kept[r]; });
    return;
  }
  const std::vector<double> own = row_factors(ctx, sign, along_y);
  write_pair(ctx, along_y, [&](std::size_t r) { return own[r]; });
}

void blend_axis(RunContext& ctx, double w, bool along_y) {
  const std::vector<double>& minus = kept_factors(ctx, -1.0, along_y);
  const std::vector<double>& plus = kept_factors(ctx, 1.0, along_y);
  write_pair(ctx, along_y, [&](std::size_t r) { return w * plus[r] + (1.0 - w) * minus[r]; });
}

}  // namespace

void REDFACY(RunContext& ctx, double sign) { reduction_factors(ctx, sign, true); }
void REDFACZ(RunContext& ctx, double sign) { reduction_factors(ctx, sign, false); }

void blend_reduction_factors(RunContext& ctx, double wy, double wz) {
  blend_axis(ctx, wy, true);
  blend_axis(ctx, wz, false);
}

void combine_reduction_factors(RunContext& ctx, double a, double b) {
  ReductionFactors& rf = ctx.arrays.reduction;
  double c = std::sqrt(a * a + b * b);
  if (!(c > 0.0) || std::isinf(c)) {
    // The squares of a direction as small as a cap's first move (or as large) leave the range of doubles:
    // measure it in units of its larger component instead, or the cosines would be 0 / 0.
    const double m = std::max(a, b);
    a /= m;
    b /= m;
    c = std::sqrt(a * a + b * b);
  }
  const double cy = a / c, cz = b / c;
  // Without squaring: the square of a multiplier below about 1e-154 underflows to 0, and a y-multiplier of 0 leaves
  // the secant modulus infinite.
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    rf.p_y(r) = std::hypot(cy * rf.p_use(r), cz * rf.p_z(r));
    rf.y_y(r) = std::hypot(cy * rf.y_use(r), cz * rf.y_z(r));
  }
}

std::vector<RowPair> coincident_piles(const RunContext& ctx) {
  const std::vector<Pile> piles = pile_list(ctx);
  std::vector<RowPair> pairs;
  for (std::size_t i = 0; i < piles.size(); ++i) {
    for (std::size_t j = i + 1; j < piles.size(); ++j) {
      const double b = pair_diameter(ctx, piles[i], piles[j]);
      if (coincide((piles[i].y - piles[j].y) / b, (piles[i].lateral - piles[j].lateral) / b))
        pairs.push_back({piles[i].row, piles[j].row});
    }
  }
  // The list runs in row order, so equal pairs stand together.
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

namespace {

enum class Second { kNone, kForce, kMovement };

// One table of row factors. `axis` is 'Y' or 'Z' for a table by direction, 0 for the single table of 2-D.
void write_table(RunContext& ctx, char axis, Second second, double sign, const Table1<double>& p,
                 const Table1<double>& y) {
  static const Layout kTitle("(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS')");
  static const Layout kTitleAxis("(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',1X,'ALONG ',A1,'-DIRECTION')");
  static const Layout kForce("(7X,'ESTIMATED ASSUMING MOVEMENT IN',1X,'THE DIRECTION OF ',A1,'-FORCE ',A3)");
  static const Layout kMovement("(7X,'ESTIMATED BASED ON DEFINED MOVEMENT IN',1X,'THE ',A1,'-DIRECTION OF ',A3)");
  static const Layout kBlankLine("(7X,'                                 ')");
  static const Layout kColumns("(7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  FileLayer& f = ctx.files;
  const std::string_view axis_text(&axis, 1);
  if (axis == 0) {
    write_record(f, kEchoFile, kTitle);
  } else {
    write_record(f, kEchoFile, kTitleAxis, {axis_text});
  }
  const std::string_view signed_text = sign < 0.0 ? "(-)" : "(+)";
  if (second == Second::kForce) write_record(f, kEchoFile, kForce, {axis_text, signed_text});
  if (second == Second::kMovement) write_record(f, kEchoFile, kMovement, {axis_text, signed_text});
  write_record(f, kEchoFile, kBlankLine);
  write_record(f, kEchoFile, kColumns);
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    WRBLNK(f, kEchoFile, 12);
    WRINT(f, kEchoFile, 5, r);
    WRBLNK(f, kEchoFile, 5);
    WRREAL(f, kEchoFile, 12, 4, p(r));
    WRBLNK(f, kEchoFile, 1);
    WRREAL(f, kEchoFile, 12, 4, y(r));
    WREOL(f, kEchoFile);
  }
}

void write_diameter(RunContext& ctx, double value, const std::string& unit) {
  static const Layout kDiameter("(/,7X,'PILE DIAMETER = ',F10.3,1X,A3)");
  write_record(ctx.files, kEchoFile, kDiameter, {value, unit});
}

void write_coincident(RunContext& ctx) {
  static const Layout kCoincident(
      "(/,7X,'WARNING: PILES OF ROWS',I5,' AND',I5,' STAND AT THE SAME HEAD POSITION;',/,7X,"
      "'THE PAIR IS LEFT OUT OF THEIR REDUCTION FACTORS')");
  for (const RowPair& pair : coincident_piles(ctx))
    write_record(ctx.files, kEchoFile, kCoincident, {pair.first, pair.second});
}

// The factors along Y kept as the pair along Y, then combined with those along Z by the direction cosines of
// (a, b) into the pair in use; no direction at all weighs both axes alike.
void combine(RunContext& ctx, double a, double b) {
  ReductionFactors& rf = ctx.arrays.reduction;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    rf.p_use(r) = rf.p_y(r);
    rf.y_use(r) = rf.y_y(r);
  }
  if (a == 0.0 && b == 0.0) a = b = 1.0;
  combine_reduction_factors(ctx, a, b);
}

double sign_of(double x) { return x < 0.0 ? -1.0 : 1.0; }

}  // namespace

void echo_reduction_factors(RunContext& ctx, Status& /*status*/) {
  static const Layout kHeading("(/,/,/,5X,'* TABLE K *   REDUCTION FACTORS        ')");
  static const Layout kNone(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS',/,7X,'ARE NOT CONSIDERED        ',/)");
  static const Layout kAverage("(/,7X,'AVERAGE DIAMETER IS USED TO GET RATIO S/B')");
  const RunOptions& o = ctx.options;
  const int32_t option = o.reduction_factor_option;
  FileLayer& f = ctx.files;
  ReductionFactors& rf = ctx.arrays.reduction;

  if (option == 0) {
    write_record(f, kEchoFile, kHeading);
    write_record(f, kEchoFile, kNone);
    return;
  }
  const bool computed = option == 1 || option == 3;
  const double row1_diameter = o.pile_rows >= 1 ? reference_diameter(ctx, 1) : 0.0;
  std::array<double, 6> R{};
  if (option == 1) SUMLDE(ctx.cases, o.dimension, 1, R);
  // The direction of movement along each axis: of load case 1's resultant, or the defined movement.
  const double sy = option == 1 ? sign_of(R[1]) : sign_of(o.movement_direction1);
  const double sz = option == 1 ? sign_of(R[2]) : sign_of(o.movement_direction2);
  const Second second = option == 1 ? Second::kForce : Second::kMovement;

  if (o.dimension != 3) {
    if (computed) REDFACY(ctx, sy);
    write_record(f, kEchoFile, kHeading);
    if (computed && o.reduction_diameter_switch == 0)
      write_diameter(ctx, CNVS01(o, row1_diameter), ctx.labels.length_small);
    write_table(ctx, 0, Second::kNone, 1.0, rf.p_y, rf.y_y);
    if (computed) write_coincident(ctx);
    return;
  }

  if (option == 2 || option == 4) {
    write_record(f, kEchoFile, kHeading);
    write_table(ctx, 'Y', Second::kNone, 1.0, rf.p_use, rf.y_use);
    write_table(ctx, 'Z', Second::kNone, 1.0, rf.p_z, rf.y_z);
    return;
  }
  if (!computed) return;

  REDFACY(ctx, sy);
  REDFACZ(ctx, sz);
  write_record(f, kEchoFile, kHeading);
  if (option == 1) {
    if (o.reduction_diameter_switch != 0) {
      write_record(f, kEchoFile, kAverage);
    } else {
      write_diameter(ctx, CNVS01(o, row1_diameter), ctx.labels.length_small);
    }
  } else if (o.reduction_diameter_switch == 0) {
    write_diameter(ctx, row1_diameter, ctx.labels.length_internal);
  }
  write_table(ctx, 'Y', second, sy, rf.p_y, rf.y_y);
  write_table(ctx, 'Z', second, sz, rf.p_z, rf.y_z);
  write_coincident(ctx);

  double a = 0.0, b = 0.0;
  if (option == 1) {
    a = std::fabs(R[1]);
    b = std::fabs(R[2]);
    if (a == 0.0 && b == 0.0) {
      a = std::fabs(R[5]);
      b = std::fabs(R[4]);
    }
  } else {
    a = std::fabs(o.movement_direction1);
    b = std::fabs(o.movement_direction2);
  }
  combine(ctx, a, b);
}

}  // namespace quorl
