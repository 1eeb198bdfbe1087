// Asset reads (searched in order through the asset folders) and the writable directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils& instance();

  // Asset folders, searched in order. Relative asset paths such as "gfx/common.plist" resolve
  // against them; absolute paths are used as they are.
  void setSearchPaths(const std::vector<std::string>& dirs);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }
  // Full path of an asset, or "" when no folder holds it.
  std::string fullPathForFilename(const std::string& path) const;
  bool isFileExist(const std::string& path) const;

  // Pictures in the reader's language: a folder under the asset folders ("lang/ko/", "" for
  // none) that holds translated copies of some pictures under their usual paths. Sprites made
  // from a file and sprite sheets look there first; everything else reads the usual path.
  void setPictureFolder(const std::string& folder);
  const std::string& pictureFolder() const { return pictureFolder_; }
  // The translated copy of a relative picture path when the folder holds one, else the path.
  std::string localisedPicture(const std::string& path) const;

  // Whole-file reads; empty when missing. `ok` (optional) tells an empty file from a missing one.
  std::vector<uint8_t> getDataFromFile(const std::string& path, bool* ok = nullptr) const;
  std::string getStringFromFile(const std::string& path) const;

  // Reads at most `size` leading bytes of a regular file into `buffer`; -1 when the path is
  // missing or is anything but a regular file (a named pipe would block the open for ever).
  static long readFilePrefix(const std::string& fullPath, void* buffer, size_t size);
  // The whole of a regular file; false as above. A file of more than `maxBytes` is not read:
  // false, with `tooLarge` (optional) set.
  static bool readRegularFile(const std::string& fullPath, std::vector<uint8_t>& data,
                              size_t maxBytes = SIZE_MAX, bool* tooLarge = nullptr);
  // As readFilePrefix, but a symbolic link in the file's place counts as missing too: a save
  // file is only ever read from the file the game itself wrote.
  static long readOwnFilePrefix(const std::string& fullPath, void* buffer, size_t size);

  // The application's private writable directory, always ending with '/'. Created on demand.
  // Unless set, it is the folder `dataFolderName` in the user's data directory
  // ($XDG_DATA_HOME, else ~/.local/share). A relative directory is made absolute against the
  // working directory when it is set.
  void setWritablePath(const std::string& dir);
  std::string getWritablePath() const;
  // The application names its folder; without a name it is the program's own name.
  void setDataFolderName(const std::string& name);

  // Replaces `fullPath` atomically: writes a temporary file in the same directory, flushes and
  // syncs it, then renames it over the old one. A crash leaves either the old or the new file.
  static bool writeFileAtomically(const std::string& fullPath, const void* data, size_t size,
                                  unsigned mode = 0666);

 private:
  std::vector<std::string> searchPaths_;
  std::string pictureFolder_;
  std::string writablePath_;
  std::string dataFolderName_;
};

}  // namespace engine
