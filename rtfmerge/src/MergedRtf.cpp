// Writing merged and single-page RTF documents.
#include "MergedRtf.h"

#include <algorithm>

#include "RtfTemplates.h"
#include "RtfWriter.h"
#include "flowstitch/RtfDocument.h"
#include "win/safe_output_file.h"

namespace flowstitch {
namespace {

// An empty size also fails, so "12240" passes while "" and "12 240" fail; the sizes are pasted
// right after \paperw, \pgwsxn and their pairs, where any other byte would end the control word.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writes the whole document through `writer`; false when any write failed.
bool WriteDocument(RtfWriter& writer, const std::vector<RtfPageContent>& pages, int languageType) {
  // WriteRtfDocument has already refused an empty list. The head goes out in the order
  // ParseRtfPage reads it back: font table, colour table, style sheet and info group, with the
  // page count, then the first page's size.
  const RtfPageContent& first = pages.front();
  bool ok =
      writer.PutString(DocumentHead()) && writer.PutString(FontEntries(languageType)) &&
      writer.PutString(TablesAndInfo()) && writer.PutString(InfoClose(static_cast<int>(pages.size()))) &&
      writer.PutString(PaperSize(first.paperWidth, first.paperHeight)) && writer.PutString(FormatBlock());
  for (size_t i = 0; ok && i < pages.size(); ++i) {
    const std::string_view body = pages[i].body;
    // PutBytes refuses a length of 0, so an empty body is skipped instead of failing the document.
    if (!body.empty()) ok = writer.PutBytes(body.data(), body.size());
    if (ok && i + 1 < pages.size()) {
      // A break carries the size of the page after it: for three pages, page 1's size is in the
      // head and pages 2 and 3 get the two breaks, with none after the last page.
      ok = writer.PutString(SectionBreak(pages[i + 1].paperWidth, pages[i + 1].paperHeight));
    }
  }
  return ok && writer.PutString(DocumentTail()) && writer.Flush();
}

}  // namespace

bool WriteRtfDocument(const std::string& outPath, const std::vector<RtfPageContent>& pages,
                      int languageType) {
  if (pages.empty()) return false;
  for (const auto& page : pages) {
    if (!AllDigits(page.paperWidth) || !AllDigits(page.paperHeight)) return false;
  }
  win::SafeOutputFile file;
  if (!file.Open(outPath)) return false;
  RtfWriter writer;
  bool ok = writer.Init(file.stream()) && WriteDocument(writer, pages, languageType);
  writer.Release();
  // Abandon runs on any failure and Commit only after every write and the final flush succeeded.
  if (!ok) {
    file.Abandon();
    return false;
  }
  return file.Commit();
}

bool WriteMergedRtf(const char* outPath, const std::vector<PageBuffer>& buffers,
                    const std::vector<RtfPage>& pages, int languageType) {
  if (outPath == nullptr || buffers.size() != pages.size()) return false;
  std::vector<RtfPageContent> contents;
  contents.reserve(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    const RtfPage& page = pages[i];
    const PageBuffer& buffer = buffers[i];
    // The parser guarantees bodyStart <= bodyEnd < size; an empty range contributes nothing.
    std::string_view body;
    // For bodyStart 1600, bodyEnd 5000 and a 5002-byte buffer, the view covers bytes 1600 to 4999
    // and leaves out the closing '}'. Any other range becomes an empty view.
    if (page.bodyStart >= 0 && page.bodyEnd > page.bodyStart &&
        static_cast<size_t>(page.bodyEnd) < buffer.size()) {
      body = std::string_view(buffer.data() + page.bodyStart,
                              static_cast<size_t>(page.bodyEnd - page.bodyStart));
    }
    contents.push_back({body, page.paperWidth, page.paperHeight});
  }
  return WriteRtfDocument(outPath, contents, languageType);
}

}  // namespace flowstitch
