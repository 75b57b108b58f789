// Points an environment variable elsewhere for a test's length, so that what
// the code under test reads from it (folders, the search path) stays inside
// the test's own scratch space and the next test sees the old value again.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tsr::test {

class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* m_name;
  std::optional<std::string> m_old;
};

}  // namespace tsr::test
