// Unit texts and the heads of the 29 result columns, for the run's unit system and model dimension. Fixed-width
// texts: each field holds exactly the number of characters in its comment.
#pragma once

#include <string>

#include "frame/capacities.h"
#include "frame/table.h"

namespace quorl {

struct UnitLabels {
  std::string length_internal;        // 3  Li3  " IN"
  std::string force_internal;         // 4  Fi4  " LBS"
  std::string length_internal_short;  // 2  Li   "IN"
  std::string force_internal_short;   // 3  Fi3  "LBS"
  std::string slash;                  // 1
  std::string dash;                   // 1
  std::string power;                  // 2  "**"
  std::string two;                    // 1
  std::string three;                  // 3  "3  "
  std::string four;                   // 1
  std::string radians;                // 3
  std::string degrees;                // 3  DEG
  std::string caret;                  // 1
  std::string stress;                 // 5  " PSI "
  std::string blank_mark;             // 1
  std::string star_mark;              // 1
  std::string length_output;          // 3  Lo3  " FT"
  std::string length_small;           // 3  Ls3  " IN"
  std::string length_output_short;    // 2  Lo   "FT"
  std::string length_small_short;     // 2  Ls   "IN"
  std::string force_output;           // 4  Fo4  "KIPS" or " LBS"
  std::string force_output_short;     // 3  Fo3  "KIP" or "LBS"

  // Heads of the result columns, 10 characters each.
  Array1<std::string, kResultQuantities> title;
  Array1<std::string, kResultQuantities> label;
  Array1<std::string, kResultQuantities> unit;

  // Heads of the first column.
  std::string first_title;      // 10
  std::string first_label;      // 10
  std::string first_unit;       // 10
  std::string first_underline;  // 10 asterisks
  std::string pile_title;       // 12
  std::string pile_head;        // 6
  std::string pile_underline;   // 6 asterisks
};

}  // namespace quorl
