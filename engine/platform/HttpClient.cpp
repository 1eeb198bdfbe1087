#include "engine/platform/HttpClient.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "engine/core/Wake.h"

namespace engine {

namespace {

// Several transfers share the one worker, so a server that never answers holds up nobody else;
// the cap per host keeps one slow server from taking every slot.
constexpr size_t kMaxParallel = 16;
constexpr int kMaxPerHost = 4;

// "host:port" of a URL, the unit of fairness; "" when it does not parse (it fails later anyway).
std::string hostKey(const std::string& url) {
  std::string key;
  CURLU* u = curl_url();
  if (!u) return key;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
    key = std::string(host) + ":" + port;
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(u);
  return key;
}

struct Transfer {
  HttpRequest request;
  std::string userAgent;
  std::string host;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  explicit Transfer(HttpRequest r) : request(std::move(r)), host(hostKey(request.url)) {}
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

struct Completion {
  std::function<void(const HttpResponse&)> callback;
  HttpResponse response;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  std::vector<char>& body = t->response.body;
  if (bytes > t->request.maxBodyBytes - std::min(body.size(), t->request.maxBodyBytes)) {
    t->tooLarge = true;
    return 0;  // anything short of `bytes` makes libcurl abort the transfer
  }
  body.insert(body.end(), data, data + bytes);
  return bytes;
}

// Returns false when libcurl refuses an option (for example an unsupported feature).
bool configure(Transfer& t) {
  t.easy = curl_easy_init();
  if (!t.easy) return false;
  CURL* e = t.easy;
  const HttpRequest& r = t.request;
  bool ok = true;
  auto set = [&ok](CURLcode rc) { ok = ok && rc == CURLE_OK; };
  set(curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()));
  set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));  // required off the main thread
  set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
  // Addresses come from downloaded lists: never let one reach file://, smb:// and the like.
#if LIBCURL_VERSION_NUM >= 0x075500
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
#else
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
  set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
#endif
  set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L));
  if (!t.userAgent.empty()) set(curl_easy_setopt(e, CURLOPT_USERAGENT, t.userAgent.c_str()));
  if (r.connectTimeoutSeconds > 0) set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, r.connectTimeoutSeconds));
  if (r.readTimeoutSeconds > 0) {
    // Slower than the limit for that long counts as a stalled read: a server that trickles a
    // few bytes a second is ended here, not by the total time-out.
    set(curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, r.lowSpeedBytesPerSecond)));
    set(curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, r.readTimeoutSeconds));
  }
  if (r.totalTimeoutSeconds > 0) set(curl_easy_setopt(e, CURLOPT_TIMEOUT, r.totalTimeoutSeconds));
  // A declared length over the cap fails before any byte is read; the write callback catches the rest.
  if (r.maxBodyBytes > 0)
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes)));
  set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody));
  set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
  for (const std::string& h : r.headers) t.headers = curl_slist_append(t.headers, h.c_str());
  if (t.headers) set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers));
  if (r.method == HttpRequest::Method::Post) {
    set(curl_easy_setopt(e, CURLOPT_POST, 1L));
    set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size())));
    set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data()));
  }
  return ok;
}

void fillResponse(Transfer& t, CURLcode result) {
  HttpResponse& resp = t.response;
  resp.tag = t.request.tag;
  long status = 0;
  if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  resp.status = status;
  if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    resp.error = "body too large";
  } else if (result != CURLE_OK) {
    resp.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
  } else {
    resp.succeeded = status >= 200 && status < 300;
    return;  // non-2xx keeps its body: error pages are data too
  }
  resp.succeeded = false;
  resp.body.clear();  // a cut-off body is no body
}

}  // namespace

struct HttpClient::Impl {
  std::mutex mutex;
  std::string userAgent;
  std::deque<std::unique_ptr<Transfer>> pending;
  std::vector<Completion> completions;
  int inFlight = 0;
  bool stopping = false;
  bool offline = false;  // every request fails at once
  CURLM* multi = nullptr;
  std::thread worker;

