// Builders of recogniser result lists for the tests: they own every node they hand out.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "kvexchange.h"

namespace kvsdk::testing {

struct Box {
  int32_t left, top, right, bottom;
};

// A _regioninfo list as a CJK recogniser returns it.
class RegionList {
 public:
  kvx::_regioninfo* AddRegion(Box box, int32_t attributes = 0);
  kvx::_lineinfo* AddLine(kvx::_regioninfo* region, Box box);
  // A character with one candidate (or the given ones) and the best candidate's distance.
  kvx::_charinfo* AddChar(kvx::_lineinfo* line, uint16_t code, Box box, uint16_t distance = 0,
                          int16_t spacesBefore = 0, int32_t flags = 'F');
  void SetCandidates(kvx::_charinfo* c, std::initializer_list<uint16_t> codes);
  kvx::_regioninfo* first() { return regions_.empty() ? nullptr : &regions_.front(); }

 private:
  std::deque<kvx::_regioninfo> regions_;
  std::deque<kvx::_lineinfo> lines_;
  std::deque<kvx::_charinfo> chars_;
  kvx::_charinfo* lastChar_ = nullptr;  // appending to its line needs no walk
  kvx::_lineinfo* lastCharLine_ = nullptr;
};

// A _regioninfoeng list as alpha20 returns it.
class LatinList {
 public:
  kvx::_regioninfoeng* AddRegion();
  kvx::_lineinfoeng* AddLine(kvx::_regioninfoeng* region, Box box);
  kvx::_wordinfoeng* AddWord(kvx::_lineinfoeng* line, int16_t spacesBefore = 0);
  kvx::_charinfoeng* AddChar(kvx::_wordinfoeng* word, uint16_t code, Box box, uint16_t distance = 0,
                             int32_t type = 'L');
  kvx::_regioninfoeng* first() { return regions_.empty() ? nullptr : &regions_.front(); }

 private:
  std::deque<kvx::_regioninfoeng> regions_;
  std::deque<kvx::_lineinfoeng> lines_;
  std::deque<kvx::_wordinfoeng> words_;
  std::deque<kvx::_charinfoeng> chars_;
};

}  // namespace kvsdk::testing
