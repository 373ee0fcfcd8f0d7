// Text put into the XML of a flat OpenDocument file the benchmarks write for LibreOffice.
#pragma once

#include <string>

namespace bench {

// `text` with the characters XML reserves written as entities, fit for element content and attributes.
inline std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

}  // namespace bench
