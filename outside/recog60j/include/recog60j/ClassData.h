// The class data of recog60j ("recog60j.dat"): the projection of the raw features, the reference
// components of every class (several per class: each font the data was made from, regular and
// thickened), and the calibration that turns component differences into the distances the caller works
// with.
//
// File layout, little-endian: the 8 bytes "R60JCLS2"; uint16 kRawFeatures; uint16 kComponents; uint32
// template count; uint32 scale, uint32 upper scale, uint32 knee; float32 projection factor; kRawFeatures
// float32 means; kComponents x kRawFeatures float32 projection rows; then each template: uint16 class,
// kComponents signed bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "recog60j/Features.h"

namespace recog60j {

inline constexpr int kClassCount = 6798;   // CodeIndex 0 ... 6797
inline constexpr int kScaleOne = 65536;    // the scales are fixed-point numbers of 16 fraction bits
inline constexpr int kMaxDistance = 9999;  // distances are capped here
inline constexpr uint32_t kMaxTemplates = 16 * kClassCount;

// The distance of Euclidean component difference e: e * scale up to the knee, beyond it the knee plus
// the rest times the upper scale (steeper, so that wrong classes end far from right ones).
struct Calibration {
  uint32_t scale = kScaleOne;
  uint32_t upperScale = kScaleOne;
  uint32_t knee = kMaxDistance;

  int Distance(double e) const;
};

struct ClassData {
  Calibration calibration;
  Projection projection;
  std::vector<uint16_t> classes;  // the class of each template
  std::vector<int8_t> templates;  // kComponents per template
};

// Reads a whole file; std::nullopt with `error` set when it is not valid class data.
std::optional<ClassData> ParseClassData(std::span<const uint8_t> bytes, std::string& error);

std::vector<uint8_t> SerializeClassData(const ClassData& data);

}  // namespace recog60j
