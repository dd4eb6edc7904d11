// The model decks of the flexible cap (plate mode 2): the cap of the current load written as a plate model of
// 8-node quadrilaterals in two text decks, a numeric deck in the record order of the plate input and a keyword
// deck, for a program outside the engine. The cap is meshed as a rectangle of a by b elements (the plate values
// of the cap), the load at the cap origin becomes a concentrated load at the origin (a moment about the
// vertical axis becomes eight point loads on a ring around it), and every pile row becomes a pile point. Values
// are written in the internal units of the run and in the plate's axes, as the plate analysis reads its input:
// positions as (w, x, y) = (-X, Z, Y), loads as (u, v, w, dw/dx, dw/dy, rotation about the normal) =
// (along Z, along Y, against X, -(about Y), about Z, -(about X)), the mesh of the cap length (a elements) along
// the plate's y. A pile record's direction values are those along X, Z and Y.
#pragma once

#include <array>
#include <string>

#include "frame/run_context.h"

namespace quorl {

// SLABFIL: writes "qslab.dat" and the two decks for the cap load p (vertical load, horizontal loads along Y and
// Z, moments about X, Y and Z). A deck or a name that cannot be used or written gives one RuntimeFile line; the
// run goes on with its next load. True when both decks were written.
bool SLABFIL(RunContext& ctx, const std::array<double, 6>& p, std::string* console_capture = nullptr);

}  // namespace quorl
