#include "plate/slabrun.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <system_error>
#include <vector>

#include "frame/format.h"
#include "plate/displacement_report.h"
#include "plate/load_vector.h"
#include "plate/frontal.h"
#include "plate/plate_names.h"
#include "plate/plate_pile_results.h"
#include "plate/slabinp.h"
#include "plate/stresses.h"

namespace quorl {

namespace {

constexpr std::size_t kListRecord = 128;

std::string system_message(int err) { return std::error_code(err, std::generic_category()).message(); }

// The five names of "qslab.dat": each record up to 128 characters, trailing blanks dropped; a relative name of
// a plate file is taken from the folder of the list.
bool read_list(FileLayer& files, const std::string& list, std::array<std::string, 5>& names, std::string& why) {
  if (const int err = files.open(kPlateNamesFile, list, kReadExisting); err != 0) {
    why = "\"" + list + "\" cannot be opened: " + system_message(err);
    return false;
  }
  int read = 0;
  std::string line;
  while (read < 5 && files.read_line(kPlateNamesFile, line)) {
    line.resize(std::min(line.size(), kListRecord));
    const std::size_t end = line.find_last_not_of(' ');
    names[static_cast<std::size_t>(read)] = end == std::string::npos ? std::string() : line.substr(0, end + 1);
    ++read;
  }
  files.close(kPlateNamesFile);
  if (read < 5) {
    why = "\"" + list + "\" has fewer than 5 records";
    return false;
  }
  for (std::size_t k = 1; k < names.size(); ++k) names[k] = listed_plate_path(names[k], list);
  return true;
}

constexpr std::array<int, 4> kPlateChannels{kPlateInputFile, kPlateReportFile, kPlateStepFile, kPlateLogFile};

void close_plate_files(FileLayer& files) {
  for (int channel : kPlateChannels) files.close(channel);
}

// The nodal vectors of the march as flat arrays of NDOFN x NPOIN values, node by node.
double* flat(Table2<double>& t) { return t.row(1); }

class March {
 public:
  March(PlateAnalysis& a, PlatePileSprings* piles, PlateMarchEnd& end) : a_(a), piles_(piles), end_(end) {}

  // Status kOk when the march ended normally (at TEND or at the minimum increment).
  int32_t run() {
    PlateControl& c = a_.control;
    PlateSolution& s = a_.solution;
    const int n = c.NDOFN * c.NPOIN;
    c.DTCUR = c.DT;
    c.TCUR = c.TINI + c.DT;
    c.ISTEP = 1;
    c.TOLER = kPlateTolerance;
    c.KCASE = c.NCASE;
    VFILL(flat(s.DSDIS), n, 0.0);
    VFILL(flat(s.ASDIS), n, 0.0);
    VFILL(flat(s.TSDIS), n, 0.0);
    if (!full_load()) return plate_status::kJacobian;
    while (c.TCUR <= c.TEND) {
      c.ITER = 0;
      step_line();
      VFILL(flat(s.TSDIS), n, 0.0);
      for (;;) {
        if (const int32_t st = iterate(); st != plate_status::kOk) return st;
        if (c.ITER > 1 && converged()) {
          VADD(flat(s.ASDIS), flat(s.TSDIS), n);
          OUTDIS2Q(a_);
          STRES2Q(a_, stress_);
          end_.steps = c.ISTEP;
          end_.factor = c.TCUR;
          end_.ratio = plate_load_ratio(c);
          for (std::size_t i = 0; i < 6; ++i) end_.load[i] = end_.ratio * load_at_origin_[i];
          const double tnew = c.TCUR + c.DTCUR;
          const bool progress = tnew != c.TCUR;
          // The step that converged at TEND ends the march: only a step below TEND is clipped to it.
          c.TCUR = tnew > c.TEND && c.TEND > tnew - c.DTCUR && c.TCUR < c.TEND ? c.TEND : tnew;
          ++c.ISTEP;
          if (!progress) return below_minimum();
          break;
        }
        if (c.ITER <= 1 || c.ITER <= c.MAXITER) continue;
        c.DTCUR *= 0.5;
        if (c.DTMIN > c.DTCUR || c.DTCUR == 0.0 || c.TCUR - c.DTCUR == c.TCUR) return below_minimum();
        c.TCUR -= c.DTCUR;
        break;  // a new attempt of the same step
      }
    }
    return plate_status::kOk;
  }

