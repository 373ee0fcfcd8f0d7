// Binding formstrip: loaded by name beside kvsdk, unless a test set the functions.
#include "Formstrip.h"

#include <optional>

#include "win/module.h"

namespace kvsdk {
namespace {

std::optional<FormstripFunctions> g_functions;

FormstripFunctions LoadFormstrip() {
  static win::Module module;
  FormstripFunctions functions;
  if (module.loaded() || module.LoadBeside("formstrip.dll", reinterpret_cast<const void*>(&LoadFormstrip))) {
    functions.analyzeTable = module.As<decltype(functions.analyzeTable)>("FormstripAnalyzeTable");
    functions.freeGrid = module.As<decltype(functions.freeGrid)>("FormstripFreeGrid");
  }
  return functions;
}

}  // namespace

const FormstripFunctions& Formstrip() {
  if (!g_functions) g_functions = LoadFormstrip();
  return *g_functions;
}

void SetFormstripFunctions(const FormstripFunctions& functions) { g_functions = functions; }

}  // namespace kvsdk
