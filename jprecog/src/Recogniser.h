// The recognition walk: over the regions, lines and boxes of a segmentation list, each box cut out,
// recognised and pushed through the candidate ring, into a _regioninfo result list. One Recogniser holds
// the state of the process's calls: the loaded data carry over, the per-call state is reset each call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CandidateList.h"
#include "CandidateRing.h"
#include "Candidates.h"
#include "GlyphPreparation.h"
#include "LineGeometry.h"
#include "PairDictionary.h"
#include "kvexchange.h"

namespace glyphjp {

inline constexpr char kPairDictionaryName[] = "glyphpost.db";
inline constexpr size_t kMaxPathLength = 260;  // the pair dictionary's path, terminator included

class Recogniser {
 public:
  Recogniser();

  // Recognises the page; null on bad arguments, failed initialisation, no memory or cancel. Never throws.
  kvx::_regioninfo* Recognise(const uint8_t* bits, int width, int height, const kvx::_seg_regioninfo* regions,
                              const char* dataDir, kvx::RecogTextCallback onText,
                              kvx::RecogCancelCallback isCancelled);

  void SetSplitEnabled(bool enabled) { splitEnabled_ = enabled; }
  void SetSplitHooks(SplitHooks hooks) { splitHooks_ = std::move(hooks); }
  bool Initialised() const { return initialised_; }

  // Frees a result list: every region with its lines and their characters. Null does nothing.
  static void FreeResult(kvx::_regioninfo* list);

 private:
  bool Initialise(const char* dataDir);
  kvx::_regioninfo* Walk(const kvx::_seg_regioninfo* regions, kvx::RecogCancelCallback isCancelled);
  void ProcessBox(int i);
  void Push(const BoxRecord& box, const int* codes, const int* distances);
  ContextEnv EnvFor(const BoxRecord& box) const;

  bool initialised_ = false;
  bool splitEnabled_ = true;
  SplitHooks splitHooks_;
  PairDictionary dictionary_;
  CandidateRing ring_;

  // Per call.
  PageView page_;
  int ringCounter_ = 0;
  bool spaceSeen_ = false;
  LineStartFlag lineStart_;
  kvx::_lineinfo* currentLine_ = nullptr;
  BoxRecord lastBox_{};
  LineMetrics metrics_;
  std::unique_ptr<LineWork> work_;
  std::vector<BoxRecord> emitted_;  // the characters pushed for the current line, at most 1000
  std::vector<uint8_t> cut_;
  std::unique_ptr<GlyphWork> glyph_;
  std::unique_ptr<CandidateList> candidates_;
};

}  // namespace glyphjp
