#include "base/engine_log.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace quantivo {
namespace {

// Whether the system log is there is judged by its socket: a missing path, a
// plain file or a folder are not one; a bound socket is, also behind a link.
TEST(EngineLogTest, SocketIsRecognisedOnlyForASocket) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("quantivo-engine-log-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "file") << "x";
  const std::string socket_path = (dir / "log").string();
  const int listener = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink(dir / "log", dir / "link");
  std::filesystem::create_symlink(dir / "gone", dir / "dangling");

  EXPECT_TRUE(has_socket_at(socket_path.c_str()));
  EXPECT_TRUE(has_socket_at((dir / "link").c_str()));
  EXPECT_FALSE(has_socket_at((dir / "file").c_str()));
  EXPECT_FALSE(has_socket_at(dir.c_str()));
  EXPECT_FALSE(has_socket_at((dir / "missing").c_str()));
  EXPECT_FALSE(has_socket_at((dir / "dangling").c_str()));

  ::close(listener);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quantivo
