/*
 * Checks that Fortran layouts and list-directed output give the same characters as Fortran does.
 * Two tests use gfortran as the oracle: they generate a small program, feed it the values and
 * compare its lines with ours by position, so both sides must produce their records in the same
 * order. The others compare with literal texts and need no compiler; they cover the layout rules,
 * records written to a channel, the locale, and malformed layouts or mismatched items, where the
 * build's QUORL_CHECKED setting decides which behaviour is expected.
 */
#include "frame/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frame/files.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace format_test {

using test::TempDir;

// Line ends are dropped and a final one adds no extra line, but empty lines inside the text are
// kept: "a\n\nb\n" gives "a", "" and "b". An empty record therefore still holds its place when
// lines are compared by position.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Passes a double to the Fortran program as its 16 hexadecimal digits, 1.0 as 3FF0000000000000. A
// decimal text would bring the other side's reading into the comparison; the bits also carry the
// sign of zero, subnormals and NaN unchanged.
std::string hex_bits(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(bits));
  return buf;
}

// Compares line by line and reports the first mismatches with what produced them.
void expect_same_lines(const std::vector<std::string>& ours, const std::vector<std::string>& oracle,
                       const std::vector<std::string>& what) {
  // The loop indexes both lists by the same i, so it must not start on unequal sizes. A failed
  // ASSERT leaves this function only; the calling test goes on.
  ASSERT_EQ(ours.size(), oracle.size());
  int failures = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (ours[i] != oracle[i]) {
      // One wrong rule can spoil thousands of lines, so 25 are shown in full and the rest are only
      // counted.
      if (++failures <= 25) {
        ADD_FAILURE() << what[i] << "\n  ours:     [" << ours[i] << "]\n  gfortran: [" << oracle[i] << "]";
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << ours.size() << " lines";
}

// Values over the whole range of doubles, with the cases where rounding, the choice of form or the field width
// decide: decimal and binary ties, the thresholds of the G edit and their neighbours, powers of ten, specials.
std::vector<double> real_values() {
  const double inf = std::numeric_limits<double>::infinity();
  // 0.125, 0.375 and 2.5 are exact in binary and so are true ties when the last digit goes. 2.675
  // only looks like one: its stored value lies just below, and two decimals give 2.67.
  std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.125, 0.375, 2.5, -2.5, 0.05, -0.005, 2.675, 9.9995,
                           99.995, 0.099995, 0.0999995, 0.09999995, 0.9999995, 999999.5, 99999999.5, 0.1, 0.01,
                           1e-5, 123.456, -123.45, 1234.5, -0.0001, 1e15, 1e16, 1e17, 1e18, 1e22, 1e23, 1e99, 1e100,
                           -1e100, 9.99995e99, 1e-99, 1e-100, 1e-300, 1e300, DBL_MAX, -DBL_MAX, DBL_MIN,
                           std::numeric_limits<double>::denorm_min(), inf, -inf,
                           std::numeric_limits<double>::quiet_NaN(), 1.5e-7, 2e30, 1000.125, 0.0123, 123456.7};
  // t = 10^k * (1 - 0.5 / 10^d) is the point where rounding to d digits starts to carry into the
  // next power of ten: d = 3 and k = 0 give 0.9995, d = 4 and k = 3 give 999.95. The G edit
  // changes its form there, so the doubles on either side are taken too. The values of d are the
  // digit counts of the G layouts below. For d = 17 the correction is lost in 1.0 - 5e-18, which
  // leaves the power of ten itself.
  for (int d : {3, 4, 6, 8, 17}) {
    for (int k = -1; k <= 9; ++k) {
      double t = 1.0;
      for (int i = 0; i < (k >= 0 ? k : -k); ++i) t *= 10.0;
      if (k < 0) t = 1.0 / t;
      double r = 1.0;
      for (int i = 0; i < d; ++i) r *= 10.0;
      t *= 1.0 - 0.5 / r;
      v.push_back(t);
      v.push_back(std::nextafter(t, 0.0));
      v.push_back(std::nextafter(t, inf));
      v.push_back(-t);
    }
  }
  // The fixed seed repeats the same values in each run, so a mismatch can be reproduced.
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> narrow(-12, 14);
  std::uniform_int_distribution<int> wide(-320, 308);
  std::uniform_int_distribution<int> small(-100000, 100000);
  for (int i = 0; i < 1200; ++i) {
    // One value in six ranges over all exponents, where three-digit exponents and subnormals
    // occur; the others stay where the fixed forms still have digits to show. A draw such as 9 *
    // 10^308 overflows to infinity and is left out below.
    const int e = i % 6 == 0 ? wide(rng) : narrow(rng);
    double x = mant(rng) * std::pow(10.0, e);
    if (rng() & 1) x = -x;
    if (std::isfinite(x)) v.push_back(x);
  }
  // Thousandths are mostly inexact in binary, while eighths and 1024ths are exact with finite
  // decimals (1/1024 = 0.0009765625), so these supply true ties at many digit counts.
  for (int i = 0; i < 300; ++i) {
    v.push_back(small(rng) / 1000.0);
    v.push_back(small(rng) / 8.0);
    v.push_back(small(rng) / 1024.0);
  }
  return v;
}

// Each layout must take one real and write one line, or the pairing with the oracle's lines slips.
// The texts are pasted between apostrophes into the Fortran source and stored in 32 characters, so
// a new one may hold no apostrophe and must not be longer.
const char* const kRealLayouts[] = {
    "(F12.3)",  "(F8.0)",     "(F15.6)",   "(F5.2)",    "(F0.4)",    "(F25.17)",   "(E12.4)",  "(E9.4)",
    "(E15.7E3)", "(1PE12.4)", "(1PE10.3)", "(ES14.5)",  "(D13.5)",   "(G12.4)",    "(G15.8)",  "(1PG15.8)",
    "(1PG12.4)", "(G10.3)",   "(G14.6E3)", "(2PE13.4)", "(-1PE12.4)", "(1P,F12.3)", "(G25.17)", "(1PE8.1)",
};

TEST(FormatOracle, RealEditsMatchGfortranOverManyMagnitudes) {
  if (!test::gfortran_available()) GTEST_SKIP() << "gfortran not available";
  TempDir dir;
  const std::vector<double> values = real_values();
  const std::size_t nf = std::size(kRealLayouts);

  std::ostringstream src;
  // For each bit pattern read, the program writes one line per layout and then a list-directed
  // one; it ends when the read fails at the end of the input. The loops further down keep this
  // order.
  src << "program oracle\n  implicit none\n  integer, parameter :: nf = " << nf << "\n"
      << "  character(len=32) :: fmts(nf)\n  integer(8) :: bits\n  double precision :: x\n  integer :: i, ios\n";
  for (std::size_t i = 0; i < nf; ++i) src << "  fmts(" << i + 1 << ") = '" << kRealLayouts[i] << "'\n";
  src << "  do\n    read(*,'(Z16)',iostat=ios) bits\n    if (ios /= 0) exit\n    x = transfer(bits, x)\n"
      << "    do i = 1, nf\n      write(*, fmts(i)) x\n    end do\n    print *, x\n  end do\nend program\n";
  std::string input;
  for (double x : values) input += hex_bits(x) + "\n";
  const std::vector<std::string> oracle = split_lines(test::run_fortran(dir.path(), src.str(), input));

  std::vector<std::string> ours;
  std::vector<std::string> what;
  std::vector<Layout> layouts;
  for (const char* text : kRealLayouts) layouts.emplace_back(text);
  for (double x : values) {
    char shown[64];
    // 17 significant digits tell any two doubles apart, so the label names the exact value that
    // failed.
    std::snprintf(shown, sizeof shown, "%.17g", x);
    for (std::size_t i = 0; i < nf; ++i) {
      // The span only points at the item, so the item needs a name and must live through the call.
      const FmtArg arg(x);
      std::string line = format(layouts[i], std::span<const FmtArg>(&arg, 1));
      // The record ends with its line end, which split_lines has removed on the oracle's side.
      line.pop_back();
      ours.push_back(line);
      what.push_back(std::string(kRealLayouts[i]) + " of " + shown);
    }
    std::string line = list_directed({x});
    line.pop_back();
    ours.push_back(line);
    what.push_back(std::string("list-directed of ") + shown);
  }
  expect_same_lines(ours, oracle, what);
}

TEST(FormatOracle, IntegerAndListDirectedRecordsMatchGfortran) {
  if (!test::gfortran_available()) GTEST_SKIP() << "gfortran not available";
  TempDir dir;
  // The lengths lie around the field widths: -99999 just fills I6, while -123456 needs seven
  // places and gives asterisks. The smallest integer has no positive counterpart in 32 bits, which
  // matters where a sign is split off.
  std::vector<std::int32_t> values = {0, 1, -1, 9, -9, 12, -12, 999, -99, 1000, 123456, -123456, 99999, -99999,
                                      std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()};
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
  // The shift spreads the magnitudes: shifted by 0 a number keeps its full size, by 30 only -2 to
  // 1 remain. The sign survives, so negative numbers of all lengths occur.
  for (int i = 0; i < 100; ++i) values.push_back(any(rng) >> (i % 31));
  const char* const layouts[] = {"(I6)", "(I12)", "(I6.4)", "(I0)", "(I3)", "(I5.0)", "(I11.11)"};

  std::ostringstream src;
  src << "program oracle\n  implicit none\n  integer :: n, ios\n  do\n    read(*,*,iostat=ios) n\n"
      << "    if (ios /= 0) exit\n";
  for (const char* f : layouts) src << "    write(*,'" << f << "') n\n";
  src << "    print *, n\n  end do\n"
      // Mixed records: the blanks between texts and numbers.
      << "  print *, 'abc', 1, 'def', 2.5d0, 3, 'x'\n"
      << "  print *, 'abc', 'def'\n"
      << "  print *, 1.5d0, 'abc', -7\n"
      << "  print *, '    ', 7, ', UNKNOWN CODE'\n"
      << "  print *, -0.0d0, 1d-5, 123456789d0, 1d16, 1d17\n"
      << "  print *, 1_8, -5_8, 'a', 9223372036854775807_8\n"
      << "  print *, ''\n"
      << "  print *\n"
      << "end program\n";
  std::string input;
  for (std::int32_t n : values) input += std::to_string(n) + "\n";
  const std::vector<std::string> oracle = split_lines(test::run_fortran(dir.path(), src.str(), input));

  std::vector<std::string> ours;
  std::vector<std::string> what;
  // Keeps line and label in step, and removes the line end as the oracle's lines have none.
  auto add = [&](std::string line, std::string label) {
    line.pop_back();
    ours.push_back(std::move(line));
    what.push_back(std::move(label));
  };
  for (std::int32_t n : values) {
    for (const char* f : layouts) add(format(Layout(f), {n}), std::string(f) + " of " + std::to_string(n));
    add(list_directed({n}), "list-directed of " + std::to_string(n));
  }
  // From here on the records follow the print statements after the program's loop one by one; a
  // record added or moved there needs the same change here.
  add(list_directed({"abc", 1, "def", 2.5, 3, "x"}), "mixed 1");
  add(list_directed({"abc", "def"}), "mixed 2");
  add(list_directed({1.5, "abc", -7}), "mixed 3");
  add(list_directed({"    ", 7, ", UNKNOWN CODE"}), "mixed 4");
  add(list_directed({-0.0, 1e-5, 123456789.0, 1e16, 1e17}), "mixed 5");
  // The explicit 64-bit type matters: a plain 1 would go in as an int, and gfortran's
  // list-directed field for an integer depends on its kind.
  add(list_directed({std::int64_t{1}, std::int64_t{-5}, "a", std::numeric_limits<std::int64_t>::max()}),
      "64-bit integers");
  add(list_directed({""}), "an empty text");
  add(list_directed(std::span<const FmtArg>()), "no items");
  expect_same_lines(ours, oracle, what);
}

// The expected text includes the line end; a text without one means that the layout leaves the
// line open.
struct LayoutCase {
  const char* layout;
  std::vector<FmtArg> args;
  const char* expected;
};

// Expected texts written from the Fortran rules of each layout.
TEST(Format, LayoutsFollowTheFortranRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Some rows traced. In "(I3,2(I2,1X))" the first record takes items 1 to 3 through the whole
  // layout; each later one restarts at 2(I2,1X) and takes two. In 2H'x the count makes the
  // apostrophe plain text. 2PE12.4 puts two digits before the point and three after it, so 1234.5
  // gives 12.345E+02. G12.4 of 123.456 has three of its four digits before the point, hence 123.5
  // and four blanks, while 0.0123 lies below 0.1 and takes the exponent form.
  const std::vector<LayoutCase> cases = {
      {"(/,/,9X,'CURVE NUMBER              =',I5)", {7}, "\n\n         CURVE NUMBER              =    7\n"},
      {"(1H ,\\)", {}, " "},
      {"(1H )", {}, " \n"},
      {"(3HABC,2H'x,A)", {"q"}, "ABC'xq\n"},
      {"(\"d\"\"q\",'s''t')", {}, "d\"qs't\n"},
      // Reversion to the last outer group, with its repeat count; the scale factor stays.
      {"(I3,(I2,1X))", {1, 2, 3, 4}, "  1 2\n 3\n 4\n"},
      {"(I3,2(I2,1X))", {1, 2, 3, 4, 5, 6, 7}, "  1 2  3\n 4  5\n 6  7\n"},
      {"(1X,2(I2,'-'),I3)", {1, 2, 3, 4, 5, 6, 7}, "  1- 2-  3\n 4- 5-  6\n 7-\n"},
      {"(1PE12.4,(E12.4))", {1.0, 2.0, 3.0}, "  1.0000E+00  2.0000E+00\n  3.0000E+00\n"},
      {"(1P,3E12.4)", {1.0, 2.0, 3.0, 4.0}, "  1.0000E+00  2.0000E+00  3.0000E+00\n  4.0000E+00\n"},
      {"(I5)", {1, 2}, "    1\n    2\n"},
      // Output stops at the first data edit without an item; texts before it are written.
      {"('A',I3,'B',I3,'C')", {1}, "A  1B\n"},
      {"('t',(I2,:,'a'),'b')", {1, 2, 3}, "t 1ab\n 2ab\n 3\n"},
      {"(2(I2,'a'),'b')", {1}, " 1a\n"},
      {"(I3)", {}, "\n"},
      {"('x',/)", {}, "x\n\n"},
      {"(I5,/)", {1}, "    1\n\n"},
      // The line stays open only when the backslash is reached.
      {"(I5,\\)", {1}, "    1"},
      {"(2I5,$)", {1}, "    1\n"},
      // Skips and tabs only position: nothing is written for them at the end of a line.
      {"(I5,5X)", {1}, "    1\n"},
      {"(I5,5X,A)", {1, "z"}, "    1     z\n"},
      {"(A,T10)", {"ab"}, "ab\n"},
      // A line kept open goes on after its skips: the next write starts past the blanks.
      {"(I4,2X,\\)", {1}, "   1  "},
      {"(5X,I4,1X,$)", {7}, "        7 "},
      {"(T5,A,T2,A,TR3,A,TL2,A)", {"ab", "xy", "q", "W"}, " xy aWq\n"},
      {"(A,A5,A2,A)", {"abc", "abc", "abc", ""}, "abc  abcab\n"},
      {"(20A4)", {"abcdef", "gh"}, "abcd  gh\n"},
      {"(L3,L1)", {1, 0}, "  TF\n"},
      // Integers.
      {"(I5,I5.3,I5.0,I5.0,I0,I0,I2,I3)", {-12, -12, 0, 5, -123, 0, 123, -12}, "  -12 -012         5-1230**-12\n"},
      {"(I22)", {std::int64_t{-9223372036854775807} - 1}, "  -9223372036854775808\n"},
      // Fixed: optional leading zero, rounding of the exact binary value, negative zero, scale factor.
      {"(F5.3,F4.3,F5.0,F5.0,F0.3,F0.0,F0.3)", {0.5, 0.5, 2.5, 0.4, 0.5, 3.0, -0.5}, "0.500.500   2.   0..5003.-.500\n"},
      {"(F4.3,F3.3,F2.1)", {-0.5, 0.0, 0.0}, "*******.0\n"},
      {"(4F6.2)", {0.125, 0.375, 2.675, -0.005}, "  0.12  0.38  2.67 -0.01\n"},
      {"(F8.3,F8.3)", {-0.0, -0.0001}, "  -0.000  -0.000\n"},
      {"(1P,F8.3,0P,F8.3)", {1.5, 1.5}, "  15.000   1.500\n"},
      {"(F8.3)", {1e10}, "********\n"},
      // Exponent forms: 0.ddd against d.ddd, three-digit exponents, exponent digits given.
      {"(E12.4,E9.4,E10.4,E11.4,E10.4)", {123.45, 123.45, 123.45, -123.45, -123.45},
       "  0.1235E+03.1235E+030.1235E+03-0.1235E+03-.1235E+03\n"},
      {"(E12.4,1PE12.4,ES12.4,D12.4,E12.4E3,E12.4E1)", {1e100, 1e100, 1e100, 1e100, 1e100, 1e100},
       "  0.1000+101  1.0000+100  1.0000+100  1.0000+100 1.0000E+100************\n"},
      {"(E12.4,ES12.4,D12.4)", {-0.0, 0.0, 0.0}, " -0.0000E+00  0.0000E+00  0.0000D+00\n"},
      {"(2PE12.4,-1PE12.4,5PE12.4,1PE12.4,0PE12.4)", {1234.5, 1234.5, 1234.5, 1234.5, 1234.5},
       "  12.345E+02  0.0123E+05  12345.E-01  1.2345E+03  0.1234E+04\n"},
      {"(E12.4E4)", {1.5e-200}, "0.1500E-0199\n"},
      // G: fixed form with four trailing blanks when the value suits d digits; 1P only in the exponent form.
      {"(G12.4,G12.4,G12.4,G12.4)", {0.0, -0.0, 123.456, 0.0123}, "   0.000      -0.000       123.5      0.1230E-01\n"},
      {"(1P,G12.4,G12.4,G12.4)", {0.0123, 123456.7, 123.4567}, "  1.2300E-02  1.2346E+05   123.5    \n"},
      {"(1P,2(1X,G15.8))", {0.0, 1e8}, "   0.0000000      1.00000000E+08\n"},
      {"(G12.4E3,G12.4E1)", {1.0, 1.0}, "  1.000         1.000   \n"},
      {"(G6.4,G3.1)", {-1.5, 1.0}, "*********\n"},
      {"(G12.4,G12.4)", {1234, "ab"}, "        1234          ab\n"},
      // Infinity and NaN in the longest form that fits.
      {"(F12.3,F12.3,F12.3)", {inf, -inf, nan}, "    Infinity   -Infinity         NaN\n"},
      {"(F3.1,F4.1,F2.1,F8.1,F9.1,F1.0)", {inf, -inf, nan, inf, -inf, nan}, "Inf-Inf**Infinity-Infinity*\n"},
      // Lower-case descriptors and blanks inside the layout.
      {" ( 1x , i 5 , f8 . 2 ) ", {42, 3.14159}, "    42    3.14\n"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(format(Layout(c.layout), c.args), c.expected) << c.layout;
  }
}

// The backslash leaves the first line open after six characters, so the F8.3 of the next call
// lands on it and ends it. The items come once as a vector and otherwise in braces, which covers
// both ways of calling.
TEST(Format, RecordsAndListsGoToTheChannelAndAnOpenLineContinues) {
  TempDir dir;
  FileLayer files;
  ASSERT_EQ(files.open(30, (dir / "out.txt").string()), 0);
  static const Layout kOpen("(1X,I5,\\)");
  static const Layout kClose("(F8.3)");
  write_record(files, 30, kOpen, {12});
  write_record(files, 30, kClose, {2.5});
  const std::vector<FmtArg> items = {1, 2};
  write_record(files, 30, Layout("(2I3)"), items);
  write_list(files, 30, {"    ", 7, ", UNKNOWN CODE"});
  write_list(files, 30, {1.0});
  // The close writes out the buffered text, so it must come before the read.
  files.close(30);
  EXPECT_EQ(test::read_file(dir / "out.txt"),
            "    12   2.500\n"
            "  1  2\n"
            "                7 , UNKNOWN CODE\n"
            "   1.0000000000000000     \n");
}

TEST(Format, NumbersUseADecimalPointWhateverTheLocale) {
  // The text is copied because a later setlocale call may overwrite the one returned here.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // A refused setlocale changes nothing, so the skip has no locale to restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  // This locale has a decimal comma, which would show as 2,500. Both texts are made under it and
  // checked only after the old locale is back, so that a failure message and the later tests do
  // not run under the German one.
  const std::string fixed = format(Layout("(F8.3,1PE12.4,G12.4)"), {2.5, 1234.5, 0.5});
  const std::string listed = list_directed({2.5});
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(fixed, "   2.500  1.2345E+03  0.5000    \n");
  EXPECT_EQ(listed, "   2.5000000000000000     \n");
}

#if defined(QUORL_CHECKED)
// Each statement dies in a child process, so the test program itself goes on. The first three
// layouts are malformed: no closing parenthesis, an unknown edit, an F without its decimals. The
// others are well formed but get an integer for F, a real for I, and an item where no data edit
// can take it.
TEST(FormatDeathTest, MalformedLayoutsAndMismatchedItemsAssert) {
  EXPECT_DEATH(Layout("(I5"), "precondition failed");
  EXPECT_DEATH(Layout("(Q5)"), "precondition failed");
  EXPECT_DEATH(Layout("(F8)"), "precondition failed");
  EXPECT_DEATH(format(Layout("(F8.3)"), {1}), "precondition failed");
  EXPECT_DEATH(format(Layout("(I5)"), {1.5}), "precondition failed");
  EXPECT_DEATH(format(Layout("('x')"), {1}), "precondition failed");
}
#else
// Without the checks the layout is kept up to the edit it cannot read, so I5 alone serves both
// items, one per line. A mismatched item is converted to the kind of its edit: 1 prints as 1.000,
// and 2.7 is cut to 2, not rounded to 3. An item that no data edit can take is dropped after one
// pass.
TEST(Format, MalformedLayoutsAndMismatchedItemsFormatWhatTheyCan) {
  const Layout broken("(I5,Q5)");
  EXPECT_FALSE(broken.valid());
  EXPECT_EQ(format(broken, {3, 4}), "    3\n    4\n");
  EXPECT_EQ(format(Layout("(F8.3,I5)"), {1, 2.7}), "   1.000    2\n");
  EXPECT_EQ(format(Layout("('x')"), {1}), "x\n");
}
#endif

}  // namespace format_test
}  // namespace
}  // namespace quorl
