#include "frame/listread.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quorl {
namespace {
namespace listread_test {

using test::TempDir;
using test::write_file;

constexpr int kChannel = 15;
constexpr int32_t kUnsetInteger = -777;
constexpr double kUnsetReal = -777.0;

// Item kinds of a record in the tables below: i integer, r real, s text of 6 characters, S text of 24; a record
// "L" is a whole line read as 80 characters of text, "W" a title line of 20 words of 4 characters.
struct Record {
  std::string kinds;
  std::string text;  // the lines of the file that the record covers
};

std::string hex_bits(double x) {
  char buf[17];
  auto [end, ec] = std::to_chars(buf, buf + 16, std::bit_cast<uint64_t>(x), 16);
  (void)ec;
  std::string digits(buf, end);
  for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::string(16 - digits.size(), '0') + digits;
}

// A Fortran program that makes the same reads of records.txt and prints each record's items the way
// `read_like_fortran` below prints ours: integers, the bits of reals, texts in brackets.
std::string oracle_program(const std::vector<Record>& records) {
  std::string f =
      "program oracle\n"
      "  implicit none\n"
      "  integer :: iv(40), ios\n"
      "  real(8) :: rv(40)\n"
      "  character(len=6) :: sv(40)\n"
      "  character(len=24) :: bv(40)\n"
      "  character(len=80) :: line\n"
      "  character(len=4) :: words(20)\n"
      "  open(10, file='records.txt', status='old')\n";
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::string& kinds = records[r].kinds;
    const std::string number = std::to_string(r + 1);
    f += "  iv = -777\n  rv = -777d0\n  sv = '~'\n  bv = '~'\n";
    std::string items;
    std::string prints;
    int ni = 0, nr = 0, ns = 0, nb = 0;
    if (kinds == "L") {
      f += "  read(10, '(A80)', iostat=ios) line\n";
      prints = "  print '(3A)', '[', line, ']'\n";
    } else if (kinds == "W") {
      f += "  read(10, '(20A4)', iostat=ios) words\n";
      prints = "  print '(22A)', '[', words, ']'\n";
    } else {
      for (char k : kinds) {
        std::string item;
        switch (k) {
          case 'i':
            item = "iv(" + std::to_string(++ni) + ")";
            prints += "  print '(I0)', " + item + "\n";
            break;
          case 'r':
            item = "rv(" + std::to_string(++nr) + ")";
            prints += "  print '(Z16.16)', " + item + "\n";
            break;
          case 's':
            item = "sv(" + std::to_string(++ns) + ")";
            prints += "  print '(3A)', '[', " + item + ", ']'\n";
            break;
          default:
            item = "bv(" + std::to_string(++nb) + ")";
            prints += "  print '(3A)', '[', " + item + ", ']'\n";
            break;
        }
        items += (items.empty() ? "" : ", ") + item;
      }
      f += "  read(10, *, iostat=ios) " + items + "\n";
    }
    f += "  print '(A,I0)', 'record " + number + " ', ios\n" + prints;
  }
  f += "end program oracle\n";
  return f;
}

// Our reads of the records, printed like the oracle's. Runs of three or more numbers of one kind are read as a
// span, so that spans and single items both meet every case.
std::string read_like_fortran(const std::vector<Record>& records, ListReader& reader) {
  std::string out;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::string& kinds = records[r].kinds;
    std::vector<int32_t> iv(40, kUnsetInteger);
    std::vector<double> rv(40, kUnsetReal);
    std::vector<std::string> sv(40, std::string(6, ' ')), bv(40, std::string(24, ' '));
    for (auto& s : sv) s[0] = '~';
    for (auto& s : bv) s[0] = '~';
    std::string body;
    ReadResult result;
    if (kinds == "L") {
      std::string line;
      result = reader.read_text(line, 80);
      body = "[" + line + "]\n";
    } else if (kinds == "W") {
      std::vector<std::string> words(20);
      result = reader.read_words(words, 4);
      body = "[";
      for (const auto& w : words) body += w;
      body += "]\n";
    } else {
      std::vector<ReadTarget> targets;
      std::size_t ni = 0, nr = 0, ns = 0, nb = 0;
      for (std::size_t k = 0; k < kinds.size();) {
        std::size_t run = 1;
        while (k + run < kinds.size() && kinds[k + run] == kinds[k]) ++run;
        const char kind = kinds[k];
        if ((kind == 'i' || kind == 'r') && run >= 3) {
          if (kind == 'i') targets.emplace_back(std::span<int32_t>(iv.data() + ni, run)), ni += run;
          else targets.emplace_back(std::span<double>(rv.data() + nr, run)), nr += run;
          k += run;
          continue;
        }
        switch (kind) {
          case 'i': targets.emplace_back(iv[ni++]); break;
          case 'r': targets.emplace_back(rv[nr++]); break;
          case 's': targets.emplace_back(TextTarget{&sv[ns++], 6}); break;
          default: targets.emplace_back(TextTarget{&bv[nb++], 24}); break;
        }
        ++k;
      }
      result = reader.read(targets);
      ni = nr = ns = nb = 0;
      for (char k : kinds) {
        switch (k) {
          case 'i': body += std::to_string(iv[ni++]) + "\n"; break;
          case 'r': body += hex_bits(rv[nr++]) + "\n"; break;
          case 's': body += "[" + sv[ns++] + "]\n"; break;
          default: body += "[" + bv[nb++] + "]\n"; break;
        }
      }
    }
    EXPECT_TRUE(result) << "record " << r + 1 << ": " << result.message;
    out += "record " + std::to_string(r + 1) + " 0\n" + body;
  }
  return out;
}

