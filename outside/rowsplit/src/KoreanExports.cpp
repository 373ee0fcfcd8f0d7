// librowsplitk.so: Korean line segmentation and recognition, characters in code page 949.
#include "Rowsplit.h"

namespace kvx {

// The last argument is ignored; segmentation is the same for every script.
_seg_regioninfo* KV_KR40_SegImg(void* bits, short width, short height, _recblock* blocks, const char*) {
  return rowsplit::Segment(bits, width, height, blocks);
}

_regioninfo* KV_KR40_Recog(_seg_regioninfo* regions, void* bits, short width, short height,
                           const char* folder, int, int, int, RecogTextCallback onText,
                           RecogCancelCallback isCancelled) {
  // Built once on first call: model "kor" across and "kor_vert" down the page, code page 949, the
  // fourth Script member true, the rest at their defaults.
  static const rowsplit::Script script{"kor", "kor_vert", 949, true};
  return rowsplit::Recognise(regions, bits, width, height, folder, script, onText, isCancelled);
}

// Returns 1 on success and 0 otherwise; a null handle drops the kept grey page.
int KV_KR40_SetGreyPage(void* grey, short width, short height) {
  return rowsplit::SetGreyPage(grey, width, height) ? 1 : 0;
}

// Frees the lists that KV_KR40_SegImg returned.
void KV_KR40_FreeSegInfo(_seg_regioninfo* regions) { rowsplit::FreeSegmentation(regions); }

// Frees the lists that KV_KR40_Recog returned.
void KV_KR40_FREERGNINFO(_regioninfo* regions) { rowsplit::FreeRecognition(regions); }

}  // namespace kvx
