// The four frame character sets.
#include "FrameSet.h"

#include "win/codepage.h"
#include "win/userinfo.h"

namespace kvsdk {
namespace {

// Rows in the order: top-left, top-right, left-right-down, horizontal, vertical, left tee (right-up-down),
// right tee (left-up-down), bottom-left, bottom-right, left-right-up, all four.
constexpr uint8_t kArmsOfRow[11] = {kArmRight | kArmDown,
                                    kArmLeft | kArmDown,
                                    kArmLeft | kArmRight | kArmDown,
                                    kArmLeft | kArmRight,
                                    kArmUp | kArmDown,
                                    kArmRight | kArmUp | kArmDown,
                                    kArmLeft | kArmUp | kArmDown,
                                    kArmRight | kArmUp,
                                    kArmLeft | kArmUp,
                                    kArmLeft | kArmRight | kArmUp,
                                    15};

// Fills byArms from kArmsOfRow: each row's junction code gets the set's lead byte and that row's
// trail byte. For example, row 0 is right plus down, code 10, so kBig5.byArms[10] becomes {0xA2,
// 0x7A}. Codes in no row, such as 0 or a single arm, stay {0, 0}, so Has reports them as absent.
constexpr FrameSet MakeSet(uint8_t lead, const uint8_t (&trails)[11], uint16_t first, uint16_t last,
                           uint32_t codePage) {
  // Value-initialised so that the five codes without a row keep {0, 0}.
  FrameSet set{};
  for (int row = 0; row < 11; ++row) set.byArms[kArmsOfRow[row]] = FrameChar{lead, trails[row]};
  set.rangeFirst = first;
  set.rangeLast = last;
  set.codePage = codePage;
  return set;
}

// The trail bytes follow kArmsOfRow's row order, not junction-code order.
constexpr FrameSet kBig5 = MakeSet(0xA2, {0x7A, 0x7B, 0x73, 0x77, 0x78, 0x75, 0x74, 0x7C, 0x7D, 0x72, 0x71},
                                   0xA271, 0xA27D, win::kCodePageBig5);
constexpr FrameSet kGb = MakeSet(0xA9, {0xB3, 0xB7, 0xD7, 0xA5, 0xA7, 0xC7, 0xCF, 0xBB, 0xBF, 0xDF, 0xEF},
                                 0xA9A4, 0xA9F0, win::kCodePageGbk);
constexpr FrameSet kShiftJis =
    MakeSet(0x84, {0xAC, 0xAD, 0xB1, 0xAA, 0xAB, 0xB0, 0xB2, 0xAF, 0xAE, 0xB3, 0xB4}, 0x84AA, 0x84B4,
            win::kCodePageShiftJis);
constexpr FrameSet kKorean = MakeSet(0xA6, {0xAE, 0xAF, 0xB3, 0xAC, 0xAD, 0xB2, 0xB4, 0xB1, 0xB0, 0xB5, 0xB6},
                                     0xA6AC, 0xA6B6, win::kCodePageKorean);

}  // namespace

// Returns a reference to one of four constant sets, so callers may keep it for as long as the
// program runs.
const FrameSet& GetFrameSet(char outputCode) {
  switch (outputCode) {
    case 'B':
      return kBig5;
    case 'G':
    case 'K':
      return kGb;
    case 'J':
      return kShiftJis;
    case 'H':
      return kKorean;
    default:
      // The system language is read again on every call with an unlisted letter, so the result
      // follows the current setting.
      return win::GetSystemDefaultLangID() == win::kLangIdChineseTaiwan ? kBig5 : kGb;
  }
}

// Only the lead byte is tested, and all four sets are accepted whatever the output code.
bool IsFrameLeadByte(uint8_t byte) { return byte == 0xA9 || byte == 0xA2 || byte == 0x84 || byte == 0xA6; }

}  // namespace kvsdk
