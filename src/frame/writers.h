// Item writers of the report tables: each puts one item at the end of the open line of a channel, and WREOL ends
// the line. They fix the number notation of every report (WRREAL); BUFREAL and BUFBLNK build a line in memory by
// the same rule. The writers keep no state: different channels may be written from different threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorl {

class FileLayer;

// x in w columns: fixed notation when x is zero or tiny, or when its magnitude suits d decimals (fewer decimals
// for larger magnitudes, so the significant digits stay d + 1 or so), else scientific notation with d decimals.
void WRREAL(FileLayer& files, int channel, int w, int d, double x);
// n right-aligned in w columns (asterisks when it does not fit).
void WRINT(FileLayer& files, int channel, int w, std::int32_t n);
// n blanks; nothing when n < 1.
void WRBLNK(FileLayer& files, int channel, int n);
// A blank, the text cut or blank-padded to 10 (6) characters, a blank.
void WRA10(FileLayer& files, int channel, std::string_view text10);
void WRA6(FileLayer& files, int channel, std::string_view text6);
// The text cut or blank-padded to 1, 2 or 3 characters.
void WRA1(FileLayer& files, int channel, std::string_view text1);
void WRA2(FileLayer& files, int channel, std::string_view text2);
void WRA3(FileLayer& files, int channel, std::string_view text3);
// The text (at most 256 characters) without its trailing blanks; nothing for an all-blank text.
void WRTRIM(FileLayer& files, int channel, std::string_view text);
// A blank, then the end of the line: every line built with these writers ends with a blank.
void WREOL(FileLayer& files, int channel);

// x in the w characters after `column` of a line held in `buffer`, by the rule of WRREAL except that the lower
// bound of fixed notation is 10^(3-d); `column` grows by w. Returns false, and changes nothing, when the field
// would reach past the end of the buffer.
bool BUFREAL(std::string& buffer, int w, int d, double x, int& column);
// n blanks after `column` (nothing when n < 1); `column` grows by n. False, and nothing changed, when the blanks
// would reach past the end of the buffer.
bool BUFBLNK(std::string& buffer, int n, int& column);

// The w characters WRREAL writes for x.
std::string real_field(int w, int d, double x);

}  // namespace quorl
