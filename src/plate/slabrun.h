// One plate analysis of the flexible cap: the plate files named by the list "qslab.dat", the model read and
// checked, and the load factor marched from TINI to TEND by full Newton iterations, a step that does not converge
// retried with half the increment down to DTMIN. Every converged step is reported; after the march the pile rows
// are analysed once more at the final plate displacements.
#pragma once

#include <cstdint>
#include <string>

#include "frame/files.h"
#include "plate/element_loop.h"

namespace quorl {

struct PlateRunSetup {
  std::string list;                   // the list of the plate file names ("qslab.dat")
  PlatePileSprings* piles = nullptr;  // the piles of the pile points; null: the pile points carry nothing
  int32_t pile_rows = 0;              // pile rows the piles stand for (pile point i is row i)
  std::string* console_capture = nullptr;  // the console lines, when set (tests); else the standard error stream
};

// How far a plate analysis came: the steps that converged and the load factor of the last one, and whether the
// march ended at the minimum increment rather than at TEND.
struct PlateMarchEnd {
  int32_t steps = 0;           // converged steps
  double factor = 0.0;         // load factor (TCUR) of the last converged step; TINI before any
  double ratio = 0.0;          // its load ratio (TCUR - TINI) / (TEND - TINI), 1 when TEND = TINI; 0 before any
  bool below_minimum = false;  // the march ended with the minimum-increment message
  bool marched = false;        // the march started (the model was read and checked)
  double TINI = 0.0, TEND = 0.0, DT = 0.0;  // the time record, once read
  // The plate's loads at the load ratio reached, summed at the group's origin in the group's axes (force X, Y, Z,
  // moment about X, Y, Z): the load the pile rows' reactions at the final plate displacements add up to.
  CapVector load{};
};

// SLABRUN: status plate_status::kOk when the march ran, to TEND or to the minimum-increment stop; otherwise the
// failure code with `why` for the run's log: kModelError (the diagnoses on the plate report), kJacobian, kPivot,
// kPile, kFile (a plate file missing, unreadable or not writable, or the arrays not allocated) or kTimeRecord
// (a first increment of 0 or below that cannot reach TEND). Every file it opened is closed on return.
//
// The console, the plate log (and the trace, when the caller has opened kPlateTraceFile) get the step lines and
// the iteration lines; "error, REQUIRED INCREMENT LESS THAN MINIMUM SPECIFIED" ends a march whose increment falls
// below DTMIN, and also one that can make no more progress (an increment that no longer moves the load factor).
// The step that converges at TEND is the last one. A step converges when the relative change of its displacements
// is small and its out-of-balance force too (kPlateBalanceTolerance): a step whose displacements run away, their
// change small beside them while the piles do not carry the load, is not accepted but halved; so is a step whose
// pile reactions, summed at the origin, do not balance the plate's loads in every component (a torque about the
// normal held by the plate's nominal stiffness of that rotation). `end`, when given, says how far the analysis
// came, also when it failed.
int32_t SLABRUN(FileLayer& files, const PlateRunSetup& setup, std::string& why, PlateMarchEnd* end = nullptr);

// Tolerance of the two ratio tests, whatever the time record holds (1e-4 held in single precision).
inline constexpr double kPlateTolerance = static_cast<double>(1e-4f);
// Absolute floor of the convergence tests (1e-10 held in single precision).
inline constexpr double kPlateFloor = static_cast<double>(1e-10f);
// The out-of-balance force a converged step may keep, relative to the forces it balances: the plate's loads at the
// current load ratio, or the piles' push on the unmoved plate (a soil movement), moments over the plate's lever.
inline constexpr double kPlateBalanceTolerance = 1e-3;

}  // namespace quorl