TEST(ListReader, ReadsTrickyRecordsLikeTheFortranRuntime) {
  if (!test::gfortran_available()) GTEST_SKIP() << "gfortran is not installed";
  const std::vector<Record> records = {
      {"iii", "3 -7 +12\n"},
      {"iii", "1\t2\t\t3\n"},                                                         // tabs
      {"rrrrrrrrrrrr", "5. .5 +1 1d0 1.5D+03 1e5 1.5-3 2.5+1 -.5d-1 1q2 7 0.1\n"},  // real forms
      {"rrrrrrrr", "1.0E+30 -1e30 -1e-400 4.9e-324 -0 2.2250738585072014e-308 1e-320 1.0E+07\n"},
      {"iii", "1,,3\n"},                  // null between two commas
      {"iiiii", "2*  3*7\n"},             // r* nulls and r*v
      {"rrr", "2*1.5, 4\n"},
      {"iii", "1, 2, 3,\n"},              // trailing comma
      {"iii", "1 2/ 9 9\n"},              // slash mid-record
      {"SSSS", "'a b' \"it's\" 'don''t' \"say \"\"hi\"\"\"\n"},
      {"sss", "abc def,ghi\n"},           // unquoted words
      {"ss", "toolongword x\n"},          // cut to the width
      {"iiiiiii", "1 2\n\n3 4\n5 6 7 8 extra\n"},  // over lines, an empty one among them; leftovers skipped
      {"iii", "10 20\r\n30\r\n"},         // CR LF
      {"L", "  Case name with  blanks  \r\n"},      // a whole line after a record
      {"ii", "4 5 6 7 8\n"},
      {"W", "TITLE OF THE RUN   with words\n"},
      {"ii", "1,\n2\n"},                  // a comma before a line end is one separator
      {"ii", ",5\n"},                     // a comma first in the record is a null
      {"iii", "1 ,\n, 2\n"},              // two commas on two lines
      {"iii", "1\n,\n ,\n, 2 3\n"},        // commas opening lines after a value go with the line ends
      {"iii", "\n;5 6 7\n"},               // but a semicolon there is a null
      {"iii", "1\n, ,2\n"},
      {"rrr", "3*\n"},
      {"sSs", "2*abc 'q r'\n"},
      {"ss", "12 345\n"},                 // numbers as texts
      {"Ss", "'multi\nline' z\n"},        // a quoted text over a line end
      {"iii", "1 2 ; 3\n"},               // a semicolon counts as a comma
      {"ii", "7 / \n"},
      {"irSi", "4 2.5 'x y' 9\n"},        // mixed items
      {"iii", "1*,4 5\n"},
      {"ii", "\n   \n8 9\n"},             // blank lines before a record
      {"ii", "5*1\n"},                    // a repeat beyond the items
      {"L", "\n"},                        // an empty line read as text
      {"rrr", "1.5 , , 2.5 /\n"},
      {"iiS", "1 2 'a,b/c'\n"},
      {"ir", "-2147483648 2147483647\n"},
      {"i", "42"},                        // no line end at the end of the file
  };
  std::string file;
  for (const Record& r : records) file += r.text;

  TempDir dir;
  write_file(dir / "records.txt", file);
  const std::string expected = test::run_fortran(dir.path(), oracle_program(records));
  ASSERT_FALSE(expected.empty());

  FileLayer files;
  ASSERT_EQ(files.open(kChannel, (dir / "records.txt").string(), {OpenStatus::kOld}), 0);
  ListReader reader(files, kChannel);
  EXPECT_EQ(read_like_fortran(records, reader), expected);
}

