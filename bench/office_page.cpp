// Writes one word-processor document for bench/line_recall_bench's office pages: a flat OpenDocument text
// (.fodt) that LibreOffice lays out with its own paragraph layout and real fonts, from the sample texts of
// platform/pagegen. Its options are drawn from the seed: a typeface Debian ships for the language (serif or
// sans), an 8 to 16 point body, a bold heading 1.2 to 2 times the body, line spacing 1, 1.5 or 2, one or two
// columns (two with a small ruled table), paragraphs whose last line holds one word (a line break before
// it: the paragraph's text flows as LibreOffice sets it, the word stands alone). Prints what the page holds.
//   office_page <language> <seed> <file.fodt>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PageLanguages.h"
#include "XmlText.h"

namespace {

// The families LibreOffice finds through fontconfig, serif and sans, for each language.
struct Families {
  std::vector<std::string> serif, sans;
};

Families FamiliesOf(pagegen::Language language) {
  switch (language) {
    case pagegen::Language::Japanese:
      return {{"IPAMincho", "Noto Serif CJK JP"}, {"IPAGothic", "Noto Sans CJK JP"}};
    case pagegen::Language::Korean:
      return {{"NanumMyeongjo", "Noto Serif CJK KR"}, {"NanumGothic", "Noto Sans CJK KR"}};
    case pagegen::Language::SimplifiedChinese:
      return {{"Noto Serif CJK SC"}, {"Noto Sans CJK SC"}};
    case pagegen::Language::TraditionalChinese:
      return {{"Noto Serif CJK TC"}, {"Noto Sans CJK TC"}};
    default:
      return {{"DejaVu Serif", "Liberation Serif"}, {"DejaVu Sans", "Liberation Sans"}};
  }
}

// The language and country OpenDocument marks the text with (for the CJK text the "asian" attributes).
std::pair<std::string, std::string> LocaleOf(pagegen::Language language) {
  switch (language) {
    case pagegen::Language::Japanese:
      return {"ja", "JP"};
    case pagegen::Language::Korean:
      return {"ko", "KR"};
    case pagegen::Language::SimplifiedChinese:
      return {"zh", "CN"};
    case pagegen::Language::TraditionalChinese:
      return {"zh", "TW"};
    case pagegen::Language::French:
      return {"fr", "FR"};
    case pagegen::Language::German:
      return {"de", "DE"};
    case pagegen::Language::Spanish:
      return {"es", "ES"};
    default:
      return {"en", "US"};
  }
}

// The width of a text in ems, roughly: CJK characters one, others a half.
double Ems(const std::string& utf8) {
  double ems = 0;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    ems += length >= 3 ? 1.0 : 0.5;
    i += length;
  }
  return ems;
}

