// Fixed texts of the merged RTF document. Byte for byte what word processors of the page files' origin
// wrote; line breaks are single LF bytes.
#include "RtfTemplates.h"

#include <array>

namespace flowstitch {
namespace {

// One font table entry: "{\f<n>\<family>\fcharset<c>\fprq<p>{\*\panose <panose>}<name><falt>;}".
std::string FontEntry(std::string_view number, std::string_view family, int charset, int pitch,
                      std::string_view panose, std::string_view name, std::string_view alternative = {}) {
  // FontEntry("1", "fswiss", 0, 2, "020b0604020202020204", "Arial") gives
  // "{\f1\fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;}". An alternative adds
  // "{\*\falt <alt>}" before ";}".
  std::string entry = "{\\f";
  entry += number;
  entry += '\\';
  entry += family;
  entry += "\\fcharset" + std::to_string(charset) + "\\fprq" + std::to_string(pitch);
  entry += "{\\*\\panose ";
  entry += panose;
  entry += '}';
  entry += name;
  if (!alternative.empty()) {
    entry += "{\\*\\falt ";
    entry += alternative;
    entry += '}';
  }
  entry += ";}";
  return entry;
}

// An entry without a panose group: "{\f<n>\<family>\fcharset<c>\fprq2 <name>;}".
std::string PlainFontEntry(int number, std::string_view family, int charset, std::string_view name) {
  // (62, "froman", 238, "Times New Roman CE") gives "{\f62\froman\fcharset238\fprq2 Times New
  // Roman CE;}", with the pitch always 2.
  std::string entry = "{\\f" + std::to_string(number) + "\\";
  entry += family;
  entry += "\\fcharset" + std::to_string(charset) + "\\fprq2 ";
  entry += name;
  entry += ";}";
  return entry;
}

// \f0 and \f1, shared by every language type, joined by `separator`.
std::string LatinEntries(std::string_view separator = {}) {
  // \f0 must come first. ParseRtfPage requires "{\fonttbl{\f0\froman\fcharset0\fprq2" at offset
  // 61, formed by the head's last nine bytes and the start of this entry.
  return FontEntry("0", "froman", 0, 2, "02020603050405020304", "Times New Roman") + std::string(separator) +
         FontEntry("1", "fswiss", 0, 2, "020b0604020202020204", "Arial");
}

// The twelve font numbers of the Traditional Chinese, Japanese and Korean tables, in order.
constexpr std::array<std::string_view, 12> kCjkNumbers = {"21", "210", "43", "430", "23", "230",
                                                          "24", "240", "41", "410", "22", "220"};

std::string TraditionalChineseEntries() {
  struct Font {
    std::string_view number, twin, family;
    int pitch;
    std::string_view panose, name;
  };
  // Each row's number and twin follow the order of kCjkNumbers, all with charset 136. The first
  // row's name is the byte string ParseRtfPage seeks first, so a page with this table parses as
  // type 1.
  const Font fonts[] = {
      {"21", "210", "froman", 2, "02020300000000000000", "\\'b7\\'73\\'b2\\'d3\\'a9\\'fa\\'c5\\'e9"},
      {"43", "430", "fmodern", 1, "02010609000101010101",
       "\\'b4\\'49\\'ba\\'7e\\'b3\\'71\\'a4\\'a4\\'c1\\'f5\\'ae\\'d1"},
      {"23", "230", "fscript", 1, "03000509000000000000", "\\'bc\\'d0\\'b7\\'a2\\'c5\\'e9"},
      {"24", "240", "fmodern", 1, "020b0609010101010101", "\\'a4\\'e5\\'b9\\'a9\\'b2\\'ca\\'b6\\'c2"},
      {"41", "410", "fmodern", 1, "020b0609010101010101", "\\'a4\\'e5\\'b9\\'a9\\'b2\\'d3\\'b6\\'ea"},
      {"22", "220", "fmodern", 1, "020b0609010101010101",
       "\\'a4\\'e5\\'b9\\'a9\\'b2\\'d3\\'a5\\'e9\\'a7\\'ba"},
  };
  std::string entries = LatinEntries();
  for (const auto& font : fonts) {
    entries += FontEntry(font.number, font.family, 136, font.pitch, font.panose, font.name);
    // The vertical-writing twin: same data, "@" before the name.
    std::string twinName(1, '@');
    twinName.append(font.name);
    entries += FontEntry(font.twin, font.family, 136, font.pitch, font.panose, twinName);
  }
  return entries;
}

std::string JapaneseEntries() {
  std::string entries = LatinEntries();
  for (auto number : kCjkNumbers) {
    // Twelve identical entries, each with a "MS Mincho" alternative; "MSGothic" is what makes the
    // parser report type 2.
    entries += FontEntry(number, "fnil", 128, 0, "00000000000000000000", "MSGothic", "MS Mincho");
  }
  return entries;
}

std::string KoreanEntries() {
  std::string entries = LatinEntries();
  for (auto number : kCjkNumbers) {
    // Unlike the other tables, every Korean entry is followed by a line break, the last one
    // included; "KS Mincho" gives type 3.
    entries += FontEntry(number, "froman", 129, 2, "02020500000000000000", "KS Mincho", "KS Mincho");
    entries += '\n';
  }
  return entries;
}

std::string SimplifiedChineseEntries() {
  // The name ParseRtfPage seeks last, for type 0. The other scripts' names are sought before it,
  // so this table must not contain them.
  constexpr std::string_view kSong = "\\'cb\\'ce\\'cc\\'e5";
  std::string entries = LatinEntries("\n");
  // First run: seven entries separated by line breaks.
  entries += '\n' + FontEntry("21", "fnil", 134, 2, "02010600030101010101", kSong);
  entries += '\n' + FontEntry("24", "fnil", 134, 2, "02010600030101010101", "\\'ba\\'da\\'cc\\'e5");
  entries += '\n' + FontEntry("27", "fnil", 134, 2, "02010600030101010101", "@" + std::string(kSong));
  entries += '\n' + FontEntry("43", "fmodern", 134, 1, "02010509060101010101", "\\'c1\\'a5\\'ca\\'e9");
  entries += '\n' + FontEntry("41", "fmodern", 134, 1, "02010509060101010101", "\\'d3\\'d7\\'d4\\'b2");
  // Second run: five entries; the first one's panose text is broken by a line break.
  entries += '\n' + FontEntry("20", "fnil", 134, 2, "020106000301\n01010101", "@" + std::string(kSong));
  entries += '\n' + FontEntry("23", "fmodern", 134, 2, "02010609030101010101", "\\'bf\\'ac\\'cc\\'e5_GB2312");
  entries += '\n' + FontEntry("25", "froman", 0, 2, "0204060206030a020304", "Footlight MT Light");
  entries += '\n' + FontEntry("22", "fmodern", 134, 2, "02010609030101010101", "\\'b7\\'c2\\'cb\\'ce_GB2312");
  entries +=
      '\n' + FontEntry("37", "fmodern", 134, 2, "02010609030101010101", "@\\'b7\\'c2\\'cb\\'ce_GB2312");
  // Third run: the Western variants, without panose groups.
  struct Plain {
    int number;
    std::string_view family;
    int charset;
    std::string_view name;
  };
  const Plain plain[] = {
      {62, "froman", 238, "Times New Roman CE"},
      {63, "froman", 204, "Times New Roman Cyr"},
      {65, "froman", 161, "Times New Roman Greek"},
      {66, "froman", 162, "Times New Roman Tur"},
      {67, "froman", 186, "Times New Roman Baltic"},
      {68, "fswiss", 238, "Arial CE"},
      {69, "fswiss", 204, "Arial Cyr"},
      {71, "fswiss", 161, "Arial Greek"},
      {72, "fswiss", 162, "Arial Tur"},
      {73, "fswiss", 186, "Arial Baltic"},
  };
  for (const auto& font : plain) {
    entries += '\n' + PlainFontEntry(font.number, font.family, font.charset, font.name);
  }
  return entries;
}

// This is 70 bytes, with "{\fonttbl" at offset 61, the parser's kHeaderLength. Any change in
// length here moves that offset.
constexpr std::string_view kDocumentHead =
    "{\\rtf1\\ansi\\ansicpg936\\uc2 \\deff15\n\\deflang1033\\deflangfe2052{\\fonttbl";

// This opens with the font table's '}'. The parser expects the colour table two bytes after that
// brace, the style sheet two bytes after the colour table's '}', and the info group one byte after
// the style sheet's "}}", so these separators are fixed.
constexpr std::string_view kTablesAndInfo =
    R"rtf(}
{\colortbl;\red0\green0\blue0;
\red128\green128\blue128;\red192\green192\blue192;}
{\stylesheet{\qj\nowidctlpar\aspalpha\aspnum\faauto
\adjustright \fs21\kerning2\loch\af0\hich\af0\dbch
\f15\cgrid \snext0 Normal;}{\*\cs10 \additive Default
 Paragraph Font;}}{\info{\title \'b0\'d1}{\author wdx}
{\operator wdx}{\creatim\yr1998\mo2\dy11\hr16\min3}
{\revtim\yr1998\mo2\dy12\hr15\min30}{\version4})rtf";

// This begins with the line break before "\margl0\margr0" that the parser looks for in its
// settings window, and kFormatBlockSkip counts from that break to the body.
constexpr std::string_view kFormatBlock = R"rtf(
\margl0\margr0\margt0
\margb0\gutter0 {\*\fchars !),.:\'3b?]\'7d\'a1\'a7
\'a1\'a4\'a1\'a6\'a1\'a5\'a8\'44\'a1\'ac\'a1\'af
\'a1\'b1\'a1\'ad\'a1\'c3\'a1\'a2\'a1\'a3\'a1\'a8
\'a1\'a9\'a1\'b5\'a1\'b7\'a1\'b9\'a1\'bb\'a1\'bf
\'a1\'b3\'a1\'bd\'a3\'a1\'a3\'a2\'a3\'a7\'a3\'a9
\'a3\'ac\'a3\'ae\'a3\'ba\'a3\'bb\'a3\'bf\'a3\'dd
\'a3\'e0\'a3\'fc\'a3\'fd\'a1\'ab\'a1\'e9}{\*
\lchars ([\'7b\'a1\'a4\'a1\'ae\'a1\'b0\'a1\'b4
\'a1\'b6\'a1\'b8\'a1\'ba\'a1\'be\'a1\'b2\'a1\'bc
\'a3\'a8\'a3\'ae\'a3\'db\'a3\'fb\'a1\'ea\'a3\'a4}
\deftab425\ftnbj\aenddoc\hyphcaps0\formshade\horzdoc
\dgmargin\dghspace180\dgvspace156\dghorigin1800
\dgvorigin1440\dghshow0\dgvshow2\jcompress\lnongrid
\viewkind1\viewscale100 \fet0\sectd\linex0\headery851
\footery992\colsx425\endnhere\sectlinegrid312
\sectspecifyl {\*\pnseclvl1\pnucrm\pnstart1\pnindent720
\pnhang{\pntxta \dbch .}}{\*\pnseclvl2\pnucltr\pnstart1
\pnindent720\pnhang{\pntxta \dbch .}}{\*\pnseclvl3
\pndec\pnstart1\pnindent720\pnhang{\pntxta \dbch .}}
{\*\pnseclvl4\pnlcltr\pnstart1\pnindent720\pnhang{
\pntxta \dbch )}}{\*\pnseclvl5\pndec\pnstart1
\pnindent720\pnhang{\pntxtb \dbch (}{\pntxta \dbch )}}
{\*\pnseclvl6\pnlcltr\pnstart1\pnindent720\pnhang
{\pntxtb \dbch (}{\pntxta \dbch )}}{\*\pnseclvl7\pnlcrm
\pnstart1\pnindent720\pnhang{\pntxtb \dbch (}{\pntxta 
\dbch )}}{\*\pnseclvl8\pnlcltr\pnstart1\pnindent720
\pnhang{\pntxtb \dbch (}{\pntxta \dbch )}}{\*\pnseclvl9
\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb \dbch (}
{\pntxta \dbch )}}

\par )rtf";

constexpr std::string_view kParagraphReset =
    "\\pard\\plain \\qj\\nowidctlpar\\aspalpha\\aspnum\\faauto\\adjustright \\fs21\\kerning2\\loch\\af0"
    "\\hich\\af0\\dbch\\f15\\cgrid ";

}  // namespace

std::string_view DocumentHead() { return kDocumentHead; }

// Pages naming no known font leave the type at -1, so they are merged with this default table.
// Each table goes out through PutString, which refuses strings over 8800 bytes.
std::string FontEntries(int languageType) {
  switch (languageType) {
    case 1:
      return TraditionalChineseEntries();
    case 2:
      return JapaneseEntries();
    case 3:
      return KoreanEntries();
    default:
      return SimplifiedChineseEntries();
  }
}

std::string_view TablesAndInfo() { return kTablesAndInfo; }

std::string InfoClose(int pageCount) {
  // For 3 pages the text ends "{\nofpages3}{\nofwords0}{\nofchars0}{\vern77}}\n". The second '}'
  // closes the info group, and the final line break opens the parser's 50-byte settings window.
  return "\n{\\edmins15}{\\nofpages" + std::to_string(pageCount) + "}{\\nofwords0}{\\nofchars0}{\\vern77}}\n";
}

std::string PaperSize(std::string_view width, std::string_view height) {
  // With 12240 and 15840 this is 25 bytes. The window also holds its leading line break and 15
  // bytes of "\n\margl0\margr0", so the two sizes together fit in at most 19 digits.
  return "\\paperw" + std::string(width) + " \\paperh" + std::string(height);
}

std::string_view FormatBlock() { return kFormatBlock; }

// The \pgwsxn and \pghsxn values give the next page's size. The section settings after them repeat
// those after \sectd in the format block, so every section starts from the same settings.
std::string SectionBreak(std::string_view width, std::string_view height) {
  std::string text(kParagraphReset);
  text += "{\\sect }\\sectd ";
  text += "\\pgwsxn" + std::string(width) + " \\pghsxn" + std::string(height) +
          "\\linex0\\headery851\\footery992\\colsx425";
  text += "\\endnhere\\sectlinegrid312\\sectspecifyl ";
  text += kParagraphReset;
  text += "{\\par }\\pard";
  return text;
}

// This closes the group opened by "{\rtf1". ParseRtfPage takes the last '}' as bodyEnd, so a
// written page's body ends just before this brace.
std::string_view DocumentTail() { return "\n}"; }

}  // namespace flowstitch
