// Command-line parsing and image list files.
#include "BatchCommandLine.h"

#include <unistd.h>

#include "UiLanguageChoice.h"
#include "win/codepage.h"
#include "win/debugout.h"
#include "win/fileio.h"
#include "win/paths.h"

namespace vtlocr {
namespace {

// Cap in UTF-16 units for each option value, for each list-file path and for the output path (259,
// as the header states).
constexpr size_t kMaxValue = win::kMaxPath - 1;

// Only ASCII A to Z are lowered. Every other unit, the digit '0' included, is returned unchanged.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  return win::EqualsIgnoreAsciiCase(a, b);
}

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool PathExists(std::u16string_view path) {
  std::string utf8 = win::Utf16ToUtf8(path);
  // An empty conversion or an embedded NUL answers false before access(), because c_str() would
  // end at the NUL and test a shorter path.
  return !utf8.empty() && utf8.find('\0') == std::string::npos && ::access(utf8.c_str(), F_OK) == 0;
}

std::u16string Widen(std::string_view s) { return win::Utf8ToUtf16(s); }

// The value a letter selects, or nullptr for a letter that is no option.
std::u16string* OptionFor(char16_t letter, BatchCommandValues& v) {
  // Lowering first lets "-O" and "-o" both select the output. '0' needs no lowering to do the
  // same.
  switch (Lower(letter)) {
    case u'o':
    case u'0':
      return &v.output;
    case u'f':
      return &v.format;
    case u'q':
      return &v.quality;
    case u'i':
      return &v.input;
    case u'l':
      return &v.language;
    case u'x':
      return &v.showMode;
    case u'c':
      return &v.checks;
    case u'd':
      return &v.logWord;
    default:
      return nullptr;
  }
}

void AppendValue(std::u16string& target, std::u16string_view value) {
  // Space left under the cap. For example, with 250 units already held, a 20-unit value adds only
  // 9. Once the target is full, room is 0 and later repeats of the option add nothing.
  size_t room = target.size() < kMaxValue ? kMaxValue - target.size() : 0;
  target += value.substr(0, room);
}

void ScanOptions(std::u16string_view line, BatchCommandValues& values) {
  size_t i = 0;
  // Any unit that does not start a known option is skipped one at a time, so stray words and
  // unknown letters are ignored.
  while (i < line.size()) {
    std::u16string* option = nullptr;
    // A '-' that is the last unit has no letter after it and starts nothing.
    if (line[i] == u'-' && i + 1 < line.size()) option = OptionFor(line[i + 1], values);
    if (option == nullptr) {
      ++i;
      continue;
    }
    size_t start = i + 2;
    size_t end;
    // A quoted value drops both quotes. -i"/a b/c.png" gives "/a b/c.png", and scanning resumes
    // after the closing quote. Without a closing quote the value runs to the end of the line.
    if (start < line.size() && line[start] == u'"') {
      ++start;
      end = line.find(u'"', start);
      if (end == std::u16string_view::npos) end = line.size();
      AppendValue(*option, line.substr(start, end - start));
      i = end < line.size() ? end + 1 : end;
    } else {
      // An unquoted value ends only at a blank, so tabs stay inside it. "-i a.bmp" starts at the
      // blank, gives an empty value, and "a.bmp" is then skipped.
      end = line.find(u' ', start);
      if (end == std::u16string_view::npos) end = line.size();
      AppendValue(*option, line.substr(start, end - start));
      i = end;
    }
  }
}

// The first free name of base + ext, then base + "(n)" + ext.
std::u16string FreeName(const std::u16string& base, const std::u16string& ext) {
  std::u16string name = base + ext;
  // Tries names until one does not exist. With "out.txt" and "out(1).txt" both present, the result
  // is "out(2).txt".
  for (unsigned long n = 1; PathExists(name); ++n) name = base + u"(" + Widen(std::to_string(n)) + u")" + ext;
  return name;
}

std::u16string NormaliseFormat(std::u16string_view format) {
  // Only the prefix counts, so "pdfx" and ".pdq" both give ".pdf". Anything unmatched, "txt"
  // included, gives ".txt".
  if (StartsWithIgnoreCase(format, u"pdf") || StartsWithIgnoreCase(format, u".pd")) return u".pdf";
  if (StartsWithIgnoreCase(format, u"rtf") || StartsWithIgnoreCase(format, u".rt")) return u".rtf";
  return u".txt";
}

// The -l words, tested in this order; the first match wins.
struct LanguageWord {
  std::u16string_view word;
  bool anyCase;
  int32_t engine;
  int32_t index;
  std::u16string_view code;
};
// Order matters: "english(KV)" must come before "english". Entries whose anyCase is false match
// only their exact spelling, so "French" finds nothing.
constexpr LanguageWord kLanguageWords[] = {
    {u"schinese", true, 11, 1, u"GB"},         {u"tchinese", true, 11, 2, u"BIG5"},
    {u"japanese", true, 11, 3, u"JPN"},        {u"korean", true, 11, 4, u"KOREA"},
    {u"english(KV)", true, 11, 0, u"ENGLISH"}, {u"english", true, 0, 0, u"eng"},
    {u"french", false, 0, 1, u"fra"},          {u"dutch", false, 0, 2, u"nld"},
    {u"italian", false, 0, 3, u"ita"},         {u"german", false, 0, 4, u"deu"},
    {u"vietnam", false, 0, 5, u"vie"},         {u"portuguese", false, 0, 6, u"por"},
    {u"spanish", false, 0, 7, u"spa"},
};

const LanguageWord* FindLanguageWord(std::u16string_view word) {
  for (const LanguageWord& e : kLanguageWords)
    if (e.anyCase ? EqualsIgnoreCase(word, e.word) : word == e.word) return &e;
  return nullptr;
}

void ShowBox(MessageBoxHost& boxes, std::u16string_view text) {
  boxes.ShowMessageBox(MessageBoxOwner::kNone, text, u"", kMbOk);
}

}  // namespace

