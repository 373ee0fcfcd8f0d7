// Feeds arbitrary bytes to the class data reader; what it accepts must classify a glyph safely.
#include <cstddef>
#include <cstdint>
#include <string>

#include "recog60j/ClassData.h"
#include "recog60j/Classifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto classData = recog60j::ParseClassData({data, size}, error);
  if (!classData) return 0;
  const recog60j::Classifier classifier(std::move(*classData));
  recog60j::RawFeatures raw{};
  raw[0] = 1;
  const auto values = recog60j::Project(classifier.Data().projection, raw);
  classifier.Nearest(values, recog60j::kMaxCandidates, false);
  classifier.Distance(values, 6797);
  return 0;
}
