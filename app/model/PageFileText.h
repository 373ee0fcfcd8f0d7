// Whether a recognised page file holds any text, for the batch job's output formats whose page files are
// not plain text: an RTF page and a PDF page.
#pragma once

#include <string>
#include <string_view>

namespace vtlocr {

// True when `rtf` shows a character other than a blank: a plain character, a "\'hh" or "\uN" character,
// or an escaped brace or backslash, outside control words and outside the groups that hold no page text
// (font, colour and style tables, document information, pictures, headers and footers, and every "\*"
// group). Reads only within `rtf`; unbalanced braces are tolerated.
bool RtfHasText(std::string_view rtf);

// False only when the PDF at `path` was read whole and none of its pages shows text (its recognised text
// is drawn invisible on the page image). A file that cannot be read counts as holding text, so that a
// page is never dropped for a fault of this check.
bool PdfHasText(const std::string& path);

}  // namespace vtlocr
