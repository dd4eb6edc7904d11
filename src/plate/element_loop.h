// The element loop of one Newton iteration of the plate: for every element the tangent matrix with its springs
// and piles, and the element's out-of-balance forces without the external loads (those are added afterwards).
// The piles are nonlinear point springs with six components: their stiffness and forces come from the pile
// analysis of the group at the plate's displacement under the pile head, carried into the group's axes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/run_context.h"
#include "lateral/group_kernels.h"
#include "plate/plate_analysis.h"

namespace quorl {

// Axes: the plate's x and y lie along the group's Z and Y, its normal along -X (the plate's w points against the
// group's vertical axis). The plate's rotation freedoms 4 and 5 are the slopes dw/dx and dw/dy, the sixth the
// rotation about the normal, so a group rotation vector (about X, Y, Z) becomes the slopes (-about Y, about Z)
// and the normal rotation -about X. The map is an orthogonal signed permutation T: p = T g, g = T' p.
CapVector plate_from_group(const CapVector& g);
CapVector group_from_plate(const CapVector& p);
// T K T' of a 6 x 6 matrix by columns.
Matrix6 plate_from_group(const Matrix6& K);
// Adds to `sum` the forces and moments g (group axes) acting at the plate point (x, y), moved to the group's origin:
// the point lies at X = 0, Y = y, Z = x.
void add_at_origin(CapVector& sum, const CapVector& g, const std::array<double, 2>& xy);

// The pile of each pile point: its 6 x 6 tangent stiffness (by columns) and its reactions on the cap, both in the
// group's axes at the pile head, for the head displacement Ug in those axes. A non-zero status is a failure.
class PlatePileSprings {
 public:
  virtual ~PlatePileSprings() = default;
  virtual Status stiffness(int32_t row, Matrix6& Kg, const CapVector& Ug) = 0;
  virtual Status reactions(int32_t row, CapVector& Rg, const CapVector& Ug) = 0;
  // The reactions at the final plate displacements, once per pile point after the march: the response the
  // load's pile results are reported from.
  virtual Status final_reactions(int32_t row, CapVector& Rg, const CapVector& Ug) { return reactions(row, Rg, Ug); }
};

// The piles of the group analysis, one call at a time on the calling thread, with the group's work record
// (its first thread's pile work, the row's slot and log; the slot is merged into the work's findings and the log
// flushed after every call). The stiffness uses the base difference steps. The final reactions are a report
// pass of the row, as the report of a rigid cap's load makes it: the pile's results are recorded for the load's
// report and the result envelopes. The piles' lateral analyses close to `pile_tolerance` (a length).
class GroupPileSprings final : public PlatePileSprings {
 public:
  GroupPileSprings(RunContext& ctx, GroupKernelWork& work, double pile_tolerance)
      : ctx_(ctx), work_(work), pile_tolerance_(pile_tolerance) {}
  Status stiffness(int32_t row, Matrix6& Kg, const CapVector& Ug) override;
  Status reactions(int32_t row, CapVector& Rg, const CapVector& Ug) override;
  Status final_reactions(int32_t row, CapVector& Rg, const CapVector& Ug) override;
  // The first of pile rows 1..n without a recorded final response, or 0 when every row has one.
  int32_t first_row_without_result(int32_t n) const;

 private:
  // The row's reactions at Ug, its pile evaluated as `mode` asks.
  Status evaluate(ForceEvaluation mode, int32_t row, CapVector& Rg, const CapVector& Ug);

  RunContext& ctx_;
  GroupKernelWork& work_;
  double pile_tolerance_;
  std::vector<bool> recorded_;
};

// The reactions of the piles on the plate summed at the group's origin in the group's axes (force X, Y, Z, moment
// about X, Y, Z; a pile point at Y = y, Z = x), and the piles' lever: the largest |x| or |y| of a pile point.
struct PileSum {
  CapVector at_origin{};
  double lever = 0.0;
};

// The stress matrices and the integration points of one element, kept by the element loop for the stress
// recovery of the converged step. All nine point slots are kept; only the first NGAUS^2 are meaningful.
struct ElementStressRecord {
  Array1<Array2<double, 5, 27>, 9> SBENP{};
  Array1<Array2<double, 3, 18>, 9> SMEMP{};
  Array2<double, 2, 9> GPXY{};
};

// STIFF2Q: for every element in order, its tangent matrix into PlateElemStiffness and its internal, spring and
// pile forces into PlateElemForces (which the caller clears): minus K Utot and minus the spring forces, plus the
// pile reactions, Utot being ASDIS + TSDIS. Stress records go to `stress` (sized to NELEM). Pile points are used
// when IPILE > 0; `piles` may be null when there are none. `pile_sum`, when given, gets the pile reactions on the
// plate summed at the group's origin and the piles' lever. Returns plate_status::kOk, kJacobian (an element
// without positive Jacobian, the record on PlateReportFile) or kPile (a pile failed, a line on PlateReportFile).
int32_t STIFF2Q(PlateAnalysis& a, PlatePileSprings* piles, std::vector<ElementStressRecord>& stress,
                PileSum* pile_sum = nullptr);

}  // namespace quorl
