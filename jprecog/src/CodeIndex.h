// CodeIndex: the character numbers of glyphjp32 (the classes of recog60j), their Shift-JIS codes, the
// named code sets the rules use, and the two passes over a finished result: the digit and letter fixes
// and the mapping of every code to Shift-JIS.
#pragma once

#include <cstdint>

#include "kvexchange.h"

namespace glyphjp {

// CodeIndex ranges.
inline constexpr int kLevel1KanjiFirst = 0;
inline constexpr int kLevel2KanjiFirst = 2965;
inline constexpr int kHiraganaFirst = 6355;
inline constexpr int kHiraganaLast = 6437;
inline constexpr int kKatakanaFirst = 6438;
inline constexpr int kKatakanaLast = 6523;
inline constexpr int kDigitsAndLettersFirst = 6524;  // "0" ... "9", "A" ... "Z", "a" ... "z"
inline constexpr int kSymbolsFirst = 6586;           // JIS row-1 symbols from the ideographic comma
inline constexpr int kAlternateFirst = 6693;         // vertical forms, split-box letters, ASCII symbols
inline constexpr int kSplitLettersFirst = 6714;      // "A" ... "Z", "a" ... "z", "0" ... "9" again
inline constexpr int kExtraSymbolsFirst = 6776;      // ASCII symbols filled at initialisation
inline constexpr int kCodeIndexCount = 6798;         // 0 ... 6797 in use
inline constexpr int kCodeTableSize = 10000;

// The ASCII symbols of 6776 ... 6797, filled at initialisation: entry 6776 + k takes characters 2k and
// 2k + 1 as its lead and trail bytes.
inline constexpr char kExtraPairs[] = "''--,,..{{**~~##&&$$%%//@@**^^++||==;;::0011";

// Codes the rules name.
inline constexpr int kCodeZero = 6524;              // "0"
inline constexpr int kCodeOne = 6525;               // "1"
inline constexpr int kCodeCapitalO = 6548;          // "O"
inline constexpr int kCodeSmallO = 6574;            // "o"
inline constexpr int kCodeIdeographicComma = 6586;  // also the code of oversize boxes

// Fills the ASCII symbol entries 6776 ... 6797 of the code tables (idempotent).
void FillExtraCodes();

// The Shift-JIS lead and trail bytes of a CodeIndex (an ASCII code in both); 0 for codes outside the
// tables.
uint8_t LeadByte(int code);
uint8_t TrailByte(int code);

// Tests on a code's lead byte: double-byte (0x80 or above), or an ASCII letter, digit, capital or small
// letter.
bool IsDoubleByte(int code);
bool IsLetter(int code);
bool IsDigit(int code);
bool IsUpper(int code);
bool IsLower(int code);

// The named code sets.
bool InHiraganaSet(int code);
bool InKatakanaSet(int code);
bool InKanaSet(int code);
bool InKanaOrDashSet(int code);
bool InSmallKanaSet(int code);
bool InLargeKanaSet(int code);
bool InSmallSymbolSet(int code);
bool InNumeralSet(int code);
bool InRoundOrBarSet(int code);
bool InSplitDigitSet(int code);

// The large form of a small kana: the next code, except that small ka and ke become カ and ケ. Other codes
// are returned as they are.
int LargeFormOf(int code);

// The code of a box that the segmenter typed as the ASCII character `ch`.
int AsciiToCodeIndex(int ch);

// Mends digit and letter confusions of every line in place ("l2" -> "12", "2O" -> "20", "A0B" -> "AOB",
// "aOb" -> "aob"), on the best codes, which are CodeIndex values.
void FixDigitLetterConfusions(kvx::_regioninfo* list);

// Replaces every candidate code by its Shift-JIS code: the lead byte alone for an ASCII code, else
// trail * 256 + lead (the two bytes in text order in memory).
void MapCodesToShiftJis(kvx::_regioninfo* list);

}  // namespace glyphjp
