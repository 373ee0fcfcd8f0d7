// Scope timing records through the process-wide logger.
#include "LogScope.h"

#include "LogSystem.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

// Per-thread indentation, empty when a thread starts.
thread_local std::u16string t_indent;

uint32_t Ticks() { return LogCurrentTicks(); }

}  // namespace

CLogScope::CLogScope(std::u16string_view label) : label_(label) {
  LogWriteW(kLogTrace, t_indent + u"ENTER: " + label_);
  if (t_indent.size() + 2 < kLogRecordMax) {
    t_indent += u"  ";
    // Marks that this scope added two blanks, so the destructor removes only what it added.
    indented_ = true;
  }
  start_ = Ticks();
}

CLogScope::~CLogScope() {
  // Unsigned subtraction gives the right span across a tick wrap before the result is cast for
  // printing.
  int32_t elapsed = static_cast<int32_t>(Ticks() - start_);
  if (indented_ && t_indent.size() >= 2) t_indent.resize(t_indent.size() - 2);
  LogWriteW(kLogTrace, t_indent + u"EXIT:  " + label_ + u", elapsed time:" +
                           win::Utf8ToUtf16(std::to_string(elapsed)) + u"ms");
}

}  // namespace vtlocr
