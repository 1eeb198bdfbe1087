// The whole game, headless, against promotion lists and stores a hostile server or file could
// hand it: each case launches `tessalin` twice on one data directory (a list's effects on the
// store and the pictures on disk carry over to the second launch). The script waits for the
// network, lets the logo pass and quits.
// Counters: seconds of the first and of the next launch, the larger peak resident size of the
// two in MB, and whether the three save files came through byte for byte (1) or not (0).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "engine/render/Texture.h"
#include "tools/services/PromoService.h"

// Handed to posix_spawn so that the measuring process gets this program's environment.
extern char** environ;

namespace {

std::string write(const Json::Value& v) { return Json::writeString(Json::StreamWriterBuilder(), v); }

// A file that is missing or cannot be opened reads as an empty string, the same as an empty file.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A one-colour picture: tens of kilobytes on the wire for any size it declares.
std::string uniformPng(int w, int h, const std::string& dir) {
  const std::string file = dir + "/uniform.png";
  engine::Image(w, h, 0xFF3366CCu).savePng(file);
  std::string bytes = readAll(file);
  // Callers pass the game's data directory, so the picture must be gone before the game starts
  // there.
  std::filesystem::remove(file);
  return bytes;
}

// The defaults describe a launch that gave no result: no time, no memory and status -1, which no
// real exit produces.
struct Launch {
  double seconds = 0;
  long peakKb = 0;
  int status = -1;
};

// A child's peak resident size counts what its parent held when it was forked, so the game is
// started from a fresh small process: this program again, in its measuring mode, which runs
// the game and reports "peak_kb status" on its standard output.
constexpr char kMeasureFlag[] = "--measure-child";

// Runs in the fresh process. It forks once more, and wait4 returns the resource usage of exactly
// that child, the game, with its peak in kilobytes on Linux.
int measureChild(char** gameArgv) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    // Standard output is the pipe that launch() reads, so the game's own output must go elsewhere
    // or it would mix with the report.
    dup2(null, 1);
    execv(gameArgv[0], gameArgv);
    // Reached only if execv failed. _exit skips the exit handlers and stdio flushing that belong
    // to the parent's copy.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 1;
  // A normal exit reports its code and a death by signal reports 128 plus the signal number, so a
  // segmentation fault (11) shows as 139.
  std::printf("%ld %d\n", usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}

// Path of this program, set by main before any benchmark runs, since launch() starts it again.
std::string g_self;

// Starts the measuring process, reads its report through a pipe until end of file, then reaps it.
// args[0] must be the game's path, because measureChild executes what follows the flag.
Launch launch(const std::vector<std::string>& args) {
  std::vector<char*> argv = {const_cast<char*>(g_self.c_str()), const_cast<char*>(kMeasureFlag)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Launch out;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return out;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end before reading, or the read loop would never see end of
  // file.
  close(pipeFds[1]);
  std::string report;
  char buffer[256];
  ssize_t n;
  while (spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0) report.append(buffer, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return out;
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // If the measuring process printed nothing, the scan matches nothing and the peak stays 0 and
  // the status -1.
  std::sscanf(report.c_str(), "%ld %d", &out.peakKb, &out.status);
  return out;
}

struct Case {
  const char* name;
  // Sets up the service's routes and the data directory; returns the game's options.
  std::function<std::vector<std::string>(promo_service::PromoService&, const std::string& dir)> prepare;
};

// Only about 2.4 KB of text, but 1200 arrays deep: the load is in the nesting and not in the size.
std::string deepList() { return "{\"notilist\": " + std::string(1200, '[') + std::string(1200, ']') + "}"; }

// Each entry gets a picture address and a package name of its own, so no two entries are
// duplicates. No route is set here for the addresses under /missing.
Json::Value crossEntries(promo_service::PromoService& s, int n) {
  Json::Value root;
  root["START_PLAY_COUNT"] = 0;
  root["EXEC_PLAY_COUNT"] = 0;
  for (int i = 0; i < n; ++i) {
    Json::Value e;
    e["IMG_URL"] = s.url("/missing/p" + std::to_string(i));
    e["AOS_PACKAGE"] = "com.hostile.p" + std::to_string(i);
    root["PACKAGE"].append(e);
  }
  return root;
}

Json::Value bigPictureMoreList(promo_service::PromoService& s, int apps, const std::string& dir) {
  // 4096 x 4096 is 16.8 million pixels, or 64 MB at four bytes a pixel. The same few bytes serve
  // every picture: with 40 applications and the 6 screen pictures, decoding all 46 would take
  // about 2.9 GB.
  const std::string big = uniformPng(4096, 4096, dir);
  Json::Value root;
  root["RATE"] = 100;
  const char* const keys[] = {"BG_IMG_URL_COL", "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL"};
  for (const char* k : keys) {
    // The route ends in .webp while the address put in the list leaves the ending off. The bytes
    // are a PNG under that name.
    s.setRoute(std::string("/big/") + k + ".webp", 200, big);
    root[k] = s.url(std::string("/big/") + k);
  }
  for (int i = 0; i < apps; ++i) {
    const std::string name = "/big/icon" + std::to_string(i);
    s.setRoute(name + ".webp", 200, big);
    Json::Value e;
    e["AOS_PACKAGE"] = "com.hostile.app" + std::to_string(i);
    e["IMG_URL"] = s.url(name);
    root["PACKAGE"].append(e);
  }
  return root;
}

void putStore(const std::string& dir, const std::string& entries) {
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before
  // the game is launched. The entries are inserted as they are, without escaping.
  std::ofstream(dir + "/UserDefault.xml") << "<?xml version=\"1.0\"?>\n<userDefaultRoot>\n" << entries << "</userDefaultRoot>\n";
}

// The benchmark's argument is an index into this table, and the name becomes the label of its
// result.
const Case kCases[] = {
    {"deep_more_list", [](auto& s, auto&) {
       s.setRoute("/t/deep", 200, deepList());
       return std::vector<std::string>{"--more-list", s.url("/t/deep")};
     }},
    {"deep_cross_list", [](auto& s, auto&) {
       s.setRoute("/t/deep", 200, deepList());
       return std::vector<std::string>{"--cross-list", s.url("/t/deep")};
     }},
    {"deep_notification_list", [](auto& s, auto&) {
       // The option carries only the base address ending in /t, while the route spells out the
       // full path and query below it.
       s.setRoute("/t/QuenExtNotify/ExtNotify.aspx?os=aos&id=com.quenral.tessalin&country=us&screen=col", 200, deepList());
       return std::vector<std::string>{"--cross-service", s.url("/t")};
     }},
    {"cross_list_5000_entries", [](auto& s, auto&) {
       s.setRoute("/t/long", 200, write(crossEntries(s, 5000)));
       return std::vector<std::string>{"--cross-list", s.url("/t/long")};
     }},
    {"notification_list_8000_entries", [](auto& s, auto&) {
       Json::Value root;
       for (int i = 0; i < 8000; ++i) {
         Json::Value e;
         e["url"] = s.url("/missing/n" + std::to_string(i));
         e["id"] = "com.hostile.n" + std::to_string(i);
         root["notilist"].append(e);
       }
       s.setRoute("/t/QuenExtNotify/ExtNotify.aspx?os=aos&id=com.quenral.tessalin&country=us&screen=col", 200, write(root));
       return std::vector<std::string>{"--cross-service", s.url("/t")};
     }},
    {"more_list_40_pictures_of_16_mpx", [](auto& s, auto& dir) {
       s.setRoute("/t/more", 200, write(bigPictureMoreList(s, 40, dir)));
       return std::vector<std::string>{"--more-list", s.url("/t/more")};
     }},
    {"store_count_200000", [](auto&, auto& dir) {
       // The store claims 200000 entries and an index inside that range, yet holds no address for
       // any of them.
       putStore(dir, "<entry key=\"CDN_CROSS_ON\">true</entry>\n<entry key=\"CDN_CROSS_CNT\">200000</entry>\n"
                     "<entry key=\"CDN_CROSS_IDX\">34850</entry>\n");
       return std::vector<std::string>{};
     }},
    {"named_pipe_under_a_picture_name", [](auto&, auto& dir) {
       // Opening a named pipe for reading normally blocks until something opens it for writing,
       // and nothing here does. The address stored below ends in the same file name.
       mkfifo((dir + "/p0.webp").c_str(), 0600);
       putStore(dir, "<entry key=\"CDN_CROSS_ON\">true</entry>\n<entry key=\"CDN_CROSS_CNT\">1</entry>\n"
                     "<entry key=\"CDN_CROSS_URL0\">http://127.0.0.1:9/p0.webp</entry>\n");
       return std::vector<std::string>{};
     }},
    {"store_of_64_mb", [](auto&, auto& dir) {
       std::string entries;
       const std::string pad(1000, 'x');
       // 65536 values of 1000 characters make 65.5 million bytes before the tags are added.
       for (int i = 0; i < 64 * 1024; ++i)
         entries += "<entry key=\"CDN_CROSS_URL" + std::to_string(i) + "\">" + pad + "</entry>\n";
       putStore(dir, entries);
       return std::vector<std::string>{};
     }},
};

// Prepares one case, launches the game twice on the same directory and reports both runs. The
// service lives in this process, so it has to stay alive until the second launch has ended.
void BM_HostileLaunch(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  state.SetLabel(c.name);
  promo_service::Options options;
  options.picturesDir = TESSALIN_PROMO_SAMPLES;
  promo_service::PromoService service(options);
  char tmpl[] = "/tmp/tessalin-hostile-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  // The game gets a subdirectory, which keeps the script out of its data.
  const std::string data = dir + "/data";
  std::filesystem::create_directories(data);
  std::ofstream(dir + "/script") << "settle\nwait 1.5\nsettle\nwait 0.5\nquit\n";

  std::vector<std::string> args = {TESSALIN_EXE, "--headless", "--data-dir", data, "--country", "us",
                                   "--consent-server", service.url(""), "--script", dir + "/script"};
  // Runs once, before the first launch, so the second launch starts from what the first one left
  // and not from a fresh setup.
  for (std::string& a : c.prepare(service, data)) args.push_back(a);

  Launch first, next;
  bool savesKept = true;
  for (auto _ : state) {
    first = launch(args);
    // The saves are read between the launches, so the comparison shows what the second launch did
    // to the files left by the first.
    const std::string info = readAll(data + "/tessalinInfo.dat"), prob = readAll(data + "/flowprob.dat"),
                      attend = readAll(data + "/flowattend.dat");
    next = launch(args);
    savesKept = info == readAll(data + "/tessalinInfo.dat") && prob == readAll(data + "/flowprob.dat") &&
                attend == readAll(data + "/flowattend.dat");
    state.SetIterationTime(first.seconds + next.seconds);
  }
  state.counters["first_s"] = first.seconds;
  state.counters["next_s"] = next.seconds;
  state.counters["peak_mb"] = double(std::max(first.peakKb, next.peakKb)) / 1024;
  state.counters["exit_status"] = std::max(first.status, next.status);
  state.counters["saves_kept"] = savesKept ? 1 : 0;
  std::filesystem::remove_all(dir);
}

// DenseRange includes both ends, hence the minus one: nine cases, 0 to 8. One iteration only,
// because another would begin on a directory already used by two launches.
BENCHMARK(BM_HostileLaunch)->DenseRange(0, int(std::size(kCases)) - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  // Checked before the benchmark library sees the arguments, so the measuring process runs no
  // benchmarks. Needing more than two arguments ensures that a game path follows the flag.
  if (argc > 2 && std::strcmp(argv[1], kMeasureFlag) == 0) return measureChild(argv + 2);
  g_self = "/proc/self/exe";
  g_self = std::filesystem::read_symlink(g_self).string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
