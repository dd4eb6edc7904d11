// What the status file of a run says about its loads, counted for the console: a user who reads only the console
// learns how many loads were carried whole, in part and not at all, and which.
//
// A load is the total load of a load case or combination, or one step of a pushover analysis: each gets one
// numbered status line ("    1 ANALYSIS COMPLETED", "    2 SOLUTION AT ... %", "    3 NO CONVERGENCE ON PILE CAP",
// ...). The levels of a stiffness estimation by degree of freedom and the points of a target-deflection search
// are counted apart (a target point by the line of its last trial), and so are the cases and combinations that
// the input marks not to be analysed. A load of a flexible cap whose plate analysis stopped short or failed is a
// load carried in part or not at all, and is also counted as such a plate analysis.
#pragma once

#include <string>
#include <vector>

namespace quorl::front {

struct StatusSummary {
  int whole = 0, part = 0, none = 0;      // loads
  int plate_short = 0, plate_failed = 0;  // plate analyses that stopped short, and that failed or made no step
  int levels = 0, levels_part = 0, levels_missed = 0;  // stiffness-estimation levels: all, in part, not carried
  int targets = 0, targets_missed = 0;    // target points, and those whose last trial missed the target
  int not_analysed = 0;                   // cases and combinations the input marks not to be analysed
  std::vector<std::string> details;       // one line per load, level or point not carried whole: where, and why
};

// Reads the text of a status file.
StatusSummary summarise_status(const std::string& text);

// The lines the front end prints; none when the file holds no load, level or point.
std::vector<std::string> summary_lines(const StatusSummary& s, const std::string& file);

}  // namespace quorl::front
