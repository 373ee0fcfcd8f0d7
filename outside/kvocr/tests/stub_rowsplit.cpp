// The start and end of rowsplit that kvsdk calls in KVOCRInit and KVOCRTerm, for kvocr's tests: the layout
// needs no recogniser, so starting one always succeeds.
#include "kvexchange.h"

namespace kvx {

int KV_CHN40_Init(const char*) { return 1; }
void KV_CHN40_Term() {}

}  // namespace kvx