// Hand-checked core of the same rules, for machines without gfortran.
TEST(ListReader, NullsSlashesAndRepeatsLeaveItemsAndLinesAsExpected) {
  TempDir dir;
  write_file(dir / "in.txt",
             "1, ,3\n"
             "\n"
             "2*9 / 4\n"
             "CASE 1\n"
             "2.5e0 'O''Neil pile' extra\n");
  FileLayer files;
  ASSERT_EQ(files.open(kChannel, (dir / "in.txt").string(), {OpenStatus::kOld}), 0);
  ListReader reader(files, kChannel);

  int32_t a[6] = {-1, -1, -1, -1, -1, -1};
  ReadResult r = reader.read({std::span<int32_t>(a)});
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(std::vector<int32_t>(a, a + 6), (std::vector<int32_t>{1, -1, 3, 9, 9, -1}));

  std::string name;
  ASSERT_TRUE(reader.read_text(name, 10));
  EXPECT_EQ(name, "CASE 1    ");

  double x = 0;
  std::string pile;
  ASSERT_TRUE(reader.read({x, TextTarget{&pile, 10}}));
  EXPECT_EQ(x, 2.5);
  EXPECT_EQ(pile, "O'Neil pil");
  EXPECT_EQ(reader.line_number(), 5);

  r = reader.read_text(name, 10);
  EXPECT_EQ(r.kind, ReadResult::kEnd);
  EXPECT_EQ(r.message, "after line 5: expected a line of text, found the end of the file");
}

// A file the engine wrote itself is read as the Fortran runtime reads it: what it computed comes back, an
// infinity or a NaN included, and a magnitude beyond a double is an infinity.
TEST(ListReader, OwnFilesTakeAnyDouble) {
  TempDir dir;
  write_file(dir / "own.txt", "-inf Infinity nan(0x7) 1e309 -1.0000001e30 1.5-3\n");
  FileLayer files;
  ASSERT_EQ(files.open(kChannel, (dir / "own.txt").string(), {OpenStatus::kOld}), 0);
  ListReader reader(files, kChannel, RealRange::kAnyDouble);
  double v[6] = {};
  ASSERT_TRUE(reader.read({std::span<double>(v, 6)}));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(v[0], -inf);
  EXPECT_EQ(v[1], inf);
  EXPECT_TRUE(std::isnan(v[2]));
  EXPECT_EQ(v[3], inf);
  EXPECT_EQ(v[4], -1.0000001e30);
  EXPECT_EQ(v[5], 1.5e-3);
}

