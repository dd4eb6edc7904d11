// The titles by which messages name the sections of the input data file: the number and the subject.
#pragma once

#include <string_view>

namespace quorl {

// The empty first entry makes the index equal the section number, so kSectionTitles[7] is the pile
// rows. The validator picks its titles by these fixed numbers: inserting or reordering an entry
// would put the wrong section name in its messages without any compile error.
inline constexpr std::string_view kSectionTitles[] = {
    "",
    "SECTION 1 (RUN OPTIONS)",
    "SECTION 2 (PILE CAP)",
    "SECTION 3 (LOAD CASES)",
    "SECTION 4 (LOAD COMBINATIONS)",
    "SECTION 5 (DISTRIBUTED-LOAD SETS)",
    "SECTION 6 (SOIL-MOVEMENT SETS)",
    "SECTION 7 (PILE ROWS)",
    "SECTION 8 (PILE TYPES)",
    "SECTION 9 (CROSS SECTIONS)",
    "SECTION 10 (SOIL LAYERS)",
    "SECTION 11 (P-Y CURVES TO PRINT)",
    "SECTION 12 (INPUT P-Y CURVES)",
    "SECTION 13 (ROWS WITH GENERATED LOAD-SETTLEMENT CURVES)",
    "SECTION 14 (ROWS WITH GENERATED TORQUE-ROTATION CURVES)",
    "SECTION 15 (USER LOAD-DISPLACEMENT CURVES)",
    "SECTION 16 (USER TORQUE-ROTATION CURVES)",
    "SECTION 17 (USER MOMENT-CURVATURE SETS)",
    "SECTION 18 (MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS)",
    "SECTION 19 (CHARACTERISTIC POINTS)",
    "SECTION 20 (DEPTH-FACTOR SETS)",
    "SECTION 21 (SOIL-MOVEMENT PROFILE)",
    "SECTION 22 (CURVE-FILE CONTROL)",
};
// Leaves out the empty entry: 23 strings give 22, which is also the highest valid index.
inline constexpr int kSectionCount = static_cast<int>(std::size(kSectionTitles)) - 1;

}  // namespace quorl
