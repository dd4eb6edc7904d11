// The case driver: the end of a run (the curve-report option put back, the generated p-y curves report, the curve
// file with its blocks in row order) and runs of the shipped examples through the cases and combinations.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "frame/channels.h"
#include "loadtransfer/transfer_fixture.h"
#include "pilegroup/casedrv.h"
#include "support/run_fixture.h"

namespace quorl {
namespace {
namespace casedrv_test {

using test::LayerValues;
using test::TransferFixture;

std::vector<std::vector<double>> records_of(const std::string& text) {
  std::vector<std::vector<double>> records;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream items(line);
    std::vector<double> v;
    for (std::string item; items >> item;) v.push_back(std::stod(item));
    records.push_back(v);
  }
  return records;
}

// Walks the curve file and checks its structure: the header, then per row the geometry block, the p-y block,
// the axial block and, in 3-D, the torsional block, each node's curve holding the points its header announces.
void expect_structure(const std::vector<std::vector<double>>& r, int rows, int dimension, int units, int N) {
  std::size_t at = 0;
  const auto next = [&]() -> const std::vector<double>& {
    static const std::vector<double> kNone;
    return at < r.size() ? r[at++] : kNone;
  };
  ASSERT_EQ(next(), (std::vector<double>{double(rows), double(dimension), double(units)}));
  for (int row = 1; row <= rows; ++row) {
    SCOPED_TRACE(row);
    ASSERT_EQ(next(), (std::vector<double>{double(row), double(N), 0}));
    ASSERT_EQ(next().size(), 1u);                                  // length
    ASSERT_EQ(next().size(), static_cast<std::size_t>(dimension));  // head
    for (int k = 0; k < dimension; ++k) ASSERT_EQ(next().size(), static_cast<std::size_t>(dimension));
    for (int i = 1; i <= N; ++i) {
      ASSERT_EQ(next()[0], i);
      ASSERT_EQ(next().size(), dimension == 3 ? 6u : 4u);
    }
    for (int kind = 1; kind <= dimension; ++kind) {
      ASSERT_EQ(next(), (std::vector<double>{double(row), double(N + 1), double(kind)}));
      for (int i = 1; i <= N + 1; ++i) {
        ASSERT_EQ(next()[0], i);
        const std::vector<double> head = next();
        ASSERT_EQ(head.size(), kind == 1 ? 3u : 2u);
        const int points = static_cast<int>(head[1]);
        ASSERT_EQ(points, head[0] == 1 ? (kind == 1 ? 33 : 19) : 0);
        for (int k = 1; k <= points; ++k) ASSERT_EQ(next()[0], k);
      }
    }
  }
  EXPECT_EQ(at, r.size());
}

const std::string kTableN = "\n\n\n\n\n     * TABLE N *   PRINTED P-Y CURVES\n";
const std::string kNoCurves =
    "\n\n     * GENERATED P-Y CURVES *\n\n     NUMBER OF CURVES  :    0\n";

// Two rows of a drilled shaft 120 long in soft clay, heads 12 down at the ground surface.
class EndOfRun : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    ASSERT_EQ(ctx_->files.open(kCurveFile, (dir_ / "curves.txt").string()), 0);
    LayerValues soil;
    soil.cohesion = 2.0;
    soil.e50 = 0.01;
    soil.side = 1.0;
    layer(soil);
    for (int r = 1; r <= 2; ++r) {
      row(r, 1, 12.0, 0.0);
      ctx_->arrays.row.head_x(r) = 12.0;
      ctx_->arrays.reduction.p_y(r) = ctx_->arrays.reduction.y_y(r) = 1.0;
    }
    ctx_->options.dimension = 2;
    ctx_->names.line[20] = (dir_ / "cap-stiffness.txt").string();
    ctx_->curve_file.increments = 2;
  }
};

