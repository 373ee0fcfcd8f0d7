// The three exports of libglyphjp32.so over the process's one Recogniser. recog60j's functions are
// those of librecog60j.so, which the library depends on, or of a program that defines them itself.
#include "Recog60j.h"
#include "Recogniser.h"
#include "glyphjp32.h"

namespace {

glyphjp::Recogniser& TheRecogniser() {
  static glyphjp::Recogniser recogniser;
  return recogniser;
}

void BindRecog60j() {
  if (glyphjp::Recog60j().initial != nullptr) return;
  glyphjp::SetRecog60jCalls(glyphjp::Recog60jCalls{&NXKV_RECOG60J_Initial, &NXKV_RECOG60J_EXTRACTFTR,
                                                   &NXKV_RECOG61J_NORMAL_RECG, &NXKV_RECOG61J_SYMB_RECG,
                                                   &NXKV_RECOG61J_GETDISTANCE});
}

}  // namespace

kvx::_regioninfo* KV_GLYPHJP32_RecogIdx(unsigned char* bits, int width, int height,
                                        kvx::_seg_regioninfo* regions, int /*reserved*/, char* dataDir,
                                        kvx::RecogTextCallback onText, kvx::RecogCancelCallback isCancelled) {
  try {
    if (bits == nullptr || regions == nullptr) return nullptr;
    BindRecog60j();
    return TheRecogniser().Recognise(bits, width, height, regions, dataDir, onText, isCancelled);
  } catch (...) {
    return nullptr;
  }
}

void KV_GLYPHJP32_FreeInfo(kvx::_regioninfo* list) { glyphjp::Recogniser::FreeResult(list); }

void KV_GLYPHJP32_EnableSplit2(int enable) {
  try {
    TheRecogniser().SetSplitEnabled(enable != 0);
  } catch (...) {
  }
}
