// The section tables of the pile types (stiffness, capacities, moment-curvature set numbers, the cap's
// pseudo-type and the phantom section) and the "* TABLE E *" echo of the pile types and cross sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/channels.h"
#include "input/labels.h"
#include "input/pile_types.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace pile_types_test {

// The three constants are single-precision literals widened to double, so they keep the rounding
// of a float. The tests compare with exact equality, and plain double literals would differ in the
// last digits.
constexpr double kSmallInertia = static_cast<double>(1e-10f);
constexpr double kCircle = static_cast<double>(0.0491f);
constexpr double kPhantom = static_cast<double>(1.2f);

// A run context with its options and unit texts set, and EchoFile in a scratch folder.
class Tables {
 public:
  // Sets up a context for 2 or 3 dimensions. A units value of 2 becomes code -1 for UNITS, which
  // gives the SI texts; the other value used, 1, gives English texts in pounds. A test that wants
  // kips has to call UNITS again with flag 1.
  explicit Tables(int dimension, int units = 1) : ctx_(std::make_unique<RunContext>()) {
    ctx_->options.dimension = dimension;
    ctx_->options.unit_system = units;
    UNITS(ctx_->labels, units == 2 ? -1 : 1, 0);
  }
  RunContext& ctx() { return *ctx_; }
  // Reads the tables that build() fills, so it is meant to be called after build().
  const PileTypeSections& type(int t) const { return ctx_->sections.type(t); }

  // Pile type t with the sections (top, bottom, cross section).
  void pile_type(int t, double length, int increments, int kind, std::initializer_list<std::array<double, 3>> sections) {
    PileTypes& p = ctx_->pile_types;
    // The count only grows, so types may be added in any order and the highest number decides it.
    p.type_count = std::max(p.type_count, t);
    PileTypeInput& in = p.input(t);
    in.length = length;
    in.increments = increments;
    in.kind = kind;
    for (const auto& s : sections) {
      // The section count goes up before the entries are written because they are numbered from 1.
      // A second call for the same type appends its sections to the earlier ones, and an empty
      // list leaves the count as it is.
      ++in.sections;
      in.top(in.sections) = s[0];
      in.bottom(in.sections) = s[1];
      in.cross_section(in.sections) = static_cast<int32_t>(s[2]);
    }
  }
  // An untapered elastic cross section: the bottom columns repeat the top ones, as the reader leaves them.
  CrossSection& elastic(int c, int shape) {
    // Sets just the shape. The test fills in the columns it needs and then calls untapered(),
    // since values written after that call would reach the top of the section but not its bottom.
    CrossSection& x = section(c);
    x.CSI(2) = shape;
    return x;
  }
  CrossSection& nonlinear(int c, int type) {
    // Marks the section nonlinear and stores its type number. The shape set by elastic() is left
    // alone.
    CrossSection& x = section(c);
    x.CSI(4) = 1;
    x.NI(1) = type;
    return x;
  }
  static void untapered(CrossSection& x) {
    // Columns 1 to 18 describe the top and 19 to 36 the bottom, so column k is copied to 18 + k;
    // the diameter, for example, goes from column 1 to column 19. The columns from 38 on are laid
    // out differently, as neighbouring pairs of top and bottom, and are copied one by one.
    for (int k = 1; k <= 18; ++k) x.CSR(18 + k) = x.CSR(k);
    x.CSR(39) = x.CSR(38);
    x.CSR(41) = x.CSR(40);
    x.CSR(43) = x.CSR(42);
  }

  // Turns the inputs into the section tables and fails the test on a nonzero status. It has to
  // follow the last change to the pile types, cross sections, cap and options, because later
  // changes would not be in the tables.
  void build() {
    Status s = 0;
    build_section_tables(*ctx_, s);
    EXPECT_EQ(s, 0);
  }
  // Writes the TABLE E echo to a scratch file and returns its text. The channel is closed before
  // the file is read, so that buffered text is on disk by then.
  std::string echo() {
    const auto path = dir_ / "echo.txt";
    ctx_->files.open(kEchoFile, path.string());
    Status s = 0;
    echo_pile_types(*ctx_, s);
    EXPECT_EQ(s, 0);
    ctx_->files.close(kEchoFile);
    return test::read_file(path);
  }

 private:
  // Gives access to cross section c and raises the count to at least c. The name is padded to 80
  // characters; the echo shows 32 of them. A second call for the same section resets its name but
  // keeps its other values.
  CrossSection& section(int c) {
    ctx_->pile_types.cross_section_count = std::max(ctx_->pile_types.cross_section_count, c);
    CrossSection& x = ctx_->pile_types.cross_sections(c);
    x.name1 = "SECTION " + std::to_string(c);
    x.name1.resize(80, ' ');
    return x;
  }
  // Declared before the context, so the folder outlives the files the context may hold open in it.
  test::TempDir dir_;
  std::unique_ptr<RunContext> ctx_;
};

TEST(SectionTables, InertiaFromTheDiameterOnlyBelowTheSinglePrecisionThreshold) {
  struct Case {
    double I, D, expected;
  };
  const Case cases[] = {
      {0.0, 0.5, 0.003068750025704503},          // a half-metre pile
      {0.0, 12.0, kCircle * 12 * 12 * 12 * 12},  // a foot-wide pile in inches
      {kSmallInertia, 12.0, kSmallInertia},      // at the threshold: kept
      {0.5 * kSmallInertia, 2.0, kCircle * 16},
  };
  for (const Case& c : cases) {
    Tables t(3);
    CrossSection& x = t.elastic(1, 1);
    x.CSR(1) = c.D;
    // Both axes start from the same inertia, so one expected value serves for z and y.
    x.CSR(11) = x.CSR(12) = c.I;
    x.CSR(17) = 2.0;
    Tables::untapered(x);
    t.pile_type(1, 10.0, 10, 1, {{0.0, 10.0, 1}});
    t.build();
    EXPECT_EQ(t.type(1).Iz.top(1), c.expected) << c.I << " " << c.D;
    EXPECT_EQ(t.type(1).Iy.bottom(1), c.expected);
    // The stiffness must use the replaced inertia and not the input, which is 0 in the first two
    // cases.
    EXPECT_EQ(t.type(1).EIz.top(1), c.expected * 2.0);
  }
}

