// Fuzz target for the command-line parser: any UTF-16 text as the command line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BatchCommandLine.h"

namespace {
class SilentBoxes : public vtlocr::MessageBoxHost {
 public:
  int ShowMessageBox(vtlocr::MessageBoxOwner, std::u16string_view, std::u16string_view, uint32_t) override {
    return vtlocr::kIdOk;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string line(size / 2, u'\0');
  for (size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  static const vtlocr::UiTexts texts("/nonexistent-vtlocr-fuzz/", "/nonexistent-vtlocr-fuzz/lang.ini");
  SilentBoxes boxes;
  vtlocr::BatchCommandValues values;
  vtlocr::BatchJobSettings job;
  int result = vtlocr::ParseBatchCommandLine(line, values, job, boxes, texts, 1033);
  for (const std::u16string* v : {&values.output, &values.format, &values.quality, &values.input,
                                  &values.language, &values.showMode, &values.checks, &values.logWord}) {
    if (v->size() > 259) __builtin_trap();
  }
  if (result == 1 && (values.input.empty() || values.output.empty())) __builtin_trap();
  // The window decision made before start-up agrees with the parsed show mode.
  if (result == 1 && vtlocr::CommandLineShowsWindow(line) != (values.showMode != u"hide")) __builtin_trap();
  return 0;
}
