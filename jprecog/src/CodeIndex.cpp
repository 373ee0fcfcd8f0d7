// The CodeIndex tables, the named sets and the passes over a finished result.
#include "CodeIndex.h"

#include <algorithm>
#include <array>
#include <vector>

#include "CodeNames.h"

namespace glyphjp {
namespace {

#include "CodeTables.inc"

// The fixed tables cover exactly the codes below kExtraSymbolsFirst, so FillExtraCodes writes only
// past their ends and never overwrites a fixed entry.
static_assert(sizeof(kFixedLeadBytes) == kExtraSymbolsFirst &&
              sizeof(kFixedTrailBytes) == kExtraSymbolsFirst);

// Lead and trail bytes for every code below kCodeTableSize; the entries past the fixed tables
// start at zero until FillExtraCodes fills 6776 to 6797, and those past 6797 stay zero.
struct CodeTables {
  std::array<uint8_t, kCodeTableSize> lead{};
  std::array<uint8_t, kCodeTableSize> trail{};
  CodeTables() {
    std::copy(std::begin(kFixedLeadBytes), std::end(kFixedLeadBytes), lead.begin());
    std::copy(std::begin(kFixedTrailBytes), std::end(kFixedTrailBytes), trail.begin());
  }
};

// The tables are built on the first call from any function here, so the fixed bytes are in place
// before the first lookup.
CodeTables& Tables() {
  static CodeTables tables;
  return tables;
}

// A code is in the set when its distance from base is one of the offsets; for example, with base
// kHiraganaFirst (6355), code 6357 gives offset 2, which kSmallKana lists.
template <size_t N>
bool IsOneOf(int code, int base, const int (&offsets)[N]) {
  return std::find(std::begin(offsets), std::end(offsets), code - base) != std::end(offsets);
}

// kSmallKana, kLargeKana and kSmallSymbols hold offsets from the first code of their block, while
// kNumerals and kRoundOrBar hold whole codes, which is why their tests pass a base of 0.
constexpr int kSmallKana[] = {0,  2,  4,  6,  8,   34,  66,  68,  70,  77,  83,
                              85, 87, 89, 91, 117, 149, 151, 153, 160, 167, 168};
constexpr int kLargeKana[] = {1,  3,  5,  7,  9,  35,  67,  69,  71,  78, 84,
                              86, 88, 90, 92, 93, 118, 150, 152, 154, 161};
constexpr int kSmallSymbols[] = {0,  1,  2,  3,  4,  9,  10, 11, 12, 13, 14, 15, 16, 17,  18, 19,
                                 20, 26, 27, 28, 34, 35, 36, 37, 38, 39, 73, 74, 75, 102, 103};
constexpr int kNumerals[] = {75,  2150, 1049, 1078, 813,  2940, 1150, 2267,
                             632, 6574, 6524, 6611, 6548, 6675, 6480};
constexpr int kRoundOrBar[] = {6675, 6612, 6693, 6613, 6645};

bool InRange(int code, int first, int last) { return code >= first && code <= last; }

}  // namespace

void FillExtraCodes() {
  CodeTables& tables = Tables();
  // kExtraPairs keeps its terminating null, so sizeof minus one gives 44 characters, that is 22
  // pairs, filling 6776 to 6797, the last code below kCodeIndexCount; writing the same bytes again
  // changes nothing.
  for (size_t k = 0; k < (sizeof(kExtraPairs) - 1) / 2; ++k) {
    tables.lead[kExtraSymbolsFirst + k] = static_cast<uint8_t>(kExtraPairs[2 * k]);
    tables.trail[kExtraSymbolsFirst + k] = static_cast<uint8_t>(kExtraPairs[2 * k + 1]);
  }
}

// A negative code, or one past the table, reads 0, so every lead-byte test below is false for it.
uint8_t LeadByte(int code) { return code >= 0 && code < kCodeTableSize ? Tables().lead[code] : 0; }
uint8_t TrailByte(int code) { return code >= 0 && code < kCodeTableSize ? Tables().trail[code] : 0; }

// A lead byte of 0 (an unfilled or out-of-range code) counts as neither double-byte nor an ASCII
// letter or digit.
bool IsDoubleByte(int code) { return LeadByte(code) >= 0x80; }
bool IsUpper(int code) { return InRange(LeadByte(code), 'A', 'Z'); }
bool IsLower(int code) { return InRange(LeadByte(code), 'a', 'z'); }
bool IsLetter(int code) { return IsUpper(code) || IsLower(code); }
bool IsDigit(int code) { return InRange(LeadByte(code), '0', '9'); }

bool InHiraganaSet(int code) { return InRange(code, kHiraganaFirst, kHiraganaLast); }
bool InKatakanaSet(int code) { return InRange(code, kKatakanaFirst, kKatakanaLast); }
bool InKanaSet(int code) { return InRange(code, kHiraganaFirst, kKatakanaLast); }
bool InKanaOrDashSet(int code) {
  return InKanaSet(code) || code == kProlongedSoundMark || code == kProlongedSoundMarkVertical;
}
bool InSmallKanaSet(int code) { return IsOneOf(code, kHiraganaFirst, kSmallKana); }
bool InLargeKanaSet(int code) { return IsOneOf(code, kHiraganaFirst, kLargeKana); }
bool InSmallSymbolSet(int code) { return IsOneOf(code, kSymbolsFirst, kSmallSymbols); }
bool InNumeralSet(int code) { return IsOneOf(code, 0, kNumerals); }
bool InRoundOrBarSet(int code) { return IsOneOf(code, 0, kRoundOrBar); }
bool InSplitDigitSet(int code) {
  return InRange(code, kCodeZero, kCodeZero + 9) || code == 6545 || code == kCodeCapitalO || code == 6571 ||
         code == kCodeSmallO;
}

// ヵ and ヶ are checked before the set test because their large forms are not the following code;
// every other member of the small set maps to code + 1.
int LargeFormOf(int code) {
  if (code == kKatakanaSmallKa) return kKatakanaKa;
  if (code == kKatakanaSmallKe) return kKatakanaKe;
  return InSmallKanaSet(code) ? code + 1 : code;
}

// The six characters of the switch take fixed codes without a search. Any other character gets the
// first code from kDigitsAndLettersFirst through 6712 whose lead byte equals it; double-byte lead
// bytes are 0x80 or above, so only single-byte entries can match. No match gives
// kCodeIdeographicComma.
int AsciiToCodeIndex(int ch) {
  switch (ch) {
    case '%':
      return 6667;
    case ':':
      return 6591;
    case ';':
      return 6592;
    case '.':
      return 6589;
    case '/':
      return 6615;
    case '\\':
      return 6616;
    default:
      break;
  }
  constexpr int kAsciiSearchLast = 6712;  // the end of the vertical forms
  for (int code = kDigitsAndLettersFirst; code <= kAsciiSearchLast; ++code) {
    if (LeadByte(code) == ch) return code;
  }
  return kCodeIdeographicComma;
}

void FixDigitLetterConfusions(kvx::_regioninfo* list) {
  for (kvx::_regioninfo* region = list; region; region = region->next) {
    for (kvx::_lineinfo* line = region->lines; line; line = line->next) {
      // Each line's best codes are copied into a vector so that neighbours can be read by index,
      // then written back in the same list order.
      std::vector<int> codes;
      for (const kvx::_charinfo* c = line->chars; c; c = c->next) codes.push_back(c->codes[0]);
      const auto n = static_cast<int>(codes.size());
      auto at = [&](int i) { return i >= 0 && i < n ? codes[i] : -1; };  // -1: no character there
      auto is = [&](int i, bool (*test)(int)) { return at(i) >= 0 && test(at(i)); };
      // Codes are replaced in place from left to right, so position i sees its left neighbour
      // already corrected but its right one as recognised. In "5OO" the O at 1 becomes 0, and the
      // O at 2 then also becomes 0 because its left neighbour is now a digit.
      for (int i = 0; i < n; ++i) {
        int& code = codes[i];
        if (IsDoubleByte(code)) continue;
        const uint8_t ch = LeadByte(code);
        if ((ch == 'l' || ch == 'I') && (is(i + 1, IsDigit) || is(i - 1, IsDigit))) code = kCodeOne;
        // Each test rereads the lead byte, so it sees what an earlier test wrote; no neighbour is
        // both a digit and a capital, so a 0 written here is not turned back into O below.
        if ((LeadByte(code) == 'o' || LeadByte(code) == 'O') && (is(i + 1, IsDigit) || is(i - 1, IsDigit))) {
          code = kCodeZero;
        }
        if ((LeadByte(code) == '0' || LeadByte(code) == 'o') && is(i - 1, IsUpper) && is(i + 1, IsUpper)) {
          code = kCodeCapitalO;
        }
        if ((LeadByte(code) == '0' || LeadByte(code) == 'O') && is(i - 1, IsLower) && is(i + 1, IsLower)) {
          code = kCodeSmallO;
        }
      }
      int i = 0;
      for (kvx::_charinfo* c = line->chars; c; c = c->next) c->codes[0] = static_cast<uint16_t>(codes[i++]);
    }
  }
}

void MapCodesToShiftJis(kvx::_regioninfo* list) {
  for (kvx::_regioninfo* region = list; region; region = region->next) {
    for (kvx::_lineinfo* line = region->lines; line; line = line->next) {
      for (kvx::_charinfo* c = line->chars; c; c = c->next) {
        // The count is clamped to 0 ... kvx::kMaxCandidates, so a negative or oversized count
        // never indexes past the codes array.
        const int count = std::clamp<int>(c->candidateCount, 0, kvx::kMaxCandidates);
        for (int k = 0; k < count; ++k) {
          const uint8_t lead = LeadByte(c->codes[k]), trail = TrailByte(c->codes[k]);
          // For example, lead 0x82 and trail 0xA0 give 0xA082, and 'A' gives 0x41; afterwards the
          // codes are no longer CodeIndex values, so FixDigitLetterConfusions, which reads
          // CodeIndex values, has to run before this.
          c->codes[k] = lead < 0x80 ? lead : static_cast<uint16_t>(trail << 8 | lead);
        }
      }
    }
  }
}

}  // namespace glyphjp