// The capacities are picked so that the resultants come out exact: in three dimensions 3 and 4
// combine to 5, and 6 and 8 to 10. In two dimensions the z values stand alone and the y values are
// stored as 0, even though the input holds them.
TEST(SectionTables, CapacitiesCombineInThreeDimensionsOnly) {
  for (int dimension : {2, 3}) {
    Tables t(dimension);
    CrossSection& x = t.elastic(1, 2);
    x.CSR(1) = 1.0;
    x.CSR(11) = 4.0;
    x.CSR(12) = 2.0;
    x.CSR(15) = 3.0;  // Mpz
    x.CSR(40) = 4.0;  // Mpy
    x.CSR(16) = 6.0;  // Vz
    x.CSR(42) = 8.0;  // Vy
    x.CSR(17) = 10.0;
    // Without this flag the yield curvatures checked at the end would be 0.
    x.CSI(10) = 1;
    Tables::untapered(x);
    t.pile_type(1, 10.0, 10, 1, {{0.0, 10.0, 1}});
    t.build();
    const PileTypeSections& p = t.type(1);
    const bool three_d = dimension == 3;
    EXPECT_EQ(p.Mp.top(1), three_d ? 5.0 : 3.0) << dimension;
    EXPECT_EQ(p.Vn.bottom(1), three_d ? 10.0 : 6.0);
    EXPECT_EQ(p.Mpz.top(1), 3.0);
    EXPECT_EQ(p.Mpy.top(1), three_d ? 4.0 : 0.0);
    // The directional shear capacities follow the plastic moments.
    EXPECT_EQ(p.Vz.top(1), 6.0);
    EXPECT_EQ(p.Vy.bottom(1), three_d ? 8.0 : 0.0);
    EXPECT_EQ(p.EIz.top(1), 40.0);
    // Yield curvature is the plastic moment over the stiffness of the same axis: 3 / (10 * 4) = 3
    // / 40 about z and 4 / (10 * 2) = 4 / 20 about y.
    EXPECT_EQ(p.curvature_z.top(1), 3.0 / 40.0);
    EXPECT_EQ(p.curvature_y.bottom(1), three_d ? 4.0 / 20.0 : 0.0);
  }
}

TEST(SectionTables, NoYieldCurvatureWithoutAGivenPlasticMomentOrWithoutStiffness) {
  Tables t(3);
  // Each section misses one of the two conditions. Section 1 has a stiffness but its flag is off;
  // section 2 has the flag but a stiffness of 0, which must not be used as a divisor.
  for (int c : {1, 2}) {
    CrossSection& x = t.elastic(c, 0);
    x.CSR(1) = 1.0;
    x.CSR(11) = x.CSR(12) = 1.0;
    x.CSR(15) = x.CSR(40) = 3.0;
    x.CSR(17) = c == 1 ? 10.0 : 0.0;  // section 2 has no modulus
    x.CSI(10) = c == 1 ? 0 : 1;
    Tables::untapered(x);
  }
  t.pile_type(1, 10.0, 10, 1, {{0.0, 5.0, 1}, {5.0, 10.0, 2}});
  t.build();
  for (int k : {1, 2}) {
    EXPECT_EQ(t.type(1).curvature_z.top(k), 0.0) << k;
    EXPECT_EQ(t.type(1).curvature_y.bottom(k), 0.0) << k;
  }
  // The flag governs the curvature only: the plastic moment itself is still stored for section 1.
  EXPECT_EQ(t.type(1).Mpz.top(1), 3.0);
}

// The moment-capacity flag is on whenever it is not 0: a flag of -1 gives the run of a flag of 1 (the yield
// curvature of the section, its echo with the plastic moment, the same results) under the example's loads.
TEST(SectionTables, AnyMomentCapacityFlagOtherThanZeroIsOn) {
  std::string base = test::read_file(std::filesystem::path(QUORL_SOURCE_DIR) / "examples" / "pile-row-clay.in");
  // Edits the example step by step: it changes one run option, puts the words FLAG and MP where
  // the flag and the plastic moment stand, and switches one load combination. The line breaks in
  // the search texts tie a match to the start or end of a line, so that a similar row is not hit.
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"RUN OPTIONS\n2 2 0 0 0 0 0 0 0 0", "RUN OPTIONS\n2 2 0 0 0 0 0 0 1 0"},
        {"3.3E7 0.0 1885.0 0 0.0 0.0 0\n", "3.3E7 0.0 1885.0 FLAG 0.0 0.0 0\n"},
        {"6.3617E9 0.0 1.78E5 0.0 0.0 3.3E7", "6.3617E9 0.0 1.78E5 MP 0.0 3.3E7"},
        {"\n1 10 0 0.0 0.0 0 0 0\n", "\n1 10 0 0.0 0.0 0 1 0\n"}}) {  // the combination not analysed
    const std::size_t at = base.find(from);
    // Stops the test if the example no longer holds the searched text; otherwise the runs would
    // use an input that was not edited as intended.
    ASSERT_NE(at, std::string::npos) << from;
    base.replace(at, from.size(), to);
  }
  struct Run {
    std::string echo, results, status;
  };
  // Runs the program once in a folder of its own, with the given flag put in place of the
  // placeholder, and returns the reports. Both placeholders are replaced at their first
  // occurrence, so the example must not hold the same letters earlier.
  const auto run_with = [&](const char* flag) {
    std::string input = base;
    input.replace(input.find("FLAG"), 4, flag);
    input.replace(input.find("MP"), 2, "60.0");  // kN-m
    test::RunFolder run;
    run.write(test::RunFolder::kInput, input);
    EXPECT_EQ(run.call(), 0) << flag;
    // The run header names the run's folder.
    const auto report = [&](int line) {
      // Timing text and the folder name differ from run to run whatever the flag is, so both are
      // taken out before the reports are compared.
      std::string text = test::without_timing(run.read(line));
      const std::string folder = run.path().string();
      // The search goes on from the same position because erasing the folder name moves the rest
      // of the text there.
      for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.erase(at, folder.size());
      return text;
    };
    return Run{report(test::RunFolder::kEcho), report(test::RunFolder::kResults), run.read(test::RunFolder::kStatus)};
  };
  const Run on = run_with("1");
  const Run negative = run_with("-1");
  // Equal reports alone would prove little if the flag were ignored in both runs, so the plastic
  // moment must appear in the echo.
  EXPECT_NE(on.echo.find(" PLASTIC MOMENT      : "), std::string::npos);
  EXPECT_EQ(negative.echo, on.echo);
  EXPECT_EQ(negative.results, on.results);
  EXPECT_EQ(negative.status, on.status);
  // Two runs that failed in the same way would also match; this line makes sure the analysis was
  // completed.
  EXPECT_NE(on.status.find("    1 ANALYSIS COMPLETED"), std::string::npos);
}

