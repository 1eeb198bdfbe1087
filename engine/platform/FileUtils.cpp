#include "engine/platform/FileUtils.h"

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <mutex>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TESSALIN_ASSET_DIRS
#define TESSALIN_ASSET_DIRS ""
#endif

namespace engine {

namespace {

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::vector<std::string> splitDirs(const std::string& list) {
  std::vector<std::string> dirs;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) dirs.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return dirs;
}

// Asset names are ours, but a name built from outside data must not climb out of the asset folder.
bool climbsOut(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p; true when the directory exists afterwards.
bool makeDirs(const std::string& dir) {
  std::string partial;
  size_t pos = 0;
  while (pos < dir.size()) {
    size_t next = dir.find('/', pos + 1);
    if (next == std::string::npos) next = dir.size();
    partial = dir.substr(0, next);
    if (!partial.empty() && partial != "/") {
      if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    pos = next;
  }
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string defaultWritablePath(const std::string& folder) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative value is invalid and must be ignored.
  if (xdg && xdg[0] == '/') return withSlash(xdg) + folder;
  const char* home = std::getenv("HOME");
  std::string homeDir = (home && home[0]) ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid())) homeDir = pw->pw_dir ? pw->pw_dir : "";
  }
  if (homeDir.empty()) homeDir = "/tmp";
  return withSlash(homeDir) + ".local/share/" + folder;
}

bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int fsyncRetry(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc;
}

const char kTempMarker[] = ".tmp.";

// A writer killed mid-write leaves its temporary behind. The first write into a directory
// removes temporaries whose process is gone; a live process's temporary is never touched.
void removeStaleTemporaries(const std::string& dir) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!cleaned.insert(dir).second) return;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const pid_t self = ::getpid();
  while (dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    // ".<file>.tmp.<pid>.<counter>"
    if (name.size() < 2 || name[0] != '.') continue;
    size_t marker = name.rfind(kTempMarker);
    if (marker == std::string::npos || marker == 0) continue;
    const char* digits = name.c_str() + marker + sizeof kTempMarker - 1;
    if (*digits < '0' || *digits > '9') continue;
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '.' || pid <= 0 || pid == self) continue;
    if (std::strspn(end + 1, "0123456789") != std::strlen(end + 1) || end[1] == '\0') continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(d), name.c_str(), 0);
  }
  ::closedir(d);
}

}  // namespace

FileUtils& FileUtils::instance() {
  static FileUtils* utils = [] {
    auto* f = new FileUtils;  // never destroyed: other singletons may read files at exit
    f->setSearchPaths(splitDirs(TESSALIN_ASSET_DIRS));
    return f;
  }();
  return *utils;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
  searchPaths_.clear();
  for (const std::string& dir : dirs)
    if (!dir.empty()) searchPaths_.push_back(withSlash(dir));
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
  if (path.empty() || climbsOut(path)) return "";
  if (path[0] == '/') return isRegularFile(path) ? path : "";
  for (const std::string& dir : searchPaths_) {
    std::string full = dir + path;
    if (isRegularFile(full)) return full;
  }
  return "";
}

bool FileUtils::isFileExist(const std::string& path) const { return !fullPathForFilename(path).empty(); }

void FileUtils::setPictureFolder(const std::string& folder) {
  pictureFolder_ = folder.empty() ? folder : withSlash(folder);
}

std::string FileUtils::localisedPicture(const std::string& path) const {
  if (pictureFolder_.empty() || path.empty() || path[0] == '/') return path;
  std::string local = pictureFolder_ + path;
  return isFileExist(local) ? local : path;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& path, bool* ok) const {
  std::vector<uint8_t> data;
  if (ok) *ok = false;
  std::string full = fullPathForFilename(path);
  if (full.empty() || !readRegularFile(full, data)) return data;
  if (ok) *ok = true;
  return data;
}

