// Characters of Chinese, Japanese and Korean writing.
#pragma once

namespace win {

// Whether `c` belongs to Chinese, Japanese or Korean writing: ideographs, kana, Hangul, the CJK signs and
// punctuation, and the full-width forms. Chinese and Japanese set such characters without spaces.
constexpr bool IsCjkCharacter(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) ||  // Hangul jamo
         (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK signs and punctuation, kana, ideographs
         (c >= 0xA960 && c <= 0xA97F) ||  // Hangul jamo extended
         (c >= 0xAC00 && c <= 0xD7FF) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms (vertical punctuation)
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // ideographs beyond the basic plane
}

}  // namespace win
