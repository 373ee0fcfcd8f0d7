// librowsplit.so: Chinese line segmentation and recognition (simplified and traditional).
#include "Rowsplit.h"

namespace kvx {
namespace {

// The output code letter picks the code page of the characters: Big5 for 'B', GB (GBK) otherwise.
rowsplit::Script ChineseScript(int outputCode, int traditional) {
  rowsplit::Script script;
  script.horizontal = traditional ? "chi_tra" : "chi_sim";
  script.vertical = traditional ? "chi_tra_vert" : "chi_sim_vert";
  script.codePage = outputCode == 'B' ? 950 : 936;
  script.verticalMarksUnread = true;
  script.verticalReadAcross = true;
  script.shortLinesAtPagePixels = true;
  script.shortLinesReadInMargins = true;
  return script;
}

}  // namespace

// The SDK starts rowsplit whatever the page's language: the models are only looked for here and load when
// a Chinese page first needs them.
int KV_CHN40_Init(const char* folder) {
  return rowsplit::HasModel(folder, "chi_sim") && rowsplit::HasModel(folder, "chi_tra") ? 1 : 0;
}

// The engines stay for the next start, as the Japanese and Korean ones do: the OCR bridge starts and ends
// the SDK for every page, and loading a model again for each page took longer than reading the page.
// They are freed when the process ends.
void KV_CHN40_Term() {}

_seg_regioninfo* KV_CHN40_SegImg(void* bits, short width, short height, _recblock* blocks, const char*) {
  return rowsplit::Segment(bits, width, height, blocks);
}

_regioninfo* KV_CHN40_Recog(_seg_regioninfo* regions, void* bits, short width, short height,
                            const char* folder, int outputCode, int traditional, int,
                            RecogTextCallback onText, RecogCancelCallback isCancelled) {
  return rowsplit::Recognise(regions, bits, width, height, folder, ChineseScript(outputCode, traditional),
                             onText, isCancelled);
}

int KV_CHN40_SetGreyPage(void* grey, short width, short height) {
  return rowsplit::SetGreyPage(grey, width, height) ? 1 : 0;
}

void KV_CHN40_FreeSegInfo(_seg_regioninfo* regions) { rowsplit::FreeSegmentation(regions); }

void KV_CHN40_FREERGNINFO(_regioninfo* regions) { rowsplit::FreeRecognition(regions); }

}  // namespace kvx
