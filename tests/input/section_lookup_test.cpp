// Section properties by position along the pile: the three section rules, their choice at a boundary, the
// phantom section below the pile, and the degenerate sections.
#include <gtest/gtest.h>

#include <memory>

#include "input/pile_types.h"
#include "input/section_lookup.h"

namespace quorl {
namespace {
namespace section_lookup_test {

constexpr double kHead = 100.0;  // head level of row 2: the lookups subtract it

// Pile type 1, length 10: section 1 from 0 to 4 (circular, diameter 1.0, E 1000), section 2 from 4 to 10
// (rectangular, tapered: diameter 1.0 to 0.5, area 2.0 to 1.0, E 2000). Row 2 uses it with its head at 100.
class SectionLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = std::make_unique<RunContext>();
    RunContext& c = *ctx_;
    c.options.dimension = 3;
    ASSERT_TRUE(c.arrays.row.head_level.allocate(kRowSlots));
    c.arrays.row.head_level(2) = kHead;
    PileTypes& t = c.pile_types;
    t.type_count = 1;
    PileTypeInput& in = t.input(1);
    in.length = 10.0;
    in.sections = 2;
    in.top(1) = 0.0;
    in.bottom(1) = 4.0;
    in.cross_section(1) = 1;
    in.top(2) = 4.0;
    in.bottom(2) = 10.0;
    in.cross_section(2) = 2;
    t.cross_section_count = 2;
    CrossSection& a = t.cross_sections(1);
    a.CSI(2) = 1;
    a.CSR(1) = a.CSR(19) = 1.0;
    a.CSR(10) = a.CSR(28) = 2.0;
    a.CSR(17) = a.CSR(35) = 1000.0;
    CrossSection& b = t.cross_sections(2);
    b.CSI(2) = 2;
    b.CSI(3) = 1;
    b.CSR(1) = 1.0;
    b.CSR(19) = 0.5;
    b.CSR(10) = 2.0;
    b.CSR(28) = 1.0;
    b.CSR(3) = 0.8;   // width at the top
    b.CSR(21) = 0.4;  // and at the bottom: the width column keeps the top value
    b.CSR(17) = b.CSR(35) = 2000.0;
    Status s = 0;
    build_section_tables(c, s);
  }
  const RunContext& ctx() const { return *ctx_; }
  PileTypeSections& type(int t) { return ctx_->sections.type(t); }
  static double at(double s) { return kHead + s; }

