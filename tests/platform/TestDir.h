// A fresh directory per test, removed with everything in it afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform_test {

class TestDir {
 public:
  TestDir();
  ~TestDir();
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  // The directory, ending in '/'.
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }
  // Writes `content` to `name` (plain write, creating parent folders).
  void put(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// Reads a whole file; false when it cannot be opened.
bool readFile(const std::string& path, std::string* content);

// Names in `dir` (not recursive), sorted.
std::vector<std::string> listDir(const std::string& dir);

// Crash test for writers. Each round forks a child that runs `writer` (which loops for ever,
// calling reportProgress(fd) after every complete write), kills it with SIGKILL after a random
// delay, then runs `check`. Every other round waits for one complete write before the delay, so
// the test sees progress as well as kills at the very start.
void reportProgress(int fd);
void killWriterRepeatedly(int rounds, const std::function<void(int fd)>& writer,
                          const std::function<void()>& check);

}  // namespace platform_test