// Width 7, depth 9 and diameter 2 are all different, so the result shows which of them was used.
// The AISC pipe must come out as shape 1 although it was entered as shape 5, while the H section
// without dimensions falls back to the diameter and keeps its shape 4.
TEST(SectionTables, WidthsAreTheOuterDimensionsOrTheDiameterOfARoundShape) {
  struct Case {
    int shape, family;
    double width, depth;
    double across_z, across_y;
    int stress_shape;  // what the solvers' stress rule reads: below 2 bends as a circle
  };
  const Case cases[] = {
      {0, 0, 7.0, 9.0, 2.0, 2.0, 0},   // general section: its equivalent diameter
      {1, 0, 7.0, 9.0, 2.0, 2.0, 1},   // circular pipe
      {2, 0, 7.0, 9.0, 9.0, 7.0, 2},   // rectangular pipe: the depth across z, the width across y
      {3, 0, 7.0, 9.0, 9.0, 7.0, 3},   // I section
      {4, 0, 0.0, 0.0, 2.0, 2.0, 4},   // H section without dimensions: the diameter
      {5, 12, 7.0, 9.0, 2.0, 2.0, 1},  // AISC pipe
      {5, 0, 7.0, 9.0, 9.0, 7.0, 5},   // AISC W shape
  };
  for (const Case& c : cases) {
    Tables t(3);
    CrossSection& x = t.elastic(1, c.shape);
    x.CSI(5) = c.family;
    x.CSR(1) = 2.0;
    x.CSR(3) = c.width;
    x.CSR(4) = c.depth;
    Tables::untapered(x);
    t.pile_type(1, 10.0, 10, 1, {{0.0, 10.0, 1}});
    t.build();
    EXPECT_EQ(t.type(1).width_z(1), c.across_z) << c.shape << " " << c.family;
    EXPECT_EQ(t.type(1).width_y(1), c.across_y) << c.shape << " " << c.family;
    EXPECT_EQ(t.type(1).shape(1), c.stress_shape) << c.shape << " " << c.family;
  }
}

// Numbers 1 and 2 belong to the user's sets, so computed sets start at 3. In three dimensions a
// computed section takes two numbers, z before y: sections 1 and 3 get 3, 4 and 5, 6. In two
// dimensions it takes one, which gives 3 and 4, and the y index stays 0.
TEST(SectionTables, MomentCurvatureSetsNumberedAfterTheUserSets) {
  for (int dimension : {2, 3}) {
    Tables t(dimension);
    t.ctx().moment_input.user_sets = 2;
    t.nonlinear(1, 1);
    // The user-defined section brings its own set numbers, uses up none of the new ones and keeps
    // both of its numbers in two dimensions as well.
    CrossSection& user = t.nonlinear(2, 10);
    user.NI(28) = 1;
    user.NI(29) = 2;
    t.nonlinear(3, 4);
    t.elastic(4, 0).CSR(17) = 7.0;
    // One pile type runs through the four cross sections, so entry k of its tables belongs to
    // cross section k.
    t.pile_type(1, 40.0, 40, 1, {{0.0, 10.0, 1}, {10.0, 20.0, 2}, {20.0, 30.0, 3}, {30.0, 40.0, 4}});
    t.build();
    const PileTypeSections& p = t.type(1);
    if (dimension == 3) {
      EXPECT_EQ(p.eiz_index(1), 3);
      EXPECT_EQ(p.eiy_index(1), 4);
      EXPECT_EQ(p.eiz_index(3), 5);
      EXPECT_EQ(p.eiy_index(3), 6);
    } else {
      EXPECT_EQ(p.eiz_index(1), 3);
      EXPECT_EQ(p.eiz_index(3), 4);
      EXPECT_EQ(p.eiy_index(1), 0);
      EXPECT_EQ(p.eiy_index(3), 0);
    }
    EXPECT_EQ(p.eiz_index(2), 1) << dimension;
    EXPECT_EQ(p.eiy_index(2), 2);
    EXPECT_EQ(p.eiz_index(4), 0);  // elastic
    EXPECT_EQ(p.E.top(4), 7.0);
    EXPECT_EQ(p.nonlinear(3), 1);
  }
}

// Two additions to the input are checked: the entry after a type's last section, the phantom, and
// the extra type after the last pile type, which stands for the cap.
TEST(SectionTables, CapPseudoTypeAndPhantomSections) {
  Tables t(3);
  t.ctx().cap.thickness = 48.0;
  t.ctx().cap.width = 120.0;
  t.ctx().cap.spring_increments = 6;
  CrossSection& x = t.elastic(1, 1);
  x.CSR(1) = 1.0;
  x.CSR(17) = 5.0;
  Tables::untapered(x);
  // Twenty sections: the phantom is entry 21.
  std::initializer_list<std::array<double, 3>> none{};
  // The length, increments and kind are set with an empty list; the loop below writes the twenty
  // sections directly, the k-th running from k - 1 to k.
  t.pile_type(1, 20.0, 40, 2, none);
  PileTypeInput& in = t.ctx().pile_types.input(1);
  in.sections = 20;
  for (int k = 1; k <= 20; ++k) {
    in.top(k) = k - 1.0;
    in.bottom(k) = k;
    in.cross_section(k) = 1;
  }
  t.build();
  const PileTypeSections& p = t.type(1);
  // The phantom starts at 1.2 times the pile length, below the pile's end at 20, and its other
  // values checked here are 0. With twenty sections it needs room for a twenty-first entry.
  EXPECT_EQ(p.top(21), kPhantom * 20.0);
  // Pins the single-precision factor: with a double 1.2 the product would be 24.
  EXPECT_EQ(p.top(21), 24.000000953674316);
  EXPECT_EQ(p.bottom(21), 0.0);
  EXPECT_EQ(p.E.top(21), 0.0);
  EXPECT_EQ(p.E.top(20), 5.0);

  // With one pile type the cap becomes type 2. It has a single section over the cap thickness of
  // 48, and the cap width of 120 serves as its diameter and as both inertias.
  const PileTypeSections& cap = t.type(2);
  EXPECT_EQ(cap.sections, 1);
  EXPECT_EQ(cap.kind, 0);
  EXPECT_EQ(cap.increments, 6);
  EXPECT_EQ(cap.length, 48.0);
  EXPECT_EQ(cap.top(1), 0.0);
  EXPECT_EQ(cap.bottom(1), 48.0);
  // Section number 0 shows that the cap refers to none of the cross sections; its modulus, and
  // with it the stiffness, is 0.
  EXPECT_EQ(cap.cross_section(1), 0);
  EXPECT_EQ(cap.diameter.bottom(1), 120.0);
  EXPECT_EQ(cap.Iz.top(1), 120.0);
  EXPECT_EQ(cap.Iy.bottom(1), 120.0);
  EXPECT_EQ(cap.E.top(1), 0.0);
  EXPECT_EQ(cap.EIz.top(1), 0.0);
  // The cap gets a phantom entry too, at 1.2 times its thickness.
  EXPECT_EQ(cap.top(2), kPhantom * 48.0);
  EXPECT_EQ(t.type(3).top(1), 0.0);  // nothing beyond the cap's pseudo-type
}

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// A number as the writers print it, right-aligned in w columns.
std::string r(int w, const std::string& digits) { return sp(w - static_cast<int>(digits.size())) + digits; }
// A value line of the cross-section block.
std::string value_line(const std::string& label, const std::string& digits, const std::string& unit) {
  // The labels are 23 characters wide with their colon, so the numbers of the block end in the
  // same column. The blank before the line break is part of the expected text.
  return sp(5) + label + r(13, digits) + " " + unit + " \n";
}

