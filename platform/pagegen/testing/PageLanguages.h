// The languages the generated pages are written in: their names on vtlocr's command line and for the
// tesseract command, the Debian fonts that set them, and the sample texts the pages are made of.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pagegen {

enum class Language {
  Japanese,
  Korean,
  SimplifiedChinese,
  TraditionalChinese,
  EnglishKv,
  English,
  French,
  German,
  Spanish
};

// How a script parts its text: Chinese and Japanese set no spaces (lines break between any two characters
// and white space means nothing when text is compared); Korean and Latin scripts part words by spaces.
enum class Spacing { None, Words };

// One face of a font file: the file and the face's index in it (a collection holds several).
struct FontFace {
  std::string path;
  int index = 0;
};

// A typeface in its regular and bold weights; without a bold file the bold weight is drawn twice, a pixel
// or so apart.
struct Typeface {
  std::string name;
  FontFace regular;
  std::optional<FontFace> bold;
};

struct LanguageInfo {
  Language language;
  std::string name;               // vtlocr's -l value
  std::string tesseract;          // the tesseract command's language, text set across
  std::string tesseractVertical;  // and set down the page ("" when the language is not set vertically)
  Spacing spacing;
  std::vector<Typeface> serif, sans;
  std::vector<std::string> sentences;  // the paragraphs' text, one sentence each
  std::vector<std::string> headings;   // short titles
  std::vector<std::string> words;      // short entries for table cells and list items
  std::vector<std::string> shortEnds;  // sentence ends of one short word, for a paragraph's last line
};

// Every language, in the order of Language.
const std::vector<LanguageInfo>& Languages();
const LanguageInfo& InfoOf(Language language);
// The language of a vtlocr -l name (any case); nothing for another name.
std::optional<Language> LanguageNamed(const std::string& name);

}  // namespace pagegen
