// The records and result codes of kvsdk's exported KVOCR interface. Both records are byte-exact: callers
// hand arrays of them across the library boundary.
#pragma once

#include <cstddef>
#include <cstdint>

// Result codes of the KVOCR calls.
enum : int {
  KVOCR_OK = 0,
  KVOCR_ERR_INIT = 1,        // not initialised, initialisation or library load failed, option out of range
  KVOCR_ERR_IMAGE = 2,       // unknown image type or the image could not be loaded
  KVOCR_ERR_OPEN = 3,        // result file cannot be opened or created
  KVOCR_ERR_SAVE = 4,        // result file could not be saved
  KVOCR_ERR_NOTEXT = 6,      // nothing recognised, no regions, no result, or export failed
  KVOCR_ERR_NOTCHAR = 8,     // the queried position holds no recognised character
  KVOCR_ERR_PASTEND = 9,     // the queried position lies past the text
  KVOCR_ERR_READ = 10,       // result file read failure
  KVOCR_ERR_EXCEPTION = 11,  // an exception was caught inside the call
  KVOCR_ERR_PARAM = 13,      // invalid argument
};

// A region of the page, inclusive pixel edges from the top-left corner.
struct KVOCR_REGION {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  // 0 horizontal text, 1 vertical text, 2 Latin-script text inside a CJK page, 3 table, 4 picture,
  // 5 red-ink rectangle.
  int32_t kind;
};
static_assert(sizeof(KVOCR_REGION) == 20);
static_assert(offsetof(KVOCR_REGION, kind) == 16);

// One recognised character as KVOCRGetCharInfo reports it.
struct KVOCR_CHARINFO {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  char type;  // '1' 'F', '2' 'K', '3' 'H', '4' 'Y', '5' 'L', '0' any other character type letter
  uint8_t unused17;
  uint16_t codes[10];  // candidate codes as the character record holds them
  char confidence;     // 'A' sure, 'D' doubtful, 'E' error
  uint8_t unused39;
};
static_assert(sizeof(KVOCR_CHARINFO) == 40);
static_assert(offsetof(KVOCR_CHARINFO, type) == 16 && offsetof(KVOCR_CHARINFO, codes) == 18);
static_assert(offsetof(KVOCR_CHARINFO, confidence) == 38);
