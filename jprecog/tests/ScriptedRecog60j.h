// A scripted recog60j for the tests: records every call and answers what the test sets up. It defines
// recog60j's functions themselves, so a program holding it can also serve libglyphjp32.so.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "Recog60j.h"

namespace glyphjp::testing {

using Candidates = std::vector<std::pair<int, int>>;  // (class, distance)

struct RecogCall {
  std::vector<uint8_t> features;
  short width;
  short height;
  std::array<unsigned short, recog60j::kContextWords> context;
  int mode;
  bool symbols;
};

class ScriptedRecog60j {
 public:
  // Installs the script as the recog60j in use; the destructor takes it out again.
  ScriptedRecog60j();
  ~ScriptedRecog60j();

  // Each recognition answers the next entry of `answers`, then `candidates` once they are used up.
  std::deque<Candidates> answers;
  Candidates candidates;
  // GETDISTANCE answers: a class listed here, else one of `candidates`, else 0xFFFF.
  std::map<int, int> distances;
  int initialResult = 1;
  int initialCalls = 0;

  std::vector<std::vector<uint8_t>> extractedGrids;  // 4096 bytes each
  std::vector<RecogCall> recogCalls;
  std::vector<int> distanceCalls;
};

}  // namespace glyphjp::testing
