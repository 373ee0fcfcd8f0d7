// The updater's messages on a stream, with the answers taken without a display.
#include "ConsoleUpdaterUi.h"

#include <cstdlib>
#include <string_view>

namespace setup {
namespace {

// An unset variable reads as empty, so callers treat unset and empty the same way.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

// "offscreen" or "minimal" wins even when DISPLAY is set. Otherwise any non-empty QT_QPA_PLATFORM,
// DISPLAY or WAYLAND_DISPLAY counts as a display.
bool ShowsDialogs() {
  std::string_view platform = Environment("QT_QPA_PLATFORM");
  if (platform == "offscreen" || platform == "minimal") return false;
  return !platform.empty() || !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty();
}

void ConsoleUpdaterUi::Say(const std::string& caption, const std::string& text, const std::string& answer) {
  std::string line = "updater: " + caption + ": ";
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR right before an LF is dropped, so "a\r\nb" prints "a", then a new line indented by two
    // blanks, then "b". A lone CR is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\n' ? std::string("\n  ") : std::string(1, text[i]);
  }
  if (!answer.empty()) line += " [" + answer + "]";
  std::fprintf(out_, "%s\n", line.c_str());
  // The line is flushed at once, so it is written out before the long action that follows.
  std::fflush(out_);
}

void ConsoleUpdaterUi::ShowMessage(const std::string& text, const std::string& caption, Icon) {
  Say(caption, text, "");
}

bool ConsoleUpdaterUi::AskRetry(const std::string& text, const std::string& caption) {
  Say(caption, text, "no display: Cancel");
  return false;
}

bool ConsoleUpdaterUi::Confirm(const ConfirmTexts& texts) {
  Say(texts.caption, texts.text, "no display: " + texts.yes);
  return true;
}

bool ConsoleUpdaterUi::AskRestart(const RebootTexts& texts) {
  // With no "later" text, the ok button's text is shown as the answer, but the result is still
  // false.
  Say(texts.caption, texts.text,
      "no display: " + (texts.restartLater.empty() ? texts.ok : texts.restartLater));
  return false;
}

void ConsoleUpdaterUi::ShowCopy(const std::string& what, const std::string& destination) {
  // Copy lines are written without a flush, unlike the lines of Say.
  std::fprintf(out_, "updater: %s -> %s\n", what.c_str(), destination.c_str());
}

}  // namespace setup
