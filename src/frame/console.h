// The console of the host process: lines a user must see even when no file of the run can carry them.
#pragma once

#include <string>
#include <string_view>

namespace quorl {

// Text on the console (the standard error stream of the host process), or appended to `capture` when it is set.
void console_write(std::string* capture, std::string_view text);

}  // namespace quorl
