// Text escaped for the document formats the outside libraries write.
#pragma once

#include <string>
#include <string_view>

namespace textmarkup {

// The text as XML (and HTML) character data in UTF-8: markup characters escaped, characters XML 1.0
// cannot hold dropped.
std::string XmlText(std::u16string_view text);

// Appends the text as RTF: "\", "{" and "}" escaped, tabs as \tab, characters outside ASCII as \uN
// followed by the two "?" that a document's \uc2 asks readers to skip (a character beyond the first plane
// as its two halves); other control characters are dropped.
void AppendRtfText(std::string& out, std::u16string_view text);

// A length of `pixels` at `dpi` in twips (1/1440 inch) as decimal digits; `fallback` when either is not
// above 0.
std::string RtfTwips(int pixels, int dpi, int fallback);

}  // namespace textmarkup
