#include "plate/slabfil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "frame/listread.h"
#include "plate/plate_data.h"
#include "plate/plate_names.h"
#include "support/test_support.h"

namespace quorl {
namespace {
namespace slabfil_test {

using test::ScopedCwd;
using test::TempDir;

// Fills up to a fixed record width with blanks. s must not be longer than n: the unsigned
// difference would wrap round to a huge count and the string constructor would throw.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// A run folder with "Names.dat" (input in in/, the files the run writes in out/), the run log open, and a cap
// 10 long, 8 wide and 1.5 thick of 2 by 1 plate elements on two pile rows.
struct DeckRun {
  // Declared before ctx, so destroyed after it: the context and the files it holds open go before
  // the folder object does.
  TempDir dir;
  std::unique_ptr<RunContext> ctx = std::make_unique<RunContext>();
  // Stays empty unless a test hands its address to SLABFIL.
  std::string console;

  explicit DeckRun(const std::string& input = "in/pile.in") {
    std::filesystem::create_directories(dir / "in");
    std::filesystem::create_directories(dir / "out");
    RunContext& c = *ctx;
    std::string names = "front end\n\n\n\n";
    for (int line = 5; line <= 28; ++line) {
      const std::string name = line == 5 ? input : line == 9 ? "out/plot.txt" : "out/file" + std::to_string(line) + ".txt";
      c.names.line[static_cast<std::size_t>(line)] = (dir / name).string();
      names += (dir / name).string() + "\n";
    }
    c.names.list = (dir / "Names.dat").string();
    test::write_file(dir / "Names.dat", names);
    EXPECT_EQ(c.files.open(kRuntimeFile, c.names.RuntimeFile()), 0);
    c.cap.length = 10.0;
    c.cap.width = 8.0;
    c.cap.plate_width = 8.0;
    c.cap.thickness = 1.5;
    c.cap.plate_elements_length = 2;
    c.cap.plate_elements_width = 1;
    c.cap.plate_modulus = 3.0e6;
    c.cap.plate_poisson = 0.2;
    c.case_control.first_increment = 0.1;
    c.case_control.min_increment = 0.01;
    c.case_control.max_cap_iterations = 50;
    c.case_control.tol_cap = 1.0e-4;
    c.options.pile_rows = 2;
    PileRow& r = c.arrays.row;
    for (auto* t : {&r.head_x, &r.head_y, &r.head_z, &r.angle1, &r.angle2, &r.angle4}) t->allocate(3);
    r.connection_z.allocate(3);
    r.head_y(1) = 2.0;
    r.head_z(1) = 3.0;
    // The cosine of this double is about 6e-17, not 0, yet the expected deck shows a plain zero
    // for it.
    r.angle2(1) = std::numbers::pi / 2;  // vertical
    r.connection_z(1) = 1;                // pinned
    r.head_y(2) = -2.0;
    r.head_z(2) = -3.0;
    // The expected pile record of row 2 holds the cosines of its two angles: cos 0.3 = 0.95534 and
    // cos 1.2 = 0.36236.
    r.angle1(2) = 0.3;
    r.angle2(2) = 1.2;
    // The connection decides the last three columns of the pile record: three zeros for the pinned
    // row 1, three ones for this row.
    r.connection_z(2) = 2;
  }
  std::string read(const std::string& name) const { return test::read_file(dir / name); }
  // The log is still open while a test runs, so it is flushed first; text held in the buffer would
  // otherwise be missing from what is read.
  std::string runtime() {
    ctx->files.flush(kRuntimeFile);
    return test::read_file(ctx->names.RuntimeFile());
  }
};

// Zero as it stands in a 13-character E13.5 field, leading blanks included; the expected records
// are compared character by character.
const std::string kZ = "  0.00000E+00";

// Compares both decks, the list of plate files and the two message channels as whole texts, so a
// change of one blank or one column width fails here.
TEST(SLABFIL, DecksOfATwoByOneCap) {
  DeckRun run;
  // The fourth component, the twisting moment, is 0, so a single load record is expected. The mesh
  // has 5 by 3 grid points less the 2 element centres, which 8-node elements do not have: 13
  // nodes.
  SLABFIL(*run.ctx, {1000.0, 50.0, -20.0, 0.0, 300.0, -400.0}, &run.console);
  const std::string piles =
      kZ + "  0.30000E+01  0.20000E+01  0.10000E+01" + kZ + kZ + kZ + kZ + kZ + "\n" +
      kZ + " -0.30000E+01 -0.20000E+01  0.95534E+00" + kZ + "  0.36236E+00  0.10000E+01  0.10000E+01  0.10000E+01\n";
  // In the plate's components: u along Z, v along Y, w against X, the slopes -(about Y) and about Z.
  const std::string load =
      kZ + kZ + kZ + " -0.20000E+02  0.50000E+02 -0.10000E+04 -0.30000E+03 -0.40000E+03" + kZ + "\n";
  // First increment, start 0, end 1, minimum increment, iterations and tolerance; all but the
  // start and the end come from case_control.
  const std::string time = "    0.1000    0.0000    1.0000    0.0100        50  0.10000E-03\n";
  // Elements list their four corners first, then the midside nodes in the same turning sense.
  // Element 1 goes 1, 3, 11, 9, that is (4, -5), (4, 0), (-4, 0), (-4, -5) in the plate's x and y:
  // counter-clockwise, although x falls from one node row to the next.
  EXPECT_EQ(run.read("out/pile.pdk"),
            " TEST OF QUORL5_FC\n"
            "      13       2       1       8       2       0       0       0       0       0       1       0       0"
            "       0       2       1\n" +
                time +
                "       1       1       1       1       3      11       9       2       7      10       6\n"
                "       2       2       1       3       5      13      11       4       8      12       7\n"
                "       1       1      0.0000      4.0000     -5.0000\n"
                "       2       2      0.0000      4.0000     -2.5000\n"
                "       3       3      0.0000      4.0000      0.0000\n"
                "       4       4      0.0000      4.0000      2.5000\n"
                "       5       5      0.0000      4.0000      5.0000\n"
                "       6       6      0.0000      0.0000     -5.0000\n"
                "       7       7      0.0000      0.0000      0.0000\n"
                "       8       8      0.0000      0.0000      5.0000\n"
                "       9       9      0.0000     -4.0000     -5.0000\n"
                "      10      10      0.0000     -4.0000     -2.5000\n"
                "      11      11      0.0000     -4.0000      0.0000\n"
                "      12      12      0.0000     -4.0000      2.5000\n"
                "      13      13      0.0000     -4.0000      5.0000\n"
                "       1  0.30000E+07  0.20000E+00  0.15000E+01\n" +
                load + piles);
  // The same numbers as in the deck, between keywords. Data records start with "*", except the
  // time record, and elements and nodes lose their label column. The two pile records are split at
  // the first line end so that each gets its own "*".
  EXPECT_EQ(run.read("out/pile.pkw"),
            " QUORL5_FC\n"
            " TITLE\n"
            " TEST OF QUORL5_FC\n"
            " ELEMENT_DATA\n"
            " QUAD8  REDUCED_INTEGRATION\n"
            "*       1       1       1       3      11       9       2       7      10       6\n"
            "*       2       1       3       5      13      11       4       8      12       7\n"
            " END_ELEMENT_DATA\n"
            " NODE_DATA\n"
            "*       1      0.0000      4.0000     -5.0000\n"
            "*       2      0.0000      4.0000     -2.5000\n"
            "*       3      0.0000      4.0000      0.0000\n"
            "*       4      0.0000      4.0000      2.5000\n"
            "*       5      0.0000      4.0000      5.0000\n"
            "*       6      0.0000      0.0000     -5.0000\n"
            "*       7      0.0000      0.0000      0.0000\n"
            "*       8      0.0000      0.0000      5.0000\n"
            "*       9      0.0000     -4.0000     -5.0000\n"
            "*      10      0.0000     -4.0000     -2.5000\n"
            "*      11      0.0000     -4.0000      0.0000\n"
            "*      12      0.0000     -4.0000      2.5000\n"
            "*      13      0.0000     -4.0000      5.0000\n"
            " END_NODE_DATA\n"
            " MATERIAL_DATA\n"
            "*    ALL  0.30000E+07  0.20000E+00  0.15000E+01\n"
            " END_MATERIAL_DATA\n"
            " CONCENTRATED_LOAD_DATA\n"
            "*" + load +
            " END_CONCENTRATED_LOAD_DATA\n"
            " TOTAL_CONCENTRATED_STIFFNESS_DATA\n"
            "*" + piles.substr(0, piles.find('\n') + 1) + "*" + piles.substr(piles.find('\n') + 1) +
            " END_TOTAL_CONCENTRATED_STIFFNESS_DATA\n"
            " TIME_STEPPING_DATA\n" +
            time +
            " END_TIME_STEPPING_DATA\n"
            " END_DATA\n");
  // The list of plate files, in the results folder; its first record the plot file of "Names.dat".
  const std::string out = (run.dir / "out").string() + "/";
  // The plate files are listed from the list's own folder.
  EXPECT_EQ(run.read("out/qslab.dat"), pad(out + "plot.txt", 75) + "\n" + pad("../in/pile.pin", 75) + "\n" +
                                           pad("pile.prp", 75) + "\n" + pad("pile.pst", 75) + "\n" +
                                           pad("pile.plg", 75) + "\n");
  // A run that succeeds adds nothing to the log or the console.
  EXPECT_EQ(run.runtime(), "");
  EXPECT_EQ(run.console, "");
}

// The deck with a twisting moment, read back record by record with the engine's list-directed reader: the counts
// of its control record, the mesh it describes, and ring loads that carry the moment they replace.
TEST(SLABFIL, TwistingMomentBecomesARingOfLoadsAndTheDeckReadsBack) {
  // A large moment, a tiny one still above the 1e-10 used below, and none: the first two must give
  // a ring, the last a single load.
  for (double p4 : {1000.0, 1.0e-9, 0.0}) {
    DeckRun run;
    SLABFIL(*run.ctx, {1000.0, 50.0, -20.0, p4, 300.0, -400.0});
    FileLayer& files = run.ctx->files;
    ASSERT_EQ(files.open(kPlateDeckFile, (run.dir / "out/pile.pdk").string(), {OpenStatus::kOld}), 0);
    ListReader in(files, kPlateDeckFile);
    std::string title;
    ASSERT_TRUE(in.read_text(title, 72));
    std::array<int32_t, 16> control{};
    // All 16 counts are read at once; the later loops take their lengths from this record, so it
    // is checked before they run.
    ASSERT_TRUE(in.read({std::span<int32_t>(control)}));
    // The load at the centre, plus eight ring loads when there is a moment to replace.
    const int32_t n_load = p4 > 1.0e-10 ? 9 : 1;
    EXPECT_EQ(control, (std::array<int32_t, 16>{13, 2, 1, 8, 2, 0, 0, 0, 0, 0, n_load, 0, 0, 0, 2, 1}));
    double dt = 0, t0 = 0, t1 = 0, dtmin = 0, tol = 0;
    int32_t iterations = 0;
    ASSERT_TRUE(in.read({dt, t0, t1, dtmin, iterations, tol}));
    EXPECT_EQ(iterations, 50);
    const int32_t nodes[2][8] = {{1, 3, 11, 9, 2, 7, 10, 6}, {3, 5, 13, 11, 4, 8, 12, 7}};
    for (int e = 1; e <= control[1]; ++e) {
      std::array<int32_t, 11> rec{};
      ASSERT_TRUE(in.read({std::span<int32_t>(rec)}));
      EXPECT_EQ(rec[0], e);
      // The nodes follow three leading integers: element number, label and material.
      for (int k = 0; k < 8; ++k) EXPECT_EQ(rec[3 + k], nodes[e - 1][k]) << e;
    }
    for (int n = 1; n <= control[0]; ++n) {
      int32_t number = 0, label = 0;
      double w = 0, x = 0, y = 0;
      ASSERT_TRUE(in.read({number, label, w, x, y}));
      const int row = n <= 5 ? 0 : n <= 8 ? 1 : 2;  // node rows: 5, 3, 5 nodes
      // Place within the row, from 0; the rows start at nodes 1, 6 and 9. Node 7 is in row 1 with
      // k = 1, so x = 0 and y = -5 + 5 = 0.
      const int k = n - (row == 0 ? 1 : row == 1 ? 6 : 9);
      EXPECT_EQ(x, 4.0 - 4.0 * row) << n;  // the plate's x: the group's Z
      // The middle row has nodes only on the element edges that cross the cap, hence a spacing of
      // 5 instead of 2.5.
      EXPECT_EQ(y, -5.0 + k * (row == 1 ? 5.0 : 2.5)) << n;
    }
    std::array<double, 4> material{};
    ASSERT_TRUE(in.read({std::span<double>(material)}));
    EXPECT_EQ(material[3], 1.5);
    double mx = 0, fy = 0, fz = 0;
    for (int k = 1; k <= n_load; ++k) {
      std::array<double, 9> rec{};
      ASSERT_TRUE(in.read({std::span<double>(rec)}));
      // The first record is the direct load at the centre. It is kept out of the sums, which must
      // show the ring alone.
      if (k == 1) {
        EXPECT_EQ(rec[5], -1000.0);  // w against X
        EXPECT_EQ(rec[8], 0.0);      // the moment about X is never written as a moment
        continue;
      }
      // Position (w, x, y) = (-X, Z, Y), force (u, v) = (Fz, Fy).
      EXPECT_EQ(rec[0], 0.0);
      EXPECT_NEAR(std::hypot(rec[1], rec[2]), 1.5, 1e-4);  // the ring radius: the smallest cap dimension
      // Moment about X, Y times Fz less Z times Fy. For 1000 on a radius of 1.5, eight equal
      // tangential loads would be 1000 / (8 x 1.5) = 83.33 each.
      mx += rec[2] * rec[3] - rec[1] * rec[4];
      fy += rec[4];
      fz += rec[3];
    }
    if (n_load == 9) {
      // The relative part covers the rounding of the printed digits for 1000; for 1e-9 both parts
      // are 1e-12, still far below the moment itself.
      EXPECT_NEAR(mx, p4, 1e-3 * std::fabs(p4) + 1e-12) << p4;  // E13.5 keeps five digits
      // Against forces of tens of pounds this asks for exact cancelling: the ring must add no net
      // force to the cap, even after its loads are rounded for printing.
      EXPECT_NEAR(fy, 0.0, 1e-20);
      EXPECT_NEAR(fz, 0.0, 1e-20);
    }
    for (int k = 1; k <= 2; ++k) {
      std::array<double, 9> rec{};
      ASSERT_TRUE(in.read({std::span<double>(rec)}));
    }
    // The read has to fail at the end of the deck; a success would mean more records than the
    // control counts announce.
    EXPECT_FALSE(in.read({iterations}));  // nothing follows
  }
}

// Three runs that cannot give decks. Bad cap data must stop the work before a file appears, while
// a folder that cannot be written is reported once for each file.
TEST(SLABFIL, NoElementsOrAFolderThatCannotBeWritten) {
  {
    DeckRun run;
    // The message gives both counts, and the list of plate files must be absent as well as the
    // deck.
    run.ctx->cap.plate_elements_length = 0;
    SLABFIL(*run.ctx, {1.0, 0, 0, 0, 0, 0});
    EXPECT_EQ(run.runtime(), " PLATE MODEL DECKS NOT WRITTEN: 0 by 1 plate elements, at least 1 by 1 needed\n");
    EXPECT_FALSE(std::filesystem::exists(run.dir / "out/pile.pdk"));
    EXPECT_FALSE(std::filesystem::exists(run.dir / "out/qslab.dat"));
  }
  {
    DeckRun run;
    run.ctx->cap.thickness = 0.0;
    // The moment matters here: the ring radius is the smallest cap dimension, and with a thickness
    // of 0 no finite loads on it could carry a moment.
    SLABFIL(*run.ctx, {1.0, 0, 0, 5.0, 0, 0});
    EXPECT_EQ(run.runtime(), " PLATE MODEL DECKS NOT WRITTEN: the cap length, width and thickness must be above 0\n");
    EXPECT_FALSE(std::filesystem::exists(run.dir / "out/pile.pkw"));
  }
  {
    DeckRun run;
    std::filesystem::remove_all(run.dir / "out");  // the results folder is gone: nothing can be written there
    run.ctx->files.close(kRuntimeFile);
    run.ctx->names.line[10] = (run.dir / "runtime.txt").string();
    ASSERT_EQ(run.ctx->files.open(kRuntimeFile, run.ctx->names.RuntimeFile()), 0);
    SLABFIL(*run.ctx, {1.0, 0, 0, 0, 0, 0}, &run.console);
    const std::string out = (run.dir / "out").string();
    const std::string log = run.runtime();
    // The failed list does not end the call: both decks are still tried, and each leaves its own
    // message after this one.
    EXPECT_NE(log.find(" PLATE ANALYSIS FAILED, CODE 903: \"" + out + "/qslab.dat\" cannot be written: "), std::string::npos)
        << log;
    EXPECT_NE(log.find(" PLATE MODEL DECKS NOT WRITTEN: \"" + out + "/pile.pdk\" cannot be opened: "), std::string::npos);
    EXPECT_NE(log.find(" PLATE MODEL DECKS NOT WRITTEN: \"" + out + "/pile.pkw\" cannot be opened: "), std::string::npos);
    EXPECT_NE(run.console.find("CODE 903"), std::string::npos);
  }
}

// Works on names alone; none of these folders needs to exist. The plate input goes beside the
// run's input, everything else into the folder of the results file, all with the input's stem.
TEST(PlateFileNames, FormedFromTheInputAndRefusedWhenTheyCannotBeUsed) {
  FileNames run;
  // Gives every line a name of its own, so that the only clashes are those set up below.
  for (int line = 5; line <= 28; ++line) run.line[static_cast<std::size_t>(line)] = "/work/out/f" + std::to_string(line);
  run.line[5] = "/data/models/cap.in";
  run.line[7] = "/work/out/results.txt";
  PlateFileNames n;
  std::string why;
  ASSERT_TRUE(plate_file_names(run, n, why)) << why;
  EXPECT_EQ(n.input, "/data/models/cap.pin");
  EXPECT_EQ(n.report, "/work/out/cap.prp");
  EXPECT_EQ(n.step, "/work/out/cap.pst");
  EXPECT_EQ(n.log, "/work/out/cap.plg");
  EXPECT_EQ(n.deck, "/work/out/cap.pdk");
  EXPECT_EQ(n.keyword, "/work/out/cap.pkw");
  EXPECT_EQ(n.list, "/work/out/qslab.dat");

  FileNames clash = run;
  // Compared as plain text the two paths differ, so the match is found only if the ".." is
  // resolved first.
  clash.line[12] = "/work/out/../out/cap.pst";  // another spelling of the step file
  EXPECT_FALSE(plate_file_names(clash, n, why));
  EXPECT_EQ(why, "the plate file \"/work/out/cap.pst\" is the run file of line 12 of Names.dat");
  clash = run;
  clash.line[5] = "/data/models/cap.pin";  // the input data file would be read as the plate model
  EXPECT_FALSE(plate_file_names(clash, n, why));

  // The list names the files from its own folder: a deep project folder is no matter, a plate input far from the
  // results folder is.
  FileNames deep = run;
  const std::string project = "/work/" + std::string(200, 'o');
  deep.line[5] = project + "/cap.in";
  deep.line[7] = project + "/results.txt";
  ASSERT_TRUE(plate_file_names(deep, n, why)) << why;
  // Input and results share the deep folder, so the listed name is 7 characters although the full
  // path has more than 200.
  EXPECT_EQ(listed_plate_name(n.input, n.list), "cap.pin");
  EXPECT_EQ(listed_plate_name(n.report, n.list), "cap.prp");
  deep.line[7] = "/work/out/results.txt";
  deep.line[5] = "/work/" + std::string(60, 'm') + "/cap.in";  // "../" + 60 + "/cap.pin": 71 characters
  ASSERT_TRUE(plate_file_names(deep, n, why)) << why;
  EXPECT_EQ(listed_plate_name(n.input, n.list), "../" + std::string(60, 'm') + "/cap.pin");
  // "../" + 65 + "/cap.pin" is 3 + 65 + 8 = 76, one more than a record of the list holds. Unlike
  // the plot file name, which is cut, such a name is refused.
  deep.line[5] = "/work/" + std::string(65, 'm') + "/cap.in";  // 76 characters
  EXPECT_FALSE(plate_file_names(deep, n, why));
  EXPECT_EQ(why, "the plate file name \"../" + std::string(65, 'm') +
                     "/cap.pin\" (in \"/work/out/qslab.dat\") is longer than 75 characters");
}

// Checks the five records of the list and their order, a second writing, and the two ways in which
// "Names.dat" can let the call down.
TEST(SLABNAM, ListOfPlateFiles) {
  DeckRun run;
  const std::string out = (run.dir / "out").string() + "/";
  // Filled by position: input, report, step, log, deck, keyword file, list. The two decks do not
  // appear in the list.
  PlateFileNames n{(run.dir / "in/a.pin").string(), out + "b.prp", out + "c.pst", out + "d.plg", out + "e.pdk",
                   out + "f.pkw", out + "qslab.dat"};
  // A plot-file line longer than 75 characters is cut to 75 in the list.
  std::string names = test::read_file(run.dir / "Names.dat");
  const std::string plot = run.ctx->names.PlotFile();
  const std::string long_plot = (run.dir / "out").string() + "/" + std::string(90, 'p');
  names.replace(names.find(plot), plot.size(), long_plot);
  test::write_file(run.dir / "Names.dat", names);
  std::string why;
  EXPECT_EQ(SLABNAM(*run.ctx, n, why), 0);
  const std::string expected =
      long_plot.substr(0, 75) + "\n" + pad("../in/a.pin", 75) + "\n" + pad("b.prp", 75) + "\n" + pad("c.pst", 75) + "\n" +
      pad("d.plg", 75) + "\n";
  EXPECT_EQ(run.read("out/qslab.dat"), expected);
  // The list is replaced, not added to: a second call must leave five records, not ten.
  EXPECT_EQ(SLABNAM(*run.ctx, n, why), 0);  // written again with the same content
  EXPECT_EQ(run.read("out/qslab.dat"), expected);

  test::write_file(run.dir / "Names.dat", "1\n2\n3\n4\n5\n6\n7\n8\n");
  EXPECT_EQ(SLABNAM(*run.ctx, n, why), plate_status::kFile);
  EXPECT_EQ(why, run.ctx->names.list + " has fewer than 9 lines");
  std::filesystem::remove(run.dir / "Names.dat");
  EXPECT_EQ(SLABNAM(*run.ctx, n, why), plate_status::kFile);
  EXPECT_EQ(why, run.ctx->names.list + " cannot be opened again: No such file or directory");
}

}  // namespace slabfil_test
}  // namespace
}  // namespace quorl
