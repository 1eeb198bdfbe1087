// One line per observable event on standard output, when --trace is on.
// Lines: "scene NAME", "host METHOD ARGS...", "sound effect FILE", "music play FILE",
// "music stop", "save FILENAME", "toast TEXT", "board N COLOURS top=T cell=S",
// "frame missing NAME", ...
#pragma once

#include <functional>
#include <string>

namespace engine {

void setTraceEnabled(bool on);
bool traceEnabled();

// printf-style; the line gets its newline here. Invalid UTF-8 is written as '?'.
void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Tests observe trace lines through a sink (called in addition to stdout when tracing is on,
// and even when it is off). Pass nullptr to remove it.
void setTraceSink(std::function<void(const std::string&)> sink);

// Every line also goes to each watcher (the script runner's `await`), traced or not. The id
// removes it again.
int addTraceWatcher(std::function<void(const std::string&)> watcher);
void removeTraceWatcher(int id);

}  // namespace engine
