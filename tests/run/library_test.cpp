// The shared library that hosts load: one exported entry point and nothing else.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "quorl.h"

namespace {
namespace library_test {

TEST(SharedLibrary, ExportsOnlyTheEntryPoint) {
  std::string cmd = std::string("nm -D --defined-only '") + QUORL_SHARED_LIB_PATH + "' 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[512];
  std::vector<std::string> symbols;
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    // Skip the weak, absolute and undefined markers the toolchain adds; keep code and data symbols.
    const std::size_t sp = s.rfind(' ');
    if (sp == std::string::npos || sp < 2) continue;
    const char kind = s[sp - 1];
    if (kind == 'T' || kind == 'D' || kind == 'B' || kind == 'R' || kind == 'i') symbols.push_back(s.substr(sp + 1));
  }
  ::pclose(p);
  EXPECT_EQ(symbols, std::vector<std::string>{"IQUORL"});
}

TEST(SharedLibrary, LoadsAndAnswersTheInterfaceCheck) {
  void* lib = ::dlopen(QUORL_SHARED_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  using Entry = int32_t (*)(int32_t, int32_t);
  auto entry = reinterpret_cast<Entry>(::dlsym(lib, "IQUORL"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(QUORL_INTERFACE_FIRST, QUORL_INTERFACE_SECOND + 1), 1);
  EXPECT_EQ(entry(0, QUORL_INTERFACE_SECOND), 2);
  ::dlclose(lib);
}

}  // namespace library_test
}  // namespace
