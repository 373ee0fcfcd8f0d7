// The class data of recog60j ("recog60j.dat"): the reference feature values of every class, several
// per class (one per font the data was made from), and the scale that turns raw feature differences into
// the distances the caller works with.
//
// File layout, little-endian: the 8 bytes "R60JCLS1"; uint16 values per template (kFeatureValues);
// uint16 0; uint32 template count; uint32 scale; then each template: uint16 class, kFeatureValues bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace recog60j {

inline constexpr int kClassCount = 6798;   // CodeIndex 0 ... 6797
inline constexpr int kTemplateFactor = 8;  // a template byte holds a mean feature value * 8
inline constexpr int kScaleOne = 65536;    // distance = raw difference * scale / kScaleOne
inline constexpr int kMaxDistance = 9999;  // distances are capped here
inline constexpr uint32_t kMaxTemplates = 16 * kClassCount;

struct ClassData {
  uint32_t scale = kScaleOne;
  std::vector<uint16_t> classes;   // the class of each template
  std::vector<uint8_t> templates;  // kFeatureValues bytes per template
};

// Reads a whole file; std::nullopt with `error` set when it is not valid class data.
std::optional<ClassData> ParseClassData(std::span<const uint8_t> bytes, std::string& error);

std::vector<uint8_t> SerializeClassData(const ClassData& data);

}  // namespace recog60j
