// The outside libraries the engine object calls: docsplit (segmentation and skew), loaded once from the
// SDK folder by KVOCRInit and kept while kvsdk is loaded; the line segmenters and recognisers rowsplit,
// rowsplitj and rowsplitk, the Latin recogniser alpha20 and the export library outwriter, loaded beside
// kvsdk at first use. Tests set the functions of all but docsplit.
#pragma once

#include <string>

#include "docsplit.h"
#include "kvexchange.h"
#include "outwriter.h"

namespace kvsdk {

struct DocsplitFunctions {
  decltype(&segPath) segment = nullptr;
  decltype(&DelLink) freeList = nullptr;
  decltype(&skew) measureSkew = nullptr;
};

// Loads "docsplit.dll" from `folder` (that folder only) unless a docsplit is loaded already. True when
// one is loaded afterwards.
bool LoadDocsplit(const std::string& folder);
// docsplit's functions, looked up now; members are null when the library or a function is missing.
DocsplitFunctions Docsplit();

struct RowsplitFunctions {
  decltype(&kvx::KV_CHN40_Init) init = nullptr;
  decltype(&kvx::KV_CHN40_Term) term = nullptr;
};

// rowsplit's functions: those set with SetRowsplitFunctions, else librowsplit.so's beside kvsdk.
const RowsplitFunctions& Rowsplit();
void SetRowsplitFunctions(const RowsplitFunctions& functions);

// The segmenter and recogniser of one language. The Japanese and Korean libraries declare the same types
// as the Chinese one (checked where they are loaded).
struct LineRecognizer {
  decltype(&kvx::KV_CHN40_SegImg) segment = nullptr;
  decltype(&kvx::KV_CHN40_Recog) recognise = nullptr;
  decltype(&kvx::KV_CHN40_FreeSegInfo) freeSegments = nullptr;
  decltype(&kvx::KV_CHN40_FREERGNINFO) freeResult = nullptr;
  decltype(&kvx::KV_CHN40_SetGreyPage) setGreyPage = nullptr;  // may be missing: lines are then read in 1 bit
};

// The recogniser of a language letter: 'J' rowsplitj, 'K' rowsplitk, any other rowsplit. Those set with
// SetLineRecognizer, else the library's beside kvsdk (members null when it or a function is missing).
const LineRecognizer& LineRecognizerFor(char language);
void SetLineRecognizer(char language, const LineRecognizer& functions);

struct Alpha20Functions {
  decltype(&kvx::KV_ALPHA20_RECOGIMG_ENGSTR) recognise = nullptr;
  decltype(&kvx::KV_ALPHA20_FREERGNINFO_ENGSTR) freeResult = nullptr;
  decltype(&kvx::KV_ALPHA20_ORIENTATION) orientation = nullptr;
};
const Alpha20Functions& Alpha20();
void SetAlpha20Functions(const Alpha20Functions& functions);

struct OutwriterFunctions {
  decltype(&::ExportToFile) exportToFile = nullptr;
};
const OutwriterFunctions& Outwriter();
void SetOutwriterFunctions(const OutwriterFunctions& functions);

}  // namespace kvsdk
