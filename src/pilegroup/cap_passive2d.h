// The resistance of the soil around an embedded cap in the two-dimensional model, added to the pile rows'
// resisting force at every global iteration of the cap, with its stiffness by central differences. Two models,
// by the cap's springs flag: 0 the passive earth pressure in closed form (it pushes only with cap option 1), 1
// the equivalent lateral springs of the cap member (CAPFOR2D); any other flag adds nothing.
//
// The cap's force Pcap carries the sign of the soil acting on the cap: it is taken off the resisting force and
// its stiffness off the pile stiffness.
//
// Passive pressure: the pile rows' mean ground level (their depth origin, negative when the ground lies above
// the heads: its magnitude u is the cap's embedment) and their mean soil reaction K at the cap's level (force
// per length) are taken at the base evaluation and kept in PileCap, with |D2| for the p-y routines
// (PyGeneration::cap_deflection). The pressure grows linearly from t at the top of the embedded height w to K at
// the cap's bottom: w = b and t = K (u - b) / u when u exceeds the cap thickness b, else w = u and t = 0. Its
// resultant G = (t + K) w / 2 acts with the moment M0 = w (t (w/2 - zb) + (K - t)/2 (w/3 - zb)) about the
// origin, zb the vertical head coordinate of the last row, against the horizontal moves of the rows' heads,
// D2 + X D3 (X a row's vertical head coordinate): each row by the share of its reaction in the rows' sum, in the
// sense of its head's move (a move of 0 counts as positive), so that G and M0 act whole where every head moves one
// way. Under a soil movement (a profile, or a row's own) they act in the sense of D2 (D2 = 0 counts as positive).
// The difference pass keeps G and M0 of the base evaluation, so only a change of sign of a head's move shows in
// the stiffness (a horizontal term of G / h when the heads' move lies within one step of zero).
//
// Runs on the calling thread between the parallel force evaluations.
#pragma once

#include "frame/run_context.h"
#include "frame/status.h"
#include "pilegroup/cap_springs.h"
#include "pilegroup/fvec2d.h"

namespace quorl {

// What the report of the load shows of the cap's resistance: its horizontal force (the signed passive force, or
// the magnitude of the springs' horizontal force) and the vertical position of its resultant.
struct CapResistance2D {
  double force = 0.0;
  double position = 0.0;
};

// The pile rows' means and |D2| of the base evaluation, into PileCap and PyGeneration (zero means without rows).
void passive_cap_means_2d(RunContext& ctx, double D2);

// Pcap = (0, -force, moment) of the passive pressure for the cap displacement D with the means kept in
// PileCap; zero, with the position at zb, unless the cap option is 1 and the mean ground level lies above the
// heads by more than 1e-6.
void passive_cap_force_2d(const RunContext& ctx, const CapVector3& D, CapVector3& Pcap, CapResistance2D& report);

// The whole pass of one iteration at the cap displacement D, after the base evaluation F0 = FVEC2D(D) and only
// when the cap option is 1 or more: F0 less Pcap, Kcap by central differences in the order of the pile
// stiffness (each component moved by -h, then each by +h; steps h, h and hr), each difference state evaluating
// the rows first so that their records follow it. D is moved in place and comes back as it went in. `springs`
// is needed with springs flag 1 only. A failing evaluation leaves its status in `status` and the pass goes on.
void cap_resistance_2d(RunContext& ctx, const ForceRequest& request, GroupKernelWork& group, CapSpringWork* springs,
                       RowResponseFn response, CapVector3& D, CapVector3& F0, Matrix3& Kcap, double h, double hr,
                       CapResistance2D& report, Status& status);

}  // namespace quorl
