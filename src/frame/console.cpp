#include "frame/console.h"

#include <unistd.h>

#include <cerrno>

namespace quorl {

void console_write(std::string* capture, std::string_view text) {
  if (capture != nullptr) {
    capture->append(text);
    return;
  }
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a console that cannot be written is no failure of the analysis
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace quorl
