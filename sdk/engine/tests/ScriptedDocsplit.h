// A scripted docsplit for the engine tests: segPath hands out the scripted regions (as a fresh list),
// skew reports the scripted components, and every call is recorded. Tests reach the script through
// ScriptedDocsplit() of the loaded module.
#pragma once

#include <string>
#include <vector>

#include "docsplit.h"

struct DocsplitScript {
  // What segPath returns (each call a new list; `next` is ignored); empty: null.
  std::vector<DocSplitRegion> regions;
  // Written over the folder buffer when set: all of its 260 bytes, unterminated when this is longer.
  std::string folderOut;
  int skewStatus = 0;
  int skewA = 0;
  int skewB = 0;
  // Recorded.
  int segCalls = 0;
  int listsFreed = 0;
  int skewCalls = 0;
  int width = 0;
  int height = 0;
  int flag = -1;
  std::string folderIn;
  std::vector<unsigned char> rows;
};

extern "C" DocsplitScript* ScriptedDocsplit();