// Lengths are entered in inches and printed in feet: 600 becomes 50.000 and the section limit at
// 240 becomes 20.0000. Cross-section dimensions stay in inches. One plain section with a given
// moment capacity and one tapered section cover both layouts of the block.
TEST(PileTypeEcho, ElasticSectionsTwoDimensional) {
  Tables t(2);
  t.pile_type(1, 600.0, 60, 2, {{0.0, 240.0, 1}, {240.0, 600.0, 2}});
  CrossSection& pipe = t.elastic(1, 1);
  // Replaces the padded name with a short one; the echo still has to fill the field to 32
  // characters, here 7 letters and 25 blanks.
  pipe.name1 = "PIPE 24";
  pipe.CSI(10) = 1;
  pipe.CSR(1) = 24.0;
  pipe.CSR(2) = 23.25;
  pipe.CSR(38) = 75.4;
  pipe.CSR(10) = 36.9;
  pipe.CSR(11) = 2500.0;
  pipe.CSR(15) = 5.0e6;
  pipe.CSR(16) = 2.0e5;
  pipe.CSR(17) = 2.9e7;
  Tables::untapered(pipe);
  // untapered() is not called here, because the bottom has values of its own: the diameter goes
  // from 24 in column 1 to 18 in column 19, and the perimeter from 75.4 to 56.5.
  CrossSection& taper = t.elastic(2, 0);
  taper.CSI(3) = 1;
  taper.CSR(1) = 24.0;
  taper.CSR(19) = 18.0;
  taper.CSR(38) = 75.4;
  taper.CSR(39) = 56.5;
  taper.CSR(10) = 452.4;
  taper.CSR(28) = 254.5;
  taper.CSR(11) = 16286.0;
  taper.CSR(29) = 5153.0;
  taper.CSR(17) = taper.CSR(35) = 4.0e6;
  t.build();

  // Numbers show six figures and change to exponent form when they are large: 16286.0 stays plain,
  // while the shear capacity of 2.0e5 prints as 2.00000E+05. The tapered section prints a TOP and
  // a BOT row, the plain one a single row without a mark.
  const std::string expected =
      "\n\n\n"
      "     * TABLE E *   PILE GEOMETRY AND PROPERTIES \n" +
      sp(19) + "PILE TYPE = 1 - DRIVEN PILE\n" + sp(29) + "= 2 - DRILLED SHAFT\n" +
      "\n       PROP   SECTS   INC     PILE TYPE      LENGTH, FT\n" +
      sp(5) + r(5, "1") + r(7, "2") + r(8, "60") + r(11, "2") + sp(3) + r(16, "50.000") + " \n" +
      "\n     * PILE SECTIONS *\n" +
      "\n       PROP    SECT      FROM,FT         TO,FT    CROSS SECT\n" +
      sp(5) + r(5, "1") + r(8, "1") + " " + r(14, "0.00000") + r(15, "20.0000") + r(8, "1") + " \n" +
      sp(5) + r(5, "1") + r(8, "2") + " " + r(14, "20.0000") + r(15, "50.0000") + r(8, "2") + " \n" +
      "\n     * PILE CROSS SECTIONS *\n" +
      "\n      CROSS SECTION       :     1\n" +
      "      SECTION NAME        : PIPE 24" + sp(25) + "\n" +
      "      TYPE                :  ELASTIC WITH\n" +
      sp(28) + " SPEC. MOMENT CAPACITY\n" +
      "      CROSS SECTION TYPE  : CIRCULAR PIPE    \n" +
      value_line(" EXTERNAL DIAMETER   : ", "24.0000", "IN") +
      value_line(" INTERNAL DIAMETER   : ", "23.2500", "IN") +
      value_line(" YOUNG MODULUS       : ", "2.90000E+07", "LBS/IN**2") +
      value_line(" PLASTIC MOMENT      : ", "5.00000E+06", "LBS-IN") +
      "\n      CROSS SECTION       :     2\n" +
      "      SECTION NAME        : SECTION 2" + sp(23) + "\n" +
      "      TYPE                :  ELASTIC\n" +
      "      CROSS SECTION TYPE  : GENERAL SECTION  \n" +
      sp(5) + " TAPERED SECTION       " + "         TOP                  BOTTOM\n" +
      sp(5) + " EQUIVALENT DIAMETER : " + r(13, "24.0000") + " IN" + sp(8) + r(13, "18.0000") + " IN \n" +
      sp(5) + " YOUNG MODULUS       : " + r(13, "4.00000E+06") + " LBS/IN**2 " + r(13, "4.00000E+06") +
      " LBS/IN**2 \n" +
      "\n     * PILE CROSS SECTIONS PROPERTIES *\n" +
      "\n              ELASTIC SECTIONS         \n" +
      "\n       SECT" + sp(11) + "DIAM,IN" + sp(8) + "PERIM,IN" + sp(4) + "AREA,IN**2" + sp(4) + "  I,IN**4" +
      sp(4) + " Mn,LBS-IN" + sp(5) + " Vn,LBS\n" +
      sp(5) + r(5, "1") + sp(6) + r(14, "24.0000") + r(14, "75.4000") + r(14, "36.9000") + r(14, "2500.00") +
      r(14, "5.00000E+06") + r(14, "2.00000E+05") + " \n" +
      sp(5) + r(5, "2") + "  TOP " + r(14, "24.0000") + r(14, "75.4000") + r(14, "452.400") + r(14, "16286.0") +
      r(14, "0.00000") + r(14, "0.00000") + " \n" +
      sp(11) + " BOT " + r(14, "18.0000") + r(14, "56.5000") + r(14, "254.500") + r(14, "5153.00") +
      r(14, "0.00000") + r(14, "0.00000") + " \n";
  // Compares the whole text, so a blank or a line break out of place fails the test just as a
  // wrong number does.
  EXPECT_EQ(t.echo(), expected);
}

