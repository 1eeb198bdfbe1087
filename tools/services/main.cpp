// tessalin-services: the promotion and consent service on 127.0.0.1, for trying the screens by
// hand. Prints the options to pass to the game and serves until Ctrl-C.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <unistd.h>

#include "tools/services/PromoService.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

const char kUsage[] =
    "usage: tessalin-services [--port N] [--pictures DIR] [--consent-answer Y|N] [--more-rate 0..100]\n"
    "  --port N            listen on 127.0.0.1:N (default: any free port)\n"
    "  --pictures DIR      the sample pictures (default: the build's promo-samples folder)\n"
    "  --consent-answer C  first letter of the consent check's answer (Y: in the region)\n"
    "  --more-rate R       \"RATE\" of the more-games list, in percent\n";

bool parseInt(const char* s, int lo, int hi, int* out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!*s || *end || v < lo || v > hi) return false;
  *out = int(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  promo_service::Options options;
  options.picturesDir = TESSALIN_PROMO_SAMPLES;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--port" && hasValue && parseInt(argv[i + 1], 0, 65535, &options.port)) {
      ++i;
    } else if (a == "--pictures" && hasValue) {
      options.picturesDir = argv[++i];
    } else if (a == "--consent-answer" && hasValue && std::strlen(argv[i + 1]) == 1) {
      options.consentAnswer = argv[++i][0];
    } else if (a == "--more-rate" && hasValue && parseInt(argv[i + 1], 0, 100, &options.moreRate)) {
      ++i;
    } else {
      std::fprintf(stderr, "tessalin-services: bad option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);
  try {
    promo_service::PromoService service(options);
    std::printf("tessalin-services on %s (Ctrl-C stops it)\n", service.url("").c_str());
    std::printf("consent service: %s\n", service.url("").c_str());
    std::printf("game options: %s\n", service.gameOptions().c_str());
    std::fflush(stdout);
    while (!g_stop) ::pause();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessalin-services: %s\n", e.what());
    return 1;
  }
  return 0;
}