bool IsLanguageWord(std::u16string_view word) { return FindLanguageWord(word) != nullptr; }

std::string LanguageWordList() {
  std::string list;
  for (const LanguageWord& e : kLanguageWords) {
    if (!list.empty()) list += ' ';
    list += win::Utf16ToUtf8(e.word);
  }
  return list;
}

std::string BatchUsage() {
  return "usage: vtlocr -i<input> [-o<output>] [-f<pdf|txt|rtf>] [-l<language>]\n"
         "              [-c<notskew|notori|notskew+notori>] [-q<n>] [-xshow] [-dlog]\n"
         "       vtlocr -exit\n"
         "Each value follows its letter without a blank (-i\"/a b/c.png\" for a path with blanks).\n"
         "The input is an image (.bmp .png .jpg .jpeg .tif .tiff .j2k .jp2), an image-only .pdf, or a .txt\n"
         "list of them, one path a line. Without -o the output is the input's name with the format's\n"
         "extension (.txt by default).\n"
         "Languages (-l): " +
         LanguageWordList() +
         "\n  (the Latin-script names other than english as written, in lower case; any other name reads\n"
         "  English). Without -l the language follows the system's.\n"
         "-c turns off deskew (notskew), the orientation check (notori) or both; -xshow shows the window;\n"
         "-dlog writes the timing summary <output>.log; -exit closes a running vtlocr.\n";
}

LanguageWordInfo LookupLanguageWord(std::u16string_view word) {
  if (const LanguageWord* e = FindLanguageWord(word)) return {e->engine, e->index, std::u16string(e->code)};
  // An unknown word gets the same values that BatchJobSettings starts with.
  return {0, 0, u"eng"};
}

std::u16string DefaultLanguageWord(uint16_t langId) {
  // The system language falls into the same five groups as the default OCR-language entry.
  static constexpr std::u16string_view kWords[] = {u"english", u"schinese", u"tchinese", u"japanese",
                                                   u"korean"};
  // kWords is indexed by DefaultComboEntry's result, so its order must follow that function's five
  // groups.
  return std::u16string(kWords[DefaultComboEntry(langId)]);
}

bool CommandLineShowsWindow(std::u16string_view commandLine) {
  // A start with no arguments is a plain interactive start.
  if (commandLine.empty()) return true;
  // "-exit" is checked as a prefix before any scanning, so nothing that follows it is read.
  if (StartsWithIgnoreCase(commandLine, u"-exit")) return false;
  BatchCommandValues values;
  ScanOptions(commandLine, values);
  // Any show mode other than "show" in any case, including none, hides the window.
  return EqualsIgnoreCase(values.showMode, u"show");
}

std::u16string ImageExtensionOf(std::u16string_view extension) {
  std::u16string lower(extension);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  // Aliases are folded after lowering, so ".JPEG" becomes ".jpg".
  if (lower == u".tiff") return u".tif";
  if (lower == u".jpeg") return u".jpg";
  if (lower == u".jp2") return u".j2k";
  return lower;
}