// In SI, pile lengths print in metres but cross-section dimensions in millimetres: a diameter of
// 1.25 becomes 1250.00, an area of 1.25 becomes 1.2500E+06 and a y inertia of 0.0078125 becomes
// 7.8125E+09, a factor of 1000 for each power of length.
TEST(PileTypeEcho, NonlinearSectionsThreeDimensionalSi) {
  Tables t(3, 2);
  t.ctx().moment_input.user_sets = 1;
  // The pile type uses section 1 alone. Sections 2 and 3 are echoed nevertheless, since the echo
  // goes through the cross sections by their count.
  t.pile_type(1, 20.0, 40, 1, {{0.0, 20.0, 1}});
  // No casing or steel section is given, so the echo must print NO CASING and NONE in place of
  // their values.
  CrossSection& shaft = t.nonlinear(1, 3);
  shaft.CSR(1) = 1.25;
  shaft.CSR(38) = 4.0;
  shaft.CSR(10) = 1.25;
  shaft.CSR(17) = 2.5e7;
  shaft.NR(3) = 1.25;
  shaft.NR(12) = 28000.0;
  CrossSection& strand = t.nonlinear(2, 4);
  strand.CSR(1) = 0.5;
  strand.CSR(38) = 1.5;
  strand.CSR(10) = 0.125;
  strand.CSR(14) = 1000.0;
  strand.CSR(15) = 800.0;
  strand.CSR(16) = 400.0;
  strand.CSR(17) = 3.0e7;
  strand.NR(3) = 0.5;
  strand.NR(4) = 0.25;
  strand.NR(12) = 40000.0;
  strand.NI(22) = 2;
  strand.NI(20) = 2;
  strand.NI(18) = 2;
  strand.NR(29) = 1.86e6;
  strand.NR(38) = 1.95e8;
  strand.NR(36) = 150.0;
  strand.NR(37) = 0.25;
  // Agrees with the force of 150 and the loss of 0.25 given above: 150 * (1 - 0.25) = 112.5.
  strand.NR(30) = 112.5;
  // The echo prints the area and the diameter before the two coordinates, while the entry holds
  // the diameter last. The values are binary fractions, so they are exact in double:
  // 0.0001220703125 becomes 122.0703125 square millimetres and prints as 122.070.
  strand.strands(1) = SectionBar{0, 0.0001220703125, 0.125, 0.0, 0.015625};
  strand.strands(2) = SectionBar{0, 0.0001220703125, -0.125, 0.0, 0.015625};
  CrossSection& user = t.nonlinear(3, 10);
  user.CSR(1) = 0.5;
  user.CSR(38) = 1.5;
  user.CSR(10) = 0.125;
  user.CSR(11) = 0.004;
  user.CSR(12) = 0.0078125;
  user.CSR(17) = 2.0e8;
  user.NI(28) = 1;
  t.build();
  // Sections 1 and 2 get sets 2 to 5, which the table does not show.
  EXPECT_EQ(t.ctx().pile_types.cross_sections(2).NI(29), 5);

  const std::string S = " KN/ M**2";
  // The wider three-dimensional table leaves five figures per number, so the diameter that reads
  // 1250.00 in the block above reads 1250.0 here. The computed sections show index 0, the
  // user-defined one its own set number 1.
  const std::string expected =
      "\n\n\n"
      "     * TABLE E *   PILE GEOMETRY AND PROPERTIES \n" +
      sp(19) + "PILE TYPE = 1 - DRIVEN PILE\n" + sp(29) + "= 2 - DRILLED SHAFT\n" +
      "\n       PROP   SECTS   INC     PILE TYPE      LENGTH,  M\n" +
      sp(5) + r(5, "1") + r(7, "1") + r(8, "40") + r(11, "1") + sp(3) + r(16, "20.000") + " \n" +
      "\n     * PILE SECTIONS *\n" +
      "\n       PROP    SECT      FROM, M         TO, M    CROSS SECT\n" +
      sp(5) + r(5, "1") + r(8, "1") + " " + r(14, "0.00000") + r(15, "20.0000") + r(8, "1") + " \n" +
      "\n     * PILE CROSS SECTIONS *\n" +
      "\n      CROSS SECTION       :     1\n" +
      "      SECTION NAME        : SECTION 1" + sp(23) + "\n" +
      "      TYPE                :  NONLINEAR\n" +
      "      CROSS SECTION TYPE  : ROUND CONC. SHAFT, CASING (AND STEEL SECTION)\n" +
      value_line(" CONCRETE DIAMETER   : ", "1250.00", "MM") +
      value_line(" CONCRETE FC         : ", "28000.0", S) +
      "      DIAMETER CASING     : NO CASING\n" +
      "      EMBEDDED STEEL SECT : NONE\n" +
      value_line(" EQ. YOUNG MODULUS   : ", "2.50000E+07", S) +
      "\n      CROSS SECTION       :     2\n" +
      "      SECTION NAME        : SECTION 2" + sp(23) + "\n" +
      "      TYPE                :  NONLINEAR\n" +
      "      CROSS SECTION TYPE  : ROUND PRESTRESSED PILE     \n" +
      value_line(" EXTERNAL DIAMETER   : ", "500.000", "MM") +
      value_line(" VOID DIAMETER       : ", "250.000", "MM") +
      value_line(" CONCRETE FC         : ", "40000.0", S) +
      sp(5) + " NUMBER STRANDS      : " + r(13, "2") + " \n" +
      "      STRAND TYPE         :  GRADE 270 LO-LAX      \n" +
      value_line(" FU STRAND           : ", "1.86000E+06", S) +
      value_line(" ES STRAND           : ", "1.95000E+08", S) +
      value_line(" INITIAL PRESS. FORCE: ", "150.000", " KN") +
      sp(5) + " FRACT. PRESS. LOSSES: " + r(13, "0.25000") + "  \n" +
      value_line(" FORCE AFTER LOSSES  : ", "112.500", " KN") +
      "      STRAND LAYOUT       :  MANUAL      \n" +
      sp(5) + " STRAND A , D, COORDS: " + sp(7) + "MM^2" + sp(13) + "MM" + sp(14) + "MM" + sp(14) + "MM \n" +
      sp(5) + " - STRAND " + "   1" + sp(6) + " : " + r(13, "122.070") + sp(3) + r(13, "15.6250") + sp(3) +
      r(13, "125.000") + sp(3) + r(13, "0.00000") + " \n" +
      sp(5) + " - STRAND " + "   2" + sp(6) + " : " + r(13, "122.070") + sp(3) + r(13, "15.6250") + sp(3) +
      r(13, "-125.000") + sp(3) + r(13, "0.00000") + " \n" +
      value_line(" EQ. YOUNG MODULUS   : ", "3.00000E+07", S) +
      "\n      CROSS SECTION       :     3\n" +
      "      SECTION NAME        : SECTION 3" + sp(23) + "\n" +
      "      TYPE                :  NONLINEAR\n" +
      "      CROSS SECTION TYPE  : USER DEFINED EI            \n" +
      value_line(" EQUIVALENT DIAMETER : ", "500.000", "MM") +
      value_line(" YOUNG MODULUS       : ", "2.00000E+08", S) +
      "\n     * PILE CROSS SECTIONS PROPERTIES *\n" +
      "\n              NONLINEAR SECTIONS       \n" +
      "\n    SECT" + sp(4) + "DIAM,MM" + sp(3) + "PERIM,MM" + sp(1) + "AREA,MM**2" + sp(2) + " Iz,MM**4" + sp(2) +
      " Iy,MM**4" + sp(1) + " GJ, KN- M**2" + sp(2) + " EIz IND " + " EIy IND " + sp(1) + " Mn, KN- M" + sp(3) +
      " Vn, KN\n" +
      sp(2) + r(5, "1") + " " + r(11, "1250.0") + r(11, "4000.0") + r(11, "1.2500E+06") + r(11, "0.0000") +
      r(11, "0.0000") + sp(2) + r(11, "0.0000") + sp(2) + r(5, "0") + sp(4) + r(5, "0") + sp(4) + r(11, "0.0000") +
      r(11, "0.0000") + " \n" +
      sp(2) + r(5, "2") + " " + r(11, "500.00") + r(11, "1500.0") + r(11, "1.2500E+05") + r(11, "0.0000") +
      r(11, "0.0000") + sp(2) + r(11, "1000.0") + sp(2) + r(5, "0") + sp(4) + r(5, "0") + sp(4) + r(11, "800.00") +
      r(11, "400.00") + " \n" +
      sp(2) + r(5, "3") + " " + r(11, "500.00") + r(11, "1500.0") + r(11, "1.2500E+05") + r(11, "0.0000") +
      r(11, "7.8125E+09") + sp(2) + r(11, "0.0000") + sp(2) + r(5, "1") + sp(4) + r(5, "0") + sp(4) +
      r(11, "0.0000") + r(11, "0.0000") + " \n";
  EXPECT_EQ(t.echo(), expected);
}


