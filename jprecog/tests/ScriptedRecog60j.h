// A scripted recog60j for the tests: records every call and answers what the test sets up.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "Recog60j.h"

namespace glyphjp::testing {

struct RecogCall {
  std::vector<uint8_t> features;
  short width;
  short height;
  std::array<unsigned short, recog60j::kContextWords> context;
  int mode;
};

class ScriptedRecog60j {
 public:
  // Installs the script as the recog60j in use; the destructor takes it out again.
  ScriptedRecog60j();
  ~ScriptedRecog60j();

  // The candidates (class, distance) every recognition answers; features are the grid's first row sums.
  std::vector<std::pair<int, int>> candidates;
  int initialResult = 1;

  std::vector<std::vector<uint8_t>> extractedGrids;  // 4096 bytes each
  std::vector<RecogCall> recogCalls;
};

}  // namespace glyphjp::testing
