// The child renders with the page renderer and writes a fixed header, then the image rows as the kit keeps
// them; the parent reads them with a deadline, kills the child when it is overdue and always reaps it.
// The parent never calls Poppler itself, so no lock of Poppler's is held by another thread when it forks.
#include "RenderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>

#include "PageRenderer.h"
#include "foliosplice.h"
#include "imaging/Image.h"

namespace foliosplice {
namespace {

struct Answer {
  int32_t result = FOLIOSPLICE_RENDER_FAILED;
  int32_t pageCount = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t xDpi = 0;
  int32_t yDpi = 0;
};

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

// The child's whole life; it leaves with _exit, running no exit handler of its parent's.
[[noreturn]] void RunChild(int fd, const std::string& path, int pageNumber) {
  const rlimit cpu{kRenderCpuSeconds, kRenderCpuSeconds + 1};
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CPU, &cpu);
  setrlimit(RLIMIT_CORE, &noCore);
  // A library prints nothing: Poppler's JPEG decoder leaves libjpeg's warnings ("Corrupt JPEG data: ...")
  // on standard error, which the child drops.
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nothing >= 0) dup2(nothing, STDERR_FILENO);
  int status = 1;
  try {
    imaging::Image page;
    int pageCount = 0;
    Answer answer;
    answer.result = PageRenderer::Render(path, pageNumber, pageCount, page);
    answer.pageCount = pageCount;
    if (answer.result == FOLIOSPLICE_OK) {
      answer.width = page.Width();
      answer.height = page.Height();
      answer.bitsPerPixel = page.BitsPerPixel();
      answer.xDpi = page.XDpi();
      answer.yDpi = page.YDpi();
    }
    const bool sent =
        WriteAll(fd, &answer, sizeof answer) &&
        (answer.result != FOLIOSPLICE_OK || WriteAll(fd, page.Bits().data(), page.Bits().size()));
    if (sent) status = 0;
  } catch (...) {
  }
  _exit(status);
}

// Reads exactly `size` bytes before `deadline`; false on a short read, an error or a late answer.
bool ReadAll(int fd, void* data, size_t size, std::chrono::steady_clock::time_point deadline) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Takes the child's answer into `page`; false when it is not a whole, plausible one.
bool ReadAnswer(int fd, Answer& answer, imaging::Image& page) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRenderWallSeconds);
  if (!ReadAll(fd, &answer, sizeof answer, deadline)) return false;
  if (answer.result != FOLIOSPLICE_OK) return true;
  if ((answer.bitsPerPixel != 1 && answer.bitsPerPixel != 8 && answer.bitsPerPixel != 24) ||
      answer.width < 1 || answer.height < 1 ||
      static_cast<double>(answer.width) * answer.height > kMaxPixels ||
      !page.Create(answer.width, answer.height, answer.bitsPerPixel)) {
    return false;
  }
  if (!ReadAll(fd, page.Bits().data(), page.Bits().size(), deadline)) return false;
  page.SetXDpi(answer.xDpi);
  page.SetYDpi(answer.yDpi);
  return true;
}

}  // namespace

int RenderInChildProcess(const std::string& path, int pageNumber, int& pageCount, imaging::Image& page) {
  pageCount = 0;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return FOLIOSPLICE_RENDER_FAILED;
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return FOLIOSPLICE_RENDER_FAILED;
  }
  if (child == 0) {
    close(ends[0]);
    RunChild(ends[1], path, pageNumber);
  }
  close(ends[1]);
  Answer answer;
  bool whole = false;
  try {
    whole = ReadAnswer(ends[0], answer, page);
  } catch (const std::exception&) {
  }
  close(ends[0]);
  if (!whole) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    page.Destroy();
    return FOLIOSPLICE_RENDER_FAILED;
  }
  pageCount = answer.pageCount;
  if (answer.result != FOLIOSPLICE_OK) page.Destroy();
  return answer.result;
}

int RenderPageToBitmap(const std::string& base, const std::string& pdf, int& pageNumber) {
  const int page = pageNumber;
  imaging::Image bitmap;
  const int result = RenderInChildProcess(pdf, page, pageNumber, bitmap);
  if (result != FOLIOSPLICE_OK) return result;
  return bitmap.Save(base + std::to_string(page) + ".bmp", imaging::ImageFormat::Bmp)
             ? FOLIOSPLICE_OK
             : FOLIOSPLICE_WRITE_FAILED;
}

}  // namespace foliosplice
