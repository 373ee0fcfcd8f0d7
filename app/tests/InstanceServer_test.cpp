// The instance channel's own defences: the runtime folder in /tmp is used only when it is this user's
// private folder, and the listener survives more connections than the process has file descriptors.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstring>
#include <filesystem>
#include <vector>

#include "AppTestSupport.h"
#include "InstanceChannel.h"
#include "InstanceServer.h"
#include "TestSupport.h"

namespace vtlocr {
namespace {

namespace fs = std::filesystem;

class InstanceServerTest : public test::ScratchTest {};

TEST_F(InstanceServerTest, OnlyAPrivateFolderOfThisUserIsUsed) {
  const std::string fresh = Path("fresh");
  ASSERT_TRUE(UsePrivateFolder(fresh));
  struct stat facts {};
  ASSERT_EQ(lstat(fresh.c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
  EXPECT_TRUE(UsePrivateFolder(fresh));  // made earlier by this user: used again

  const std::string open = Path("open");
  fs::create_directory(open);
  chmod(open.c_str(), 0777);
  EXPECT_FALSE(UsePrivateFolder(open));

  const std::string link = Path("link");
  fs::create_directory_symlink(fresh, link);
  EXPECT_FALSE(UsePrivateFolder(link));

  const std::string file = Path("file");
  test::WriteFile(file, "x");
  EXPECT_FALSE(UsePrivateFolder(file));

  const std::string stranger = Path("stranger");
  fs::create_directory(stranger);
  chmod(stranger.c_str(), 0700);
  if (geteuid() != 0 || chown(stranger.c_str(), geteuid() + 4242, getegid()) != 0)
    GTEST_SKIP() << "cannot give a folder to another user here";
  EXPECT_FALSE(UsePrivateFolder(stranger));
}

TEST_F(InstanceServerTest, KeepsListeningWhenConnectionsOutnumberFileDescriptors) {
  test::TestApp();
  const std::string socketPath = Path("VTL@morane0601");
  int answered = 0;
  InstanceServer server([&answered](const InstanceMessage&) { return ++answered; });
  ASSERT_TRUE(server.Listen(socketPath));

  // A child of its own runs the clients; this process serves them.
  auto serveChild = [](auto clients) {
    const pid_t child = fork();
    if (child == 0) _exit(clients() ? 0 : 1);
    int status = 0;
    while (child > 0 && waitpid(child, &status, WNOHANG) == 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int k = 0; k < 20; ++k) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  auto ask = [&socketPath] {
    InstanceClient client;
    return client.Connect(socketPath) &&
           client.Send(InstanceMessage{kRequestQueryIdle, 0, {}}, 5000).has_value();
  };
  // One request first, so the sanitizers' checks on this road are warmed up while descriptors are free
  // (they need a pipe of their own the first time).
  ASSERT_TRUE(serveChild(ask));
  ASSERT_EQ(answered, 1);

  // This process may open only a few more descriptors.
  int highest = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  const rlimit few{static_cast<rlim_t>(highest + 24), saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  const int connections = 3 * (highest + 24);

  const bool served = serveChild([&] {
    setrlimit(RLIMIT_NOFILE, &saved);
    std::vector<int> held;
    for (int k = 0; k < connections; ++k) {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
      if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        held.push_back(fd);
    }
    for (int fd : held) close(fd);
    // After the flood the instance still answers a request. Until it has closed the flood's connections it
    // has no descriptor to spare and drops a new one, as it should; a client that asks again is answered.
    // On a loaded machine that can take a while.
    for (int attempt = 0; attempt < 40; ++attempt) {
      usleep(250000);
      if (ask()) return true;
    }
    return false;
  });
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_TRUE(served);
  EXPECT_TRUE(server.listening());
  EXPECT_TRUE(fs::exists(socketPath));
  EXPECT_EQ(answered, 2);
}

}  // namespace
}  // namespace vtlocr
