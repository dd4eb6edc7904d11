#include "plate/slabfil.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

#include "frame/format.h"
#include "plate/element_loop.h"
#include "plate/plate_data.h"
#include "plate/plate_names.h"

namespace quorl {

namespace {

constexpr double kTiny = static_cast<double>(1.0e-10f);
constexpr double kRingCos = 0.7071067811865476;

// The cap as the decks describe it.
struct Deck {
  int32_t a = 0, b = 0, npoin = 0, nelem = 0, n_load = 1;
  // In the plate's axes, as the plate input takes them: x along the group's Z, y along its Y, w against X.
  std::vector<std::array<double, 2>> nodes;            // (x, y) by node number - 1
  std::vector<std::array<int32_t, 8>> elements;        // node lists by element number - 1
  std::vector<std::array<double, 9>> loads;            // position (w, x, y) and six load values
  std::vector<std::array<double, 9>> piles;            // position, three direction values, three fixity flags
  double first = 0.0, minimum = 0.0, tolerance = 0.0;  // load-step factors and tolerance of the case
  int32_t iterations = 0;
  double E = 0.0, nu = 0.0, T = 0.0;
};

Deck describe(const RunContext& ctx, const std::array<double, 6>& p) {
  const PileCap& cap = ctx.cap;
  Deck d;
  d.a = cap.plate_elements_length;
  d.b = cap.plate_elements_width;
  const int32_t a = d.a, b = d.b;
  d.npoin = (2 * a + 1) * (b + 1) + (a + 1) * b;
  d.nelem = a * b;
  // The cap as input: the width the soil sees (the diagonal of an embedded cap) is no dimension of the plate.
  const double L = cap.length, W = cap.plate_width;
  const double y0 = cap.plate_ref_x - L / 2.0, z0 = W / 2.0 - cap.plate_ref_y;
  // Node rows across the cap (Z falling), each along its length (Y rising): full rows of 2a + 1 nodes, middle
  // rows of a + 1 nodes between them. A node is written at the plate's (x, y) = (Z, Y), where the elements run
  // anticlockwise.
  for (int32_t m = 0; m <= 2 * b; ++m) {
    const double z = z0 - m * W / (2.0 * b);
    const bool full = m % 2 == 0;
    const int32_t count = full ? 2 * a + 1 : a + 1;
    const double step = full ? L / (2.0 * a) : L / a;
    for (int32_t k = 0; k < count; ++k) d.nodes.push_back({z, y0 + k * step});
  }
  for (int32_t j = 1; j <= b; ++j) {
    const int32_t B = 1 + (j - 1) * (3 * a + 2), M = B + 2 * a + 1, T = B + 3 * a + 2;
    for (int32_t i = 1; i <= a; ++i) {
      const int32_t o = 2 * (i - 1);
      d.elements.push_back({B + o, B + o + 2, T + o + 2, T + o, B + o + 1, M + i, T + o + 1, M + i - 1});
    }
  }
  // The load at the cap origin in the plate's components (u, v, w, the slopes dw/dx and dw/dy, the rotation about
  // the normal); the twisting moment, about the normal, is never written as a moment.
  const CapVector q = plate_from_group(CapVector{p[0], p[1], p[2], 0.0, p[4], p[5]});
  // + 0.0: a component of no load is written as 0, never as -0.
  d.loads.push_back({0.0, 0.0, 0.0, q[0] + 0.0, q[1] + 0.0, q[2] + 0.0, q[3] + 0.0, q[4] + 0.0, 0.0});
  if (std::fabs(p[3]) > kTiny) {
    // The twisting moment as eight tangential point loads on a ring of radius c about the vertical axis; their
    // moments add up to the moment they replace. Each is written at (0, Z, Y) with its force (Fz, Fy) in u and v.
    d.n_load = 9;
    const double c = std::min({L, W, cap.thickness});
    const double F = p[3] / (8.0 * c);
    const double r = kRingCos;
    // Position (Y, Z) and force (Fy, Fz) in the group's axes.
    const std::array<std::array<double, 4>, 8> ring{{{c, 0.0, 0.0, F},
                                                     {0.0, c, -F, 0.0},
                                                     {-c, 0.0, 0.0, -F},
                                                     {0.0, -c, F, 0.0},
                                                     {r * c, r * c, -r * F, r * F},
                                                     {-r * c, r * c, -r * F, -r * F},
                                                     {-r * c, -r * c, r * F, -r * F},
                                                     {r * c, -r * c, r * F, r * F}}};
    for (const auto& g : ring) d.loads.push_back({0.0, g[1], g[0], g[3], g[2], 0.0, 0.0, 0.0, 0.0});
  }
  const PileRow& row = ctx.arrays.row;
  auto direction = [](double v) { return v < kTiny ? 0.0 : v; };
  for (int32_t k = 1; k <= ctx.options.pile_rows; ++k) {
    const double A1 = row.angle1(k), A2 = row.angle2(k), A3 = row.angle4(k);
    const double f = row.connection_z(k) == 1 ? 0.0 : 1.0;  // 1 pinned
    // The head at (w, x, y) = (-X, Z, Y); the direction values along X, Z and Y.
    d.piles.push_back({-row.head_x(k) + 0.0, row.head_z(k), row.head_y(k), direction(std::fabs(std::cos(A1))),
                       direction(std::fabs(std::sin(A3) * std::cos(A2))),
                       direction(std::fabs(std::cos(A3) * std::cos(A2))), f, f, f});
  }
  d.first = ctx.case_control.first_increment;
  d.minimum = ctx.case_control.min_increment;
  d.iterations = ctx.case_control.max_cap_iterations;
  d.tolerance = ctx.case_control.tol_cap;
  d.E = cap.plate_modulus;
  d.nu = cap.plate_poisson;
  d.T = cap.thickness;
  return d;
}

const Layout& time_layout() {
  static const Layout kTime("(4F10.4,I10,E13.5)");
  return kTime;
}

void write_time(FileLayer& files, int channel, const Deck& d) {
  write_record(files, channel, time_layout(), {d.first, 0.0, 1.0, d.minimum, d.iterations, d.tolerance});
}

std::vector<FmtArg> args(const std::array<double, 9>& v) { return std::vector<FmtArg>(v.begin(), v.end()); }

void write_numeric(FileLayer& files, const Deck& d, int32_t rows) {
  static const Layout kInts("(20I8)");
  static const Layout kNode("(2I8,3F12.4)");
  static const Layout kMaterial("(I8,3E13.5)");
  static const Layout kReals("(10E13.5)");
  const int ch = kPlateDeckFile;
  files.list_text(ch, "TEST OF QUORL5_FC");
  write_record(files, ch, kInts, {d.npoin, d.nelem, 1, 8, 2, 0, 0, 0, 0, 0, d.n_load, 0, 0, 0, rows, 1});
  write_time(files, ch, d);
  for (std::size_t e = 0; e < d.elements.size(); ++e) {
    const int32_t n = static_cast<int32_t>(e) + 1;
    const auto& v = d.elements[e];
    write_record(files, ch, kInts, {n, n, 1, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
  }
  for (std::size_t k = 0; k < d.nodes.size(); ++k) {
    const int32_t n = static_cast<int32_t>(k) + 1;
    write_record(files, ch, kNode, {n, n, 0.0, d.nodes[k][0], d.nodes[k][1]});
  }
  write_record(files, ch, kMaterial, {1, d.E, d.nu, d.T});
  for (const auto& l : d.loads) write_record(files, ch, kReals, std::span<const FmtArg>(args(l)));
  for (const auto& p : d.piles) write_record(files, ch, kReals, std::span<const FmtArg>(args(p)));
}

void write_keywords(FileLayer& files, const Deck& d) {
  static const Layout kElement("('*',20I8)");
  static const Layout kNode("('*',I8,3F12.4)");
  static const Layout kMaterial("('*','    ALL',3E13.5)");
  static const Layout kReals("('*',10E13.5)");
  const int ch = kPlateKeywordFile;
  for (const char* t : {"QUORL5_FC", "TITLE", "TEST OF QUORL5_FC", "ELEMENT_DATA", "QUAD8  REDUCED_INTEGRATION"})
    files.list_text(ch, t);
  for (std::size_t e = 0; e < d.elements.size(); ++e) {
    const auto& v = d.elements[e];
    write_record(files, ch, kElement, {static_cast<int32_t>(e) + 1, 1, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
  }
  files.list_text(ch, "END_ELEMENT_DATA");
  files.list_text(ch, "NODE_DATA");
  for (std::size_t k = 0; k < d.nodes.size(); ++k)
    write_record(files, ch, kNode, {static_cast<int32_t>(k) + 1, 0.0, d.nodes[k][0], d.nodes[k][1]});
  files.list_text(ch, "END_NODE_DATA");
  files.list_text(ch, "MATERIAL_DATA");
  write_record(files, ch, kMaterial, {d.E, d.nu, d.T});
  files.list_text(ch, "END_MATERIAL_DATA");
  files.list_text(ch, "CONCENTRATED_LOAD_DATA");
  for (const auto& l : d.loads) write_record(files, ch, kReals, std::span<const FmtArg>(args(l)));
  files.list_text(ch, "END_CONCENTRATED_LOAD_DATA");
  files.list_text(ch, "TOTAL_CONCENTRATED_STIFFNESS_DATA");
  for (const auto& p : d.piles) write_record(files, ch, kReals, std::span<const FmtArg>(args(p)));
  files.list_text(ch, "END_TOTAL_CONCENTRATED_STIFFNESS_DATA");
  files.list_text(ch, "TIME_STEPPING_DATA");
  write_time(files, ch, d);
  files.list_text(ch, "END_TIME_STEPPING_DATA");
  files.list_text(ch, "END_DATA");
}

void deck_not_written(RunContext& ctx, const std::string& why) {
  static const Layout kLine("(' PLATE MODEL DECKS NOT WRITTEN: ',A)");
  write_record(ctx.files, kRuntimeFile, kLine, {why});
  ctx.files.flush(kRuntimeFile);
}

// Opens, writes and closes one deck; a deck that cannot be opened or written gets its RuntimeFile line.
template <class Write>
bool write_deck(RunContext& ctx, int channel, const std::string& name, Write write) {
  if (const int err = ctx.files.open(channel, name, {OpenStatus::kReplace}); err != 0) {
    deck_not_written(ctx,
                     "\"" + name + "\" cannot be opened: " + std::error_code(err, std::generic_category()).message());
    return false;
  }
  write();
  const bool ok = ctx.files.flush(channel);
  ctx.files.close(channel);
  if (!ok) deck_not_written(ctx, "\"" + name + "\" cannot be written");
  return ok;
}

}  // namespace

bool SLABFIL(RunContext& ctx, const std::array<double, 6>& p, std::string* console_capture) {
  const PileCap& cap = ctx.cap;
  if (cap.plate_elements_length < 1 || cap.plate_elements_width < 1) {
    deck_not_written(ctx, std::to_string(cap.plate_elements_length) + " by " +
                              std::to_string(cap.plate_elements_width) + " plate elements, at least 1 by 1 needed");
    return false;
  }
  if (!(cap.length > 0.0 && cap.plate_width > 0.0 && cap.thickness > 0.0)) {  // a mesh of no area, a ring of no radius
    deck_not_written(ctx, "the cap length, width and thickness must be above 0");
    return false;
  }
  PlateFileNames names;
  std::string why;
  if (!plate_file_names(ctx.names, names, why)) {
    deck_not_written(ctx, why);
    return false;
  }
  if (SLABNAM(ctx, names, why) != plate_status::kOk)
    report_plate_failure(ctx, plate_status::kFile, why, console_capture);
  const Deck d = describe(ctx, p);
  const int32_t rows = std::max(ctx.options.pile_rows, 0);
  const bool numeric = write_deck(ctx, kPlateDeckFile, names.deck, [&] { write_numeric(ctx.files, d, rows); });
  const bool keywords = write_deck(ctx, kPlateKeywordFile, names.keyword, [&] { write_keywords(ctx.files, d); });
  return numeric && keywords;
}

}  // namespace quorl
