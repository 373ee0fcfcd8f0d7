// The walk over regions, lines and boxes.
#include "Recogniser.h"

#include <cstdio>
#include <new>

#include "CodeIndex.h"
#include "Recog60j.h"
#include "Splitter.h"

namespace glyphjp {
namespace {

constexpr char kTildeType = '~';  // an oversize box reads as the segmenter's "~"

// Where the recogniser reports a failed initialisation; a message on stderr stands for the message box.
void ShowInitError() { std::fputs("Message !: Init error!\n", stderr); }

// Walks to the last next pointer on each call, so appending costs the list's length; a null head
// takes the node.
template <typename Node>
void AppendNode(Node*& head, Node* node) {
  Node** tail = &head;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = node;
}

}  // namespace

Recogniser::Recogniser()
    : work_(std::make_unique<LineWork>()),
      cut_(kCutBufferBytes),
      glyph_(std::make_unique<GlyphWork>()),
      candidates_(std::make_unique<CandidateList>()) {
  emitted_.reserve(kMaxEmittedBoxes);
  ring_.Reset();
  splitHooks_.split = [this](const BoxContext& box, const GlyphWork&, int forcedCut,
                             std::span<SplitPiece> pieces, bool& weak) {
    // The split reads the image ProcessBox cut for this same box: acrossExtent rows of the along
    // extent's row bytes, clipped to the buffer.
    const size_t bytes = static_cast<size_t>(box.box.acrossExtent) * CutRowBytes(box.box.alongExtent);
    return SplitTouchingCharacters(std::span<const uint8_t>(cut_.data(), std::min(bytes, cut_.size())), box,
                                   forcedCut, pieces, weak);
  };
  splitHooks_.verify = [this](const BoxContext& box, std::span<SplitPiece> pieces, int& count) {
    SplitNeighbours neighbours{page_, nullptr, nullptr};
    // emitted_ is cleared per line, so a previous neighbour exists only when a character was
    // already pushed on this line.
    if (!emitted_.empty() && ringCounter_ > 0) neighbours.previous = &ring_.SlotFor(ringCounter_ - 1);
    if (box.index + 1 < work_->count) neighbours.next = &work_->boxes[static_cast<size_t>(box.index + 1)];
    return VerifySplit(pieces, count, box, neighbours);
  };
}

// Frees characters, then lines, then regions, reading each next pointer before the delete.
void Recogniser::FreeResult(kvx::_regioninfo* list) {
  while (list != nullptr) {
    kvx::_lineinfo* line = list->lines;
    while (line != nullptr) {
      kvx::_charinfo* c = line->chars;
      while (c != nullptr) {
        kvx::_charinfo* next = c->next;
        delete c;
        c = next;
      }
      kvx::_lineinfo* nextLine = line->next;
      delete line;
      line = nextLine;
    }
    kvx::_regioninfo* next = list->next;
    delete list;
    list = next;
  }
}

bool Recogniser::Initialise(const char* dataDir) {
  const std::string folder = dataDir != nullptr ? dataDir : "";
  const std::string path = folder + "/" + kPairDictionaryName;
  // A null folder or an over-long path fails before recog60j is called.
  if (dataDir == nullptr || path.size() >= kMaxPathLength) return false;
  std::string argument = folder;  // recog60j takes a writable string
  if (Recog60j().initial == nullptr || Recog60j().initial(argument.data()) == 0) return false;
  FillExtraCodes();
  ring_.Reset();
  // A dictionary failure returns false with initialised_ still false, so the next Recognise tries
  // the whole initialisation again.
  if (!dictionary_.Load(path)) return false;
  ring_.SetDictionary(&dictionary_);
  initialised_ = true;
  return true;
}

kvx::_regioninfo* Recogniser::Recognise(const uint8_t* bits, int width, int height,
                                        const kvx::_seg_regioninfo* regions, const char* dataDir,
                                        kvx::RecogTextCallback onText, kvx::RecogCancelCallback isCancelled) {
  // Any exception inside returns null.
  if (bits == nullptr || regions == nullptr) return nullptr;
  try {
    ring_.SetTextCallback(onText);
    if (!initialised_ && !Initialise(dataDir)) {
      ShowInitError();
      return nullptr;
    }
    ring_.Reset();
    // The ring counter counts characters pushed in this call; the line-start flag relies on it
    // starting at 0.
    ringCounter_ = 0;
    emitted_.clear();
    page_ = PageView{bits, std::max(width, 0), std::max(height, 0)};
    return Walk(regions, isCancelled);
  } catch (...) {
    return nullptr;
  }
}

kvx::_regioninfo* Recogniser::Walk(const kvx::_seg_regioninfo* regions,
                                   kvx::RecogCancelCallback isCancelled) {
  kvx::_regioninfo* head = nullptr;
  bool cancelled = false;
  try {
    // cancelled is tested only between regions, so the region being walked finishes its remaining
    // lines first.
    for (const kvx::_seg_regioninfo* seg = regions; seg != nullptr && !cancelled; seg = seg->next) {
      auto* region = new kvx::_regioninfo{};
      region->left = seg->left;
      region->top = seg->top;
      region->right = seg->right;
      region->bottom = seg->bottom;
      region->attributes = seg->attributes;
      AppendNode(head, region);
      for (const kvx::_seg_lineinfo* segLine = seg->lines; segLine != nullptr; segLine = segLine->next) {
        emitted_.clear();
        metrics_ = LineMetrics{};
        const int n = LoadLineBoxes(segLine, metrics_, *work_);
        // A line that loads no boxes gets no output line and is not counted.
        if (n == 0) continue;
        ComputeLineMetrics(metrics_, *work_);
        auto* line = new kvx::_lineinfo{};
        line->left = segLine->left;
        line->top = segLine->top;
        line->right = segLine->right;
        line->bottom = segLine->bottom;
        AppendNode(region->lines, line);
        currentLine_ = line;
        spaceSeen_ = false;
        for (int i = 0; i < n; ++i) ProcessBox(i);
        ++region->lineCount;
        if (isCancelled != nullptr && isCancelled() != 0) cancelled = true;
      }
    }
    // Flushes the characters still in the ring, using the last box processed and index 0.
    if (ringCounter_ > 0) {
      ContextEnv env = EnvFor(lastBox_);
      env.currentBoxIndex = 0;
      ring_.Finish(ringCounter_, env, cancelled);
    }
  } catch (...) {
    FreeResult(head);
    throw;
  }
  // The ring was flushed, but a cancelled walk discards everything it built.
  if (cancelled) {
    FreeResult(head);
    return nullptr;
  }
  FixDigitLetterConfusions(head);
  MapCodesToShiftJis(head);
  return head;
}

ContextEnv Recogniser::EnvFor(const BoxRecord& box) const {
  ContextEnv env;
  env.vertical = box.vertical();
  env.currentBoxIndex = box.indexInLine;
  env.metrics = MetricsForBox(metrics_, box);
  return env;
}

void Recogniser::Push(const BoxRecord& box, const int* codes, const int* distances) {
  // The emitted list stops growing at 1000 boxes, but the character still goes to the ring.
  if (emitted_.size() < kMaxEmittedBoxes) emitted_.push_back(box);
  ring_.Push(ringCounter_, codes, distances, box, currentLine_, EnvFor(lastBox_));
  ++ringCounter_;
  lineStart_.Pushed();
}

void Recogniser::ProcessBox(int i) {
  const LineWork& work = *work_;
  const BoxRecord& box = work.boxes[static_cast<size_t>(i)];
  // Set first, so Push builds its environment from the box being processed.
  lastBox_ = box;
  // The slot the next push fills gets its gap kind and line-start flag before anything is pushed.
  RingSlot& slot = ring_.SlotFor(ringCounter_);
  slot.gapKind = GapKind(work, metrics_, i);
  slot.lineStart = lineStart_.ForBox(i, ringCounter_);

  const uint8_t type = box.type();
  const PhysicalSize size = PhysicalSizeOf(box);
  // A box whose cut would pass 20 000 bytes, such as 801 rows of 200 pixels (25 bytes a row), is
  // pushed unread as the tilde.
  if (static_cast<size_t>(box.acrossExtent) * CutRowBytes(box.alongExtent) > kCutBufferBytes) {
    const int code[] = {AsciiToCodeIndex(kTildeType), kEndOfList}, distance[] = {0, 0};
    Push(box, code, distance);
    spaceSeen_ = false;
    return;
  }
  // A space pushes nothing; it only marks the next known ASCII box with gap kind 1.
  if (type == kTypeSpace) {
    spaceSeen_ = true;
    return;
  }
  if (type >= kTypeKnownFirst && type <= kTypeKnownLast) {
    if (spaceSeen_) slot.gapKind = 1;
    const int code[] = {AsciiToCodeIndex(type), kEndOfList}, distance[] = {0, 0};
    Push(box, code, distance);
    spaceSeen_ = false;
    return;
  }

  // A box to recognise: cut it out (turned for vertical text), clean, normalise and measure it.
  const int rowLength = box.alongExtent, rows = box.acrossExtent;
  bool cut = false;
  if (box.vertical()) {
    // acrossStart holds x2 for vertical boxes, so x1 is found from the extent.
    const int x2 = box.acrossStart, x1 = x2 - box.acrossExtent + 1;
    cut = CutBoxVertical(page_, x1, box.alongStart, x2, box.alongStart + box.alongExtent - 1, cut_);
  } else {
    cut = CutBoxHorizontal(page_, box.alongStart, box.acrossStart, box.alongStart + box.alongExtent - 1,
                           box.acrossStart + box.acrossExtent - 1, cut_);
  }
  const std::span<uint8_t> image(cut_.data(), static_cast<size_t>(rows) * CutRowBytes(rowLength));
  // Isolated pixels are cleared only from a successful cut at least 24 pixels in width or height.
  if (cut && (size.width >= 24 || size.height >= 24)) RemoveIsolatedPixels(image, rowLength, rows, 3);

  GlyphWork& glyph = *glyph_;
  // Reset so that a failed cut leaves a white grid and zeroed measurements.
  glyph = GlyphWork{};
  if (cut) {
    if (box.vertical()) {
      NormalizeGlyphVertical(image, glyph, rowLength, rows);
    } else {
      NormalizeGlyphHorizontal(image, glyph, rowLength, rows);
    }
  }
  Recog60j().extractFeatures(&glyph.grid[0][0], glyph.features.data());
  PrepareFeatureGrid(glyph);

  BoxContext context;
  context.work = &work;
  context.metrics = MetricsForBox(metrics_, box);
  context.index = i;
  context.box = box;
  context.width = size.width;
  context.height = size.height;
  // t is the low two bits of the attribute.
  context.t = box.attribute & 3;
  context.vertical = box.vertical();
  context.smallPosition = SmallPosition(work, metrics_, i);
  CandidateList& list = *candidates_;
  if (cut) {
    GenerateCandidates(context, glyph, list);
  } else {
    list = CandidateList{};  // nothing to read: the decision pushes the unknown character
  }
  // The second callback clears the gap kind and line-start flag of the slot the next push will
  // fill.
  PushTarget target{[this](const BoxRecord& b, const int* c, const int* d) { Push(b, c, d); },
                    [this] {
                      RingSlot& next = ring_.SlotFor(ringCounter_);
                      next.gapKind = 0;
                      next.lineStart = false;
                    }};
  DecideCharacter(context, glyph, list, splitEnabled_, splitHooks_, target);
}

}  // namespace glyphjp
