// The frame characters that draw a table into the result text, one set per output character set.
#pragma once

#include <cstdint>

namespace kvsdk {

// Arms of a junction.
enum : uint8_t { kArmLeft = 1, kArmRight = 2, kArmUp = 4, kArmDown = 8 };

// A frame character: lead byte, trail byte.
struct FrameChar {
  uint8_t lead;
  uint8_t trail;
};

struct FrameSet {
  // The frame character of each junction code (arms ORed); {0, 0} where the code has none.
  FrameChar byArms[16];
  // Codes at or between these (lead byte in the high half) are frame characters of the set.
  uint16_t rangeFirst;
  uint16_t rangeLast;
  // The code page whose two-byte codes these are (a Latin result draws its tables in a CJK set).
  uint32_t codePage;

  uint8_t LeadByte() const { return byArms[kArmRight | kArmDown].lead; }
  bool Has(uint8_t arms) const { return byArms[arms & 15].lead != 0; }
};

// The set of an output code letter: 'B' Big5, 'G' and 'K' GB, 'J' Shift-JIS, 'H' Korean. Any other
// letter takes the 'B' set when the system's default language is 1028 (Chinese, Taiwan), else 'G'.
const FrameSet& GetFrameSet(char outputCode);

// True for the lead bytes of the four sets (0xA9, 0xA2, 0x84, 0xA6).
bool IsFrameLeadByte(uint8_t byte);

}  // namespace kvsdk