// The header and the two tables of pile types and sections, as every run prints them before the sections.
std::string types_tables(const std::string& length3, const std::string& length2, const std::string& rows) {
  // The same length unit is passed in two forms, three and two characters wide, because the
  // headings pad it differently. The rows argument goes before the sections heading; the caller
  // appends the section rows after the returned text.
  return "\n\n\n     * TABLE E *   PILE GEOMETRY AND PROPERTIES \n" + sp(19) + "PILE TYPE = 1 - DRIVEN PILE\n" +
         sp(29) + "= 2 - DRILLED SHAFT\n" + "\n       PROP   SECTS   INC     PILE TYPE      LENGTH," + length3 + "\n" +
         rows + "\n     * PILE SECTIONS *\n" + "\n       PROP    SECT      FROM," + length2 + "         TO," + length2 +
         "    CROSS SECT\n";
}

TEST(PileTypeEcho, ElasticSectionsThreeDimensionalInKips) {
  Tables t(3);
  // Kips need both steps: the option in the context and a new call of UNITS, since the constructor
  // filled the unit texts for pounds.
  t.ctx().options.force_unit_flag = 1;
  UNITS(t.ctx().labels, 1, 1);
  t.pile_type(1, 480.0, 80, 1, {{0.0, 480.0, 1}});
  CrossSection& w = t.elastic(1, 5);
  // Shape 5 is an AISC section, which adds a line with the second name to the echo. The family is
  // left at 0, and the type line then reads W.
  w.name2 = "W14X89";
  w.CSI(10) = 1;
  w.CSR(1) = 14.5;
  w.CSR(3) = 14.5;
  w.CSR(4) = 14.0;
  w.CSR(7) = 0.75;
  w.CSR(8) = 0.5;
  w.CSR(9) = 1.12e7;
  w.CSR(10) = 26.1;
  w.CSR(11) = 1110.0;
  w.CSR(12) = 362.0;
  w.CSR(14) = 4.5e6;
  w.CSR(15) = 7.5e6;
  w.CSR(16) = 2.5e5;
  w.CSR(17) = 2.9e7;
  w.CSR(38) = 84.0;
  w.CSR(40) = 3.5e6;
  // Has to stay after the last assignment, so that the y plastic moment in column 40 reaches
  // column 41 too.
  Tables::untapered(w);
  CrossSection& i = t.elastic(2, 3);
  i.CSI(3) = 1;
  // The two arrays list columns 1 to 18 of the top and of the bottom in order, so array index k -
  // 1 goes to columns k and 18 + k. The perimeters lie outside that range and are set on their
  // own.
  const double top[] = {20, 0, 10, 20, 0, 0, 1, 0.5, 1.12e7, 20, 1500, 100, 0, 0, 0, 0, 2.9e7, 0};
  const double bottom[] = {16, 0, 10, 16, 0, 0, 1, 0.5, 1.12e7, 18, 1000, 90, 0, 0, 0, 0, 2.9e7, 0};
  for (int k = 1; k <= 18; ++k) {
    i.CSR(k) = top[k - 1];
    i.CSR(18 + k) = bottom[k - 1];
  }
  i.CSR(38) = 70.0;
  i.CSR(39) = 60.0;
  t.build();

  const std::string S = "KIP/IN**2";
  // Forces are divided by 1000 and lengths are not: the modulus 2.9e7 prints as 29000.0 and the
  // plastic moment 7.5e6 as 7500.00. The second section has no given capacity, so its block has no
  // plastic moment lines and its capacity columns show 0.
  const std::string expected =
      types_tables(" FT", "FT", sp(5) + r(5, "1") + r(7, "1") + r(8, "80") + r(11, "1") + sp(3) + r(16, "40.000") + " \n") +
      sp(5) + r(5, "1") + r(8, "1") + " " + r(14, "0.00000") + r(15, "40.0000") + r(8, "1") + " \n" +
      "\n     * PILE CROSS SECTIONS *\n" +
      "\n      CROSS SECTION       :     1\n" +
      "      SECTION NAME        : SECTION 1" + sp(23) + "\n" +
      "      TYPE                :  ELASTIC WITH\n" +
      sp(28) + " SPEC. MOMENT CAPACITY\n" +
      "      CROSS SECTION TYPE  : AISC SECTION (W) \n" +
      "      AISC SECTION NAME   : W14X89" + sp(26) + "\n" +
      value_line(" EQUIVALENT DIAMETER : ", "14.5000", "IN") +
      value_line(" EXTERNAL WIDTH      : ", "14.5000", "IN") +
      value_line(" EXTERNAL DEPTH      : ", "14.0000", "IN") +
      value_line(" FLANGE THICKNESS    : ", "0.75000", "IN") +
      value_line(" WEB THICKNESS       : ", "0.50000", "IN") +
      value_line(" YOUNG MODULUS       : ", "29000.0", S) +
      value_line(" SHEAR MODULUS       : ", "11200.0", S) +
      value_line(" PLASTIC MOMENT ZZ   : ", "7500.00", "KIP-IN") +
      value_line(" PLASTIC MOMENT YY   : ", "3500.00", "KIP-IN") +
      "\n      CROSS SECTION       :     2\n" +
      "      SECTION NAME        : SECTION 2" + sp(23) + "\n" +
      "      TYPE                :  ELASTIC\n" +
      "      CROSS SECTION TYPE  : I SECTION        \n" +
      sp(5) + " TAPERED SECTION       " + "         TOP                  BOTTOM\n" +
      sp(5) + " EQUIVALENT DIAMETER : " + r(13, "20.0000") + " IN" + sp(8) + r(13, "16.0000") + " IN \n" +
      sp(5) + " EXTERNAL WIDTH      : " + r(13, "10.0000") + " IN" + sp(8) + r(13, "10.0000") + " IN \n" +
      sp(5) + " EXTERNAL DEPTH      : " + r(13, "20.0000") + " IN" + sp(8) + r(13, "16.0000") + " IN \n" +
      sp(5) + " FLANGE THICKNESS    : " + r(13, "1.00000") + " IN" + sp(8) + r(13, "1.00000") + " IN \n" +
      sp(5) + " WEB THICKNESS       : " + r(13, "0.50000") + " IN" + sp(8) + r(13, "0.50000") + " IN \n" +
      sp(5) + " YOUNG MODULUS       : " + r(13, "29000.0") + " " + S + " " + r(13, "29000.0") + " " + S + " \n" +
      sp(5) + " SHEAR MODULUS       : " + r(13, "11200.0") + " " + S + " " + r(13, "11200.0") + " " + S + " \n" +
      "\n     * PILE CROSS SECTIONS PROPERTIES *\n" +
      "\n              ELASTIC SECTIONS         \n" +
      "\n    SECT" + sp(9) + "DIAM,IN" + sp(5) + "PERIM,IN" + sp(3) + "AREA,IN**2" + sp(2) + " Iz,IN**4" + sp(3) +
      " Iy,IN**4" + sp(2) + " GJ,KIP-IN**2" + sp(2) + " Mn,KIP-IN" + sp(3) + " Vn,KIP\n" +
      sp(2) + r(5, "1") + " " + sp(4) + r(12, "14.500") + r(14, "84.0000") + r(12, "26.100") + r(12, "1110.0") +
      r(12, "362.00") + " " + r(12, "4500.0") + r(12, "7500.0") + r(12, "250.00") + " \n" +
      sp(2) + r(5, "2") + " " + " TOP" + r(12, "20.000") + r(14, "70.0000") + r(12, "20.000") + r(12, "1500.0") +
      r(12, "100.00") + " " + r(12, "0.0000") + r(12, "0.0000") + r(12, "0.0000") + " \n" +
      sp(8) + " BOT" + r(12, "16.000") + r(14, "60.0000") + r(12, "18.000") + r(12, "1000.0") + r(12, "90.000") +
      " " + r(12, "0.0000") + r(12, "0.0000") + r(12, "0.0000") + " \n";
  EXPECT_EQ(t.echo(), expected);
}