TEST_F(EndOfRun, ReportAndCurveFileByTheOptions) {
  struct Case {
    const char* name;
    int32_t saved, curve_file, rows, dimension;
    std::string echo;
    int32_t option_after, curve_file_flag;  // the flag starts at 7: a step that does not set it leaves it
  };
  const Case cases[] = {
      {"neither", 0, 0, 2, 2, "", 0, 7},
      {"report without requests", 1, 0, 2, 2, kTableN + kNoCurves, 0, 0},
      {"report option 2 stays", 2, 0, 2, 2, kTableN + kNoCurves, 2, 0},
      {"curve file without rows", 0, 1, 0, 2, "", 0, 1},
      {"curve file 2-D", 0, 1, 2, 2, "", 0, 1},
      {"report and curve file 3-D", 1, 1, 2, 3, kTableN + kNoCurves, 0, 1},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    RunContext& c = *ctx_;
    for (int ch : {kEchoFile, kPlotFile, kCurveFile}) {
      const char* name = ch == kEchoFile ? "echo.txt" : ch == kPlotFile ? "plot.txt" : "curves.txt";
      c.files.close(ch);
      ASSERT_EQ(c.files.open(ch, (dir_ / name).string(), {OpenStatus::kReplace}), 0);
    }
    c.options.curve_report_option = 0;
    c.options.curve_file_switch = cs.curve_file;
    c.options.pile_rows = cs.rows;
    c.options.dimension = cs.dimension;
    c.py.curve_file = 7;
    Status status = 0;
    CASEDRV(c, cs.saved, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(file(kEchoFile, "echo.txt"), cs.echo);
    EXPECT_EQ(c.options.curve_report_option, cs.option_after);
    EXPECT_EQ(c.py.curve_file, cs.curve_file_flag);
    const std::string curves = file(kCurveFile, "curves.txt");
    if (cs.curve_file == 0) {
      EXPECT_EQ(curves, "");
    } else if (cs.rows == 0) {
      EXPECT_EQ(curves, "         0         2         1\n");
    } else {
      expect_structure(records_of(curves), cs.rows, cs.dimension, 1, 2);
    }
  }
}

// A shipped example with the curve report and the curve file switched on: the run sequence reaches the end of
// the driver and writes a curve block for every request, named by the criterion of its layer.
struct Example {
  const char* file;
  const char* options;         // the run-option line as shipped
  const char* before;          // the heading the requests go before
  const char* requests;        // heading, count and requests
  std::vector<std::string> blocks;  // expected beginnings of the accepted blocks
  std::string curve_header;    // rows, dimension, units
  int rows, dimension, units;
};

std::string accepted(const char* k, const char* r, const char* depth, const char* criterion) {
  const std::string nine(9, ' ');
  return "\n\n" + nine + "CURVE NUMBER              =" + k + "\n\n" + nine + "PILE GROUP NUMBER         =" + r +
         "\n\n" + nine + "DEPTH BELOW ORIGIN        =" + depth + "\n\n" + nine + "NUMBER OF POINTS ON CURVE =   17\n\n" +
         nine + "P-Y CURVE COMPUTED USING " + criterion + "\n";
}

TEST(ShippedExamples, CurveReportAndCurveFileAfterTheCases) {
  const Example examples[] = {
      {"pile-row-clay.in", "2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0 0 0",
       "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES",
       "REQUESTS FOR P-Y CURVES\n2\n1 3.0\n0\n2 12.0\n0\n",
       {accepted("    1", "    1", "      3.00  M", "SOFT CLAY CRITERIA"),
        accepted("    2", "    2", "     12.00  M", "STIFF CLAY WITH FREE WATER CRITERIA")},
       "         4         2         2", 4, 2, 2},
      {"pipe-group-sand.in", "1 3 0 0 0 0 0 1 0 0 0 0 0 0 0 1 0 1 0 1 0 0 0 0",
       "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES",
       "REQUESTS FOR P-Y CURVES\n2\n1 5.0\n0\n5 20.0\n0\n",
       {accepted("    1", "    1", "      5.00 FT", "SAND CRITERIA"),
        accepted("    2", "    5", "     20.00 FT", "SAND CRITERIA")},
       "         9         3         1", 9, 3, 1},
  };
  for (const Example& ex : examples) {
    SCOPED_TRACE(ex.file);
    std::string input = test::read_file(std::filesystem::path(QUORL_SOURCE_DIR) / "examples" / ex.file);
    std::string options = ex.options;
    options[2 * 11] = '1';  // item 12: the curve report
    options[2 * 22] = '1';  // item 23: the curve file
    const std::size_t at = input.find(ex.options);
    ASSERT_NE(at, std::string::npos);
    input.replace(at, options.size(), options);
    const std::size_t before = input.find(ex.before);
    ASSERT_NE(before, std::string::npos);
    input.insert(before, ex.requests);
    input += "CURVE FILE CONTROL\n4 0 0\n";

    test::RunFolder run;
    run.write(test::RunFolder::kInput, input);
    ASSERT_EQ(run.call(), 0) << run.read(test::RunFolder::kRuntime);
    const std::string echo = run.read(test::RunFolder::kEcho);
    const std::size_t table = echo.find(kTableN + "\n\n     * GENERATED P-Y CURVES *\n\n     NUMBER OF CURVES  :    2\n");
    ASSERT_NE(table, std::string::npos);
    std::size_t from = table;
    for (const std::string& block : ex.blocks) {
      const std::size_t found = echo.find(block, from);
      EXPECT_NE(found, std::string::npos) << block;
      if (found != std::string::npos) from = found + block.size();
    }
    const std::string plot = run.read(test::RunFolder::kPlot);
    EXPECT_NE(plot.find("     * GENERATED P-Y CURVES *\n         2\n"), std::string::npos);
    // The curve file: every row's blocks, every node with a spring below the ground.
    const std::string curves = run.read(24);
    ASSERT_EQ(curves.substr(0, ex.curve_header.size() + 1), ex.curve_header + "\n");
    const std::vector<std::vector<double>> r = records_of(curves);
    ASSERT_GT(r.size(), 1u);
    // Head and ground at 0 in both examples: the head node's p-y curve is flagged only once a criterion has
    // stored the depth of its mid, so the structure is read from the headers themselves.
    expect_structure(r, ex.rows, ex.dimension, ex.units, 4);
  }
}

}  // namespace casedrv_test
}  // namespace
}  // namespace quorl
