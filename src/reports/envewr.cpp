#include "reports/envewr.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame/channels.h"
#include "frame/check.h"
#include "frame/format.h"
#include "frame/units.h"
#include "frame/writers.h"
#include "frame/numeric.h"
#include "lateral/envelopes.h"
#include "reports/hinge_tables.h"
#include "reports/moment_curve_warnings.h"
#include "reports/pile_top_scratch.h"
#include "reports/pile_top_tables.h"
#include "reports/result_columns.h"
#include "reports/row_blocks.h"
#include "reports/runtime_lines.h"
#include "reports/status_file.h"

namespace quorl {

namespace {

constexpr int kHeadNode = 4;
constexpr std::size_t kTopCount = kPileTopValues;  // 1-6 displacements, 7-12 reactions, 13 the stress
constexpr std::size_t kStressValue = 12;  // position of the stress in a pile-top set
constexpr std::size_t kPlaneStressValue = 6;  // in the two-dimensional model (1-3, 4-6, 7 the stress)

// What one pile's region reads, filled before the region and read by both sections.
struct PileCopy {
  int32_t row = 0;
  int32_t last_node = kHeadNode;  // the head node plus the increments of the row's pile type
  double h = 0.0;                 // element length
  int32_t curve = 0;              // load-settlement curve number: > 0 an input curve
  std::array<double, kTopCount> global{}, local{};
  PileResultRecord values{};
};

// The print controls of one report: its print level and the node interval of its tables along the piles.
struct ReportPrint {
  int32_t level = -1;  // below 1: no pile tables on ResultsFile
  int32_t interval = 0;
  bool along_piles = false;
};

ReportPrint report_print(const RunContext& ctx, int32_t kind, const CurrentPrintControls& current) {
  const CaseTables& t = ctx.cases;
  ReportPrint p;
  switch (kind) {
    case 0:
      p.level = current.print_level;
      p.interval = current.node_interval;
      p.along_piles = p.level >= 1;
      break;
    case 1:
      p.level = t.case_envelope.print_option;
      p.interval = t.case_envelope.node_interval;
      p.along_piles = p.level >= 1;
      break;
    case 2:
      p.level = t.combination_envelope.print_option;
      p.interval = t.combination_envelope.node_interval;
      p.along_piles = p.level == 2;
      break;
    default: p.interval = current.node_interval; break;
  }
  return p;
}

void fill_copy(const RunContext& ctx, int32_t ext, int32_t row, PileCopy& copy) {
  const WorkArrays& a = ctx.arrays;
  const PileTypeSections& type = ctx.sections.type(a.row.pile_property(row));
  copy.row = row;
  copy.last_node = type.increments + kHeadNode;
  copy.h = type.increments > 0 ? type.length / type.increments : 0.0;
  copy.curve = a.row.axial_curve(row);
  const auto& top = ext == 0 ? a.pile_top.current : ext == 1 ? a.pile_top.minimum : a.pile_top.maximum;
  const Table3<double>& nodes = ext == 0 ? a.node_env.current : ext == 1 ? a.node_env.minimum : a.node_env.maximum;
  for (std::size_t v = 0; v < kTopCount; ++v) {
    copy.global[v] = top[kGlobalAxes](row, static_cast<int>(v + 1));
    copy.local[v] = top[kPileAxes](row, static_cast<int>(v + 1));
  }
  for (int q = 1; q <= kResultQuantities; ++q) {
    for (int k = kHeadNode; k <= copy.last_node; ++k) copy.values(q)(k) = nodes(row, k, q);
  }
}

// The envelope headings and the cap table of an envelope report.
void envelope_heading(RunContext& ctx, int32_t kind, int32_t ext) {
  static const Layout kCase("(/,/,/,5X,'LOAD CASE ENV : ',A,/,5X,'CASE NAME     : ',A)");
  static const Layout kCombination("(/,/,/,5X,'LOAD COMB. ENV : ',A,/,5X,'COMB. NAME     : ',A)");
  static const Layout kCaseDetailed("('LOAD CASE ENV : ',A)");
  static const Layout kCombinationDetailed("('LOAD COMB. ENV : ',A)");
  FileLayer& f = ctx.files;
  const std::string number = ext == 1 ? "1" : "2";
  const std::string name = ext == 1 ? "MINIMUM ENVELOPE" : "MAXIMUM ENVELOPE";
  const bool cases = kind == 1;
  write_record(f, kResultsFile, cases ? kCase : kCombination, {number, name});
  write_record(f, kSummaryFile, cases ? kCase : kCombination, {number, name});
  write_record(f, kDetailedResultsFile, cases ? kCaseDetailed : kCombinationDetailed, {number});
  status_envelope(ctx, cases ? 1 : 2, ext == 1 ? 1 : 2);
  status_envelope_done(ctx);
}

// The cap table of an envelope report: six components in the three-dimensional model; vertical, horizontal and
// the moment or rotation in the two-dimensional one.
void cap_table(RunContext& ctx, int32_t ext) {
  static const Layout kTableL("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Layout kLoadHead("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kForces("(/,/,11X,'VERT. LOAD,',A4,4X,'HOR. LOAD Y,',A4,3X,'HOR. LOAD Z,',A4)");
  static const Layout kMoments(
      "(/,10X,'MOMENT X ,',A3,A1,A2,4X,'MOMENT Y,',A3,A1,A2,4X,'MOMENT Z,',A3,A1,A2)");
  static const Layout kDisplacementHead("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Layout kTranslations("(/,/,10X,'  VERTICAL ,',A2,6X,'HORIZONTAL Y,',A2,5X,'HORIZONTAL Z,',A2)");
  static const Layout kRotations("(/,10X,'ANGLE ROT. X,',A3,4X,'ANGLE ROT. Y,',A3,4X,'ANGLE ROT. Z,',A3)");
  static const Layout kPlaneForces("(/,13X,'VERT. LOAD,',A4,4X,'HORI. LOAD,',A4,4X,'MOMENT,',A3,A1,A2)");
  static const Layout kPlaneDisplacements("(/,16X,'VERTICAL,',A2,6X,'HORIZONTAL,',A2,4X,'ROTATION,',A3)");
  static const Layout kTableM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  static const Layout kTableMCase("(/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  static const Layout kTableLDetailed("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Layout kLoadDetailed("('* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Layout kDisplacementDetailed("('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  FileLayer& f = ctx.files;
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  const CapEnvelope& e = ctx.cap_envelope;
  const Array1<double, 6>& Q = ext == 1 ? e.min_load : e.max_load;
  const Array1<double, 6>& D = ext == 1 ? e.min_displacement : e.max_displacement;
  const std::string& F3 = u.force_output_short;
  const std::string& L = u.length_internal_short;
  const bool plane = o.dimension == 2;

  // Results (and the two-dimensional summary): 8 blanks and values 18 wide with 5 decimals; the
  // three-dimensional summary: 5 blanks, 19 wide, 4 decimals.
  const auto values = [&](int channel, const Array1<double, 6>& v, int first, bool force) {
    const bool wide = channel == kResultsFile || plane;
    WRBLNK(f, channel, wide ? 8 : 5);
    for (int i = first; i < first + 3; ++i) {
      WRREAL(f, channel, wide ? 18 : 19, wide ? 5 : 4, force ? CNVF01(o, v(i)) : v(i));
    }
    WREOL(f, channel);
  };
  for (int channel : {kResultsFile, kSummaryFile}) {
    write_record(f, channel, kTableL);
    write_record(f, channel, kLoadHead);
    if (plane) {
      write_record(f, channel, kPlaneForces, {u.force_output, u.force_output, F3, u.dash, L});
      values(channel, Q, 1, true);
      write_record(f, channel, kDisplacementHead);
      write_record(f, channel, kPlaneDisplacements, {L, L, u.radians});
      values(channel, D, 1, false);
      continue;
    }
    write_record(f, channel, kForces, {u.force_output, u.force_output, u.force_output});
    values(channel, Q, 1, true);
    write_record(f, channel, kMoments, {F3, u.dash, L, F3, u.dash, L, F3, u.dash, L});
    values(channel, Q, 4, true);
    write_record(f, channel, kDisplacementHead);
    write_record(f, channel, kTranslations, {L, L, L});
    values(channel, D, 1, false);
    write_record(f, channel, kRotations, {u.radians, u.radians, u.radians});
    values(channel, D, 4, false);
  }
  write_record(f, kResultsFile, kTableM);
  write_record(f, kSummaryFile, kTableM);
  write_record(f, kCaseSummaryFile, kTableMCase);

  const int count = plane ? 3 : 6;
  const auto detailed_row = [&](const Array1<double, 6>& v) {
    for (int i = 1; i <= count; ++i) {
      WRREAL(f, kDetailedResultsFile, 18, 8, v(i));
      WRBLNK(f, kDetailedResultsFile, 5);
    }
    WREOL(f, kDetailedResultsFile);
  };
  write_record(f, kDetailedResultsFile, kTableLDetailed);
  write_record(f, kDetailedResultsFile, kLoadDetailed);
  detailed_row(Q);
  write_record(f, kDetailedResultsFile, kDisplacementDetailed);
  detailed_row(D);
}

// The titles of a pile's tables on DetailedResultsFile: those of a load report, or (step) of a pushover step.
struct DetailedTitles {
  const Layout& pile;
  const Layout& global;
  const Layout& local;
  const Layout& effects;
};

const DetailedTitles& detailed_titles(bool step) {
  static const Layout kPile("('* PILE GROUP *',I6)");
  static const Layout kGlobal("(7X,'* PILE TOP DISP. AND REACT. GLOBAL')");
  static const Layout kLocal("(7X,'* PILE TOP DISP. AND REACT. LOCAL')");
  static const Layout kEffects("(8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  static const Layout kStepPile("(2X,'    * PILE GROUP *',I6)");
  static const Layout kStepGlobal("(2X,'    * PILE TOP DISP. AND REACT. GLOBAL')");
  static const Layout kStepLocal("(2X,'    * PILE TOP DISP. AND REACT. LOCAL')");
  static const Layout kStepEffects("(2X,'    * EFFECTS FOR LATERALLY LOADED PILE *')");
  static const DetailedTitles kLoad{kPile, kGlobal, kLocal, kEffects};
  static const DetailedTitles kStep{kStepPile, kStepGlobal, kStepLocal, kStepEffects};
  return step ? kStep : kLoad;
}

// Section 0: the pile's tables on DetailedResultsFile, unconverted.
void detailed_section(const RunContext& ctx, FileLayer& f, const PileCopy& p, bool step) {
  const DetailedTitles& t = detailed_titles(step);
  constexpr int ch = kDetailedResultsFile;
  // Six displacements and six reactions in the three-dimensional model, three and three in the other.
  const std::size_t half = ctx.options.dimension == 2 ? 3 : 6;
  const auto top_line = [&](const std::array<double, kTopCount>& v) {
    WRBLNK(f, ch, 5);
    for (std::size_t i = 0; i < half; ++i) {
      WRREAL(f, ch, 15, 8, v[i]);
      WRBLNK(f, ch, 2);
    }
    WRBLNK(f, ch, 5);
    for (std::size_t i = half; i < 2 * half; ++i) {
      WRREAL(f, ch, 15, 8, v[i]);
      WRBLNK(f, ch, 2);
    }
    WRREAL(f, ch, 15, 8, p.global[2 * half]);
    WREOL(f, ch);
  };
  write_record(f, ch, t.pile, {p.row});
  write_record(f, ch, t.global);
  top_line(p.global);
  write_record(f, ch, t.local);
  top_line(p.local);
  write_record(f, ch, t.effects);
  const CaseControl& cc = ctx.case_control;
  PCOLSL(f, p.last_node, p.curve, cc.axial_variation, cc.current_combination, ctx.options.dimension, p.h, p.values);
}

// The pile-top table of one pile on ResultsFile.
void pile_top_table(const RunContext& ctx, FileLayer& f, const PileCopy& p) {
  static const Layout kPile("(/,/,7X,'* PILE GROUP *',I6,/,/,8X,'* PILE TOP DISPLACEMENTS AND REACTIONS *',/)");
  static const Layout kGlobal(
      "(/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,'---------------------------------------',/)");
  static const Layout kLocal(
      "(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,'---------------------------------------',/)");
  static const Layout kGlobalDisplacements(
      "(/,5X,' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,'ROT. X,',A3,3X,'ROT. Y,',A3,3X,'ROT. Z,',A3,2X)");
  static const Layout kLocalDisplacements(
      "(/,5X,' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X)");
  static const Layout kGlobalReactions(
      "(/,5X,' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,2X,'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,"
      "'MOM Z,',A3,A1,A2)");
  static const Layout kLocalReactions(
      "(/,5X,'  AXIAL,',A3,3X,'LAT. y,',A3,3X,'LAT. z,',A3,2X,'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,"
      "'MOM z,',A3,A1,A2)");
  static const Layout kStress("(/,5X,'STR,',A3,A1,A2,A2,A1)");
  constexpr int ch = kResultsFile;
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  const std::string& F = u.force_output_short;
  const std::string& L = u.length_internal_short;
  const std::string& R = u.radians;
  const auto line = [&](const std::array<double, kTopCount>& v, std::size_t first, std::size_t count, bool force) {
    WRBLNK(f, ch, 3);
    for (std::size_t i = first; i < first + count; ++i) WRREAL(f, ch, 13, 4, force ? CNVF01(o, v[i]) : v[i]);
    WREOL(f, ch);
  };
  const auto set = [&](const Layout& displacements, const Layout& reactions, const std::array<double, kTopCount>& v) {
    write_record(f, ch, displacements, {L, L, L, R, R, R});
    line(v, 0, 6, false);
    write_record(f, ch, reactions, {F, F, F, F, u.dash, L, F, u.dash, L, F, u.dash, L});
    line(v, 6, 6, true);
    write_record(f, ch, kStress, {F, u.slash, L, u.power, u.two});
    line(p.global, kStressValue, 1, true);
  };
  write_record(f, ch, kPile, {p.row});
  write_record(f, ch, kGlobal);
  set(kGlobalDisplacements, kGlobalReactions, p.global);
  write_record(f, ch, kLocal);
  set(kLocalDisplacements, kLocalReactions, p.local);
}

// The pile-top table of one pile row of the two-dimensional model on ResultsFile.
void pile_top_table_2d(const RunContext& ctx, FileLayer& f, const PileCopy& p) {
  static const Layout kPile("(/,/,7X,'* PILE GROUP *',I6,/,/,8X,'* PILE TOP DISPLACEMENTS AND REACTIONS *',/)");
  static const Layout kGlobal(
      "(/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,'---------------------------------------',/)");
  static const Layout kLocal(
      "(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,'---------------------------------------',/)");
  static const Layout kGlobalHeads(
      "(8X,'DISP.X,',A2,3X,'DISP.Y,',A2,5X,'SLOPE',5X,'FOR.X,',A3,3X,'FOR.Y,',A3,3X,'BM,',A3,A1,A2,3X,"
      "'STRESS,',A3,A1,A2,A2,A1,/)");
  static const Layout kLocalHeads(
      "(8X,'DISP.x,',A2,3X,'DISP.y,',A2,5X,'SLOPE',5X,'AXIAL,',A3,4X,'LAT,',A3,4X,'BM,',A3,A1,A2,3X,"
      "'STRESS,',A3,A1,A2,A2,A1,/)");
  constexpr int ch = kResultsFile;
  const RunOptions& o = ctx.options;
  const UnitLabels& u = ctx.labels;
  const std::string& L = u.length_internal_short;
  // The force heads show the first three characters of the four-character force text; in SI that would cut
  // "  KN" to "  K", so SI shows its three-character force text " KN" whole.
  const std::string F = o.unit_system == 2 ? u.force_output_short : u.force_output.substr(0, 3);
  const auto row = [&](const std::array<double, kTopCount>& v) {
    WRBLNK(f, ch, 6);
    for (std::size_t i = 0; i < 3; ++i) WRREAL(f, ch, 12, 4, v[i]);
    for (std::size_t i = 3; i < 6; ++i) WRREAL(f, ch, 12, 4, CNVF01(o, v[i]));
    WRBLNK(f, ch, 4);
    WRREAL(f, ch, 12, 4, CNVF01(o, p.global[kPlaneStressValue]));
    WREOL(f, ch);
  };
  write_record(f, ch, kPile, {p.row});
  write_record(f, ch, kGlobal);
  write_record(f, ch, kGlobalHeads, {L, L, F, F, F, u.dash, L, F, u.slash, L, u.power, u.two});
  row(p.global);
  write_record(f, ch, kLocal);
  write_record(f, ch, kLocalHeads,
               {L, L, F, F, F, u.dash, L, u.force_output_short, u.slash, L, u.power, u.two});
  row(p.local);
}

// Section 1: the pile's scratch records and its tables on ResultsFile, and for the load analysed (`current`) the
// warning of a moment past the end of its moment-curvature curve.
void results_section(const RunContext& ctx, FileLayer& f, int32_t kind, bool current, const ReportPrint& print,
                     const PileCopy& p) {
  static const Layout kEffects("(/,/,8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ',/)");
  write_pile_top_records(f, ctx.options, p.row, p.global, p.local);
  if (print.level >= 1) {
    if (ctx.options.dimension == 2) {
      pile_top_table_2d(ctx, f, p);
    } else {
      pile_top_table(ctx, f, p);
    }
  }
  if (print.along_piles) {
    write_record(f, kResultsFile, kEffects);
    ColumnFlags flags;
    const CaseControl& cc = ctx.case_control;
    PCOLOP(ctx, kind != 0 ? 1 : 0, p.curve, cc.axial_variation, ctx.options.dimension, flags);
    COLHDR(f, ctx.labels, flags, 0);
    PTABLE(f, ctx.options, flags, p.last_node, print.interval, p.h, p.values);
  }
  PMINMX(f, ctx.options, ctx.labels, p.row, p.last_node, p.h, p.values);
  // The extremes of a series mix loads: a curve's end is told of the load analysed only.
  if (current) moment_curve_warnings(ctx, f, p.row, p.last_node, p.h, p.values);
}

// +1 when every pile row has an input load-settlement curve (or there is no row), else -1.
int32_t all_rows_axial_flag(const RunContext& ctx) {
  int32_t flag = 1;
  for (int32_t r = 1; r <= ctx.options.pile_rows; ++r) {
    if (ctx.arrays.row.axial_curve(r) <= 0) flag = -1;
  }
  return flag;
}

void open_scratch(RunContext& ctx) {
  static const Layout kScratch("(5X,'** WARNING **  THE PILE-TOP SCRATCH FILE CANNOT BE OPENED: ',A)");
  if (open_pile_top_scratch_for_writing(ctx.files, ctx.names) != 0) {
    // The tables that read the file back say which of them it cuts short.
    runtime_line(ctx, kScratch, {ctx.names.PileTopScratchFile()});
  }
}

// What a pile row's sections give besides their text: whether the pile has a hinge about z and about y (0 or 1
// each; only a step report's section 1 sets them).
struct RowHinges {
  int32_t z = 0;
  int32_t y = 0;
};

// The files the sections of a pile row write: section 0 DetailedResultsFile, section 1 PileTopScratchFile and
// ResultsFile.
constexpr std::array<int, 3> kPileChannels{kDetailedResultsFile, kPileTopScratchFile, kResultsFile};

// The pile rows formatted before their text goes on to the files: their text stays in memory until then, and a
// row of the longest piles holds up to about 200 kB, so at most 25 MB or so (but two rows per thread at least).
constexpr int32_t kBlockRows = 128;

// Runs the two sections of every pile row over the row's copy taken from the set `ext` selects: section 0
// (DetailedResultsFile only), then section 1 (the other files and records the report names), in blocks of rows
// (rows_in_blocks). Returns the piles found hinged, added in row order. The region's wall time counts as print
// time. A failure inside the region (a row's buffer that cannot grow) comes after the run files were opened and
// partly written: it leaves as an unexpected failure inside the engine, whatever it was, not as the allocation of
// the work arrays that the entry point takes a std::bad_alloc for.
template <class Section0, class Section1>
RowHinges pile_regions(RunContext& ctx, int32_t ext, Section0 section0, Section1 section1) {
  const bool plane = ctx.options.dimension == 2;
  const int32_t n = ctx.options.pile_rows;
  RunTimers& tm = ctx.timers;
  const int nt =
      plane ? NTHRD2D(ctx.case_control.threads, tm.processors_available, tm.case_thread_max, tm.run_thread_max, n, 0)
            : NTHRD(ctx.case_control.threads, tm.processors_available, tm.case_thread_max, tm.run_thread_max, n, 0);
  const int32_t block = std::min(n, std::max(kBlockRows, 2 * nt));
  std::vector<std::unique_ptr<PileCopy>> copies;  // per thread
  for (int t = 0; t < nt; ++t) copies.push_back(std::make_unique<PileCopy>());
  std::vector<std::unique_ptr<FileLayer>> text;  // per row of a block
  for (int32_t i = 0; i < block; ++i) {
    text.push_back(std::make_unique<FileLayer>());
    for (int ch : kPileChannels) {
      if (ctx.files.is_open(ch)) text.back()->open_memory(ch);
    }
  }
  std::vector<RowHinges> hinges(static_cast<std::size_t>(n));  // per row
  const RunContext& shared = ctx;
  FileLayer& files = ctx.files;
  const double start = omp_get_wtime();
  try {
    rows_in_blocks(
        nt, n, block, static_cast<int>(kPileChannels.size()),
        [&](int32_t r, std::size_t slot) {
          PileCopy& copy = *copies[static_cast<std::size_t>(omp_get_thread_num())];
          FileLayer& out = *text[slot];
          fill_copy(shared, ext, r, copy);
          section0(out, copy);
          section1(out, copy, hinges[static_cast<std::size_t>(r - 1)]);
        },
        [&](int c, int32_t first, int32_t last) {
          for (int32_t r = first; r <= last; ++r) {
            text[static_cast<std::size_t>(r - first)]->move_text(kPileChannels[static_cast<std::size_t>(c)], files);
          }
        });
  } catch (...) {
    std::throw_with_nested(std::runtime_error("the report of a pile row could not be written"));
  }
  tm.print_time += omp_get_wtime() - start;
  ctx.files.close(kPileTopScratchFile);
  RowHinges total;
  for (const RowHinges& h : hinges) {
    total.z += h.z;
    total.y += h.y;
  }
  return total;
}

// The report of either model: the dimension of the run picks the cap table, the pile-top layouts, the thread
// count and the tables of the piles side by side.
void pile_report(RunContext& ctx, int32_t kind, int32_t ext, const CurrentPrintControls& current) {
  static const Layout kTableM("('* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  FileLayer& f = ctx.files;
  const int32_t n = ctx.options.pile_rows;
  const int32_t all_rows_axial = all_rows_axial_flag(ctx);
  if (ext > 0) {
    envelope_heading(ctx, kind, ext);
    cap_table(ctx, ext);
  }
  write_record(f, kDetailedResultsFile, kTableM);
  open_scratch(ctx);

  const ReportPrint print = report_print(ctx, kind, current);
  const RunContext& shared = ctx;
  pile_regions(
      ctx, ext, [&](FileLayer& out, const PileCopy& p) { detailed_section(shared, out, p, false); },
      [&](FileLayer& out, const PileCopy& p, RowHinges&) { results_section(shared, out, kind, ext == 0, print, p); });

  ColumnFlags flags;
  PCOLOP(ctx, kind != 0 ? 1 : 0, all_rows_axial, ctx.case_control.axial_variation, ctx.options.dimension, flags);
  if (ctx.options.dimension == 2) {
    PTOPWR2D(ctx, n, flags);
  } else {
    PTOPWR(ctx, n, flags);
  }
}

// The heads of a step's pile-axes table (code2 1 displacements, 2 reactions) on one file.
void step_top_heads(const RunContext& ctx, FileLayer& f, int channel, int code2) {
  static const Layout kDisplacementTitle("(/,7X,'* PILE TOP DISPLACEMENTS, LOCAL *')");
  static const Layout kReactionTitle("(/,7X,'* PILE TOP REACTIONS, LOCAL *')");
  static const Layout kDisplacements(
      "(5X,'             ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,'ROT. y,',A3,3X,"
      "'ROT. z,',A3,2X)");
  static const Layout kReactions(
      "(5X,'            ','  AXIAL,',A3,4X,'LAT. y,',A3,3X,'LAT. z,',A3,2X,'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,"
      "1X,'MOM z,',A3,A1,A2)");
  static const Layout kPlaneDisplacements("(/,6X,' PILE GROUP ',' DISP. x,',A2,3X,'DISP. y,',A2,3X,'ROT. z,',A3,2X)");
  static const Layout kPlaneReactions(
      "(/,6X,' PILE GROUP ','  AXIAL,',A3,3X,'LAT. y,',A3,3X,'MOM z,',A3,A1,A2,2X,'STRESS,',A3,A1,A2,A2,A1)");
  const UnitLabels& u = ctx.labels;
  const std::string& L = u.length_internal_short;
  const std::string& R = u.radians;
  const std::string& F = u.force_output_short;
  const bool plane = ctx.options.dimension == 2;
  if (code2 == 1) {
    write_record(f, channel, kDisplacementTitle);
    if (plane) {
      write_record(f, channel, kPlaneDisplacements, {L, L, R});
    } else {
      write_record(f, channel, kDisplacements, {L, L, L, R, R, R});
    }
    return;
  }
  write_record(f, channel, kReactionTitle);
  if (plane) {
    write_record(f, channel, kPlaneReactions, {F, F, F, u.dash, L, F, u.slash, L, u.power, u.two});
  } else {
    write_record(f, channel, kReactions, {F, F, F, F, u.dash, L, F, u.dash, L, F, u.dash, L});
  }
}

// The Min. or Max. rows of a step's extremes along the piles: the values, the piles and the depths of the
// flagged columns. `depth_text` is blank when no row was read.
void step_column_extremes(FileLayer& f, int channel, const ColumnFlags& flags, bool minima, const TableExtremes& e,
                          const std::array<double, kResultQuantities>& depth, const std::string& depth_text) {
  column_extremes(f, channel, flags, minima ? "Min." : "Max.", minima ? e.minimum : e.maximum,
                  minima ? e.pile_of_minimum : e.pile_of_maximum, 10);
  WRBLNK(f, channel, 9);
  f.put(channel, depth_text.empty() ? std::string(5, ' ') : depth_text);
  for (int q = 1; q <= kResultQuantities; ++q) {
    if (flags(q) == 1) WRREAL(f, channel, 12, 4, depth[static_cast<std::size_t>(q - 1)]);
  }
  WREOL(f, channel);
}

// One extreme table of a step in either model: (2,1) and (2,2) the pile-axes displacements and reactions,
// (3,1) and (3,2) the minima and maxima along the piles with their depths. Only the extremes are printed.
void step_table(RunContext& ctx, int code1, int code2, int32_t n, const ColumnFlags& flags, int32_t print_level) {
  QUORL_ASSERT((code1 == 2 || code1 == 3) && (code2 == 1 || code2 == 2));
  FileLayer& f = ctx.files;
  const bool plane = ctx.options.dimension == 2;
  const bool along = code1 == 3;
  const bool minima = code2 == 1;
  if (!along) {
    step_top_heads(ctx, f, kSummaryFile, code2);
    if (print_level >= 1) step_top_heads(ctx, f, kResultsFile, code2);
  } else if (minima) {
    COLHDR(f, ctx.labels, flags, 4);
    if (print_level > 1) COLHDR(f, ctx.labels, flags, 3);
  }

  const std::string_view name = along ? (minima ? "MINIMUM VALUES AND LOCATIONS" : "MAXIMUM VALUES AND LOCATIONS")
                                      : (minima ? "PILE TOP DISPLACEMENTS, LOCAL" : "PILE TOP REACTIONS, LOCAL");
  const int record = 2 + code2;  // the pile-axes displacements or reactions
  const int count = along ? kResultQuantities : plane ? (minima ? 3 : 4) : 6;
  const unsigned wanted = along ? (minima ? scratch_record(5) | scratch_record(6) : scratch_record(7) | scratch_record(8))
                                : scratch_record(record);
  const auto extremes = std::make_unique<TableExtremes>();
  std::array<double, kResultQuantities> depth_of_minimum{}, depth_of_maximum{}, values{};
  std::string depth_text;
  const auto take = [&](int32_t r, const PileTopScratchRow& row) {
    if (along) {
      PEXTR(r, count, minima ? row.minimum : row.maximum, minima ? row.minimum_depth : row.maximum_depth,
            *extremes, depth_of_minimum, depth_of_maximum);
      depth_text = minima ? row.minimum_depth_text : row.maximum_depth_text;
    } else {
      values.fill(0.0);
      const auto& top = row.top[static_cast<std::size_t>(record - 1)];
      for (std::size_t k = 0; k < top.size(); ++k) values[k] = top[k];
      PEXTRW(r, count, values, *extremes);
    }
  };
  if (!read_scratch_rows(ctx, name, plane ? 2 : 3, n, wanted, take)) return;

  for (int channel : {kSummaryFile, kResultsFile}) {
    if (channel == kResultsFile && print_level <= 1) continue;
    if (along) {
      step_column_extremes(f, channel, flags, minima, *extremes, minima ? depth_of_minimum : depth_of_maximum,
                           depth_text);
    } else if (plane) {
      top_extremes_2d(f, channel, *extremes, static_cast<std::size_t>(count));
    } else {
      top_extremes(f, channel, *extremes, 0, static_cast<std::size_t>(count));
    }
  }
}

// The step report of either model.
void step_report(RunContext& ctx) {
  static const Layout kTitle("(2X,'    * COMPUTATION ON INDIVIDUAL PILE *')");
  static const Layout kEffects("(/,7X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  FileLayer& f = ctx.files;
  const bool plane = ctx.options.dimension == 2;
  const int32_t n = ctx.options.pile_rows;
  const int32_t print_level = ctx.case_control.print_option;
  const int32_t all_rows_axial = all_rows_axial_flag(ctx);
  write_record(f, kDetailedResultsFile, kTitle);
  open_scratch(ctx);

  const RunContext& shared = ctx;
  // Each row sets only its own rows of the table.
  HingeTable& hinges = ctx.arrays.hinge;
  const RowHinges hinged = pile_regions(
      ctx, 0, [&](FileLayer& out, const PileCopy& p) { detailed_section(shared, out, p, true); },
      [&](FileLayer& out, const PileCopy& p, RowHinges& row) {
        write_pile_top_records(out, shared.options, p.row, p.global, p.local);
        PMINMX(out, shared.options, shared.labels, p.row, p.last_node, p.h, p.values);
        hinge_marks_z(hinges, p.row, row.z, p.last_node, p.values);
        if (!plane) HINGST(hinges, p.row, row.y, p.last_node, p.values);
      });

  ColumnFlags flags;
  PCOLOP(ctx, 0, all_rows_axial, ctx.case_control.axial_variation, ctx.options.dimension, flags);
  step_table(ctx, 2, 1, n, flags, print_level);
  step_table(ctx, 2, 2, n, flags, print_level);
  write_record(f, kSummaryFile, kEffects);
  if (print_level > 1) write_record(f, kResultsFile, kEffects);
  step_table(ctx, 3, 1, n, flags, print_level);
  step_table(ctx, 3, 2, n, flags, print_level);
  hinge_listing(ctx, print_level, hinged.z, hinged.y);
}

}  // namespace

void ENVEWR(RunContext& ctx, int32_t kind, int32_t ext, const CurrentPrintControls& current) {
  QUORL_ASSERT(ctx.options.dimension != 2);
  pile_report(ctx, kind, ext, current);
}

void ENVEWR2D(RunContext& ctx, int32_t kind, int32_t ext, const CurrentPrintControls& current) {
  QUORL_ASSERT(ctx.options.dimension == 2);
  pile_report(ctx, kind, ext, current);
}

void PEXTR(int32_t pile, int count, const std::array<double, kResultQuantities>& values,
           const std::array<double, kResultQuantities>& depths, TableExtremes& extremes,
           std::array<double, kResultQuantities>& depth_of_minimum, std::array<double, kResultQuantities>& depth_of_maximum) {
  PEXTRW(pile, count, values, extremes);
  // Piles come in rising order, so an extreme held by this pile was set by it just now.
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(count, 0)) && i < values.size(); ++i) {
    if (extremes.pile_of_minimum[i] == pile) depth_of_minimum[i] = depths[i];
    if (extremes.pile_of_maximum[i] == pile) depth_of_maximum[i] = depths[i];
  }
}

void ENVEWRP(RunContext& ctx) {
  QUORL_ASSERT(ctx.options.dimension != 2);
  step_report(ctx);
}

void ENVEWR2DP(RunContext& ctx) {
  QUORL_ASSERT(ctx.options.dimension == 2);
  step_report(ctx);
}

}  // namespace quorl
