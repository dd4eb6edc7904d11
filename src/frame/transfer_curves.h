// The axial load-settlement and torque-rotation curves the group analysis reads besides the generated ones of
// the work arrays: the user curves as the echo copies them, and the point count of every generated curve.
// Written once by the echo, only read afterwards.
#pragma once

#include <cstdint>

#include "frame/input_records.h"
#include "frame/table.h"

namespace quorl {

// User curves in internal units: (curve, point) load or moment, and displacement or rotation (radians).
struct UserCurves {
  int32_t count = 0;
  Array1<int32_t, kMaxUserCurves> points{};
  Array2<double, kMaxUserCurves, kMaxUserCurvePoints> force{};
  Array2<double, kMaxUserCurves, kMaxUserCurvePoints> movement{};
};
using UserAxialCurves = UserCurves;
using UserTorqueCurves = UserCurves;

struct TransferCurves {
  UserAxialCurves user_axial;
  UserTorqueCurves user_torque;
  // Points of every generated load-settlement curve (two branches and the origin); the axial solution reads
  // the companion rows up to it.
  int32_t generated_axial_points = 0;
};

}  // namespace quorl
