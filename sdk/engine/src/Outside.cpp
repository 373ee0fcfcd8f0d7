// Binding docsplit and rowsplit by name.
#include "Outside.h"

#include <optional>

#include "win/module.h"

namespace kvsdk {
namespace {

// The docsplit module lives as long as kvsdk: a later KVOCRInit keeps the one loaded first.
win::Module& DocsplitModule() {
  static win::Module module;
  return module;
}

std::optional<RowsplitFunctions> g_rowsplit;

RowsplitFunctions LoadRowsplit() {
  static win::Module module;
  RowsplitFunctions functions;
  if (module.loaded() || module.LoadBeside("rowsplit.dll", reinterpret_cast<const void*>(&LoadRowsplit))) {
    functions.init = module.As<decltype(functions.init)>("KV_CHN40_Init");
    functions.term = module.As<decltype(functions.term)>("KV_CHN40_Term");
  }
  return functions;
}

}  // namespace

bool LoadDocsplit(const std::string& folder) {
  win::Module& module = DocsplitModule();
  if (module.loaded()) return true;
  // A path with a folder part is opened there and nowhere else.
  std::string path = folder + "/docsplit.dll";
  return module.Load(path, "");
}

DocsplitFunctions Docsplit() {
  const win::Module& module = DocsplitModule();
  DocsplitFunctions functions;
  if (!module.loaded()) return functions;
  functions.segment = module.As<decltype(functions.segment)>("segPath");
  functions.freeList = module.As<decltype(functions.freeList)>("DelLink");
  functions.measureSkew = module.As<decltype(functions.measureSkew)>("skew");
  return functions;
}

const RowsplitFunctions& Rowsplit() {
  if (!g_rowsplit) g_rowsplit = LoadRowsplit();
  return *g_rowsplit;
}

void SetRowsplitFunctions(const RowsplitFunctions& functions) { g_rowsplit = functions; }

}  // namespace kvsdk
