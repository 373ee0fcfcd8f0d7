// Result list builders for the tests.
#include "ResultBuilders.h"

namespace kvsdk::testing {
namespace {

// Appends `node` to the list that starts at `head`.
template <typename Node>
void Link(Node*& head, Node* node) {
  // The pointer to pointer walks from head to the first null link, so an empty list (head null)
  // and a long one take the same path. Each append walks the whole list, and the node's own next
  // is left as it is.
  Node** slot = &head;
  while (*slot) slot = &(*slot)->next;
  *slot = node;
}

}  // namespace

kvx::_regioninfo* RegionList::AddRegion(Box box, int32_t attributes) {
  // A deque keeps earlier elements in place when appending at the end, so the pointers handed out
  // and the links between nodes stay valid while the list grows.
  kvx::_regioninfo* region = &regions_.emplace_back();
  region->left = box.left;
  region->top = box.top;
  region->right = box.right;
  region->bottom = box.bottom;
  region->attributes = attributes;
  // The first region is the list head that first() returns, and each later one is appended after
  // it, so regions keep the order they were added in.
  if (regions_.size() > 1) Link(regions_.front().next, region);
  return region;
}

kvx::_lineinfo* RegionList::AddLine(kvx::_regioninfo* region, Box box) {
  kvx::_lineinfo* line = &lines_.emplace_back();
  line->left = box.left;
  line->top = box.top;
  line->right = box.right;
  line->bottom = box.bottom;
  Link(region->lines, line);
  ++region->lineCount;
  return line;
}

kvx::_charinfo* RegionList::AddChar(kvx::_lineinfo* line, uint16_t code, Box box, uint16_t distance,
                                    int16_t spacesBefore, int32_t flags) {
  kvx::_charinfo* c = &chars_.emplace_back();
  // One candidate: the code and its distance go in slot 0, and SetCandidates can widen this later.
  c->candidateCount = 1;
  c->spacesBefore = spacesBefore;
  c->codes[0] = code;
  c->scores[0] = distance;
  c->left = box.left;
  c->top = box.top;
  c->right = box.right;
  c->bottom = box.bottom;
  c->flags = flags;
  // lastChar_ is always the tail of lastCharLine_'s chain, so a run of characters on one line
  // links in constant time. Adding to any other line falls back to the walk, which keeps
  // interleaved adds in order.
  if (line == lastCharLine_) {
    lastChar_->next = c;
  } else {
    Link(line->chars, c);
  }
  lastChar_ = c;
  lastCharLine_ = line;
  ++line->charCount;
  return c;
}

void RegionList::SetCandidates(kvx::_charinfo* c, std::initializer_list<uint16_t> codes) {
  // Only the codes and the count change: scores keep the distance AddChar set, and the list must
  // fit in codes.
  c->candidateCount = static_cast<int16_t>(codes.size());
  int i = 0;
  for (uint16_t code : codes) c->codes[i++] = code;
}

kvx::_regioninfoeng* LatinList::AddRegion() {
  kvx::_regioninfoeng* region = &regions_.emplace_back();
  if (regions_.size() > 1) Link(regions_.front().next, region);
  return region;
}

kvx::_lineinfoeng* LatinList::AddLine(kvx::_regioninfoeng* region, Box box) {
  kvx::_lineinfoeng* line = &lines_.emplace_back();
  // Latin boxes are 16-bit, so coordinates must fit int16_t.
  line->left = static_cast<int16_t>(box.left);
  line->top = static_cast<int16_t>(box.top);
  line->right = static_cast<int16_t>(box.right);
  line->bottom = static_cast<int16_t>(box.bottom);
  Link(region->lines, line);
  ++region->lineCount;
  return line;
}

kvx::_wordinfoeng* LatinList::AddWord(kvx::_lineinfoeng* line, int16_t spacesBefore) {
  kvx::_wordinfoeng* word = &words_.emplace_back();
  word->spacesBefore = spacesBefore;
  Link(line->words, word);
  return word;
}

kvx::_charinfoeng* LatinList::AddChar(kvx::_wordinfoeng* word, uint16_t code, Box box, uint16_t distance,
                                      int32_t type) {
  kvx::_charinfoeng* c = &chars_.emplace_back();
  c->candidateCount = 1;
  c->codes[0] = code;
  c->distance = distance;
  c->left = static_cast<int16_t>(box.left);
  c->top = static_cast<int16_t>(box.top);
  c->right = static_cast<int16_t>(box.right);
  c->bottom = static_cast<int16_t>(box.bottom);
  c->type = type;
  // There is no tail shortcut here: each character walks its word's chain before it is linked.
  Link(word->chars, c);
  ++word->charCount;
  return c;
}

}  // namespace kvsdk::testing
