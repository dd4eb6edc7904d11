/*
 * Checks the text of number and character fields, first against literal strings and then against a
 * Fortran program that applies the same notation rule. The file writers append items to an open
 * line until WREOL ends it, while the buffer writers place a field at a column and advance that
 * column only when the field fits. Real fields switch between fixed and scientific notation by
 * magnitude, and the buffer version starts fixed notation at a higher bound. The Fortran
 * comparison is skipped where gfortran is absent.
 */
#include "frame/writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "frame/files.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace writers_test {

using test::read_file;
using test::TempDir;

struct RealCase {
  int w;
  int d;
  double x;
  // The whole field with its leading blanks, so the comparison checks the width as well as the
  // digits.
  const char* expected;
};

// Fixed notation needs 10^(1-d) < |x| < 10^d. With k the whole part of log10|x|, less one more
// when negative, it writes d - k decimals if that is at most d + 2. For d = 3, 12.5 gives k = 1
// and two decimals, while 0.05 gives k = -2 and five.
TEST(Writers, RealFieldChoosesTheNotationByMagnitude) {
  const std::vector<RealCase> cases = {
      {10, 3, 0.0, "     0.000"},
      {10, 3, -1e-60, "     0.000"},  // tiny values are written as +0, never as a negative zero
      {10, 3, -0.0, "     0.000"},
      {10, 3, 0.5, "     0.500"},
      {10, 3, 0.05, "   0.05000"},
      {10, 3, 0.005, " 5.000E-03"},
      {10, 3, 0.01, " 1.000E-02"},  // inside the bounds, but two more decimals would not be enough
      {10, 3, 0.1, "   0.10000"},  // log10 is exactly -1, so two more decimals
      {10, 3, 0.10001, "     0.100"},
      {10, 3, 12.5, "     12.50"},
      {10, 3, -123.0, "    -123.0"},
      {10, 3, 999.5, "     999.5"},
      {10, 3, 1000.0, " 1.000E+03"},  // the upper bound is exclusive
      {10, 3, -123456.0, "-1.235E+05"},
      {10, 3, 1e100, " 1.000+100"},
      {10, 3, -1e-40, "-1.000E-40"},
      {10, 2, 0.1, "  1.00E-01"},  // the single-precision bound 0.10000000149 is above 0.1
      {10, 2, 0.11, "      0.11"},
      {20, 5, 1.0 / 3.0, "             0.33333"},
      {14, 5, -2.0 / 3.0, "      -0.66667"},
      {8, 0, 5.0, "  5.E+00"},  // no decimals: never fixed
      {5, 3, 12345.678, "*****"},
      {4, 3, 0.5, ".500"},  // the leading zero gives way
      {4, 3, -0.5, "****"},
      {10, 3, std::numeric_limits<double>::quiet_NaN(), "       NaN"},
      {10, 3, -std::numeric_limits<double>::infinity(), " -Infinity"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(real_field(c.w, c.d, c.x), c.expected) << "w=" << c.w << " d=" << c.d << " x=" << c.x;
  }
}

TEST(Writers, LineOfItemsEndsWithABlank) {
  TempDir dir;
  FileLayer files;
  ASSERT_EQ(files.open(21, (dir / "echo.txt").string()), 0);
  WRBLNK(files, 21, 3);
  WRA10(files, 21, "PILE");
  // Text longer than its field is cut at the end: ROW12345 leaves ROW123, and below XY leaves X
  // and ABCD leaves ABC.
  WRA6(files, 21, "ROW12345");
  WRA1(files, 21, "XY");
  WRA2(files, 21, "A");
  WRA3(files, 21, "ABCD");
  WRINT(files, 21, 4, 7);
  // Six digits do not fit five columns, so the field is filled with asterisks.
  WRINT(files, 21, 5, 123456);
  WRINT(files, 21, 6, -42);
  WRREAL(files, 21, 10, 3, 12.5);
  WREOL(files, 21);
  // The text is 12 + 244 = 256 characters; its trailing blanks are dropped, and the one blank left
  // in the file comes from WREOL.
  WRTRIM(files, 21, std::string("Soil profile") + std::string(244, ' '));
  WREOL(files, 21);
  WRTRIM(files, 21, std::string(256, ' '));
  // Counts of zero or less add nothing, so this line holds just the closing blank.
  WRBLNK(files, 21, 0);
  WRBLNK(files, 21, -2);
  WREOL(files, 21);
  // Only the first 256 characters are written, so "cut" must not appear.
  WRTRIM(files, 21, std::string(256, 'x') + "cut");
  WREOL(files, 21);
  files.close(21);
  EXPECT_EQ(read_file(dir / "echo.txt"),
            "    PILE        ROW123 XA ABC   7*****   -42     12.50 \n"
            "Soil profile \n"
            " \n" +
                std::string(256, 'x') + " \n");
}

TEST(Writers, LineBufferTakesFieldsAndRefusesThoseBeyondItsEnd) {
  std::string line(30, '.');
  int column = 0;
  EXPECT_TRUE(BUFBLNK(line, 2, column));
  EXPECT_TRUE(BUFREAL(line, 10, 3, 0.5, column));  // below 10^(3-d) = 1: scientific
  EXPECT_TRUE(BUFREAL(line, 10, 3, 12.5, column));
  EXPECT_EQ(column, 22);
  EXPECT_EQ(line, "   5.000E-01     12.50........");

  EXPECT_FALSE(BUFREAL(line, 10, 3, 1.5, column));  // 22 + 10 > 30
  // 22 + 9 = 31 is one past the end. A refused call must leave both the text and the column as
  // they were.
  EXPECT_FALSE(BUFBLNK(line, 9, column));
  EXPECT_EQ(column, 22);
  EXPECT_EQ(line, "   5.000E-01     12.50........");

  EXPECT_TRUE(BUFBLNK(line, 0, column));
  EXPECT_TRUE(BUFBLNK(line, -3, column));
  EXPECT_EQ(column, 22);
  EXPECT_TRUE(BUFREAL(line, 8, 3, 1.5, column));  // exactly to the end
  EXPECT_EQ(column, 30);
  EXPECT_EQ(line, "   5.000E-01     12.50   1.500");

  int bad = -1;
  // Columns -1 to 3 would end well inside the line, so the refusal comes from the negative start.
  EXPECT_FALSE(BUFREAL(line, 4, 1, 1.0, bad));
  EXPECT_EQ(bad, -1);
}

// The notation rule written out in Fortran, with the layout built as a text per value, against our fields.
TEST(WritersOracle, RealFieldsMatchTheRuleRunByGfortran) {
  if (!test::gfortran_available()) GTEST_SKIP() << "gfortran not available";
  TempDir dir;
  // The values cast from float equal the single-precision bounds themselves; since the bounds are
  // exclusive, these must come out in scientific notation.
  std::vector<double> values = {0.0, -0.0, 1e-60, 0.1, 0.01, 0.001, 1.0, 10.0, 100.0, 1000.0, 0.5, 0.05, 0.005,
                                12.5, -123.0, 999.5, 9999.5, 99.995, 1e100, -1e-100, 1e-50, 2e-50,
                                static_cast<double>(0.1f), static_cast<double>(0.01f), static_cast<double>(0.001f)};
  for (int e = -9; e <= 9; ++e) {
    const double p = std::pow(10.0, e);
    // Powers of ten and their nearest neighbours on both sides are where log10 steps and the
    // bounds switch the notation.
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1.0e300), -p});
  }
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-9, 9);
  for (int i = 0; i < 250; ++i) {
    double x = mant(rng) * std::pow(10.0, exponent(rng));
    values.push_back((i & 1) ? -x : x);
  }
  // Must hold the same widths in the same order as the Fortran array below, because the outputs
  // are matched line by line.
  const int widths[] = {8, 10, 12, 20};

  // The program reads one bit pattern per line and writes a field for each ls, d and width. ls = 1
  // gives the lower bound of real_field and ls = 3 that of BUFREAL. power_of_ten reads its value
  // from text into a default real, so the bounds carry single-precision rounding.
  const std::string source = R"(program oracle
  implicit none
  integer(8) :: bits
  double precision :: x
  integer :: ios, w, d, ls, iw
  integer, parameter :: widths(4) = [8, 10, 12, 20]
  do
    read(*,'(Z16)',iostat=ios) bits
    if (ios /= 0) exit
    x = transfer(bits, x)
    do ls = 1, 3, 2
      do d = 0, 7
        do iw = 1, 4
          call field(widths(iw), d, x, ls)
        end do
      end do
    end do
  end do