// Covers the longest blocks of the echo: a rectangular section with a regular bar layout,
// confinement and strain hardening, then a cased round shaft with a steel section inside and one
// bar placed by hand.
TEST(PileTypeEcho, ReinforcedNonlinearSectionsTwoDimensional) {
  Tables t(2);
  t.pile_type(1, 480.0, 80, 2, {{0.0, 480.0, 1}});
  CrossSection& rect = t.nonlinear(1, 1);
  rect.CSR(1) = 20.0;
  rect.CSR(38) = 84.0;
  // The full rectangle, 18 * 24 = 432.
  rect.CSR(10) = 432.0;
  rect.CSR(15) = 1.2e6;
  rect.CSR(16) = 5.0e4;
  rect.CSR(17) = 3.6e6;
  rect.NR(1) = 18.0;
  rect.NR(2) = 24.0;
  rect.NR(12) = 4000.0;
  rect.NI(10) = 4;
  rect.NI(7) = 1;
  rect.NR(18) = 1.0;
  rect.NR(17) = 0.79;
  rect.NR(20) = 2.9e7;
  rect.NR(21) = 60000.0;
  rect.NR(19) = 3.0;
  // Corner bars set in by the cover of 3: 18 / 2 - 3 = 6 across the width and 24 / 2 - 3 = 9
  // across the depth.
  const double yz[4][2] = {{6, 9}, {-6, 9}, {6, -9}, {-6, -9}};
  for (int b = 1; b <= 4; ++b) rect.bars(b) = SectionBar{0, 0.79, yz[b - 1][0], yz[b - 1][1], 1.0};
  // The settings from here to the end of this section bring out the CONFINED SECTION and USE
  // STRAIN HARDENING MODEL parts of the echo. The second section leaves them unset, and its block
  // ends with the equivalent modulus.
  rect.NI(11) = 1;
  rect.NI(15) = 2;
  rect.NI(16) = 3;
  rect.NI(17) = 4;
  rect.NR(23) = 0.5;
  rect.NR(22) = 0.2;
  rect.NR(24) = 6.0;
  rect.NR(25) = 60000.0;
  rect.NI(33) = 1;
  rect.NR(34) = 0.008;
  rect.NR(35) = 0.12;
  rect.NR(36) = 1.5;
  CrossSection& cased = t.nonlinear(2, 3);
  cased.CSR(1) = 36.0;
  cased.CSR(38) = 113.1;
  cased.CSR(10) = 1017.9;
  cased.CSR(17) = 3.6e6;
  cased.NR(3) = 36.0;
  cased.NR(12) = 4000.0;
  // With a casing and an inner section given, their dimensions and strengths replace the NO CASING
  // and NONE lines that a bare shaft gets.
  cased.NR(8) = 38.0;
  cased.NR(9) = 0.5;
  cased.NR(13) = 2.9e7;
  cased.NR(14) = 36000.0;
  cased.NI(2) = 2;  // an I section inside
  cased.NR(1) = 10.0;
  cased.NR(2) = 12.0;
  cased.NR(7) = 0.75;
  cased.NR(6) = 0.5;
  cased.NR(15) = 2.9e7;
  cased.NR(16) = 50000.0;
  cased.NI(10) = 1;
  cased.NI(7) = 2;
  cased.NR(20) = 2.9e7;
  cased.NR(21) = 60000.0;
  // In the manual layout the bar line gives area, diameter and both coordinates. In the
  // rectangular layout it gives coordinates only, because area and diameter have lines of their
  // own above it.
  cased.bars(1) = SectionBar{0, 0.79, 12.0, 0.0, 1.0};
  t.build();

  const std::string S = "LBS/IN**2";
  auto bar = [](int b, const std::string& y, const std::string& z) {
    return sp(5) + " - REBAR " + r(4, std::to_string(b)) + sp(7) + " : " + r(13, y) + sp(3) + r(13, z) + " \n";
  };
  // A value line for quantities without a unit, such as counts and strains; one blank follows the
  // number.
  auto bare = [](const std::string& label, const std::string& digits) { return sp(5) + label + r(13, digits) + " \n"; };
  // The hardening values show where the number format changes at the low end: 0.12 prints as
  // 0.12000, but 0.008 as 8.00000E-03. The two-dimensional table has one inertia column and one
  // index column, and the index is 0 for both computed sections.
  const std::string expected =
      types_tables(" FT", "FT", sp(5) + r(5, "1") + r(7, "1") + r(8, "80") + r(11, "2") + sp(3) + r(16, "40.000") + " \n") +
      sp(5) + r(5, "1") + r(8, "1") + " " + r(14, "0.00000") + r(15, "40.0000") + r(8, "1") + " \n" +
      "\n     * PILE CROSS SECTIONS *\n" +
      "\n      CROSS SECTION       :     1\n" +
      "      SECTION NAME        : SECTION 1" + sp(23) + "\n" +
      "      TYPE                :  NONLINEAR\n" +
      "      CROSS SECTION TYPE  : RECTANGULAR CONCRETE PILE  \n" +
      value_line(" EQUIVALENT DIAMETER : ", "20.0000", "IN") +
      value_line(" EXTERNAL WIDTH      : ", "18.0000", "IN") +
      value_line(" EXTERNAL DEPTH      : ", "24.0000", "IN") +
      value_line(" CONCRETE FC         : ", "4000.00", S) +
      bare(" NUMBER REBARS       : ", "4") +
      value_line(" DIAMETER REINF.     : ", "1.00000", "IN") +
      value_line(" AREA REINFORCEMENT  : ", "0.79000", "IN**2") +
      value_line(" ES REINFORCEMENT    : ", "2.90000E+07", S) +
      value_line(" FY REINFORCEMENT    : ", "60000.0", S) +
      "      REINF. LAYOUT       :  RECTANGULAR \n" +
      value_line(" COVER               : ", "3.00000", "IN") +
      sp(5) + " REINF. COORDS       : " + sp(8) + "IN" + sp(14) + "IN \n" +
      bar(1, "6.00000", "9.00000") + bar(2, "-6.00000", "9.00000") + bar(3, "6.00000", "-9.00000") +
      bar(4, "-6.00000", "-9.00000") +
      value_line(" EQ. YOUNG MODULUS   : ", "3.60000E+06", S) +
      "      CONFINED SECTION      \n" +
      bare(" NUMBER TR. REBARS   : ", "2") + bare(" NUMBER LEGS Y       : ", "3") +
      bare(" NUMBER LEGS Z       : ", "4") +
      value_line(" DIAMETER TR. REINF. : ", "0.50000", "IN") +
      value_line(" AREA TRANSV. REINF. : ", "0.20000", "IN**2") +
      value_line(" SPACING TR. REINF.  : ", "6.00000", "IN") +
      value_line(" FY TRANSV. REINF.   : ", "60000.0", S) +
      "      USE STRAIN HARDENING MODEL \n" +
      bare(" ESH                 : ", "8.00000E-03") + bare(" ESU                 : ", "0.12000") +
      bare(" FU/FY               : ", "1.50000") +
      "\n      CROSS SECTION       :     2\n" +
      "      SECTION NAME        : SECTION 2" + sp(23) + "\n" +
      "      TYPE                :  NONLINEAR\n" +
      "      CROSS SECTION TYPE  : ROUND CONC. SHAFT, CASING (AND STEEL SECTION)\n" +
      value_line(" CONCRETE DIAMETER   : ", "36.0000", "IN") +
      value_line(" CONCRETE FC         : ", "4000.00", S) +
      value_line(" DIAMETER CASING     : ", "38.0000", "IN") +
      value_line(" THICKNESS CASING    : ", "0.50000", "IN") +
      value_line(" ES CASING           : ", "2.90000E+07", S) +
      value_line(" FY CASING           : ", "36000.0", S) +
      "      EMBEDDED STEEL SECT : I   \n" +
      value_line(" EXTERNAL WIDTH      : ", "10.0000", "IN") +
      value_line(" EXTERNAL DEPTH      : ", "12.0000", "IN") +
      value_line(" FLANGE THICKNESS    : ", "0.75000", "IN") +
      value_line(" WEB THICKNESS       : ", "0.50000", "IN") +
      value_line(" ES STEEL            : ", "2.90000E+07", S) +
      value_line(" FY STEEL            : ", "50000.0", S) +
      bare(" NUMBER REBARS       : ", "1") +
      value_line(" ES REINFORCEMENT    : ", "2.90000E+07", S) +
      value_line(" FY REINFORCEMENT    : ", "60000.0", S) +
      "      REINF. LAYOUT       :  MANUAL      \n" +
      sp(5) + " REINF. A , D, COORDS: " + sp(7) + "IN^2" + sp(13) + "IN" + sp(14) + "IN" + sp(14) + "IN \n" +
      sp(5) + " - REBAR " + r(4, "1") + sp(7) + " : " + r(13, "0.79000") + sp(3) + r(13, "1.00000") + sp(3) +
      r(13, "12.0000") + sp(3) + r(13, "0.00000") + " \n" +
      value_line(" EQ. YOUNG MODULUS   : ", "3.60000E+06", S) +
      "\n     * PILE CROSS SECTIONS PROPERTIES *\n" +
      "\n              NONLINEAR SECTIONS       \n" +
      "\n       SECT" + sp(11) + "DIAM,IN" + sp(5) + "PERIM,IN" + sp(4) + "AREA,IN**2" + sp(4) + "  I,IN**4" + sp(4) +
      " EI INDEX " + sp(4) + " Mn,LBS-IN" + sp(5) + " Vn,LBS\n" +
      sp(5) + r(5, "1") + sp(6) + r(14, "20.0000") + r(14, "84.0000") + r(14, "432.000") + r(14, "0.00000") +
      sp(5) + r(5, "0") + r(14, "1.20000E+06") + r(14, "50000.0") + " \n" +
      sp(5) + r(5, "2") + sp(6) + r(14, "36.0000") + r(14, "113.100") + r(14, "1017.90") + r(14, "0.00000") +
      sp(5) + r(5, "0") + r(14, "0.00000") + r(14, "0.00000") + " \n";
  EXPECT_EQ(t.echo(), expected);
}

}  // namespace pile_types_test
}  // namespace
}  // namespace quorl
