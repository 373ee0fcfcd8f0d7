// Region kinds: the layout tree's kind bits and the interface's KVOCR_REGION kinds, and the mappings
// between them (the result file stores layout kinds, the interface speaks its own).
#pragma once

#include <cstdint>

namespace kvsdk {

inline constexpr int32_t kLayoutText = 1;
inline constexpr int32_t kLayoutVertical = 2;
inline constexpr int32_t kLayoutPicture = 4;
inline constexpr int32_t kLayoutTable = 8;
inline constexpr int32_t kLayoutLatin = 16;
inline constexpr int32_t kLayoutRedInk = 32;

// Interface kind (0 text, 1 vertical, 2 Latin, 3 table, 4 picture, 5 red ink) to layout kind; any other
// value is text.
inline int32_t LayoutKindOfInterface(int32_t kind) {
  switch (kind) {
    case 1:
      return kLayoutVertical;
    case 2:
      return kLayoutLatin;
    case 3:
      return kLayoutTable;
    case 4:
      return kLayoutPicture;
    case 5:
      return kLayoutRedInk;
    default:
      return kLayoutText;
  }
}

// Layout kind to interface kind; `unknown` for a value that is no layout kind.
inline int32_t InterfaceKindOfLayout(int32_t kind, int32_t unknown) {
  switch (kind) {
    case kLayoutText:
      return 0;
    case kLayoutVertical:
      return 1;
    case kLayoutLatin:
      return 2;
    case kLayoutTable:
      return 3;
    case kLayoutPicture:
      return 4;
    case kLayoutRedInk:
      return 5;
    default:
      return unknown;
  }
}

}  // namespace kvsdk
