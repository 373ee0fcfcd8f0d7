// ocrbridge-worker: the process in which the bridge runs one engine of the suite's libraries (kvsdk or
// textmill, which keep one engine per process) for the pages of one call. libocrbridge.so starts it
// (EngineWorker); it is of no use by hand:
//   ocrbridge-worker <bridge pid> <kvsdk|textmill> <language index> <deskewed 0|1> <temp folder> <temp
//   prefix>
// It talks with the bridge over the socket at descriptor 3 (WorkerProtocol.h): it answers its start with
// kReady, then each page with its text, until the bridge closes the socket. It is killed when the bridge's
// thread that started it ends, so it never outlives the call, even when the bridge's process is killed.
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "LibraryEngine.h"
#include "WorkerProcess.h"
#include "WorkerProtocol.h"

namespace {

using ocrbridge::LibraryEngine;
using ocrbridge::WorkerChannel;
using ocrbridge::WorkerMessage;

constexpr int kBridgeSocket = 3;

struct Arguments {
  pid_t bridge = 0;
  LibraryEngine::Kind kind = LibraryEngine::Kind::kKvsdk;
  int languageIndex = 0;
  bool deskewed = false;
  std::string tempFolder;
  std::string tempPrefix;
};

template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && rest == text.data() + text.size();
}

std::optional<Arguments> ReadArguments(int argc, char** argv) {
  if (argc != 7) return std::nullopt;
  Arguments arguments;
  const std::string_view kind = argv[2];
  const std::string_view deskewed = argv[4];
  if (!ReadNumber(argv[1], arguments.bridge) || arguments.bridge < 2) return std::nullopt;
  if (kind != "kvsdk" && kind != "textmill") return std::nullopt;
  arguments.kind = kind == "kvsdk" ? LibraryEngine::Kind::kKvsdk : LibraryEngine::Kind::kTextmill;
  if (!ReadNumber(argv[3], arguments.languageIndex)) return std::nullopt;
  if (deskewed != "0" && deskewed != "1") return std::nullopt;
  arguments.deskewed = deskewed == "1";
  arguments.tempFolder = argv[5];
  arguments.tempPrefix = argv[6];
  if (arguments.tempFolder.empty() || arguments.tempFolder.back() != '/') return std::nullopt;
  return arguments;
}

int Fail(const char* what) {
  std::fprintf(stderr, "ocrbridge-worker: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Killed with the bridge's thread that started it. The bridge may have gone before this line: a worker
  // whose parent is no longer the bridge ends at once.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const std::optional<Arguments> arguments = ReadArguments(argc, argv);
  if (!arguments) {
    std::fprintf(stderr,
                 "usage: ocrbridge-worker <bridge pid> <kvsdk|textmill> <language index> <deskewed 0|1> "
                 "<temp folder/> <temp prefix>\n(started by libocrbridge.so, with its socket as descriptor "
                 "3)\n");
    return 2;
  }
  if (getppid() != arguments->bridge) return 1;
  struct stat socketStatus {};
  if (fstat(kBridgeSocket, &socketStatus) != 0 || !S_ISSOCK(socketStatus.st_mode))
    return Fail("descriptor 3 is not the bridge's socket");
  // A crashing engine leaves no core file of its models behind.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);

  WorkerChannel bridge(kBridgeSocket);
  LibraryEngine engine(arguments->kind, arguments->languageIndex, arguments->tempFolder,
                       arguments->tempPrefix, arguments->deskewed);
  const bool started = engine.Start();
  if (!bridge.Send(ocrbridge::EncodeReady(started)) || !started) _exit(started ? 1 : 0);
  for (;;) {
    WorkerChannel::Frame request = bridge.Receive(ocrbridge::kMaxPageBytes);
    // The bridge closes the socket once the call has no more pages for this worker. Nothing of the process
    // needs tearing down: the engine's files are removed after each page.
    if (request.status == WorkerChannel::Status::kClosed) _exit(0);
    imaging::Image page;
    // The page's pixels are the body's own bytes: a grey A4 page at 300 dpi is some 9 MB, held once.
    if (request.status != WorkerChannel::Status::kOk || request.header.kind != WorkerMessage::kPage ||
        !ocrbridge::DecodePage(std::move(request.body), page)) {
      Fail("the bridge sent something other than a page");
      _exit(1);
    }
    ocrbridge::PageText text;
    // The page goes once the engine's file of it is written, while the engine reads.
    const bool recognised = engine.RecogniseReleasing(page, text);
    if (!bridge.Send(ocrbridge::EncodeText(recognised, text))) _exit(1);
    // The engine has let go of its copies of the page and its working memory (some 20 MB of a grey A4
    // page), which the allocator would keep for the process: it goes back to the system between pages, so
    // that the engine processes of a job hold no more than they use while the others read.
    malloc_trim(0);
  }
}
