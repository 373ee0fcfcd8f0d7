// The two calls of the outside table analyser formstrip, as tables make them. Tests set their own.
#pragma once

#include "kvexchange.h"

namespace kvsdk {

struct FormstripFunctions {
  decltype(&kvx::FormstripAnalyzeTable) analyzeTable = nullptr;
  decltype(&kvx::FormstripFreeGrid) freeGrid = nullptr;
};

// The functions that tables call: those set with SetFormstripFunctions, else libformstrip.so's, loaded
// beside this library at first use. Members are null when the library or a function is missing.
const FormstripFunctions& Formstrip();

// Replaces the functions (process-wide; one caller at a time, as everywhere in kvsdk).
void SetFormstripFunctions(const FormstripFunctions& functions);

}  // namespace kvsdk