  void complete(Transfer& t, CURLcode result) {
    fillResponse(t, result);
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The completion is queued before the count drops, so inFlight() == 0 means "ready to dispatch".
      if (!stopping) completions.push_back({std::move(t.request.onComplete), std::move(t.response)});
      --inFlight;
    }
    // A window's loop may be asleep: the completion is due now.
    wakeMainLoop();
  }

  // Moves pending requests into `starting` in order, skipping those whose host is at its cap.
  // With the mutex held.
  void takeStartable(std::map<std::string, int>& perHost, size_t running,
                     std::vector<std::unique_ptr<Transfer>>& starting) {
    for (auto it = pending.begin(); it != pending.end() && running + starting.size() < kMaxParallel;) {
      int& count = perHost[(*it)->host];
      if (count >= kMaxPerHost) {
        ++it;
        continue;
      }
      ++count;
      starting.push_back(std::move(*it));
      it = pending.erase(it);
    }
  }

  // With the mutex held.
  bool anyStartable(const std::map<std::string, int>& perHost, size_t running) const {
    if (running >= kMaxParallel) return false;
    for (const auto& t : pending) {
      auto at = perHost.find(t->host);
      if (at == perHost.end() || at->second < kMaxPerHost) return true;
    }
    return false;
  }

  void run() {
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::map<std::string, int> perHost;  // running transfers by host
    auto finished = [&perHost](const Transfer& t) {
      auto at = perHost.find(t.host);
      if (at != perHost.end() && --at->second <= 0) perHost.erase(at);
    };
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> starting;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) break;
        takeStartable(perHost, active.size(), starting);
      }
      for (auto& t : starting) {
        if (!configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
          finished(*t);
          complete(*t, CURLE_FAILED_INIT);
          continue;
        }
        CURL* key = t->easy;
        active.emplace(key, std::move(t));
      }

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        CURLcode result = msg->data.result;
        curl_multi_remove_handle(multi, it->first);
        finished(*it->second);
        complete(*it->second, result);
        active.erase(it);
      }

      bool roomForMore;
      {
        std::lock_guard<std::mutex> lock(mutex);
        roomForMore = !stopping && anyStartable(perHost, active.size());
      }
      // send() and shutdown() wake the poll; the timeout only bounds libcurl's own timers.
      if (!roomForMore) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() {
  shutdown();
  curl_global_cleanup();
}

HttpClient& HttpClient::instance() {
  static HttpClient client;
  return client;
}

void HttpClient::setUserAgent(const std::string& agent) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->userAgent = agent;
}

void HttpClient::send(HttpRequest request) {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  if (impl_->stopping) return;  // the client is going away; nobody is left to call back
  if (impl_->offline) {
    HttpResponse failed;
    failed.error = "offline";
    failed.tag = request.tag;
    impl_->completions.push_back({std::move(request.onComplete), std::move(failed)});
    return;
  }
  if (!impl_->worker.joinable()) {
    impl_->multi = curl_multi_init();
    if (!impl_->multi) {
      HttpResponse failed;
      failed.error = "HTTP client unavailable";
      failed.tag = request.tag;
      impl_->completions.push_back({std::move(request.onComplete), std::move(failed)});
      return;
    }
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
  }
  impl_->pending.push_back(std::make_unique<Transfer>(std::move(request)));
  impl_->pending.back()->userAgent = impl_->userAgent;
  ++impl_->inFlight;
  curl_multi_wakeup(impl_->multi);
}

void HttpClient::setOffline(bool offline) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->offline = offline;
}

int HttpClient::dispatchCompletions() {
  std::vector<Completion> ready;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    ready.swap(impl_->completions);
  }
  // Outside the lock: a callback may send the next request.
  for (Completion& c : ready)
    if (c.callback) c.callback(c.response);
  return static_cast<int>(ready.size());
}

int HttpClient::inFlight() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->inFlight;
}

void HttpClient::shutdown() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->pending.clear();
    impl_->completions.clear();
    if (!impl_->worker.joinable()) {
      impl_->inFlight = 0;
      return;
    }
    impl_->stopping = true;
    curl_multi_wakeup(impl_->multi);
    worker = std::move(impl_->worker);
  }
  worker.join();
  std::lock_guard<std::mutex> lock(impl_->mutex);
  curl_multi_cleanup(impl_->multi);
  impl_->multi = nullptr;
  impl_->completions.clear();
  impl_->inFlight = 0;
  impl_->stopping = false;
}

}  // namespace engine
