// Test pages and helpers.
#include "TestPages.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testkit/TestImages.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace ocrbridge::testing {

// Six sentences of plain ASCII letters and punctuation.
const std::vector<std::string> kEnglishLines = {
    "The quick brown fox jumps over the lazy dog near the river bank.",
    "Every morning the baker opens his shop before seven and sells bread.",
    "Please send the signed contract to our office by the end of March.",
    "Reading a good book on a rainy afternoon is a simple pleasure.",
    "The committee will meet again next week to discuss the budget.",
    "Small changes in daily habits can make a large difference over time.",
};

// Six sentences full of accented letters, held as UTF-8. CharacterErrorRate compares by code point
// after decoding, so each accented letter counts as one character.
const std::vector<std::string> kFrenchLines = {
    "Le garçon a visité le château près de la forêt pendant l'été.",
    "Nous étions très contents de goûter les crêpes de la boulangère.",
    "Où est la clé de la fenêtre ? Elle était derrière le théâtre.",
    "La première leçon de français commence à neuf heures précises.",
    "Son frère aîné préfère le café noir et les pâtisseries légères.",
    "Après la fête, chacun a reçu un cadeau très élégant.",
};

imaging::Image RenderPage(const std::vector<std::string>& lines, int width, int height) {
  // The drawing is left wholly to testkit::TextPage, with the same arguments.
  return testkit::TextPage(lines, width, height);
}

imaging::Image WithNoise(imaging::Image page, int spread, int rows) {
  const int height = page.Height();
  // A negative `rows` means every row, and a count above the height is cut to it. With height 1000
  // and rows 300, y runs from 700 to 999, the last rows by index.
  const int noisy = rows < 0 ? height : std::min(rows, height);
  // Bytes per pixel times width: for 8-bit grey that is the width, and for 24-bit three times it.
  // Row padding is never touched, and a page under 8 bits per pixel gets no noise at all.
  const size_t samples = static_cast<size_t>(page.Width()) * static_cast<size_t>(page.BitsPerPixel() / 8);
  // The seed is fixed, so every call with the same page and arguments gives the same noise.
  uint32_t state = 12345;
  for (int y = height - noisy; y < height; ++y) {
    uint8_t* row = page.Row(y);
    for (size_t i = 0; i < samples; ++i) {
      state = state * 1664525u + 1013904223u;
      // The top byte of the state (0 to 255) taken modulo 2*spread+1, minus spread, gives a move
      // from -spread to +spread. With spread 20 that is 0..40, so -20..20.
      const int level = row[i] + static_cast<int>(state >> 24) % (2 * spread + 1) - spread;
      // The result is clamped, so 250 moved by +20 becomes 255 rather than wrapping.
      row[i] = static_cast<uint8_t>(std::clamp(level, 0, 255));
    }
  }
  return page;
}

PageImageKinds KindsOf(const imaging::Image& grey) {
  // `colour` starts empty because it is copied from greyAsColour after the conversion.
  PageImageKinds kinds{grey, grey, {}, grey};
  kinds.greyAsColour.ConvertTo24();
  kinds.colour = kinds.greyAsColour;
  const int width = grey.Width(), height = grey.Height();
  // On a 2000 by 1000 page the box covers rows 834 to 965 and columns 1500 to 1899.
  for (int y = height - height / 6; y < height - height / 30; ++y) {
    for (int x = width * 3 / 4; x < width - width / 20; ++x)
      kinds.colour.SetPixelColor(x, y, imaging::MakeRgb(200, 60, 40));
  }
  kinds.bilevel.Threshold(128);
  return kinds;
}

std::optional<ImageDifference> DifferenceOf(const imaging::Image& first, const imaging::Image& second) {
  // A width below 1 is refused along with differing sizes.
  if (first.Width() != second.Width() || first.Height() != second.Height() || first.Width() < 1)
    return std::nullopt;
  ImageDifference difference;
  long long sum = 0;
  for (int y = 0; y < first.Height(); ++y) {
    for (int x = 0; x < first.Width(); ++x) {
      // Pixels are compared through GetPixelColor's Rgb, not raw samples, so a grey page can be
      // set against its 24-bit copy.
      const imaging::Rgb one = first.GetPixelColor(x, y), other = second.GetPixelColor(x, y);
      for (const int component : {one.red - other.red, one.green - other.green, one.blue - other.blue}) {
        sum += std::abs(component);
        difference.largest = std::max(difference.largest, std::abs(component));
      }
    }
  }
  // This divides by the count of components, three per pixel. For a 2 by 1 pair with summed
  // differences of 12, the mean is 12 / 6 = 2.0.
  difference.mean = static_cast<double>(sum) / (3.0 * first.Width() * first.Height());
  return difference;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, gets its '\n'. {"a","b"} gives "a\nb\n", and an empty list
  // gives "".
  for (const auto& line : lines) text += line + "\n";
  return text;
}

