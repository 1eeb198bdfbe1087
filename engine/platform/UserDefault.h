// Durable key/value settings in the writable directory ("UserDefault.xml").
// Every set is kept in memory; flush() writes the whole store atomically, so a flushed value
// survives a killed process. A flush writes only when the file may differ from the store: a value
// changed since it was loaded or last written, or the file was missing, unreadable or not wholly
// taken in; setting a value it already holds changes nothing. Safe to use from more than one thread (host callbacks write it).
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace engine {

class UserDefault {
 public:
  static UserDefault& instance();

  // A file larger than this is refused at load: renamed to "UserDefault.xml.refused" beside it,
  // one line on standard error, and the store starts empty. The game's own settings come to a
  // few kilobytes.
  static constexpr size_t kMaxFileBytes = size_t(4) << 20;

  std::string getStringForKey(const char* key, const std::string& def = "");
  int getIntegerForKey(const char* key, int def = 0);
  bool getBoolForKey(const char* key, bool def = false);
  void setStringForKey(const char* key, const std::string& value);
  void setIntegerForKey(const char* key, int value);
  void setBoolForKey(const char* key, bool value);
  void deleteValueForKey(const char* key);
  bool flush();

  // Groups the writes of one piece of work (a list reply, a walk over stored entries) into one
  // write: while a batch is open on this thread, flush() only notes that a write is due, and the
  // end of the outermost batch flushes once (synced and atomic as ever). Other threads are not
  // held back: their flushes write at once, and write this thread's values too.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Forget the loaded state (tests, or a changed writable directory); the next access reloads.
  void reset();

 private:
  void load();  // with mutex_ held
  bool write();  // with mutex_ held
  std::mutex mutex_;
  bool loaded_ = false;
  bool dirty_ = false;  // the file may not hold exactly values_
  std::string path_;
  std::map<std::string, std::string> values_;
};

}  // namespace engine