bool CommandLineNamesOutput(std::u16string_view commandLine) {
  BatchCommandValues values;
  ScanOptions(commandLine, values);
  return !values.output.empty() || !values.format.empty();
}

int ParseBatchCommandLine(std::u16string_view commandLine, BatchCommandValues& values, BatchJobSettings& job,
                          MessageBoxHost& boxes, const UiTexts& texts, uint16_t systemLangId) {
  // This prefix test runs before scanning, so "-exit" wins over every other option on the line.
  if (StartsWithIgnoreCase(commandLine, u"-exit")) {
    values.input = u"-exit";
    return 0;
  }
  ScanOptions(commandLine, values);
  // A line without -i is refused without a box.
  if (values.input.empty()) return 0;

  std::u16string extension = Widen(win::ExtensionOf(win::Utf16ToUtf8(values.input)));
  bool known = false;
  extension = ImageExtensionOf(extension);
  for (std::u16string_view ext : {u".bmp", u".png", u".jpg", u".tif", u".pdf", u".j2k", u".txt"}) {
    // Compared after ImageExtensionOf, so only the canonical name of each alias needs to be
    // listed.
    known = known || extension == ext;
  }
  if (!known) {
    ShowBox(boxes, texts.LoadUiString(u"MSG_FORMAT_ERR"));
    return 0;
  }
  // The extension is checked first, so a missing file with an unknown extension gets the format
  // box.
  if (!PathExists(values.input)) {
    ShowBox(boxes, u"\"" + values.input + u"\"\r\n" + texts.LoadUiString(u"MSG_IMAGE_FILE"));
    return 0;
  }
  // Normalised before the output is built, so FreeName receives ".pdf", ".rtf" or ".txt".
  if (!values.format.empty()) values.format = NormaliseFormat(values.format);

  std::u16string requested;
  std::u16string outputPath;
  std::u16string first;
  if (!values.output.empty()) {
    win::PathParts parts = win::SplitPath(win::Utf16ToUtf8(values.output));
    std::u16string base = Widen(parts.folder + parts.stem);
    // With -f the output's own extension is replaced. "-o/x/r.doc -fpdf" writes "/x/r.pdf", or
    // "/x/r(1).pdf" if that exists, while requested and first keep "/x/r.doc".
    if (!values.format.empty()) {
      requested = values.output;
      first = values.output;
      outputPath = FreeName(base, values.format);
    } else {
      // Without -f the output keeps its own extension and requested stays empty.
      first = base + Widen(parts.extension);
      outputPath = FreeName(base, Widen(parts.extension));
    }
  } else {
    win::PathParts parts = win::SplitPath(win::Utf16ToUtf8(values.input));
    // Without -o the name comes from the input. "/s/scan.png" gives first "/s/scan.txt" and, if
    // that exists, output "/s/scan(1).txt", which requested then equals.
    const std::u16string extension = values.format.empty() ? u".txt" : values.format;
    first = Widen(parts.folder + parts.stem) + extension;
    outputPath = FreeName(Widen(parts.folder + parts.stem), extension);
    requested = outputPath;
  }
  // Checked after FreeName, because the "(n)" suffix can push a fitting name over the cap. This
  // failure shows no box, and job is left untouched.
  if (outputPath.size() > kMaxValue) return 0;
  values.output = outputPath;
  job.requestedOutputName = requested;
  job.firstOutputName = first;

  if (values.quality.empty()) values.quality = u"80";
  // "show" keeps the case it was given; every other value becomes "hide".
  if (!EqualsIgnoreCase(values.showMode, u"show")) values.showMode = u"hide";
  // A missing -l is filled from the system language before the lookup, so the job always gets a
  // table word's settings.
  if (values.language.empty()) values.language = DefaultLanguageWord(systemLangId);
  LanguageWordInfo word = LookupLanguageWord(values.language);
  job.engine = word.engine;
  job.languageIndex = word.index;
  job.languageCode = word.code;

  // Each check value is matched whole and without case. An unrecognised value leaves both bits
  // set, and "notskew notori" is not a combined value.
  job.flags = 3;
  if (EqualsIgnoreCase(values.checks, u"notskew")) job.flags &= ~2u;
  if (EqualsIgnoreCase(values.checks, u"notori")) job.flags &= ~1u;
  if (EqualsIgnoreCase(values.checks, u"notskew+notori") ||
      EqualsIgnoreCase(values.checks, u"notori+notskew")) {
    job.flags = 0;
  }
  return 1;
}

