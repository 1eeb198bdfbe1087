// HTTP with libcurl on one worker thread; completions run on the main thread from the frame loop
// (Director calls dispatchCompletions each frame). Bodies are capped; a time-out is a failure.
// Up to 16 transfers run at once, at most 4 to one host and port, so a slow or silent server
// holds up only its own requests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
  bool succeeded = false;   // transport worked and the status is 2xx
  long status = 0;          // HTTP status, 0 when no answer
  std::vector<char> body;
  std::string error;        // transport error text, or "body too large"
  std::string tag;          // the request's tag
};

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // POST data
  std::string tag;
  long connectTimeoutSeconds = 10;
  long readTimeoutSeconds = 30;      // slower than lowSpeedBytesPerSecond for this long: time-out
  long lowSpeedBytesPerSecond = 64;  // a server trickling slower than this is given up on
  long totalTimeoutSeconds = 120;    // whole request, a stop for servers that trickle; 0 = none
  size_t maxBodyBytes = 8u << 20;
  std::function<void(const HttpResponse&)> onComplete;  // main thread
};

class HttpClient {
 public:
  static HttpClient& instance();
  void send(HttpRequest request);
  // Runs finished requests' callbacks; called on the main thread. Returns how many ran.
  int dispatchCompletions();
  // The User-Agent header of every later request; none when empty (the default).
  void setUserAgent(const std::string& agent);
  // Offline, every request fails at once without touching the network (its completion still
  // arrives through dispatchCompletions). For harnesses that feed the game made-up addresses.
  void setOffline(bool offline);
  // Pending + running requests (tests wait on this).
  int inFlight() const;
  // Aborts running requests and joins the worker; pending requests and undelivered completions
  // are dropped without callbacks. A later send() starts a new worker.
  void shutdown();

  ~HttpClient();

 private:
  HttpClient();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
