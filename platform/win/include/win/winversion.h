// The platform version in place of GetVersion: the low byte is the major version, the next byte the minor
// version, and the high bit is clear on the NT family. This system always reports the NT family; the
// environment variable VTL_WINDOWS_VERSION (decimal, or hexadecimal after "0x") overrides the value for
// tests, and SetVersionOverride does the same inside a process.
#pragma once

#include <cstdint>
#include <optional>

namespace win {

// The version as GetVersion packs it: Windows 10.0, build 19041, NT family, unless overridden.
uint32_t GetVersion();

// Sets (or, with std::nullopt, clears) the value GetVersion returns in this process. It wins over
// VTL_WINDOWS_VERSION.
void SetVersionOverride(std::optional<uint32_t> version);

constexpr bool IsNtFamily(uint32_t version) { return (version & 0x80000000u) == 0; }
constexpr uint32_t MajorVersion(uint32_t version) { return version & 0xFFu; }

}  // namespace win
