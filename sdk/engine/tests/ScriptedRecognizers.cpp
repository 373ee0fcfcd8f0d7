// The scripted recognisers and outwriter.
#include "ScriptedRecognizers.h"

namespace kvsdk::testing {
namespace {

// The pointer is dereferenced unchecked, so every stub needs a ScriptedRecognizers alive while the
// engine calls it.
ScriptedRecognizers& S() { return *ScriptedRecognizers::current; }

// One instantiation per language letter lets each recorded call carry the language the engine
// chose; the bodies are otherwise the same.
template <char Language>
kvx::_seg_regioninfo* Segment(void* bits, short width, short height, kvx::_recblock* blocks,
                              const char* folder) {
  // The call is recorded before any answer is chosen, so calls answered with null are recorded
  // too.
  SegmentCall call{Language, {}, folder ? folder : "", width, height, bits != nullptr};
  for (kvx::_recblock* b = blocks; b; b = b->next) call.blocks.push_back(*b);
  S().segmentCalls.push_back(call);
  // A null answer creates no list and leaves liveLists unchanged.
  if (S().segmentNothing || call.blocks.empty()) return nullptr;
  kvx::_seg_regioninfo* first = nullptr;
  // Appending through a pointer to the last `next` keeps the regions in block order without
  // treating the first node apart.
  kvx::_seg_regioninfo** tail = &first;
  for (size_t i = 0; i < call.blocks.size(); ++i) {
    auto* region = new kvx::_seg_regioninfo{};
    // With segmentLines {3} and two blocks, the regions get 3 and 1 lines.
    region->lineCount = i < S().segmentLines.size() ? S().segmentLines[i] : 1;
    region->attributes = call.blocks[i].vertical;
    *tail = region;
    tail = &region->next;
  }
  // The counter moves once per list, not per node; the matching free decrements it once per
  // non-null list.
  ++S().liveLists;
  return first;
}

void FreeSegments(kvx::_seg_regioninfo* list) {
  // A null list is ignored so freeing a null answer does not unbalance liveLists; std::exchange
  // steps to the next node before the current one is deleted.
  if (!list) return;
  --S().liveLists;
  while (list) delete std::exchange(list, list->next);
}

template <char Language>
kvx::_regioninfo* Recog(kvx::_seg_regioninfo* /*regions*/, void* bits, short /*width*/, short /*height*/,
                        const char* folder, int outputCode, int traditional, int /*reserved*/,
                        kvx::RecogTextCallback onText, kvx::RecogCancelCallback isCancelled) {
  S().recogCalls.push_back({Language, folder ? folder : "", outputCode, traditional, onText != nullptr,
                            isCancelled != nullptr, bits != nullptr});
  // With no scripted answer left the engine gets null, though the call is still recorded.
  if (S().recognitions.empty()) return nullptr;
  // The answer is copied before pop_front, which would destroy the element a reference pointed to.
  const std::vector<ScriptRegion> regions = S().recognitions.front();
  S().recognitions.pop_front();
  kvx::_regioninfo* first = nullptr;
  kvx::_regioninfo** tail = &first;
  for (size_t r = 0; r < regions.size(); ++r) {
    const ScriptRegion& lines = regions[r];
    auto* region = new kvx::_regioninfo{};
    region->lineCount = static_cast<int16_t>(lines.size());
    kvx::_lineinfo** lineTail = &region->lines;
    // Each region's lines start at its scripted top and lie 20 apart: with regionTops {100} and
    // the default height, the first region's lines span 100–109, 120–129 and so on.
    int32_t y = r < S().regionTops.size() ? S().regionTops[r] : 0;
    const int32_t height = r < S().lineHeights.size() ? S().lineHeights[r] : 10;
    for (const ScriptLine& chars : lines) {
      auto* line = new kvx::_lineinfo{};
      line->charCount = static_cast<int16_t>(chars.size());
      line->top = y;
      line->bottom = y + height - 1;
      line->right = 100;
      y += 20;
      kvx::_charinfo** charTail = &line->chars;
      for (const ScriptChar& c : chars) {
        auto* info = new kvx::_charinfo{};
        // Each character has exactly one candidate, whose score is the scripted distance.
        info->candidateCount = 1;
        info->codes[0] = c.code;
        info->scores[0] = c.score;
        info->left = c.left;
        info->top = c.top;
        info->right = c.right;
        info->bottom = c.bottom;
        *charTail = info;
        charTail = &info->next;
      }
      *lineTail = line;
      lineTail = &line->next;
    }
    *tail = region;
    tail = &region->next;
  }
  ++S().liveLists;
  return first;
}

void FreeResult(kvx::_regioninfo* list) {
  if (!list) return;
  --S().liveLists;
  while (list) {
    for (kvx::_lineinfo* line = list->lines; line;) {
      for (kvx::_charinfo* c = line->chars; c;) delete std::exchange(c, c->next);
      delete std::exchange(line, line->next);
    }
    delete std::exchange(list, list->next);
  }
}

kvx::_regioninfoeng* Alpha(unsigned char* /*bits*/, short width, short height, kvx::_recblockeng* blocks,
                           kvx::Alpha20ProgressCallback, kvx::Alpha20CancelCallback) {
  AlphaCall call{{}, width, height};
  for (kvx::_recblockeng* b = blocks; b; b = b->next) call.blocks.push_back(*b);
  S().alphaCalls.push_back(call);
  // No scripted Latin answer left: null, with the call recorded.
  if (S().latin.empty()) return nullptr;
  const auto regions = S().latin.front();
  S().latin.pop_front();
  kvx::_regioninfoeng* first = nullptr;
  kvx::_regioninfoeng** tail = &first;
  for (const auto& lines : regions) {
    auto* region = new kvx::_regioninfoeng{};
    region->lineCount = static_cast<int16_t>(lines.size());
    kvx::_lineinfoeng** lineTail = &region->lines;
    for (const auto& words : lines) {
      auto* line = new kvx::_lineinfoeng{};
      // Geometry is fixed: every line spans rows 0–9 and columns up to 100, every character is 5
      // wide and 9 high.
      line->bottom = 9;
      line->right = 100;
      kvx::_wordinfoeng** wordTail = &line->words;
      for (size_t w = 0; w < words.size(); ++w) {
        auto* word = new kvx::_wordinfoeng{};
        word->charCount = static_cast<int16_t>(words[w].size());
        // Only the first word of a line has no space before it, so words in a line come out one
        // space apart.
        word->spacesBefore = w == 0 ? 0 : 1;
        kvx::_charinfoeng** charTail = &word->chars;
        for (char letter : words[w]) {
          auto* c = new kvx::_charinfoeng{};
          c->candidateCount = 1;
          // Going through uint8_t keeps bytes above 127 from sign-extending into the code.
          c->codes[0] = static_cast<uint8_t>(letter);
          c->distance = 10;
          c->bottom = 9;
          c->right = 5;
          *charTail = c;
          charTail = &c->next;
        }
        *wordTail = word;
        wordTail = &word->next;
      }
      *lineTail = line;
      lineTail = &line->next;
    }
    *tail = region;
    tail = &region->next;
  }
  ++S().liveLists;
  return first;
}

void FreeAlpha(kvx::_regioninfoeng* list) {
  if (!list) return;
  --S().liveLists;
  while (list) {
    for (kvx::_lineinfoeng* line = list->lines; line;) {
      for (kvx::_wordinfoeng* word = line->words; word;) {
        for (kvx::_charinfoeng* c = word->chars; c;) delete std::exchange(c, c->next);
        delete std::exchange(word, word->next);
      }
      delete std::exchange(line, line->next);
    }
    delete std::exchange(list, list->next);
  }
}

// Everything the tests check is copied out of the page, so the record stays readable after the
// call returns.
int Export(SPage* page, const char* path, int type, int pdfImageType, float ratio) {
  ExportCall call{path, type, pdfImageType, ratio, page->width, page->height, page->dpi, {}};
  for (int32_t i = 0; i < page->blockCount; ++i) {
    const SPageBlock& block = page->blocks[i];
    CapturedBlock out;
    out.type = block.type;
    if (block.type == OUTWRITER_BLOCK_TEXT) {
      const auto* text = static_cast<const STextBlock*>(block.record);
      // The text is taken by its stated length rather than up to a terminator.
      out.text.assign(text->text, static_cast<size_t>(text->textLength));
      // Boxes are copied only when the block has any; otherwise the captured list stays empty.
      if (text->charBoxes != nullptr) out.boxes.assign(text->charBoxes, text->charBoxes + text->charBoxCount);
      out.left = text->left, out.top = text->top, out.width = text->width, out.height = text->height;
      out.direction = text->direction, out.fontCode = text->fontCode;
    } else if (block.type == OUTWRITER_BLOCK_PICTURE) {
      const auto* picture = static_cast<const SPictureBlock*>(block.record);
      out.left = picture->left, out.top = picture->top, out.width = picture->width;
      out.height = picture->height, out.pictureKind = picture->kind,
      out.pictureData = picture->data != nullptr;
    } else if (block.type == OUTWRITER_BLOCK_TABLE) {
      const auto* table = static_cast<const STable*>(block.record);
      for (int32_t c = 0; c < table->cellCount; ++c) {
        const STableCell& cell = table->cells[c];
        // Every cell adds one entry, empty unless its content type is 1, so entries line up with
        // cell indexes.
        out.cellTexts.push_back(cell.contentType == 1 ? std::string(cell.content->text) : std::string());
      }
    }
    call.blocks.push_back(out);
  }
  S().exportCalls.push_back(call);
  // The answer comes from exportAnswer, 1 unless the test sets it.
  return S().exportAnswer;
}

}  // namespace

ScriptedRecognizers* ScriptedRecognizers::current = nullptr;

ScriptedRecognizers::ScriptedRecognizers() {
  current = this;
  // The three languages share the same free functions; only the template letter differs.
  SetLineRecognizer('G', {&Segment<'G'>, &Recog<'G'>, &FreeSegments, &FreeResult});
  SetLineRecognizer('J', {&Segment<'J'>, &Recog<'J'>, &FreeSegments, &FreeResult});
  SetLineRecognizer('K', {&Segment<'K'>, &Recog<'K'>, &FreeSegments, &FreeResult});
  SetAlpha20Functions({&Alpha, &FreeAlpha});
  SetOutwriterFunctions({&Export});
}

ScriptedRecognizers::~ScriptedRecognizers() {
  // Installing empty function sets leaves the engine no callback into this object once it is gone.
  SetLineRecognizer('G', {});
  SetLineRecognizer('J', {});
  SetLineRecognizer('K', {});
  SetAlpha20Functions({});
  SetOutwriterFunctions({});
  current = nullptr;
}

}  // namespace kvsdk::testing