contains
  real function power_of_ten(n)
    integer, intent(in) :: n
    character(len=16) :: text
    write(text,'(A,I0)') '1E', n
    read(text,*) power_of_ten
  end function
  subroutine field(w, d, x, ls)
    integer, intent(in) :: w, d, ls
    double precision, intent(in) :: x
    real :: c, e
    integer :: k
    character(len=40) :: fmt
    if (x == 0d0 .or. abs(x) < 1d-50) then
      write(fmt,'(A,I2.2,A,I2.2,A)') '(   1F', w, '.', d, ')'
      write(*,fmt) 0d0
      return
    end if
    c = power_of_ten(ls - d)
    e = power_of_ten(d)
    if (c < abs(x) .and. abs(x) < e) then
      k = int(log10(abs(x)))
      if (k < 0) k = k - 1
      if (d - k <= d + 2) then
        write(fmt,'(A,I2.2,A,I2.2,A)') '(   1F', w, '.', d - k, ')'
        write(*,fmt) x
        return
      end if
    end if
    write(fmt,'(A,I2.2,A,I2.2,A)') '(1P,1E', w, '.', d, ')'
    write(*,fmt) x
  end subroutine
end program
)";
  std::string input;
  for (double x : values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    char buf[17];
    // Sixteen hex digits carry the exact bits, which the program reads with Z16; decimal text
    // could alter a neighbour of a power of ten.
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(bits));
    input += std::string(buf) + "\n";
  }
  const std::string oracle = test::run_fortran(dir.path(), source, input);

  std::string ours;
  // This nesting must follow the program's: value, ls, d, then width innermost.
  for (double x : values) {
    for (int ls = 1; ls <= 3; ls += 2) {
      for (int d = 0; d <= 7; ++d) {
        for (int w : widths) {
          if (ls == 1) {
            ours += real_field(w, d, x);
          } else {
            // The buffer is exactly w long, so the field must fit to its last column and leave no
            // '?' behind.
            std::string line(static_cast<std::size_t>(w), '?');
            int column = 0;
            EXPECT_TRUE(BUFREAL(line, w, d, x, column));
            ours += line;
          }
          ours += '\n';
        }
      }
    }
  }
  // One comparison of the whole text keeps the failure report short; the first differing line is what matters.
  if (ours != oracle) {
    std::size_t pos = 0;
    while (pos < ours.size() && pos < oracle.size() && ours[pos] == oracle[pos]) ++pos;
    const std::size_t line_start = ours.rfind('\n', pos) == std::string::npos ? 0 : ours.rfind('\n', pos) + 1;
    const std::size_t index = static_cast<std::size_t>(std::count(ours.begin(), ours.begin() + line_start, '\n'));
    const std::size_t per_value = 2 * 8 * 4;
    FAIL() << "first difference at line " << index << " (value " << values[index / per_value] << ", case "
           << index % per_value << "):\n  ours:     [" << ours.substr(line_start, ours.find('\n', line_start) - line_start)
           << "]\n  gfortran: [" << oracle.substr(line_start, oracle.find('\n', line_start) - line_start) << "]";
  }
}

}  // namespace writers_test
}  // namespace
}  // namespace quorl