 private:
  // One Newton iteration: element loop, loads, out-of-balance norms, solution, norms of the increment and of
  // the step's displacements.
  int32_t iterate() {
    static const Layout kIterTrace("('ITER = ',2I8)");
    PlateControl& c = a_.control;
    PlateSolution& s = a_.solution;
    const int n = c.NDOFN * c.NPOIN;
    VFILL(flat(s.PlateElemForces), c.NEVAB * c.NELEM, 0.0);
    VFILL(flat(s.DSDIS), n, 0.0);
    if (const int32_t st = STIFF2Q(a_, piles_, stress_, &pile_sum_); st != plate_status::kOk) return st;
    if (trace()) write_list(a_.files, kPlateTraceFile, {"ITER = ", c.ITER, c.ISTEP});
    if (!pushed_) {
      // The plate has not moved yet: its element forces are the piles' push alone.
      VFILL(flat(s.PlateNodalForces), n, 0.0);
      ASSEM2Q(c, s.PlateElemForces, s.PlateNodalForces, a_.model.PlateElemNodes);
      NORMTR(flat(s.PlateNodalForces), push_force_, push_moment_, n);
      pushed_ = true;
    }
    if (!LOADS2Q(a_)) return plate_status::kJacobian;
    VFILL(flat(s.PlateNodalForces), n, 0.0);
    ASSEM2Q(c, s.PlateElemForces, s.PlateNodalForces, a_.model.PlateElemNodes);
    NORMTR(flat(s.PlateNodalForces), rhs_, rrhs_, n);
    VFILL(flat(s.PlateNodalForces), n, 0.0);
    if (const int32_t st = FRONT2Q(a_); st != plate_status::kOk) return st;
    dump("DSDIS", s.DSDIS, nullptr);
    VADD(flat(s.TSDIS), flat(s.DSDIS), n);
    dump("TSDIS", s.TSDIS, nullptr);
    dump("ASDIS + TSDIS", s.ASDIS, &s.TSDIS);
    NORMTR(flat(s.DSDIS), d_, r_, n);
    NORMTR(flat(s.TSDIS), u_, ru_, n);
    ++c.ITER;
    err1_ = u_ != 0.0 ? d_ / u_ : d_;
    err2_ = ru_ != 0.0 ? r_ / ru_ : r_;
    iteration_lines();
    return plate_status::kOk;
  }

  // The relative change of the step's displacements is small, and so is the out-of-balance force beside the forces
  // the step balances (in the problem's units, the floor, when there are none): a change that is small only beside
  // displacements that ran away leaves the load unbalanced.
  bool converged() const {
    const double tol = a_.control.TOLER;
    const bool balanced = rhs_ <= kPlateFloor || rhs_ <= kPlateBalanceTolerance * force_scale();
    const bool translations =
        balanced && (tol >= err1_ || d_ <= kPlateFloor || u_ <= kPlateFloor || rhs_ <= kPlateFloor);
    const bool rotations = tol >= err2_ || r_ <= kPlateFloor || ru_ <= kPlateFloor || rrhs_ <= kPlateFloor;
    return translations && rotations && piles_balance();
  }

  // The pile reactions, summed at the origin, balance the plate's loads at the current load ratio in every
  // component: the forces beside the forces the step balances (the loads' largest force, or their largest moment
  // over the lever, or the piles' push on the unmoved plate as the out-of-balance test reads it, whichever is
  // largest), the moments beside that force on the piles' lever (the plate's when every pile stands at the
  // origin); the floor bounds both. The out-of-balance force of the nodes does not see a torque about the normal
  // that the nominal stiffness of the plate's rotation about it holds against the ground instead of the piles.
  // Only a plate held by its piles alone is asked: its springs hold a part of the load that is not the piles'.
  bool piles_balance() const {
    const PlateControl& c = a_.control;
    if (piles_ == nullptr || c.IPILE <= 0 || c.NCTSTI <= 0 || c.NNSTI + c.NDSTI + c.NCSTI + c.NESTI > 0) return true;
    const double ratio = plate_load_ratio(c);
    const double lever = pile_sum_.lever > 0.0 ? pile_sum_.lever : lever_;
    double force = 0.0, moment = 0.0;
    for (std::size_t d = 0; d < 3; ++d) {
      force = std::max(force, std::abs(ratio * load_at_origin_[d]));
      moment = std::max(moment, std::abs(ratio * load_at_origin_[d + 3]));
    }
    force = std::max({force, moment / lever, push_force_, push_moment_ / lever});
    for (std::size_t d = 0; d < 6; ++d) {
      const double scale = d < 3 ? force : force * lever;
      const double off = std::abs(pile_sum_.at_origin[d] + ratio * load_at_origin_[d]);
      if (off > kPlateFloor && off > kPlateBalanceTolerance * scale) return false;
    }
    return true;
  }

  // The forces a step balances: the plate's loads at the current load ratio and the piles' push on the unmoved
  // plate, a moment over the plate's lever.
  double force_scale() const {
    const double ratio = plate_load_ratio(a_.control);
    return std::max({ratio * load_force_, ratio * load_moment_ / lever_, push_force_, push_moment_ / lever_});
  }

