// The platform version and its overrides.
#include "win/winversion.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace win {
namespace {

constexpr uint32_t kWindows10 = (19041u << 16) | 10u;

// Bit 32 marks a set override, so that every 32-bit version can be forced.
std::atomic<uint64_t> g_override{0};
constexpr uint64_t kOverrideSet = 1ull << 32;

std::optional<uint32_t> FromEnvironment() {
  const char* text = std::getenv("VTL_WINDOWS_VERSION");
  if (text == nullptr || *text == '\0') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 0);
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull || text[0] == '-') return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace

uint32_t GetVersion() {
  uint64_t forced = g_override.load();
  if (forced & kOverrideSet) return static_cast<uint32_t>(forced);
  if (std::optional<uint32_t> version = FromEnvironment()) return *version;
  return kWindows10;
}

void SetVersionOverride(std::optional<uint32_t> version) {
  g_override.store(version ? (kOverrideSet | *version) : 0);
}

}  // namespace win
