/*
 * Runs the outside form-line removal tool on a copy of the page and puts its result back into the
 * document. The document mutex is held only while the page is saved and while the result is
 * stored, not while the tool runs.
 */
#include "FormRemoval.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "win/codepage.h"

namespace vtlocr {

bool RemoveFormOfPage(DocumentState& doc, OutsideTools& tools, const std::string& systemTempFolder,
                      MessageBoxHost& boxes) {
  const std::string in = systemTempFolder + "in_frame.bmp";
  const std::string out = systemTempFolder + "out_frame.bmp";
  bool saved = false;
  {
    // The page may vanish between the two locked sections. The tool therefore works on the saved
    // file, and the result is stored only after it has loaded.
    std::lock_guard<std::recursive_mutex> lock(doc.mutex());
    if (!doc.HasPage()) return false;
    saved = doc.Lock()->page.Save(in, imaging::ImageFormat::Bmp);
  }
  std::error_code ignored;
  const std::optional<int32_t> result =
      saved ? tools.RemoveFormLines(win::Utf8ToUtf16(in), win::Utf8ToUtf16(out)) : std::optional<int32_t>();
  imaging::Image cleaned;
  // Success needs a result of exactly 0 and an output file that loads. An empty optional, from a
  // failed save or a missing tool, never compares equal to 0.
  const bool done = result == 0 && cleaned.Load(out);
  // Both temporary files are removed on success and on failure, and removal errors are ignored.
  std::filesystem::remove(in, ignored);
  std::filesystem::remove(out, ignored);
  if (!done) {
    boxes.ShowMessageBox(MessageBoxOwner::kNone, u"remove failed", u" ", kMbOk);
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(doc.mutex());
  doc.Lock()->page = std::move(cleaned);
  return true;
}

}  // namespace vtlocr
