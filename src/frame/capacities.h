// Capacities of the engine's tables.
#pragma once

namespace quorl {

inline constexpr int kMaxPileRows = 2500;              // rows of the pile-row table
inline constexpr int kRowSlots = kMaxPileRows + 1;     // per-row tables: row n+1 is the pile cap's pseudo-row
inline constexpr int kMaxNodes = 207;                  // 200 increments, head at node 4, 3 imaginary nodes each end
inline constexpr int kMaxIncrements = 200;
inline constexpr int kMaxDepthCurvePoints = 201;       // distributed-load and soil-movement curves
inline constexpr int kMaxSoilMovementPoints = 25;      // soil-movement profile
inline constexpr int kMaxSoilLayers = 40;
inline constexpr int kMaxCurvePoints = 50;             // load-settlement and torque-rotation curves
inline constexpr int kResultQuantities = 29;           // result columns of the pile tables
inline constexpr int kPileTopValues = 13;
inline constexpr int kMaxLoadCases = 100;
inline constexpr int kMaxCurveSets = 2500;             // distributed-load and soil-movement sets
inline constexpr int kCurveSlots = kRowSlots;          // generated load-settlement and torque-rotation curves

inline constexpr int kFileNameLength = 256;            // characters of a name in "Names.dat"

}  // namespace quorl
