// The scripted recog60j.
#include "ScriptedRecog60j.h"

#include <algorithm>

namespace glyphjp::testing {
namespace {

ScriptedRecog60j* g_script = nullptr;

int Initial(char*) { return g_script->initialResult; }

void Extract(unsigned char* grid, unsigned char* features) {
  g_script->extractedGrids.emplace_back(grid, grid + recog60j::kGridSide * recog60j::kGridSide);
  // Features: the ink of each grid row, so that tests can tell glyphs apart.
  for (int r = 0; r < recog60j::kFeatureBytes; ++r) {
    features[r] = static_cast<unsigned char>(std::count(grid + r * 64, grid + r * 64 + 64, 1));
  }
}

int Recognise(unsigned char* features, short width, short height, unsigned short* context, int mode) {
  RecogCall call{std::vector<uint8_t>(features, features + recog60j::kFeatureBytes), width, height, {}, mode};
  std::copy(context, context + recog60j::kContextWords, call.context.begin());
  g_script->recogCalls.push_back(std::move(call));
  const int n = std::min<int>(static_cast<int>(g_script->candidates.size()), recog60j::kMaxCandidates);
  for (int i = 0; i < n; ++i) {
    context[i] = static_cast<unsigned short>(g_script->candidates[i].first);
    context[recog60j::kDistanceWord + i] = static_cast<unsigned short>(g_script->candidates[i].second);
  }
  return n;
}

int Distance(unsigned char*, int codeIndex) {
  for (const auto& [code, distance] : g_script->candidates) {
    if (code == codeIndex) return distance;
  }
  return 0xFFFF;
}

}  // namespace

ScriptedRecog60j::ScriptedRecog60j() {
  g_script = this;
  SetRecog60jCalls(Recog60jCalls{&Initial, &Extract, &Recognise, &Recognise, &Distance});
}

ScriptedRecog60j::~ScriptedRecog60j() {
  SetRecog60jCalls(Recog60jCalls{});
  g_script = nullptr;
}

}  // namespace glyphjp::testing
