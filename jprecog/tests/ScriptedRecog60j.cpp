// The scripted recog60j.
#include "ScriptedRecog60j.h"

#include <algorithm>

namespace glyphjp::testing {
namespace {

// The one script in use, set by the constructor and cleared by the destructor; every recog60j
// function below dereferences it, so they may only run while a ScriptedRecog60j exists.
ScriptedRecog60j* g_script = nullptr;

// Shared by the normal and symbol entry points, which differ only in `symbols`; the call is
// recorded before any answer is written, so `RecogCall::context` holds the words as the caller
// passed them in.
int Recognise(unsigned char* features, short width, short height, unsigned short* context, int mode,
              bool symbols) {
  RecogCall call{
      std::vector<uint8_t>(features, features + recog60j::kFeatureBytes), width, height, {}, mode, symbols};
  std::copy(context, context + recog60j::kContextWords, call.context.begin());
  g_script->recogCalls.push_back(std::move(call));
  // `answers` are used once each, front first; `candidates` answers every call after the queue is
  // empty and is never consumed.
  Candidates answer = g_script->candidates;
  if (!g_script->answers.empty()) {
    answer = g_script->answers.front();
    g_script->answers.pop_front();
  }
  // Answers longer than kMaxCandidates are cut; only the first n class words and n distance words
  // are written.
  const int n = std::min<int>(static_cast<int>(answer.size()), recog60j::kMaxCandidates);
  for (int i = 0; i < n; ++i) {
    // Class i goes to word i and its distance to word kDistanceWord + i, both narrowed to unsigned
    // short.
    context[i] = static_cast<unsigned short>(answer[i].first);
    context[recog60j::kDistanceWord + i] = static_cast<unsigned short>(answer[i].second);
  }
  return n;
}

}  // namespace

ScriptedRecog60j::ScriptedRecog60j() {
  g_script = this;
  // Routes the library's recog60j calls to the functions defined in this file.
  SetRecog60jCalls(Recog60jCalls{&NXKV_RECOG60J_Initial, &NXKV_RECOG60J_EXTRACTFTR,
                                 &NXKV_RECOG61J_NORMAL_RECG, &NXKV_RECOG61J_SYMB_RECG,
                                 &NXKV_RECOG61J_GETDISTANCE});
}

ScriptedRecog60j::~ScriptedRecog60j() {
  // An empty call table replaces the script before `g_script` is cleared.
  SetRecog60jCalls(Recog60jCalls{});
  g_script = nullptr;
}

}  // namespace glyphjp::testing

using glyphjp::testing::g_script;

int NXKV_RECOG60J_Initial(char*) {
  ++g_script->initialCalls;
  return g_script->initialResult;
}

void NXKV_RECOG60J_EXTRACTFTR(unsigned char* grid, unsigned char* features) {
  // Keeps a copy of the whole square grid, kGridSide by kGridSide bytes, for tests to inspect
  // after the call.
  g_script->extractedGrids.emplace_back(grid, grid + recog60j::kGridSide * recog60j::kGridSide);
  // Features: the ink of each grid row, so that tests can tell glyphs apart.
  for (int r = 0; r < recog60j::kFeatureBytes; ++r) {
    // Feature byte r counts the cells equal to 1 among the 64 cells of grid row r.
    features[r] = static_cast<unsigned char>(std::count(grid + r * 64, grid + r * 64 + 64, 1));
  }
}

int NXKV_RECOG61J_NORMAL_RECG(unsigned char* features, short width, short height, unsigned short* context,
                              int mode) {
  return glyphjp::testing::Recognise(features, width, height, context, mode, false);
}

int NXKV_RECOG61J_SYMB_RECG(unsigned char* features, short width, short height, unsigned short* context,
                            int mode) {
  return glyphjp::testing::Recognise(features, width, height, context, mode, true);
}

int NXKV_RECOG61J_GETDISTANCE(unsigned char*, int codeIndex) {
  g_script->distanceCalls.push_back(codeIndex);
  // The answer comes from `distances` first, then from the first matching class in `candidates`,
  // unscaled, and otherwise 0xFFFF.
  if (auto it = g_script->distances.find(codeIndex); it != g_script->distances.end()) return it->second;
  for (const auto& [code, distance] : g_script->candidates) {
    if (code == codeIndex) return distance;
  }
  return 0xFFFF;
}
