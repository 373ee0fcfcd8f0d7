// The command line of a batch start: its eight values, their checks and defaults, the output path, and
// the OCR language and option flags of the job; also the reader of image list files.
//
// Grammar: at each '-' followed by an option letter (either case; the digit 0 also means -o) the value
// starts right after the letter. A value that begins with '"' runs to the next '"' (both dropped); any
// other runs to the next blank or the end. A repeated option appends to its value. So "-i a.bmp" (with a
// blank) gives no input; only "-dlog" switches the timing summary on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BatchQueue.h"
#include "MessageBoxHost.h"
#include "UiTexts.h"

namespace vtlocr {

// The eight values, each at most 259 UTF-16 characters. On success `output` holds the final output path
// and `format` the format's extension (".pdf", ".txt", ".rtf") or stays empty.
struct BatchCommandValues {
  std::u16string output;
  std::u16string format;
  std::u16string quality;
  std::u16string input;
  std::u16string language;
  std::u16string showMode;
  std::u16string checks;
  std::u16string logWord;
};

// What the parse sets for the job besides the values.
struct BatchJobSettings {
  std::u16string requestedOutputName;  // the name the result is moved to at the end, or empty
  // The name the result would have had, had no file of that name existed: the output value, or without
  // one the input's name with the format's extension. The result lands elsewhere when that file exists.
  std::u16string firstOutputName;
  int32_t engine = 0;  // 11 SDK, 0 Tesseract
  int32_t languageIndex = 0;
  std::u16string languageCode = u"eng";
  uint8_t flags = 3;  // bit 0 orientation, bit 1 deskew
};

// The engine, index and code of a language word (first match of the word table; anything else is
// Tesseract English).
struct LanguageWordInfo {
  int32_t engine;
  int32_t index;
  std::u16string code;
};
LanguageWordInfo LookupLanguageWord(std::u16string_view word);
// True when `word` is one of the table's words (anything else falls back to Tesseract English).
bool IsLanguageWord(std::u16string_view word);
// The table's words, separated by blanks.
std::string LanguageWordList();

// The usage text of -h and --help: the options, the input kinds and the -l words.
std::string BatchUsage();

// An image file's extension as the program knows it, in lower case: ".tiff" is ".tif", ".jpeg" is ".jpg"
// and ".jp2" is ".j2k" (the same formats under their other common names); other extensions are only
// lowered.
std::u16string ImageExtensionOf(std::u16string_view extension);

// The language word for a system language id: schinese, tchinese, japanese, korean or english.
std::u16string DefaultLanguageWord(uint16_t langId);

// Parses `commandLine` (the text after the program name) into `values` and `job`. Returns 1 when the job
// can run; 0 when the line starts with "-exit" (the input value is then "-exit"), when there is no input,
// when the input's extension is not .bmp .png .jpg .tif .pdf .j2k or .txt, or one of their other names
// (see ImageExtensionOf; box MSG_FORMAT_ERR), when the
// input is missing (box "\"<input>\"\r\n<MSG_IMAGE_FILE>"), or when the output path would not fit 259
// characters. Boxes are without owner, with an empty caption and OK. The output path never names an
// existing file: "(n)" is added before the extension, n = 1, 2, ...
int ParseBatchCommandLine(std::u16string_view commandLine, BatchCommandValues& values, BatchJobSettings& job,
                          MessageBoxHost& boxes, const UiTexts& texts, uint16_t systemLangId);

// True when a start with `commandLine` shows its main window: no command line, or a job whose show mode
// is "show" (any case). A job without it, and -exit, run without a visible window.
bool CommandLineShowsWindow(std::u16string_view commandLine);

// True when a job start with `commandLine` names an output of its own: an output (-o) or a format (-f).
// Only a start without either may hand its input to a job that already runs.
bool CommandLineNamesOutput(std::u16string_view commandLine);

// Rebuilds the command-line text from the program's arguments (UTF-8, argv[0] skipped), joined by
// blanks. An argument that holds a blank gets its value quoted ("-i/a b.png" becomes -i"/a b.png", a bare
// "a b" becomes "a b"), so that values the shell has unquoted parse as one value again.
std::u16string BuildCommandLine(int argc, const char* const* argv);

// Remove blanks and tabs at the end (or the start) of `text`; a text of only blanks and tabs is left as
// it is.
void TrimTrailingBlanks(std::u16string& text);
void TrimLeadingBlanks(std::u16string& text);

// Reads the image list `path` (only a .txt file, any case): UTF-16LE or UTF-16BE with a byte-order mark,
// else UTF-8 text (a UTF-8 byte-order mark is skipped). Lines end at CR or LF; each non-blank line is
// trimmed of white space and of one '"' at either end. With `firstLine` true the first line's file becomes
// `jobInput`; every other line's file (all of them with `firstLine` false) joins `queue`. Missing files,
// and lines over 259 characters, are skipped and, when `missing` is given, added to it. Debugger texts
// mark the start of the read.
void ReadListFile(std::u16string_view path, bool firstLine, std::u16string& jobInput, BatchQueue& queue,
                  std::vector<std::u16string>* missing = nullptr);

}  // namespace vtlocr
