// The export: converts the folder argument and installs the reporter.
#include <optional>
#include <string>
#include <string_view>

#include "CrashReporter.h"
#include "crashrpt.h"
#include "win/codepage.h"
#include "win/paths.h"

extern "C" int Install(const char16_t* reportFolder, const void* /*reserved1*/, const void* /*reserved2*/) {
  try {
    // Stays empty for a null folder, so CrashReporter::Install falls back to $TMPDIR, else /tmp.
    std::string folder;
    if (reportFolder != nullptr) {
      std::optional<std::string> bytes = win::FileNameBytes(std::u16string_view(reportFolder));
      // A folder that cannot be converted fails here, before any handler is touched.
      if (!bytes) return CRASHRPT_BAD_FOLDER;
      folder = win::ToNativeSeparators(*bytes);
    }
    return crashrpt::CrashReporter::Install(folder);
  } catch (...) {
    // No exception may cross the C export.
    return CRASHRPT_FAILED;
  }
}
