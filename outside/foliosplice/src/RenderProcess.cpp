// The page is rendered by the renderer program (foliosplice-render, beside this library), started with
// posix_spawn: it runs in a process of its own image, so no lock another thread of the caller held at the
// moment of a fork can stop it. It writes a fixed header, then the image rows as the kit keeps them; the
// parent reads them with a deadline, kills the child when it is overdue and always reaps it.
#include "RenderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "PageRenderer.h"
#include "RenderAnswer.h"
#include "foliosplice.h"
#include "imaging/Image.h"
#include "win/module.h"
#include "win/paths.h"

namespace foliosplice {
namespace {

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
bool ReadAnswer(int fd, RenderAnswer& answer, imaging::Image& page) {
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
  const std::string program = win::JoinPath(
      win::FolderOfCode(reinterpret_cast<const void*>(&RenderInChildProcess)), kRendererProgram);
  const std::string pageText = std::to_string(pageNumber);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return FOLIOSPLICE_RENDER_FAILED;
  // The child's standard output is the pipe; its standard error is dropped (Poppler's JPEG decoder leaves
  // libjpeg's warnings there, "Corrupt JPEG data: ...").
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> arguments = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()),
                                  const_cast<char*>(pageText.c_str()), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (spawned != 0) {
    close(ends[0]);
    return FOLIOSPLICE_RENDER_FAILED;
  }
  RenderAnswer answer;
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