struct BadRecord {
  std::string kinds;
  std::string text;
  ReadResult::Kind kind;
  std::string message;
  // The Fortran runtime takes the record: it closes an unclosed quote at the file end, and it takes the words
  // for infinities and NaN and magnitudes beyond any quantity, which this reader refuses.
  bool fortran_accepts = false;
};

TEST(ListReader, BadValuesAndEarlyEndsAreReportedWithTheirLine) {
  const std::vector<BadRecord> cases = {
      {"iii", "1 2 1.5\n", ReadResult::kError, "line 1: expected an integer for item 3, found '1.5'"},
      {"ii", "\n\n4 abc\n", ReadResult::kError, "line 3: expected an integer for item 2, found 'abc'"},
      {"ii", "1 'a'\n", ReadResult::kError, "line 1: expected an integer for item 2, found ''a''"},
      {"i", "2147483648\n", ReadResult::kError,
       "line 1: expected an integer of -2147483648 to 2147483647 for item 1, found '2147483648'"},
      {"i", "-99999999999999999999\n", ReadResult::kError,
       "line 1: expected an integer of -2147483648 to 2147483647 for item 1, found '-99999999999999999999'"},
      {"rr", "1 1.5x\n", ReadResult::kError, "line 1: expected a real for item 2, found '1.5x'"},
      {"rrr", "2*x\n", ReadResult::kError, "line 1: expected a real for item 1, found 'x'"},
      {"ir", "2*4\n", ReadResult::kError,
       "line 1: expected a real for item 2, found '4' repeated from an integer item"},
      {"rr", "1.5e 2\n", ReadResult::kError, "line 1: expected a real for item 1, found '1.5e'"},
      {"ii", "3 0*5\n", ReadResult::kError,
       "line 1: expected a repeat count of 1 to 2147483647 for item 2, found '0*5'"},
      {"S", "'ab'cd\n", ReadResult::kError,
       "line 1: expected a blank, comma or slash after the quoted text for item 1, found 'cd'"},
      {"iiii", "1 2\n3\n", ReadResult::kEnd,
       "after line 2: expected an integer for item 4, found the end of the file"},
      {"iS", "1 'abc\n", ReadResult::kEnd,
       "after line 1: expected the closing quote of the text for item 2, found the end of the file", true},
      {"r", "", ReadResult::kEnd, "at the start of the file: expected a real for item 1, found the end of the file"},
      {"rrr", "1 2 NaN\n", ReadResult::kError,
       "line 1: expected a finite real of at most 1E+30 in magnitude for item 3, found 'NaN'", true},
      {"rr", "-inf 1\n", ReadResult::kError,
       "line 1: expected a finite real of at most 1E+30 in magnitude for item 1, found '-inf'", true},
      {"r", "Infinity\n", ReadResult::kError,
       "line 1: expected a finite real of at most 1E+30 in magnitude for item 1, found 'Infinity'", true},
      {"r", "nan(0x7)\n", ReadResult::kError,
       "line 1: expected a finite real of at most 1E+30 in magnitude for item 1, found 'nan(0x7)'", true},
      {"rr", "0.5 -1e309\n", ReadResult::kError,
       "line 1: expected a finite real of at most 1E+30 in magnitude for item 2, found '-1e309'", true},
      {"r", "1.7976931348623157D308\n", ReadResult::kError,
       "line 1: expected a finite real of at most 1E+30 in magnitude for item 1, found '1.7976931348623157D308'",
       true},
      {"r", "1.0000001e30\n", ReadResult::kError,
       "line 1: expected a finite real of at most 1E+30 in magnitude for item 1, found '1.0000001e30'", true},
      {"rr", "2*1e31\n", ReadResult::kError,
       "line 1: expected a finite real of at most 1E+30 in magnitude for item 1, found '1e31'", true},
  };
  TempDir dir;
  std::string program = "program oracle\n  implicit none\n  integer :: iv(9), ios\n  real(8) :: rv(9)\n"
                        "  character(len=24) :: bv(9)\n";
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const std::string name = "case" + std::to_string(c + 1) + ".txt";
    write_file(dir / name, cases[c].text);

    FileLayer files;
    ASSERT_EQ(files.open(kChannel, (dir / name).string(), {OpenStatus::kOld}), 0);
    ListReader reader(files, kChannel);
    int32_t iv[9] = {};
    double rv[9] = {};
    std::string bv[9];
    std::vector<ReadTarget> targets;
    std::string items;
    int ni = 0, nr = 0, nb = 0;
    for (char k : cases[c].kinds) {
      std::string item;
      if (k == 'i') targets.emplace_back(iv[ni]), item = "iv(" + std::to_string(++ni) + ")";
      else if (k == 'r') targets.emplace_back(rv[nr]), item = "rv(" + std::to_string(++nr) + ")";
      else targets.emplace_back(TextTarget{&bv[nb], 24}), item = "bv(" + std::to_string(++nb) + ")";
      items += (items.empty() ? "" : ", ") + item;
    }
    const ReadResult r = reader.read(targets);
    EXPECT_EQ(r.kind, cases[c].kind) << cases[c].text;
    EXPECT_EQ(r.message, cases[c].message);

    program += "  open(10, file='" + name + "', status='old')\n  read(10, *, iostat=ios) " + items +
               "\n  print '(I0)', merge(0, merge(1, 2, ios > 0), ios == 0)\n  close(10)\n";
  }
  program += "end program oracle\n";

  // The Fortran runtime refuses the same records (1 for a bad value, 2 for the end of the file), except that it
  // closes a quoted text silently at the end of the file, where we report the missing quote.
  if (!test::gfortran_available()) return;
  std::string expected;
  for (const BadRecord& c : cases) {
    expected += c.fortran_accepts ? "0\n" : c.kind == ReadResult::kError ? "1\n" : "2\n";
  }
  EXPECT_EQ(test::run_fortran(dir.path(), program), expected);
}

