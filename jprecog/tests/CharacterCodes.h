// The CodeIndex of a character written in UTF-8, so that the rule tests state their cases in glyphs. The
// code is found through iconv's CP932 in the code tables, independently of the names the rules use.
#pragma once

#include <string>

namespace glyphjp::testing {

// The character's own class (the first in the tables); with `vertical`, its vertical form. Fails the
// running test and returns -1 when the tables have no such class.
int CodeOf(const std::string& utf8, bool vertical = false);

// The character of a class in UTF-8, decoded with iconv's CP932; "?" when it decodes to none.
std::string CharacterOf(int code);

}  // namespace glyphjp::testing