namespace {

std::u32string Normalised(const std::string& utf8) {
  std::u16string wide = win::Utf8ToUtf16(utf8);
  std::u32string out;
  bool blank = true;  // drops leading blanks
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    // A high surrogate is joined with the unit after it: 0xD801 then 0xDC00 gives 0x10000 + (1 <<
    // 10) + 0 = 0x10400.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    if (c == U'\u2019' || c == U'\u2018') c = U'\'';
    // Space, tab, CR, LF and U+FEFF all count as blanks. A run of them adds at most one space, and
    // none at the start because `blank` begins true.
    if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xFEFF) {
      if (!blank) out += U' ';
      blank = true;
      continue;
    }
    blank = false;
    out += c;
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  // With the trailing space removed, "  a \n b  " becomes "a b".
  return out;
}

}  // namespace

double CharacterErrorRate(const std::string& expected, const std::string& actual) {
  const std::u32string a = Normalised(expected);
  const std::u32string b = Normalised(actual);
  // An empty expected text scores 0 against empty output and 1 against anything else.
  if (a.empty()) return b.empty() ? 0.0 : 1.0;
  // The rate can pass 1 when `actual` is much longer. Expected "abc" against "abd" gives 1/3.
  return static_cast<double>(testkit::EditDistance<char32_t>(a, b)) / static_cast<double>(a.size());
}

std::string ReadBytes(const std::string& path) {
  // Binary mode keeps the bytes exactly, with no newline translation.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The file is truncated, so its old content is replaced whole.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TableDocument(const std::string& heading, const std::string& paragraph,
                          const std::vector<std::vector<std::string>>& rows, const std::string& font) {
  // `rows` must hold at least one row, since the column count comes from the first. Heading,
  // paragraph and cells go in unescaped, so any markup in them is read as XML.
  std::string document =
      testkit::FlatDocumentStart(font) +
      "<office:automatic-styles>\n"
      "<style:style style:name=\"P\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-bottom=\"0.2cm\"/><style:text-properties style:font-name=\"F\" fo:font-size=\"12pt\" "
      "style:font-name-asian=\"F\" style:font-size-asian=\"12pt\"/></style:style>\n"
      "<style:style style:name=\"H\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-bottom=\"0.4cm\"/><style:text-properties style:font-name=\"F\" fo:font-size=\"16pt\" "
      "style:font-name-asian=\"F\" style:font-size-asian=\"16pt\"/></style:style>\n"
      "<style:style style:name=\"C\" style:family=\"table-cell\"><style:table-cell-properties "
      "fo:padding=\"0.1cm\" fo:border=\"0.5pt solid #000000\"/></style:style>\n"
      "<style:page-layout style:name=\"L\"><style:page-layout-properties fo:page-width=\"21cm\" "
      "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
      "fo:margin-right=\"2cm\"/></style:page-layout>\n</office:automatic-styles>\n"
      "<office:master-styles><style:master-page style:name=\"Standard\" "
      "style:page-layout-name=\"L\"/></office:master-styles>\n<office:body><office:text>\n"
      "<text:p text:style-name=\"H\">" +
      heading + "</text:p>\n<text:p text:style-name=\"P\">" + paragraph +
      "</text:p>\n<table:table xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "table:name=\"T\"><table:table-column table:number-columns-repeated=\"" +
      std::to_string(rows.front().size()) + "\"/>\n";
  for (const std::vector<std::string>& row : rows) {
    document += "<table:table-row>";
    for (const std::string& cell : row) {
      document +=
          "<table:table-cell table:style-name=\"C\" office:value-type=\"string\"><text:p "
          "text:style-name=\"P\">" +
          cell + "</text:p></table:table-cell>";
    }
    // Each row closes after its own cells; a row shorter than the first is not padded.
    document += "</table:table-row>\n";
  }
  return document + "</table:table>\n<text:p text:style-name=\"P\">" + paragraph +
         "</text:p>\n</office:text></office:body></office:document>\n";
}

}  // namespace ocrbridge::testing