TEST(ListReader, ErrorAfterEarlierReadsNamesItsOwnLineAndKeepsTheItemsBefore) {
  TempDir dir;
  write_file(dir / "in.txt", "1 2\nTitle line\n\n3\n4 x 5\n");
  FileLayer files;
  ASSERT_EQ(files.open(kChannel, (dir / "in.txt").string(), {OpenStatus::kOld}), 0);
  ListReader reader(files, kChannel);
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  std::string title;
  ASSERT_TRUE(reader.read({a, b}));
  ASSERT_TRUE(reader.read_text(title, 80));
  const ReadResult r = reader.read({c, d, e, f});
  EXPECT_EQ(r.kind, ReadResult::kError);
  EXPECT_EQ(r.line, 5);
  EXPECT_EQ(r.message, "line 5: expected an integer for item 3, found 'x'");
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(e, 0);
}

TEST(ListReader, CommaDecimalLocaleDoesNotChangeNumbers) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8")) {
    GTEST_SKIP() << "no comma-decimal locale on this machine";
  }
  TempDir dir;
  write_file(dir / "in.txt", "1.5 2,5 1.5D+03\n");
  FileLayer files;
  ASSERT_EQ(files.open(kChannel, (dir / "in.txt").string(), {OpenStatus::kOld}), 0);
  ListReader reader(files, kChannel);
  double v[4] = {};
  const ReadResult r = reader.read({std::span<double>(v)});
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(v[1], 2.0);  // the comma separates values, whatever the locale
  EXPECT_EQ(v[2], 5.0);
  EXPECT_EQ(v[3], 1500.0);
}

}  // namespace listread_test
}  // namespace
}  // namespace quorl
