// Bending stiffness of a pile that follows its curvature: for every node of one bending plane, the secant
// stiffness EI = M / phi of the node's section at the curvature of the deflected shape, and a plastic-hinge mark.
// An elastic section with a plastic moment is elastic-perfectly plastic; a bilinear moment-curvature set yields at
// its break (interpolated to zero axial load); a set of curves follows its curve at the pile's head axial load.
// An elastic section without a plastic moment keeps the stiffness it has.
//
// Concurrency: called by the lateral solvers inside the parallel pile loops; reads the shared tables only and
// writes only the arrays it is given.
#pragma once

#include <cstdint>

#include "frame/run_context.h"
#include "loadtransfer/axsolv.h"

namespace quorl {

using HingeMarks = Array1<int32_t, kMaxNodes>;

// Updates EI and the hinge marks of the head node 4 to the tip node n + 4 of pile (row) `pile` from the
// deflections y of the plane bending about z (axis 0) or about y (axis 1); N is the head axial force. Other
// slots are not touched.
void EIPILE(const RunContext& ctx, int32_t pile, int axis, double N, NodeValues& EI, const NodeValues& y,
            HingeMarks& hinge);

// Whether the section at coordinate z of pile (row) `pile`, bending about z (axis 0) or y (axis 1) at head axial
// force N, follows a set of curves that curvature phi (signed as EIPILE takes it) has passed the end of: past the
// last point, or below a negative first curvature. The stiffness is then the secant of that end and the moment
// grows past the end's moment, which `end_moment` receives (interpolated between two levels as the stiffness is).
// False for an elastic or bilinear section and within the curve.
bool past_curve_end(const RunContext& ctx, int32_t pile, int axis, double N, double z, double phi,
                    double& end_moment);

// Secant stiffness and hinge mark of bilinear moment-curvature set `set` at curvature phi.
void EINLS(const RunContext& ctx, int32_t set, double phi, double& EI, int32_t& mark);

}  // namespace quorl