  // The plate's loads at the full load ratio: their nodal norms, and their sum at the group's origin in the
  // group's axes (the plate lies in the group's Y-Z plane, its x along Z and y along Y). Also the plate's lever,
  // its farthest node from the origin (1 when all lie there). False when an element of a distributed load has no
  // positive Jacobian.
  bool full_load() {
    PlateControl& c = a_.control;
    PlateSolution& s = a_.solution;
    const int n = c.NDOFN * c.NPOIN;
    const double tcur = c.TCUR;
    c.TCUR = c.TEND;  // load ratio 1
    VFILL(flat(s.PlateElemForces), c.NEVAB * c.NELEM, 0.0);
    const bool loaded = LOADS2Q(a_);
    c.TCUR = tcur;
    if (!loaded) return false;
    VFILL(flat(s.PlateNodalForces), n, 0.0);
    ASSEM2Q(c, s.PlateElemForces, s.PlateNodalForces, a_.model.PlateElemNodes);
    NORMTR(flat(s.PlateNodalForces), load_force_, load_moment_, n);
    load_at_origin_.fill(0.0);
    lever_ = 0.0;
    for (int node = 1; node <= c.NPOIN; ++node) {
      const double Z = a_.model.PlateCoords(node, 1), Y = a_.model.PlateCoords(node, 2);
      lever_ = std::max({lever_, std::abs(Y), std::abs(Z)});
      CapVector p{};
      for (std::size_t d = 0; d < 6; ++d) p[d] = s.PlateNodalForces(node, static_cast<int>(d) + 1);
      add_at_origin(load_at_origin_, group_from_plate(p), {Z, Y});
    }
    if (lever_ == 0.0) lever_ = 1.0;
    return true;
  }

  int32_t below_minimum() {
    static const Layout kMessage("('error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED')");
    const std::string line = format(kMessage);
    plate_console(a_, line);
    a_.files.put(kPlateLogFile, line);
    end_.below_minimum = true;
    return plate_status::kOk;
  }

  bool trace() const { return a_.files.is_open(kPlateTraceFile); }

  void step_line() {
    static const Layout kStep("(/,'STEP ',I5,'   TCUR   =',F10.4,'  DT = ',F10.4)");
    const PlateControl& c = a_.control;
    const std::string text = format(kStep, {c.ISTEP, c.TCUR, c.DTCUR});
    plate_console(a_, text);
    a_.files.put(kPlateLogFile, text);
    if (trace()) a_.files.put(kPlateTraceFile, text);
  }

  void iteration_lines() {
    static const Layout kShort("('ITER =',I5,' ERR1 =',E11.4,' ERR2 = ',E11.4)");
    static const Layout kFull("('ITER =',I5,' ERR1 =',E11.4,' D = ',E11.4,' U =',E11.4,' RHS = ',E11.4,/,"
                              "'      ',5X,' ERR2 =',E11.4,' R = ',E11.4,' RU=',E11.4,' RRHS= ',E11.4)");
    const int32_t iter = a_.control.ITER;
    plate_console(a_, format(kShort, {iter, err1_, err2_}));
    const std::string full = format(kFull, {iter, err1_, d_, u_, rhs_, err2_, r_, ru_, rrhs_});
    a_.files.put(kPlateLogFile, full);
    if (trace()) a_.files.put(kPlateTraceFile, full);
  }

  // A nodal vector (plus a second one when given) on the trace, one line per node.
  void dump(const char* title, const Table2<double>& v, const Table2<double>* plus) {
    static const Layout kNode("(I5,6E13.5)");
    if (!trace()) return;
    const PlateControl& c = a_.control;
    write_list(a_.files, kPlateTraceFile, {title});
    for (int node = 1; node <= c.NPOIN; ++node) {
      std::array<double, 6> x{};
      for (int d = 1; d <= 6; ++d)
        x[static_cast<std::size_t>(d - 1)] = v(node, d) + (plus != nullptr ? (*plus)(node, d) : 0.0);
      write_record(a_.files, kPlateTraceFile, kNode, {node, x[0], x[1], x[2], x[3], x[4], x[5]});
    }
  }

