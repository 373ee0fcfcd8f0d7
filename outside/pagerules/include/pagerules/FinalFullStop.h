// The full stop that ends a horizontal line of Chinese or Japanese print, found on its ink. The line models
// read a ring at the end of a short line on a fax as signs ("校。" as "校-#", "久。" as "入。‧", "興。" as
// "興‧"), and a short line read as a word of its own takes its ring for part of it; the recogniser reads
// such a line without its ring and puts the full stop after it. Every size is a share of the line's
// thickness (kLongestMarkPercentOfThickness and kShortestMarkPercentOfThickness of VerticalMarks.h).
#pragma once

#include <optional>

#include "pagerules/InkPicture.h"
#include "pagerules/Measures.h"

namespace pagerules {

// A ring that a fax's enlargement broke into pieces (each fax pixel a pixel and a half across) leaves blank
// columns of at most this share of the line's thickness between them; its pieces are joined while together
// they stay the size of a mark (a character before it is larger).
constexpr int kWidestBreakInRingPercentOfThickness = 8;

// The ink of the full stop that ends horizontal `line` of `picture`: the line's last run of inked columns
// (its pieces joined, kWidestBreakInRingPercentOfThickness), with ink before it, when that run is the size
// of a mark alone (IsLoneMark), a ring (IsRing), and reaches below the middle of the line's ink (Simplified
// Chinese and Japanese set their full stops low in their em, Traditional Chinese in its middle; a degree sign
// stands at the top). Nothing for any other line: a ring that touches the character before it is left to the
// line model.
std::optional<Box> FinalFullStopOf(const InkPicture& picture, const Box& line);

}  // namespace pagerules
