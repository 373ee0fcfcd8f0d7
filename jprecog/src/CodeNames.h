// The characters the shape and context rules name, as CodeIndex values looked up in the code tables by
// their Shift-JIS codes when the program is compiled, so that a rule says which character it means.
#pragma once

#include <cstdint>

#include "CodeIndex.h"

namespace glyphjp {
namespace code_tables {
#include "CodeTables.inc"
}  // namespace code_tables

// The first CodeIndex from `first` on whose Shift-JIS code is `shiftJis` (a double-byte code, or an ASCII
// character for the digits, letters and ASCII symbols). A code the tables lack does not compile.
consteval int CodeFrom(int shiftJis, int first) {
  const int lead = shiftJis > 0xFF ? shiftJis >> 8 : shiftJis;
  const int trail = shiftJis > 0xFF ? shiftJis & 0xFF : shiftJis;
  for (int code = first; code < kExtraSymbolsFirst; ++code) {
    if (code_tables::kFixedLeadBytes[code] == lead && code_tables::kFixedTrailBytes[code] == trail)
      return code;
  }
  for (int k = 0; kExtraPairs[2 * k] != 0; ++k) {
    if (kExtraSymbolsFirst + k >= first && kExtraPairs[2 * k] == lead && kExtraPairs[2 * k + 1] == trail) {
      return kExtraSymbolsFirst + k;
    }
  }
  throw "not in the code tables";
}

// A character's own class: the first in the tables.
consteval int Code(int shiftJis) { return CodeFrom(shiftJis, 0); }
// An ASCII digit, letter or symbol: its plain class (the split-box forms come later).
consteval int Ascii(char c) { return CodeFrom(static_cast<unsigned char>(c), 0); }
// The vertical form of a character (6693 ... 6713).
consteval int VerticalForm(int shiftJis) { return CodeFrom(shiftJis, kAlternateFirst); }
// An ASCII symbol of the entries filled at initialisation (6776 ... 6797).
consteval int ExtraSymbol(char c) { return CodeFrom(static_cast<unsigned char>(c), kExtraSymbolsFirst); }

// Kanji that look like kana or strokes.
inline constexpr int kKanjiIchi = Code(0x88EA);      // 一
inline constexpr int kKanjiKou = Code(0x8D48);       // 工
inline constexpr int kKanjiShin = Code(0x905C);      // 申
inline constexpr int kKanjiNi = Code(0x93F1);        // 二
inline constexpr int kKanjiHachi = Code(0x94AA);     // 八
inline constexpr int kKanjiYuu = Code(0x975B);       // 夕
inline constexpr int kKanjiChikara = Code(0x97CD);   // 力
inline constexpr int kKanjiNabebuta = Code(0x98B3);  // 亠
inline constexpr int kKanjiHitoashi = Code(0x9958);  // 儿
inline constexpr int kKanjiMu = Code(0x99D1);        // 厶

// Hiragana.
inline constexpr int kHiraganaKa = Code(0x82A9);        // か
inline constexpr int kHiraganaShi = Code(0x82B5);       // し
inline constexpr int kHiraganaSmallTsu = Code(0x82C1);  // っ
inline constexpr int kHiraganaTsu = Code(0x82C2);       // つ
inline constexpr int kHiraganaTe = Code(0x82C4);        // て
inline constexpr int kHiraganaHe = Code(0x82D6);        // へ, then べ and ぺ
inline constexpr int kHiraganaPe = Code(0x82D8);        // ぺ
inline constexpr int kHiraganaRi = Code(0x82E8);        // り

// Katakana.
inline constexpr int kKatakanaSmallA = Code(0x8340);    // ァ
inline constexpr int kKatakanaSmallU = Code(0x8344);    // ゥ
inline constexpr int kKatakanaE = Code(0x8347);         // エ
inline constexpr int kKatakanaKa = Code(0x834A);        // カ
inline constexpr int kKatakanaKe = Code(0x8350);        // ケ
inline constexpr int kKatakanaKo = Code(0x8352);        // コ
inline constexpr int kKatakanaTa = Code(0x835E);        // タ
inline constexpr int kKatakanaSmallTsu = Code(0x8362);  // ッ
inline constexpr int kKatakanaTsu = Code(0x8363);       // ツ
inline constexpr int kKatakanaNi = Code(0x836A);        // ニ
inline constexpr int kKatakanaNu = Code(0x836B);        // ヌ
inline constexpr int kKatakanaNo = Code(0x836D);        // ノ
inline constexpr int kKatakanaHa = Code(0x836E);        // ハ
inline constexpr int kKatakanaFu = Code(0x8374);        // フ
inline constexpr int kKatakanaHe = Code(0x8377);        // ヘ, then ベ and ペ
inline constexpr int kKatakanaPe = Code(0x8379);        // ペ
inline constexpr int kKatakanaMu = Code(0x8380);        // ム
inline constexpr int kKatakanaMe = Code(0x8381);        // メ
inline constexpr int kKatakanaSmallYu = Code(0x8385);   // ュ
inline constexpr int kKatakanaYu = Code(0x8386);        // ユ
inline constexpr int kKatakanaRi = Code(0x838A);        // リ
inline constexpr int kKatakanaRu = Code(0x838B);        // ル
inline constexpr int kKatakanaSmallKa = Code(0x8395);   // ヵ
inline constexpr int kKatakanaSmallKe = Code(0x8396);   // ヶ

// Symbols of JIS row 1.
inline constexpr int kIdeographicFullStop = Code(0x8142);       // 。
inline constexpr int kFullwidthComma = Code(0x8143);            // ，
inline constexpr int kFullwidthFullStop = Code(0x8144);         // ．
inline constexpr int kKatakanaMiddleDot = Code(0x8145);         // ・
inline constexpr int kFullwidthColon = Code(0x8146);            // ：
inline constexpr int kFullwidthQuestionMark = Code(0x8148);     // ？
inline constexpr int kFullwidthExclamationMark = Code(0x8149);  // ！
inline constexpr int kVoicedSoundMark = Code(0x814A);        // ゛, first of the marks ゛ ゜ ´ ｀ ¨ ＾
inline constexpr int kSemiVoicedSoundMark = Code(0x814B);    // ゜
inline constexpr int kFullwidthCircumflex = Code(0x814F);    // ＾, last of those marks
inline constexpr int kDittoMark = Code(0x8156);              // 〃
inline constexpr int kProlongedSoundMark = Code(0x815B);     // ー
inline constexpr int kHorizontalBar = Code(0x815C);          // ―
inline constexpr int kHyphen = Code(0x815D);                 // ‐
inline constexpr int kParallelTo = Code(0x8161);             // ∥
inline constexpr int kFullwidthVerticalLine = Code(0x8162);  // ｜
inline constexpr int kHorizontalEllipsis = Code(0x8163);     // …
inline constexpr int kTwoDotLeader = Code(0x8164);           // ‥
inline constexpr int kLeftSingleQuotationMark = Code(0x8165);      // ‘
inline constexpr int kRightSingleQuotationMark = Code(0x8166);     // ’
inline constexpr int kLeftDoubleQuotationMark = Code(0x8167);      // “
inline constexpr int kRightDoubleQuotationMark = Code(0x8168);     // ”
inline constexpr int kFullwidthRightSquareBracket = Code(0x816E);  // ］
inline constexpr int kLeftCornerBracket = Code(0x8175);            // 「
inline constexpr int kLeftWhiteCornerBracket = Code(0x8177);       // 『
inline constexpr int kRightWhiteCornerBracket = Code(0x8178);      // 』
inline constexpr int kRightBlackLenticularBracket = Code(0x817A);  // 】
inline constexpr int kFullwidthHyphenMinus = Code(0x817C);         // －
inline constexpr int kFullwidthEqualsSign = Code(0x8181);          // ＝
inline constexpr int kDegreeSign = Code(0x818B);                   // °
inline constexpr int kBlackSquare = Code(0x81A1);                  // ■

// Vertical forms.
inline constexpr int kProlongedSoundMarkVertical = VerticalForm(0x815B);       // ー set down the column
inline constexpr int kWaveDashVertical = VerticalForm(0x8160);                 // ～
inline constexpr int kLeftWhiteCornerBracketVertical = VerticalForm(0x8177);   // 『
inline constexpr int kRightWhiteCornerBracketVertical = VerticalForm(0x8178);  // 』

}  // namespace glyphjp
