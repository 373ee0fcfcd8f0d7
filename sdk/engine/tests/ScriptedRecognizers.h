// Scripted recognisers and a fake outwriter for the engine tests. The segmenter answers every block with
// the line count the test sets; the recogniser answers with the scripted characters; alpha20 with the
// scripted Latin lines; every call is recorded, every list handed out is counted until it is freed.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Outside.h"
#include "kvexchange.h"

namespace kvsdk::testing {

struct ScriptChar {
  uint16_t code;
  uint16_t score = 10;  // distance: at most 80 sure
  int32_t left = 0, top = 0, right = 9, bottom = 9;
};
using ScriptLine = std::vector<ScriptChar>;
using ScriptRegion = std::vector<ScriptLine>;

struct SegmentCall {
  char language;
  std::vector<kvx::_recblock> blocks;
  std::string folder;
  int width, height;
  bool bitsGiven;
};

struct RecogCall {
  char language;
  std::string folder;
  int outputCode, traditional;
  bool textCallback, cancelCallback, bitsGiven;
};

struct AlphaCall {
  std::vector<kvx::_recblockeng> blocks;
  int width, height;
};

// One captured SPage, texts and pictures copied out.
struct CapturedBlock {
  int32_t type;
  std::string text;                 // text block
  std::vector<STextCharBox> boxes;  // its characters' boxes
  int32_t left = 0, top = 0, width = 0, height = 0, direction = 0, fontCode = 0;
  int32_t pictureKind = 0;
  bool pictureData = false;
  std::vector<std::string> cellTexts;  // table
};
struct ExportCall {
  std::string path;
  int type, pdfImageType;
  float ratio;
  int32_t width, height, dpi;
  std::vector<CapturedBlock> blocks;
};

class ScriptedRecognizers {
 public:
  // Installs the script for every language, alpha20 and outwriter; the destructor takes it out.
  ScriptedRecognizers();
  ~ScriptedRecognizers();

  // Each segmented block gets this many lines (missing entries: 1); `segmentNothing` answers null.
  std::vector<int16_t> segmentLines;
  bool segmentNothing = false;
  // The recogniser's answers, one region per segmented block, in call order (none left: null).
  std::deque<std::vector<ScriptRegion>> recognitions;
  // The page top of each answered region's first line, by the region's place in an answer (missing
  // entries: 0); its lines lie 20 pixels apart, 10 pixels high unless `lineHeights` says otherwise.
  std::vector<int32_t> regionTops;
  // The thickness of each answered region's lines, by the region's place (missing entries: 10).
  std::vector<int32_t> lineHeights;
  // alpha20's answers: per block the lines, each line its words (letters), in call order.
  std::deque<std::vector<std::vector<std::vector<std::string>>>> latin;
  // What outwriter answers: 1 written, 0 not.
  int exportAnswer = 1;

  std::vector<SegmentCall> segmentCalls;
  std::vector<RecogCall> recogCalls;
  std::vector<AlphaCall> alphaCalls;
  std::vector<ExportCall> exportCalls;
  int liveLists = 0;

  static ScriptedRecognizers* current;
};

}  // namespace kvsdk::testing
