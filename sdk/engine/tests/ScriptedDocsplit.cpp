// The scripted docsplit (see ScriptedDocsplit.h).
#include "ScriptedDocsplit.h"

#include <algorithm>
#include <cstring>

// The function-local static gives one script per loaded module, alive for the whole process; the
// tests and every stub below reach the same object through this pointer.
extern "C" DocsplitScript* ScriptedDocsplit() {
  static DocsplitScript script;
  return &script;
}

extern "C" DocSplitRegion* segPath(const uint8_t* bits, int width, int height, int, int flag, char* folder) {
  DocsplitScript& script = *ScriptedDocsplit();
  ++script.segCalls;
  script.width = width;
  script.height = height;
  script.flag = flag;
  script.folderIn = folder;
  // Rows are packed one bit per pixel and padded to whole bytes, so width 9 gives 2 bytes a row
  // and a 9×3 page copies 6 bytes.
  script.rows.assign(bits, bits + static_cast<size_t>((width + 7) / 8) * height);
  if (!script.folderOut.empty()) {
    std::memset(folder, 0, 260);
    std::memcpy(folder, script.folderOut.data(), std::min<size_t>(260, script.folderOut.size()));
  }
  DocSplitRegion* first = nullptr;
  // Walking backwards and pushing each copy on the front keeps the list in script order; with no
  // regions the loop is skipped and null is returned.
  for (auto it = script.regions.rbegin(); it != script.regions.rend(); ++it) {
    first = new DocSplitRegion{it->left, it->top, it->right, it->bottom, it->kind, first};
  }
  return first;
}

extern "C" void DelLink(DocSplitRegion* first) {
  ++ScriptedDocsplit()->listsFreed;
  while (first != nullptr) {
    DocSplitRegion* next = first->next;
    delete first;
    first = next;
  }
}

extern "C" int skew(const uint8_t*, win::HGLOBAL, int, int, int, int* a, int* b) {
  DocsplitScript& script = *ScriptedDocsplit();
  ++script.skewCalls;
  *a = script.skewA;
  *b = script.skewB;
  return script.skewStatus;
}
