// The recog60j calls: the class data loaded once from the data folder, features from the grid, and the
// nearest classes written into the caller's context.
#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "recog60j.h"
#include "recog60j/Classifier.h"
#include "win/fileio.h"
#include "win/paths.h"

namespace {

constexpr const char* kDataFileName = "recog60j.dat";

std::mutex& StateMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const recog60j::Classifier>& LoadedClassifier() {
  static std::shared_ptr<const recog60j::Classifier> classifier;
  return classifier;
}

std::shared_ptr<const recog60j::Classifier> CurrentClassifier() {
  std::lock_guard lock(StateMutex());
  return LoadedClassifier();
}

recog60j::Components ComponentsOf(const unsigned char* features) {
  recog60j::Components components;
  for (int k = 0; k < recog60j::kComponents; ++k) components[k] = static_cast<int8_t>(features[k]);
  return components;
}

// Writes up to kMaxCandidates nearest classes into the context; the count, 0 when nothing is loaded.
int Recognise(unsigned char* features, unsigned short* context, bool symbolsOnly) noexcept {
  try {
    const auto classifier = CurrentClassifier();
    if (!classifier || !features || !context) return 0;
    const auto candidates =
        classifier->Nearest(ComponentsOf(features), recog60j::kMaxCandidates, symbolsOnly);
    for (size_t i = 0; i < candidates.size(); ++i) {
      context[i] = static_cast<unsigned short>(candidates[i].code);
      context[recog60j::kDistanceWord + i] = static_cast<unsigned short>(candidates[i].distance);
    }
    return static_cast<int>(candidates.size());
  } catch (...) {
    return 0;
  }
}

}  // namespace

int NXKV_RECOG60J_Initial(char* dataDir) {
  try {
    if (!dataDir) return 0;
    const auto bytes = win::ReadFileBytes(win::JoinPath(win::ToNativeSeparators(dataDir), kDataFileName));
    if (!bytes) return 0;
    std::string error;
    auto data = recog60j::ParseClassData(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error);
    if (!data) return 0;
    auto classifier = std::make_shared<const recog60j::Classifier>(std::move(*data));
    std::lock_guard lock(StateMutex());
    LoadedClassifier() = std::move(classifier);
    return 1;
  } catch (...) {
    return 0;
  }
}

// The features depend on the projection of the class data: before it is loaded they are all 0.
void NXKV_RECOG60J_EXTRACTFTR(unsigned char* grid, unsigned char* features) {
  if (!grid || !features) return;
  std::fill(features, features + recog60j::kFeatureBytes, 0);
  try {
    const auto classifier = CurrentClassifier();
    if (!classifier) return;
    const auto components =
        recog60j::Project(classifier->Data().projection, recog60j::ComputeRawFeatures(grid));
    for (int k = 0; k < recog60j::kComponents; ++k) features[k] = static_cast<unsigned char>(components[k]);
  } catch (...) {
    // the features stay 0
  }
}

int NXKV_RECOG61J_NORMAL_RECG(unsigned char* features, short /*width*/, short /*height*/,
                              unsigned short* context, int /*mode*/) {
  return Recognise(features, context, false);
}

int NXKV_RECOG61J_SYMB_RECG(unsigned char* features, short /*width*/, short /*height*/,
                            unsigned short* context, int /*mode*/) {
  return Recognise(features, context, true);
}

int NXKV_RECOG61J_GETDISTANCE(unsigned char* features, int codeIndex) {
  try {
    const auto classifier = CurrentClassifier();
    if (!classifier || !features) return 4 * recog60j::kMaxDistance;
    return 4 * classifier->Distance(ComponentsOf(features), codeIndex);
  } catch (...) {
    return 4 * recog60j::kMaxDistance;
  }
}
