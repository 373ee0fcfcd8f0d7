// librowsplitj.so: Japanese line segmentation and recognition, characters in Shift-JIS (code page 932).
#include "Rowsplit.h"

namespace kvx {

// The last argument is ignored; segmentation is the same for every script.
_seg_regioninfo* KV_JPN40_SegImg(void* bits, short width, short height, _recblock* blocks, const char*) {
  return rowsplit::Segment(bits, width, height, blocks);
}

_regioninfo* KV_JPN40_Recog(_seg_regioninfo* regions, void* bits, short width, short height,
                            const char* folder, int, int, int, RecogTextCallback onText,
                            RecogCancelCallback isCancelled) {
  // Built once on first call: model "jpn" across and "jpn_vert" down the page, code page 932,
  // every other Script field at its default.
  static const rowsplit::Script script{"jpn", "jpn_vert", 932};
  return rowsplit::Recognise(regions, bits, width, height, folder, script, onText, isCancelled);
}

// Returns 1 on success and 0 otherwise; a null handle drops the kept grey page.
int KV_JPN40_SetGreyPage(void* grey, short width, short height) {
  return rowsplit::SetGreyPage(grey, width, height) ? 1 : 0;
}

// Frees the lists that KV_JPN40_SegImg returned.
void KV_JPN40_FreeSegInfo(_seg_regioninfo* regions) { rowsplit::FreeSegmentation(regions); }

// Frees the lists that KV_JPN40_Recog returned.
void KV_JPN40_FREERGNINFO(_regioninfo* regions) { rowsplit::FreeRecognition(regions); }

}  // namespace kvx