  PlateAnalysis& a_;
  PlatePileSprings* piles_;
  PlateMarchEnd& end_;
  std::vector<ElementStressRecord> stress_;
  double rhs_ = 0.0, rrhs_ = 0.0, d_ = 0.0, r_ = 0.0, u_ = 0.0, ru_ = 0.0, err1_ = 0.0, err2_ = 0.0;
  double load_force_ = 0.0, load_moment_ = 0.0, push_force_ = 0.0, push_moment_ = 0.0, lever_ = 1.0;
  bool pushed_ = false;
  CapVector load_at_origin_{};
  PileSum pile_sum_;  // the pile reactions of the iteration summed at the origin
};

// A diagnosis of the driver on the plate report (and the log when asked).
void diagnosis(FileLayer& files, const std::string& text, bool log) {
  static const Layout kLine("(/,/,' *** DIAGNOSIS BY SLABRUN: ',A)");
  const std::string line = format(kLine, {text});
  files.put(kPlateReportFile, line);
  if (log) files.put(kPlateLogFile, line);
}

int32_t analyse(PlateAnalysis& a, const PlateRunSetup& setup, const std::array<std::string, 5>& names,
                std::string& why, PlateMarchEnd& end) {
  FileLayer& files = a.files;
  PlateControl& c = a.control;
  const std::string& input = names[1];
  const std::string& report = names[2];
  if (const int32_t st = read_plate_head(a); st != plate_status::kOk) {
    why = "the plate input \"" + input + "\" cannot be read: see the plate report \"" + report + "\"";
    return st;
  }
  if (!allocate_plate_model(c, a.model)) {
    diagnosis(files, "THE ARRAYS OF THE PLATE MODEL CANNOT BE ALLOCATED", false);
    why = "the arrays of the plate model \"" + input + "\" cannot be allocated";
    return plate_status::kFile;
  }
  const int32_t st = SLABINP(a);
  files.close(kPlateInputFile);
  if (st == plate_status::kFile) {
    why = "the plate input \"" + input + "\" cannot be read: see the plate report \"" + report + "\"";
    return st;
  }
  if (st != plate_status::kOk) {
    why = "the plate model \"" + input + "\" has errors: see the plate report \"" + report + "\"";
    return st;
  }
  if (c.IPILE > 0 && c.NCTSTI > setup.pile_rows) {
    static const Layout kRows("('PILE POINTS',I8,' ARE MORE THAN THE PILE ROWS',I8)");
    std::string text = format(kRows, {c.NCTSTI, setup.pile_rows});
    text.pop_back();
    diagnosis(files, text, false);
    why = "the plate model \"" + input + "\" has more pile points than the group has pile rows";
    return plate_status::kModelError;
  }
  if (!allocate_plate_solution(c, a.solution)) {
    diagnosis(files, "THE ARRAYS OF THE PLATE SOLUTION CANNOT BE ALLOCATED", false);
    why = "the arrays of the plate solution of \"" + input + "\" cannot be allocated";
    return plate_status::kFile;
  }
  if (c.DT <= 0.0 && c.TINI + c.DT <= c.TEND) {
    static const Layout kTime("('FIRST LOAD INCREMENT DT =',1PE13.5,' CANNOT REACH TEND =',1PE13.5)");
    std::string text = format(kTime, {c.DT, c.TEND});
    text.pop_back();
    diagnosis(files, text, true);
    why = "the time record of \"" + input + "\" has a first load increment of 0 or below";
    return plate_status::kTimeRecord;
  }
  end.TINI = c.TINI;
  end.TEND = c.TEND;
  end.DT = c.DT;
  end.factor = c.TINI;
  end.marched = true;
  March march(a, setup.piles, end);
  if (const int32_t m = march.run(); m != plate_status::kOk) {
    why = "the plate analysis of \"" + input + "\" failed: see the plate report \"" + report + "\"";
    return m;
  }
  if (c.ISTEP > 1 && setup.piles != nullptr) SLABPDSP(a, *setup.piles);
  files.write_line(kPlateStepFile, "END_STEP_DATA");
  return plate_status::kOk;
}

}  // namespace

int32_t SLABRUN(FileLayer& files, const PlateRunSetup& setup, std::string& why, PlateMarchEnd* end) {
  PlateMarchEnd local;
  PlateMarchEnd& reached = end != nullptr ? *end : local;
  reached = PlateMarchEnd{};
  std::array<std::string, 5> names;
  if (!read_list(files, setup.list, names, why)) return plate_status::kFile;
  for (std::size_t k = 0; k < kPlateChannels.size(); ++k) {
    const std::string& name = names[k + 1];
    const OpenOptions how = k == 0 ? kReadExisting : OpenOptions{.status = OpenStatus::kReplace};
    if (const int err = name.empty() ? ENOENT : files.open(kPlateChannels[k], name, how); err != 0) {
      why = "the plate file \"" + name + "\" cannot be opened: " + system_message(err);
      close_plate_files(files);
      return plate_status::kFile;
    }
  }
  int32_t st = plate_status::kOk;
  {
    PlateAnalysis a(files);
    a.console_capture = setup.console_capture;
    st = analyse(a, setup, names, why, reached);
  }
  bool written = true;
  for (int channel : {kPlateReportFile, kPlateStepFile, kPlateLogFile}) written = files.flush(channel) && written;
  close_plate_files(files);
  if (st == plate_status::kOk && !written) {
    why = "the plate files \"" + names[2] + "\", \"" + names[3] + "\" and \"" + names[4] + "\" cannot be written";
    st = plate_status::kFile;
  }
  return st;
}

}  // namespace quorl
