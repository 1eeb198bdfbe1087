/*
 * Gives tests a private temporary folder, helpers to fill and read it, and a crash loop that kills
 * a writing process at random moments. The loop forks a child, learns of its finished writes
 * through a pipe, kills and reaps it, then lets the caller's check inspect what was left on disk.
 */
#include "tests/platform/TestDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace platform_test {

TestDir::TestDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessalin-platform-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so afterwards the pattern holds the real
  // path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TestDir::~TestDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void TestDir::put(const std::string& name, const std::string& content) const {
  std::filesystem::path p = path_ + name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
}

bool readFile(const std::string& path, std::string* content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *content = s.str();
  return true;
}

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void reportProgress(int fd) {
  char byte = 1;
  // Non-blocking: a full pipe only means the parent has enough news already.
  ssize_t n = ::write(fd, &byte, 1);
  (void)n;
}

void killWriterRepeatedly(int rounds, const std::function<void(int fd)>& writer,
                          const std::function<void()>& check) {
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
      writer(fds[1]);
      ::_exit(0);
    }
    ::close(fds[1]);
    if (round % 2 == 1) {
      pollfd p{fds[0], POLLIN, 0};
      int ready = ::poll(&p, 1, 20000);
      EXPECT_EQ(ready, 1) << "writer made no progress in round " << round;
    }
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    // Once the child is reaped it can no longer write, so check sees files that stay still; an
    // interrupted wait is retried.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "writer exited by itself in round " << round;
    check();
    // A failed ASSERT inside check returns from check alone, so the loop has to look for it here
    // and stop.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace platform_test
