// A one-page PDF written byte by byte, for the tests that need entries qpdf's writer would not keep as
// they stand.
#pragma once

#include <string>

namespace pdfbytes {

// A one-page PDF written byte by byte: a 288 x 72 point page that runs `content` with the image XObject
// /Im0 of the dictionary entries `image` holding `data`.
std::string HandMadePdf(const std::string& content, const std::string& image, const std::string& data);

}  // namespace pdfbytes
