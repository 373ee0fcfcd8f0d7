// Scope timing for the log: a TRACE record on entering a scope and one on leaving it with the elapsed
// milliseconds, nested scopes two blanks further in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vtlocr {

// Lives for one timed scope. Writes "<indent>ENTER: <label>" when made and
// "<indent>EXIT:  <label>, elapsed time:<n>ms" when destroyed, both at the same indentation. The
// indentation is kept per thread, so scopes on several threads do not shift each other's lines; it grows
// by two blanks per open scope while it stays below 288 characters.
class CLogScope {
 public:
  explicit CLogScope(std::u16string_view label);
  ~CLogScope();
  CLogScope(const CLogScope&) = delete;
  CLogScope& operator=(const CLogScope&) = delete;

 private:
  std::u16string label_;
  uint32_t start_ = 0;
  bool indented_ = false;
};

}  // namespace vtlocr
