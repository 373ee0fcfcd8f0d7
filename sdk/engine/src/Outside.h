// The outside libraries the engine object calls: docsplit (segmentation and skew), loaded once from the
// SDK folder by KVOCRInit and kept while kvsdk is loaded, and rowsplit's start and end calls, loaded beside
// kvsdk at first use. Tests set rowsplit's functions.
#pragma once

#include <string>

#include "docsplit.h"
#include "kvexchange.h"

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

}  // namespace kvsdk
