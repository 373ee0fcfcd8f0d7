// The inputs of the golden file: a small JPEG page kept beside the golden PDF and three items on it.
// Shared by the test that compares against the golden file and by the program that writes it.
#pragma once

#include "folioforge.h"

namespace golden {

constexpr const char* kImageName = "page.jpg";
constexpr const char* kPdfName = "three_items.pdf";
constexpr int kImageWidth = 64;
constexpr int kImageHeight = 48;
constexpr CharItem kItems[3] = {{"A", 4, 10}, {"b", 30, 24}, {"7", 60, 47}};

}  // namespace golden