namespace {

// Opens without blocking, so a named pipe cannot hold the caller, and keeps only regular files.
int openRegularFile(const std::string& fullPath, int extraFlags = 0) {
  int fd;
  do fd = ::open(fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until `size` bytes or the end; -1 on a read error.
long readUpTo(int fd, uint8_t* buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += size_t(n);
  }
  return long(got);
}

}  // namespace

long FileUtils::readFilePrefix(const std::string& fullPath, void* buffer, size_t size) {
  int fd = openRegularFile(fullPath);
  if (fd < 0) return -1;
  long got = readUpTo(fd, static_cast<uint8_t*>(buffer), size);
  ::close(fd);
  return got;
}

long FileUtils::readOwnFilePrefix(const std::string& fullPath, void* buffer, size_t size) {
  int fd = openRegularFile(fullPath, O_NOFOLLOW);
  if (fd < 0) return -1;
  long got = readUpTo(fd, static_cast<uint8_t*>(buffer), size);
  ::close(fd);
  return got;
}

bool FileUtils::readRegularFile(const std::string& fullPath, std::vector<uint8_t>& data, size_t maxBytes,
                                bool* tooLarge) {
  data.clear();
  if (tooLarge) *tooLarge = false;
  int fd = openRegularFile(fullPath);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    if (uint64_t(st.st_size) > maxBytes) {
      ::close(fd);
      if (tooLarge) *tooLarge = true;
      return false;
    }
    data.reserve(static_cast<size_t>(st.st_size));
  }
  // Read to the end rather than trusting the size: the file may be growing.
  uint8_t buffer[16384];
  long n;
  while ((n = readUpTo(fd, buffer, sizeof buffer)) > 0) {
    if (data.size() + size_t(n) > maxBytes) {
      ::close(fd);
      data.clear();
      if (tooLarge) *tooLarge = true;
      return false;
    }
    data.insert(data.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (n < 0) {
    data.clear();
    return false;
  }
  return true;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
  std::vector<uint8_t> data = getDataFromFile(path);
  return std::string(data.begin(), data.end());
}

void FileUtils::setWritablePath(const std::string& dir) {
  std::string full = dir;
  // Files in it are handed around by full path, and a relative one would resolve against the
  // asset folders (or a later working directory) instead: anchor it to today's directory.
  if (!full.empty() && full[0] != '/') {
    std::vector<char> cwd(4096);
    if (::getcwd(cwd.data(), cwd.size())) {
      while (full.compare(0, 2, "./") == 0) full.erase(0, 2);
      full = full == "." ? std::string(cwd.data()) : withSlash(cwd.data()) + full;
    }
  }
  writablePath_ = withSlash(full);
}

void FileUtils::setDataFolderName(const std::string& name) { dataFolderName_ = name; }

std::string FileUtils::getWritablePath() const {
  std::string dir = writablePath_;
  if (dir.empty()) {
    std::string name = dataFolderName_.empty() ? program_invocation_short_name : dataFolderName_;
    dir = defaultWritablePath(withSlash(name));
  }
  // A directory that cannot be made still yields its path: writes then fail and are ignored.
  makeDirs(dir);
  return dir;
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* data, size_t size,
                                    unsigned mode) {
  if (fullPath.empty() || fullPath.back() == '/') return false;
  size_t slash = fullPath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : fullPath.substr(0, slash));
  std::string base = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);

  removeStaleTemporaries(dir);

  // The temporary must sit in the same directory so that rename() replaces the file in one step.
  // Its name is unique per process and call, so concurrent writers never share one.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = dir + "/." + base + kTempMarker + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool written = writeAll(fd, data, size) && fsyncRetry(fd) == 0;
  if (::close(fd) != 0) written = false;
  if (!written || ::rename(temp.c_str(), fullPath.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }

  // The rename itself is only durable once the directory entry is on disk.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  int rc = fsyncRetry(dirFd);
  int err = errno;
  ::close(dirFd);
  // Some file systems cannot sync a directory; the data itself is already synced there.
  return rc == 0 || err == EINVAL;
}

}  // namespace engine