  std::unique_ptr<RunContext> ctx_;
};

TEST_F(SectionLookup, DiameterAboveAlongAndBelowThePile) {
  struct Case {
    double s, diameter;
  };
  const Case cases[] = {{-0.3, 1.0}, {2.0, 1.0}, {4.0, 1.0}, {7.0, 0.75}, {10.0, 0.5}, {10.5, 0.5}};
  for (const Case& c : cases) EXPECT_EQ(PSDIAM(ctx(), 2, 1, at(c.s)), c.diameter) << c.s;
}

TEST_F(SectionLookup, LinearColumnsInterpolateWhileConstantColumnsKeepTheSectionValue) {
  EXPECT_EQ(PSAREA(ctx(), 2, 1, at(7.0)), 1.5);
  EXPECT_EQ(PSAREA(ctx(), 2, 1, at(4.0)), 2.0);
  EXPECT_EQ(PSEIZ(ctx(), 2, 1, at(7.0)), PSIZ(ctx(), 2, 1, at(7.0)) * 2000.0);
  // The width of section 2 at its top holds down to its bottom; at the boundary section 1 (round) answers.
  EXPECT_EQ(PSWIDY(ctx(), 2, 1, at(9.9)), 0.8);
  EXPECT_EQ(PSWIDY(ctx(), 2, 1, at(4.0)), 1.0);
  EXPECT_EQ(PSTYPE(ctx(), 2, 1, at(4.0)), 1);
  EXPECT_EQ(PSTYPE(ctx(), 2, 1, at(4.5)), 2);
  EXPECT_EQ(PSTYPE(ctx(), 2, 1, at(15.0)), 2);
  EXPECT_EQ(PSNLIN(ctx(), 2, 1, at(-1.0)), 0);
}

TEST_F(SectionLookup, ByTopsTakesTheLowerSectionAndEndsAtThePhantom) {
  struct Case {
    double s, E;
  };
  // The phantom top is 12.000000476837158: s = 12 is still in section 2.
  const Case cases[] = {{-1.0, 1000.0}, {3.9, 1000.0}, {4.0, 2000.0}, {12.0, 2000.0}, {12.5, 0.0}};
  for (const Case& c : cases) EXPECT_EQ(PSEMOD(ctx(), 2, 1, at(c.s)), c.E) << c.s;
}

TEST_F(SectionLookup, SetNumbersAndCapacityFlagByTops) {
  PileTypeSections& p = type(1);
  p.eiz_index(2) = 7;
  p.eiy_index(2) = 8;
  p.capacity_flag(2) = 1;
  EXPECT_EQ(PSMCZ(ctx(), 2, 1, at(3.0)), 0);
  EXPECT_EQ(PSMCZ(ctx(), 2, 1, at(4.0)), 7);
  EXPECT_EQ(PSMCY(ctx(), 2, 1, at(11.0)), 8);
  EXPECT_EQ(PSMPFL(ctx(), 2, 1, at(13.0)), 0);
  EXPECT_EQ(PSMPFL(ctx(), 2, 1, at(5.0)), 1);
}

TEST_F(SectionLookup, DiameterTaperingToNothingGivesTheTopDiameterOfTheLastSection) {
  PileTypeSections& p = type(1);
  p.diameter.bottom(2) = 0.0;
  EXPECT_EQ(PSDIAM(ctx(), 2, 1, at(10.0)), 1.0);
  EXPECT_EQ(PSDIAM(ctx(), 2, 1, at(7.0)), 0.5);
  p.diameter.top(2) = 2.0;
  EXPECT_EQ(PSDIAM(ctx(), 2, 1, at(10.0)), 2.0);
}

TEST_F(SectionLookup, SectionOfNoLengthGivesItsTopValue) {
  PileTypeSections& p = type(1);
  p.bottom(1) = 0.0;  // section 1 from 0 to 0
  p.top(2) = 0.0;
  p.area.top(1) = 3.0;
  p.area.bottom(1) = 5.0;
  EXPECT_EQ(PSAREA(ctx(), 2, 1, at(0.0)), 3.0);
  EXPECT_EQ(PSAREA(ctx(), 2, 1, at(5.0)), 1.5);
}

TEST_F(SectionLookup, TwentySectionsUseEntryTwentyOneAsThePhantom) {
  PileTypes& t = ctx_->pile_types;
  PileTypeInput& in = t.input(1);
  in.length = 20.0;
  in.sections = 20;
  for (int k = 1; k <= 20; ++k) {
    in.top(k) = k - 1.0;
    in.bottom(k) = k;
    in.cross_section(k) = k % 2 == 0 ? 2 : 1;
  }
  Status s = 0;
  build_section_tables(*ctx_, s);
  EXPECT_EQ(PSEMOD(ctx(), 2, 1, at(19.5)), 2000.0);
  EXPECT_EQ(PSEMOD(ctx(), 2, 1, at(24.0)), 2000.0);
  EXPECT_EQ(PSEMOD(ctx(), 2, 1, at(24.000001)), 0.0);
  EXPECT_EQ(PSDIAM(ctx(), 2, 1, at(19.5)), 0.75);
  EXPECT_EQ(PSAREA(ctx(), 2, 1, at(30.0)), 1.0);
}

}  // namespace section_lookup_test
}  // namespace
}  // namespace quorl
