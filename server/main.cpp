// tessalin-match: versus matches between machines (server/PROTOCOL.md).
#include <boost/asio/signal_set.hpp>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <thread>

#include "server/Server.h"

int main(int argc, char** argv) {
  match::ServerOptions options;
  std::string error;
  if (!match::parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr,
                 "tessalin-match: %s\n"
                 "usage: tessalin-match [--listen ADDR:PORT] [--db FILE] [--seed N]\n"
                 "                      [--redis HOST:PORT] [--threads N] [--idle SECONDS]\n"
                 "                      [--frame-rate N] [--frame-burst N] [--presence-ttl SECONDS]\n"
                 "                      [--sign-in-time SECONDS] [--per-address N] [--cell-time MS]\n"
                 "                      [--http-rate N] [--http-burst N] [--postgres CONNINFO]\n"
                 "                      [--per-thread N] [--pair-wait MS]\n"
                 "                      [--cert FILE --key FILE]\n",
                 error.c_str());
    return 2;
  }
  // One descriptor per player: take all the system allows.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  // SIGINT or SIGTERM: a clean stop (Server::stop), every decided round written. Blocked
  // before the server starts its threads, so that only the waiter below takes them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  try {
    match::Server server(options);
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&set, &sig);
      server.stop();
    });
    std::printf("tessalin-match listening on %s:%u%s\n", options.listenAddress.c_str(), server.port(),
                options.cert.empty() ? "" : " (wss)");
    std::fflush(stdout);
    // The signal waiter ends with the server, however the server ends.
    struct Join {
      std::thread& t;
      ~Join() {
        pthread_kill(t.native_handle(), SIGTERM);
        t.join();
      }
    } join{waiter};
    server.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessalin-match: %s\n", e.what());
    return 1;
  }
  return 0;
}
