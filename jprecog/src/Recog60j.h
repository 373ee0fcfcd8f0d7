// How glyphjp32 reaches recog60j: one set of function pointers, typed from recog60j's header. The
// shared library binds librecog60j's functions; tests set a script.
#pragma once

#include "recog60j.h"

namespace glyphjp {

struct Recog60jCalls {
  decltype(&NXKV_RECOG60J_Initial) initial = nullptr;
  decltype(&NXKV_RECOG60J_EXTRACTFTR) extractFeatures = nullptr;
  decltype(&NXKV_RECOG61J_NORMAL_RECG) recognise = nullptr;
  decltype(&NXKV_RECOG61J_SYMB_RECG) recogniseSymbol = nullptr;
  decltype(&NXKV_RECOG61J_GETDISTANCE) distance = nullptr;
};

// The calls in use (all null until bound).
inline Recog60jCalls& Recog60j() {
  static Recog60jCalls calls;
  return calls;
}

inline void SetRecog60jCalls(const Recog60jCalls& calls) { Recog60j() = calls; }

}  // namespace glyphjp