std::u16string BuildCommandLine(int argc, const char* const* argv) {
  std::u16string line;
  // A null argv yields an empty line; null entries are skipped.
  for (int a = 1; a < argc && argv != nullptr; ++a) {
    if (argv[a] == nullptr) continue;
    std::u16string arg = Widen(argv[a]);
    if (!line.empty()) line += u' ';
    // An argument that already holds a quote is passed as it is, so existing quoting is not
    // doubled.
    bool needsQuotes = arg.find(u' ') != std::u16string::npos && arg.find(u'"') == std::u16string::npos;
    if (!needsQuotes) {
      line += arg;
    } else if (arg.size() >= 2 && arg[0] == u'-' && arg[1] != u'"') {
      BatchCommandValues probe;
      if (OptionFor(arg[1], probe) != nullptr) {
        // The quote goes after the letter, because ScanOptions only takes a quote directly after
        // the letter as the start of a quoted value.
        line += arg.substr(0, 2) + u"\"" + arg.substr(2) + u"\"";
      } else {
        line += u"\"" + arg + u"\"";
      }
    } else {
      line += u"\"" + arg + u"\"";
    }
  }
  return line;
}

void TrimTrailingBlanks(std::u16string& text) {
  // "  a b \t" becomes "  a b".
  size_t end = text.find_last_not_of(u" \t");
  if (end != std::u16string::npos) text.erase(end + 1);
}

void TrimLeadingBlanks(std::u16string& text) {
  size_t start = text.find_first_not_of(u" \t");
  if (start != std::u16string::npos) text.erase(0, start);
}

void ReadListFile(std::u16string_view path, bool firstLine, std::u16string& jobInput, BatchQueue& queue,
                  std::vector<std::u16string>* missing) {
  win::OutputDebugString(u"--begin parese file:" + std::u16string(path) + u".\n");
  std::string utf8Path = win::Utf16ToUtf8(path);
  std::u16string extension = Widen(win::ExtensionOf(utf8Path));
  // Any path that is not a .txt file is ignored without a message, as is an unreadable file.
  if (!EqualsIgnoreCase(extension, u".txt")) return;
  if (utf8Path.find('\0') != std::string::npos) return;
  std::optional<std::string> bytes = win::ReadFileBytes(utf8Path);
  if (!bytes) return;

  std::u16string text;
  std::string_view raw(*bytes);
  // Both byte-order marks are decoded as little-endian first. For big-endian input each unit is
  // then byte-swapped, so the bytes 00 41 read as 0x4100 become 0x0041.
  bool bigEndian = raw.substr(0, 2) == "\xFE\xFF";
  if (bigEndian || raw.substr(0, 2) == "\xFF\xFE") {
    raw.remove_prefix(2);
    text = win::FromUtf16LeBytes(raw);
    if (bigEndian) {
      for (char16_t& c : text) c = static_cast<char16_t>((c << 8) | (c >> 8));
    }
  } else {
    // "ANSI" text is UTF-8 here; an editor's UTF-8 byte-order mark would otherwise stick to the first path.
    if (raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
    text = Widen(raw);
  }
  win::OutputDebugString(u"--parse txt file:\n");

  // Number 0 is used only with firstLine, which sends the first counted line to jobInput.
  // Otherwise numbering starts at 1 and every line is queued.
  int lineNumber = firstLine ? 0 : 1;
  size_t pos = 0;
  while (pos < text.size()) {
    // CR and LF each end a line, so CRLF leaves an empty line between them. That line is dropped
    // before numbering.
    size_t end = text.find_first_of(u"\r\n", pos);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    // The number is taken before trimming and the existence check. If the first counted line is
    // all white space or names a missing file, jobInput stays unchanged and no later line replaces
    // it.
    int number = lineNumber++;
    // A NUL ends the path, as it would end a C string.
    if (size_t nul = line.find(u'\0'); nul != std::u16string::npos) line.erase(nul);
    size_t first = line.find_first_not_of(u" \t\v\f");
    if (first == std::u16string::npos) continue;
    line = line.substr(first, line.find_last_not_of(u" \t\v\f") - first + 1);
    // Only one quote is removed from each end; inner quotes stay.
    if (!line.empty() && line.front() == u'"') line.erase(0, 1);
    if (!line.empty() && line.back() == u'"') line.pop_back();
    if (line.empty()) continue;
    // Long or missing paths are collected rather than queued, and reading continues with the next
    // line.
    if (line.size() > kMaxValue || !PathExists(line)) {
      if (missing != nullptr) missing->push_back(line);
      continue;
    }
    if (number == 0) {
      jobInput = line;
    } else {
      queue.Append(line);
    }
  }
}

}  // namespace vtlocr