// The text properties of a style: the family, size and weight for Latin and CJK text alike.
std::string TextProperties(const std::string& family, double points, bool bold, pagegen::Language language) {
  const auto [lang, country] = LocaleOf(language);
  const std::string size = std::to_string(points) + "pt", weight = bold ? "bold" : "normal";
  std::ostringstream out;
  out << "<style:text-properties style:font-name=\"" << family << "\" fo:font-size=\"" << size
      << "\" fo:font-weight=\"" << weight << "\" style:font-name-asian=\"" << family
      << "\" style:font-size-asian=\"" << size << "\" style:font-weight-asian=\"" << weight << "\"";
  if (lang == "ja" || lang == "ko" || lang == "zh")
    out << " style:language-asian=\"" << lang << "\" style:country-asian=\"" << country << "\"";
  else
    out << " fo:language=\"" << lang << "\" fo:country=\"" << country << "\"";
  out << "/>";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: office_page <language> <seed> <file.fodt>\n");
    return 2;
  }
  const auto language = pagegen::LanguageNamed(argv[1]);
  char* end = nullptr;
  const unsigned long seed = std::strtoul(argv[2], &end, 10);
  if (!language || end == argv[2] || *end != '\0') {
    std::fprintf(stderr, "office_page: unknown language %s or bad seed %s\n", argv[1], argv[2]);
    return 2;
  }
  const pagegen::LanguageInfo& info = pagegen::InfoOf(*language);
  std::mt19937 random(static_cast<uint32_t>(seed));
  auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
  auto between = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };

  const Families families = FamiliesOf(*language);
  const bool serif = random() % 2 == 0;
  const std::vector<std::string>& faces = serif ? families.serif : families.sans;
  const std::string body = faces[pick(faces.size())];
  const std::string heading = random() % 2 ? body : (serif ? families.sans : families.serif)[0];
  const double bodyPoints = 8 + static_cast<int>(between(0, 16.5)) / 2.0;  // 8 to 16 by halves
  const double headingPoints = static_cast<int>(bodyPoints * between(1.2, 2.0) * 2) / 2.0;
  const int spacing = std::vector<int>{100, 150, 200}[pick(3)];
  const bool twoColumns = random() % 3 == 0;
  const bool cjk = info.spacing == pagegen::Spacing::None;

  // Paragraphs until the page is about full: lines of the body's pitch over a 25 cm high text area.
  const double lineCm = bodyPoints * spacing / 100.0 * 1.2 * 2.54 / 72;
  const double columnCm = twoColumns ? 8.0 : 17.0;
  const double emsPerLine = columnCm / (bodyPoints * 2.54 / 72);
  double usedCm = headingPoints * 2.0 * 2.54 / 72;
  const double areaCm = (twoColumns ? 2 : 1) * 24.0;
  std::ostringstream text;
  text << "<text:h text:style-name=\"Heading\" text:outline-level=\"1\">"
       << bench::XmlEscaped(info.headings[pick(info.headings.size())]) << "</text:h>\n";
  if (twoColumns) text << "<text:section text:style-name=\"Columns\" text:name=\"Columns\">\n";
  int paragraphs = 0, shortEnds = 0;
  bool table = false;
  while (usedCm < areaCm * 0.85) {
    std::string paragraph;
    const int sentences = 2 + static_cast<int>(pick(3));
    for (int s = 0; s < sentences; ++s) {
      if (!paragraph.empty() && !cjk) paragraph += ' ';
      paragraph += info.sentences[pick(info.sentences.size())];
    }
    // Every other paragraph ends in a line of one word: for Chinese and Japanese the last two characters.
    std::string last;
    if (paragraphs % 2 == 1) {
      if (cjk) {
        // Two code points off the end (UTF-8: step back over continuation bytes).
        size_t cut = paragraph.size();
        for (int n = 0; n < 2 && cut > 0; ++n) {
          do --cut;
          while (cut > 0 && (static_cast<unsigned char>(paragraph[cut]) & 0xC0) == 0x80);
        }
        last = paragraph.substr(cut);
        paragraph.resize(cut);
      } else if (!info.shortEnds.empty()) {
        last = info.shortEnds[pick(info.shortEnds.size())];
      }
      if (!last.empty()) ++shortEnds;
    }
    const double lines = Ems(paragraph) / emsPerLine + 1 + (last.empty() ? 0 : 1);
    usedCm += lines * lineCm + 0.2;
    // A justified line before a line break would be stretched across the column: such paragraphs are
    // set ragged.
    text << "<text:p text:style-name=\"" << (last.empty() ? "Body" : "Ragged") << "\">"
         << bench::XmlEscaped(paragraph);
    if (!last.empty()) text << "<text:line-break/>" << bench::XmlEscaped(last);
    text << "</text:p>\n";
    ++paragraphs;
    // A second heading after the second paragraph, a table after the third on two-column pages.
    if (paragraphs == 2) {
      text << "<text:h text:style-name=\"Heading\" text:outline-level=\"1\">"
           << bench::XmlEscaped(info.headings[pick(info.headings.size())]) << "</text:h>\n";
      usedCm += headingPoints * 2.0 * 2.54 / 72;
    }
    if (paragraphs == 3 && twoColumns) {
      table = true;
      text << "<table:table table:name=\"Table\" table:style-name=\"Table\">"
              "<table:table-column table:number-columns-repeated=\"3\"/>\n";
      for (int row = 0; row < 4; ++row) {
        text << "<table:table-row>";
        for (int column = 0; column < 3; ++column)
          text << "<table:table-cell table:style-name=\"Cell\" office:value-type=\"string\"><text:p "
                  "text:style-name=\"Body\">"
               << bench::XmlEscaped(info.words[pick(info.words.size())]) << "</text:p></table:table-cell>";
        text << "</table:table-row>\n";
      }
      text << "</table:table>\n";
      usedCm += 4 * lineCm * 1.3;
    }
  }
  if (twoColumns) text << "</text:section>\n";

  std::ofstream out(argv[3], std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
         "<office:font-face-decls>\n";
  for (const std::string& family : {body, heading})
    out << "<style:font-face style:name=\"" << family << "\" svg:font-family=\"'" << family << "'\"/>\n";
  out << "</office:font-face-decls>\n<office:styles>\n"
      << "<style:style style:name=\"Body\" style:family=\"paragraph\"><style:paragraph-properties "
         "fo:line-height=\""
      << spacing << "%\" fo:margin-bottom=\"0.2cm\" fo:text-align=\"justify\"/>"
      << TextProperties(body, bodyPoints, false, *language) << "</style:style>\n"
      << "<style:style style:name=\"Ragged\" style:family=\"paragraph\" style:parent-style-name=\"Body\">"
         "<style:paragraph-properties fo:text-align=\"start\"/></style:style>\n"
      << "<style:style style:name=\"Heading\" style:family=\"paragraph\"><style:paragraph-properties "
         "fo:margin-top=\"0.3cm\" fo:margin-bottom=\"0.3cm\"/>"
      << TextProperties(heading, headingPoints, true, *language) << "</style:style>\n"
      << "</office:styles>\n<office:automatic-styles>\n"
      << "<style:page-layout style:name=\"Page\"><style:page-layout-properties fo:page-width=\"21cm\" "
         "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
         "fo:margin-right=\"2cm\"/></style:page-layout>\n"
      << "<style:style style:name=\"Columns\" style:family=\"section\"><style:section-properties>"
         "<style:columns fo:column-count=\"2\" fo:column-gap=\"1cm\"/></style:section-properties>"
         "</style:style>\n"
      << "<style:style style:name=\"Table\" style:family=\"table\"><style:table-properties "
         "style:width=\"7.5cm\" table:align=\"left\"/></style:style>\n"
      << "<style:style style:name=\"Cell\" style:family=\"table-cell\"><style:table-cell-properties "
         "fo:padding=\"0.1cm\" fo:border=\"0.5pt solid #000000\"/></style:style>\n"
      << "</office:automatic-styles>\n<office:master-styles><style:master-page style:name=\"Standard\" "
         "style:page-layout-name=\"Page\"/></office:master-styles>\n"
      << "<office:body><office:text>\n"
      << text.str() << "</office:text></office:body></office:document>\n";
  if (!out.flush()) {
    std::fprintf(stderr, "office_page: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf(
      "office %s %gpt, heading %s %gpt bold, line spacing %.1f, %s%s, %d paragraphs, %d ending in "
      "one word\n",
      body.c_str(), bodyPoints, heading.c_str(), headingPoints, spacing / 100.0,
      twoColumns ? "2 columns" : "1 column", table ? " with a table" : "", paragraphs, shortEnds);
  return 0;
}
