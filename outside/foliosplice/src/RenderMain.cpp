// foliosplice-render <pdf> <page number>: renders one page with the page renderer and writes the answer
// (RenderAnswer.h) to standard output. libfoliosplice.so starts it for every page it renders, so that
// Poppler runs in a fresh process of its own: a page that loops or crashes takes only this process down,
// and no lock held by another thread of the caller at the moment it forked can stop it.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "PageRenderer.h"
#include "RenderAnswer.h"
#include "RenderProcess.h"
#include "imaging/Image.h"

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadPageNumber(const char* text, int& page) {
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, page);
  return error == std::errc() && rest == end && page >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The processor-time limit is set before anything of the page is read.
  const rlimit cpu{foliosplice::kRenderCpuSeconds, foliosplice::kRenderCpuSeconds + 1};
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CPU, &cpu);
  setrlimit(RLIMIT_CORE, &noCore);
  int pageNumber = 0;
  if (argc != 3 || !ReadPageNumber(argv[2], pageNumber)) {
    const char usage[] = "usage: foliosplice-render <pdf> <page number>\n";
    WriteAll(STDERR_FILENO, usage, sizeof usage - 1);
    return 2;
  }
  try {
    imaging::Image page;
    int pageCount = 0;
    foliosplice::RenderAnswer answer;
    answer.result = foliosplice::PageRenderer::Render(argv[1], pageNumber, pageCount, page);
    answer.pageCount = pageCount;
    if (answer.result == FOLIOSPLICE_OK) {
      answer.width = page.Width();
      answer.height = page.Height();
      answer.bitsPerPixel = page.BitsPerPixel();
      answer.xDpi = page.XDpi();
      answer.yDpi = page.YDpi();
    }
    const bool sent =
        WriteAll(STDOUT_FILENO, &answer, sizeof answer) &&
        (answer.result != FOLIOSPLICE_OK || WriteAll(STDOUT_FILENO, page.Bits().data(), page.Bits().size()));
    // Ends at once: nothing of the process needs tearing down (and Poppler's process-wide font set is
    // never released, which a leak checker would count against the exit).
    _exit(sent ? 0 : 1);
  } catch (...) {
    _exit(1);
  }
}
