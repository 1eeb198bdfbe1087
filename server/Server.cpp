#include "server/Server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <type_traits>

#include "server/FrameMeter.h"
#include "server/HandlerMemory.h"
#include "server/Plausible.h"
#include "server/Hub.h"
#include "server/Rankings.h"
#include "server/PostgresStore.h"
#include "server/RedisHub.h"

namespace match {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
// A connection's transport is bound to its own io_context's executor type, not to a type-erased
// one: every operation of a relay copies its executor, and the operations are smaller.
using Executor = net::io_context::executor_type;
using Socket = net::basic_stream_socket<tcp, Executor>;
using PlainStream = beast::basic_stream<tcp, Executor>;
using SecureStream = beast::ssl_stream<PlainStream>;
using Timer = net::basic_waitable_timer<Clock, net::wait_traits<Clock>, Executor>;

constexpr std::size_t kMaxInvitations = 16;
constexpr int kSocketSendBuffer = 32 * 1024;
// A browser's request fits in a few KiB; nothing we serve takes a body.
constexpr std::size_t kMaxHttpRequestBytes = 8 * 1024;
constexpr auto kHttpTimeout = std::chrono::seconds(5);

// What the plain HTTP side of the port serves: the rankings, read on a thread of their own and
// kept for a second, and a request budget per address.
struct RankingDesk {
  RankingDesk(Records& r, const ServerOptions& o)
      : records(r), limit(o.httpRate, o.httpBurst, 4096) {}
  Records& records;
  RankingCache cache{std::chrono::seconds(1), 1024};
  AddressRateLimit limit;
  RankingWorker worker{64};
};

void logLine(const char* fmt, const std::string& a, const std::string& b = {}) {
  std::fprintf(stderr, "tessalin-match: ");
  std::fprintf(stderr, fmt, a.c_str(), b.c_str());
  std::fprintf(stderr, "\n");
}

// How many connections each address holds; one over the cap is closed as it arrives.
class AddressSlots {
 public:
  explicit AddressSlots(unsigned cap) : cap_(cap) {}
  bool take(const net::ip::address& a) {
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned& n = counts_[a];
    if (n >= cap_) return false;
    ++n;
    return true;
  }
  void give(const net::ip::address& a) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(a);
    if (it != counts_.end() && --it->second == 0) counts_.erase(it);
  }

 private:
  std::mutex mutex_;
  unsigned cap_;
  std::map<net::ip::address, unsigned> counts_;
};

// A session's place among its address's connections and among its thread's, given back when
// the session goes.
class Slot {
 public:
  Slot(AddressSlots& slots, net::ip::address a, std::atomic<unsigned>& onThread)
      : slots_(slots), address_(a), onThread_(onThread) {
    ++onThread_;
  }
  ~Slot() {
    slots_.give(address_);
    --onThread_;
  }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

 private:
  AddressSlots& slots_;
  net::ip::address address_;
  std::atomic<unsigned>& onThread_;
};

template <class Next>
class Session : public EventSink, public FrameBudget,
                public std::enable_shared_from_this<Session<Next>> {
 public:
  template <class... Args>
  Session(Hub& hub, RankingDesk& desk, const ServerOptions& options, std::unique_ptr<Slot> slot,
          unsigned home, Args&&... args)
      : ws_(std::forward<Args>(args)...), hub_(hub), desk_(desk), options_(options),
        slot_(std::move(slot)), addr_(hub.newAddr()), home_(home), tokens_(options.frameBurst),
        heard_(Clock::now()) {
    ws_.next_layer().setBudget(this);
  }

  // The first request decides what the connection is: a WebSocket upgrade is a player, any
  // other request is a reader of the rankings, answered once and closed.
  void start() {
    signInBy_ = Clock::now() + std::chrono::seconds(options_.signInSeconds);
    armTimer(signInBy_);
    startTransport();
  }

  // One timer keeps every deadline of the session: the sign-in, the keep-alive and the close.
  // Frames do not touch it: the meter notes when the last one came (heard_), and the timer,
  // when it fires, looks at that.
  void armTimer(Clock::time_point at) {
    if (finished_ || (timerArmed_ && timer_.expiry() <= at)) return;
    timerArmed_ = true;
    timer_.expires_at(at);
    timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return;  // moved or cancelled
      self->timerArmed_ = false;
      self->onTimer();
    });
  }

  void onTimer() {
    if (finished_) return;
    const auto now = Clock::now();
    if (closing_) {
      // A peer that reads nothing never completes the close: it goes anyway.
      if (now >= closeBy_) return drop();
      return armTimer(closeBy_);
    }
    // A connection that does not sign in soon is closed: each one holds a descriptor. One
    // whose sign-in is being checked waits for the answer (the records writer may be busy).
    if (!signedIn_ && now >= signInBy_) {
      if (!paused_) {
        if (accepted_) return closeWith(kPolicy, "sign in first");
        return drop();
      }
      signInBy_ = now + std::chrono::seconds(options_.signInSeconds);
    }
    if (accepted_) {
      // Silent for half the idle time: a ping; silent for all of it, not even a pong: gone.
      const auto idle = std::chrono::seconds(options_.idleSeconds);
      if (now - heard_ >= idle) return drop();
      if (now - heard_ >= idle / 2 && pingedAt_ != heard_) ping();
    }
    armTimer(nextDeadline());
  }

  Clock::time_point nextDeadline() const {
    auto at = signedIn_ ? Clock::time_point::max() : signInBy_;
    if (accepted_) {
      const auto idle = std::chrono::seconds(options_.idleSeconds);
      at = std::min(at, heard_ + (pingedAt_ == heard_ ? idle : idle / 2));
    }
    return at;
  }

  void ping() {
    pingedAt_ = heard_;
    if (pinging_) return;
    pinging_ = true;
    ws_.async_ping({}, [self = this->shared_from_this()](beast::error_code) {
      self->pinging_ = false;
    });
  }

  // Reads the first request, beneath the WebSocket stream.
  // Over TLS the handshake comes first; the request and everything after are read through it.
  static constexpr bool kSecure = !std::is_same_v<Next, PlainStream>;

  void startTransport() {
    if constexpr (kSecure) {
      beast::get_lowest_layer(ws_).expires_after(kHttpTimeout);
      ws_.next_layer().next_layer().async_handshake(
          net::ssl::stream_base::server,
          [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return self->endHttp();
            self->readRequest();
          });
    } else {
      readRequest();
    }
  }

  void readRequest() {
    http_ = std::make_unique<HttpPhase>();
    http_->parser.header_limit(kMaxHttpRequestBytes);
    http_->parser.body_limit(0);
    beast::get_lowest_layer(ws_).expires_after(kHttpTimeout);
    http::async_read(ws_.next_layer(), http_->buffer, http_->parser,
                     beast::bind_front_handler(&Session::onRequest, this->shared_from_this()));
  }

  void deliver(Event e) override {
    ++queued_;
    net::post(ws_.get_executor(), [self = this->shared_from_this(), e = std::move(e)]() mutable {
      --self->queued_;
      self->onEvent(e);
    });
  }

  void relay(Addr from, std::uint64_t matchKey, const ProgressBytes& bytes) override {
    // From the peer on this session's own thread, with no event on its way here, the relay is
    // handled at once; otherwise it is posted like every event, so that it never overtakes a
    // restart or a leave sent before it.
    if (queued_.load() == 0 && ws_.get_executor().running_in_this_thread())
      return onRelay(from, matchKey, bytes);
    ++queued_;
    net::post(ws_.get_executor(), [self = this->shared_from_this(), from, matchKey, bytes] {
      --self->queued_;
      self->onRelay(from, matchKey, bytes);
    });
  }

  void goingAway() override {
    net::post(ws_.get_executor(), [self = this->shared_from_this()] {
      self->closeWith(websocket::close_code::going_away, "the server is shutting down");
    });
  }

  bool takeFrame() override { return takeToken(); }
  // Nothing more is read, so no answer to the close frame will be: the connection ends as
  // soon as the frame is out.
  void spent() override {
    net::post(ws_.get_executor(), [self = this->shared_from_this()] {
      self->closeWith(kPolicy, "too many frames", std::chrono::milliseconds(500));
    });
  }

 private:
  enum class State { Idle, Waiting, Challenging, Accepting, Playing };

  // Runs f on this session's thread, whichever thread the answer came on.
  template <class F>
  void onOwnThread(F f) {
    net::post(ws_.get_executor(), [self = this->shared_from_this(), f = std::move(f)]() mutable { f(*self); });
  }

  void onRequest(beast::error_code ec, std::size_t) {
    if (ec) return endHttp();
    if (websocket::is_upgrade(http_->parser.get())) {
      http::request<http::empty_body> request = http_->parser.release();
      http_.reset();  // a player keeps none of it
      beast::get_lowest_layer(ws_).expires_never();
      hub_.attach(addr_.conn, this->weak_from_this());
      attached_ = true;
      // The handshake and the close are timed by the WebSocket stream; the idle time by the
      // session's own timer, so that a frame read resets no timer.
      websocket::stream_base::timeout timeout{std::chrono::seconds(5), websocket::stream_base::none(),
                                              false};
      ws_.set_option(timeout);
      ws_.read_message_max(kMaxFrameBytes);
      ws_.binary(true);
      ws_.async_accept(request,
                       beast::bind_front_handler(&Session::onAccept, this->shared_from_this()));
      return;
    }
    serveHttp();
  }

  void serveHttp() {
    const auto& req = http_->parser.get();
    beast::error_code ignored;
    auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(ignored);
    if (!desk_.limit.allow(remote.address().to_string()))
      return replyHttp(http::status::too_many_requests, "text/plain; charset=utf-8",
                       "Too many requests: try again in a moment.\n");
    if (req.method() != http::verb::get && req.method() != http::verb::head)
      return replyHttp(http::status::method_not_allowed, "text/plain; charset=utf-8",
                       "Only GET and HEAD are served here.\n");
    auto request = parseRankingTarget(std::string_view(req.target().data(), req.target().size()));
    if (!request)
      return replyHttp(http::status::not_found, "text/plain; charset=utf-8",
                       "Not found. The rankings are at /rankings.\n");
    if (request->format == RankingFormat::Css)
      return replyHttp(http::status::ok, "text/css; charset=utf-8", rankingsCss());
    bool json = request->format == RankingFormat::Json;
    auto self = this->shared_from_this();
    auto executor = ws_.get_executor();
    desk_.cache.get(
        request->query,
        [self, executor, json](std::shared_ptr<const RankingPage> page) {
          net::post(executor, [self, json, page] {
            if (!page)
              return self->replyHttp(http::status::service_unavailable,
                                     "text/plain; charset=utf-8",
                                     "The rankings cannot be read just now.\n");
            if (json)
              return self->replyHttp(http::status::ok, "application/json",
                                     renderRankingsJson(*page));
            self->replyHttp(http::status::ok, "text/html; charset=utf-8",
                            renderRankingsHtml(*page));
          });
        },
        [this](std::function<void()> job) { return desk_.worker.post(std::move(job)); },
        [this](const RankingQuery& q) { return desk_.records.rankings(q); });
  }

  void replyHttp(http::status status, const char* type, std::string body) {
    auto& res = http_->response;
    res.version(http_->parser.get().version());
    res.result(status);
    res.set(http::field::content_type, type);
    res.set("Content-Security-Policy", kRankingsSecurityPolicy);
    res.set("X-Content-Type-Options", "nosniff");
    res.set("Referrer-Policy", "no-referrer");
    res.set(http::field::cache_control,
            status == http::status::ok ? "public, max-age=1" : "no-store");
    if (status == http::status::too_many_requests) res.set(http::field::retry_after, "1");
    if (status == http::status::method_not_allowed) res.set(http::field::allow, "GET, HEAD");
    res.keep_alive(false);
    bool head = http_->parser.get().method() == http::verb::head;
    res.body() = head ? std::string() : std::move(body);
    res.prepare_payload();
    if (head) res.content_length(body.size());
    beast::get_lowest_layer(ws_).expires_after(kHttpTimeout);
    http::async_write(ws_.next_layer(), res,
                      [self = this->shared_from_this()](beast::error_code, std::size_t) {
                        self->endHttp();
                      });
  }

  void endHttp() {
    finished_ = true;
    timer_.cancel();
    http_.reset();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).close();
  }

  void onAccept(beast::error_code ec) {
    if (ec) return finish();
    accepted_ = true;
    heard_ = Clock::now();
    armTimer(nextDeadline());
    read();
  }

  void read() {
    ws_.async_read(buffer_,
                   recycled(beast::bind_front_handler(&Session::onRead, this->shared_from_this())));
  }

  void onRead(beast::error_code ec, std::size_t) {
    if (ec) return finish();
    auto data = buffer_.data();
    const char* p = static_cast<const char*>(data.data());
    // Most frames are well-formed progress in a match: they go on without a copy.
    if (!closing_ && data.size() == kGameMessageSize && p[0] == kProgress &&
        static_cast<std::uint8_t>(p[1]) <= 3 && signedIn_ && !ws_.got_text()) {
      onProgress(p);
      buffer_.consume(buffer_.size());
    } else {
      std::string bytes = beast::buffers_to_string(data);
      buffer_.consume(buffer_.size());
      if (!closing_) handleFrame(bytes);
    }
    if (!paused_) read();
  }

  // A request waiting for the hub's answer holds back the frames after it, so they are
  // handled in order; they wait in the socket meanwhile.
  void pause() { paused_ = true; }
  void resume() {
    if (!paused_) return;
    paused_ = false;
    if (!finished_) read();
  }

  // Every frame costs a token, whatever its kind (the meter beneath counts them); a client
  // that sends faster than the refill is closed.
  bool takeToken() {
    auto now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - heard_).count();
    heard_ = now;
    tokens_ = std::min(options_.frameBurst, tokens_ + elapsed * options_.frameRate);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }

  void handleFrame(const std::string& bytes) {
    if (ws_.got_text()) return closeWith(kPolicy, "binary frames only");
    DecodeResult decoded = decodeClient(bytes);
    if (!decoded.frame) return closeWith(kPolicy, decoded.error);
    const ClientFrame& f = *decoded.frame;
    try {
      if (f.type == kHello) return onHello(f);
      if (!signedIn_) return sendFrame(refused(kNotSignedIn, "sign in first"));
      switch (f.type) {
        case kQuick: return onQuick();
        case kChallenge: return onChallenge(f.name);
        case kInbox: return sendFrame(pending(invitationNames()));
        case kAccept: return acceptChallenge();
        case kCancel: return onCancel();
        case kProgress: return onProgress(f.message.data());
        case kForfeit: return onAgain(true);
        case kRematch: return onAgain(false);
        case kLeave: return leaveMatch();
        case kResult:
          // A loss is taken at its word; a win counts only as the server saw it happen.
          if (state_ == State::Playing && !f.won) decide(false);
          return;
        default: return;
      }
    } catch (const std::exception& e) {
      logLine("%s (%s)", e.what(), name_);
      closeWith(kPolicy, "server error");
    }
  }

  void onHello(const ClientFrame& f) {
    if (signedIn_ || checking_) return sendFrame(refused(kSignedInAlready, "signed in already"));
    // A token crosses the network only encrypted: plain ws:// signs in from this machine only.
    if (!kSecure && !peerLoopback())
      return sendFrame(refused(kInsecure, "sign in over wss://: tokens do not cross plain connections"));
    name_ = f.name;
    country_ = f.country;
    checking_ = true;
    pause();
    hub_.records().checkAccount(name_, f.token, [self = this->shared_from_this()](AccountCheck c) {
      self->onOwnThread([c = std::move(c)](Session& s) { s.onAccount(c); });
    });
  }

  bool peerLoopback() {
    beast::error_code ec;
    auto peer = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
    if (ec) return false;
    auto a = peer.address();
    return a.is_loopback() || (a.is_v6() && a.to_v6().is_v4_mapped() &&
                               net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6()).is_loopback());
  }

  void refuseAccount(const AccountCheck& c) {
    sendFrame(c.result == AccountCheck::NotYours
                  ? refused(kNotYours, c.reason)
                  : refused(kUnavailable, "the match service is unavailable; sign in again shortly"));
    resume();
  }

  // The name is free or this player's: it is taken on this connection, and only then, once the
  // hub has it, a free name is registered, so that a token is never issued for a sign-in that
  // then fails.
  void onAccount(const AccountCheck& c) {
    checking_ = false;
    if (finished_) return;
    if (c.result != AccountCheck::Yours && c.result != AccountCheck::Free) return refuseAccount(c);
    claim_ = c.result == AccountCheck::Free;
    // An older connection of this account (one that dropped, as a rule) gives way at once.
    hub_.find(name_, [self = this->shared_from_this()](std::optional<Addr> old) {
      self->onOwnThread([old](Session& s) {
        if (s.finished_) return;
        if (old && !(*old == s.addr_)) {
          Event e;
          e.type = EventType::Replaced;
          e.from = s.addr_;
          s.hub_.send(*old, std::move(e));
        }
        s.hub_.signIn(s.name_, s.addr_, [self = s.shared_from_this()](bool ok) {
          self->onOwnThread([ok](Session& t) { t.onSignedIn(ok); });
        });
      });
    });
  }

  void onSignedIn(bool ok) {
    if (finished_) {
      if (ok) hub_.signOut(name_, addr_);  // gone while the hub answered
      return;
    }
    if (!ok) {
      sendFrame(refused(kUnavailable, "the match service is unavailable; sign in again shortly"));
      return resume();
    }
    nameHeld_ = true;
    if (!claim_) return readRecord();
    hub_.records().claimName(name_, [self = this->shared_from_this()](AccountCheck c) {
      self->onOwnThread([c = std::move(c)](Session& s) { s.onClaimed(c); });
    });
  }

  void onClaimed(const AccountCheck& c) {
    if (finished_) return;
    if (c.result != AccountCheck::Yours) {
      hub_.signOut(name_, addr_);
      nameHeld_ = false;
      return refuseAccount(c);
    }
    issued_ = c.issued;
    readRecord();
  }

  void readRecord() {
    hub_.records().lookup({name_}, [self = this->shared_from_this()](std::vector<Record> r) {
      self->onOwnThread([own = r.at(0)](Session& s) { s.onWelcome(own); });
    });
  }

  void onWelcome(Record own) {
    signedIn_ = true;
    sendFrame(welcome(own, issued_));
    std::string().swap(issued_);  // the player has it now; the server keeps no copy
    // Challenges that came while the sign-in was under way, after the welcome.
    for (const auto& w : invitations_) sendFrame(invited(w.name));
    resume();
  }

  void onQuick() {
    if (state_ != State::Idle) return sendFrame(refused(kBusy, "already waiting or in a match"));
    state_ = State::Waiting;
    sendFrame(simple(kWaiting));
    hub_.enqueue(asWaiter());
  }

  void onChallenge(const std::string& name) {
    if (state_ != State::Idle) return sendFrame(refused(kBusy, "already waiting or in a match"));
    if (name == name_) return sendFrame(refused(kSelf, "that is you"));
    challenging_ = name;
    pause();
    hub_.find(name, [self = this->shared_from_this()](std::optional<Addr> target) {
      self->onOwnThread([target](Session& s) { s.onFound(target); });
    });
  }

  void onFound(std::optional<Addr> target) {
    resume();
    if (finished_ || closing_ || state_ != State::Idle) return;
    if (!target) return sendFrame(refused(kNoSuchPlayer, "no such player"));
    state_ = State::Challenging;
    other_ = *target;
    targetName_ = challenging_;
    // The challenge is on its way before the challenger hears 'w'.
    Event e;
    e.type = EventType::Challenge;
    e.from = addr_;
    e.name = name_;
    e.info.country = country_;
    hub_.send(*target, std::move(e));
    sendFrame(simple(kWaiting));
  }

  void acceptChallenge() {
    if (state_ != State::Idle) return sendFrame(refused(kBusy, "already waiting or in a match"));
    if (invitations_.empty()) return sendFrame(refused(kNoChallenge, "no challenge waiting"));
    Waiter challenger = invitations_.front();
    invitations_.erase(invitations_.begin());
    state_ = State::Accepting;
    other_ = challenger.addr;
    hub_.makeMatch(challenger, asWaiter());
  }

  void onCancel() {
    if (state_ == State::Challenging) {
      withdrawChallenge();
      return sendFrame(simple(kWaitOver));
    }
    if (state_ != State::Waiting) return;
    pause();
    hub_.cancel(addr_, [self = this->shared_from_this()](bool cancelled) {
      self->onOwnThread([cancelled](Session& s) { s.onCancelled(cancelled); });
    });
  }

  void onCancelled(bool cancelled) {
    resume();
    // Not cancelled: a match is on its way.
    if (!cancelled || state_ != State::Waiting) return;
    state_ = State::Idle;
    sendFrame(simple(kWaitOver));
  }

  // `message` is a checked progress message of kGameMessageSize bytes.
  void onProgress(const char* message) {
    if (state_ != State::Playing) return;  // late frames of an ended match
    if (!progress_.accept(reinterpret_cast<const unsigned char*>(message), Clock::now()))
      return implausible();
    if (message[1] == 3 && !decided_) decide(true);
    if (auto peer = peerSink_.lock()) {
      ProgressBytes bytes;
      std::memcpy(bytes.data(), message, bytes.size());
      return peer->relay(addr_, matchKey_, bytes);
    }
    Event e = matchEvent(EventType::Relay);
    e.message.assign(message, kGameMessageSize);
    hub_.send(peer_, std::move(e));
  }

  // A frame that claims more than was shown, or sooner than anyone draws: it is not relayed,
  // the round goes to the other side, and the match ends for both (the other sees 'o').
  void implausible() {
    sendFrame(refused(kImplausible, "progress faster than anyone can draw"));
    leaveMatch();
  }

  void onRelay(Addr from, std::uint64_t matchKey, const ProgressBytes& bytes) {
    if (finished_ || state_ != State::Playing || matchKey != matchKey_ || !(from == peer_)) return;
    if (bytes[1] == 3) decided_ = true;
    sendBytes(bytes.data(), bytes.size());
  }

  // Forfeit-and-restart or rematch: this side wants another round; side 0 starts it.
  void onAgain(bool forfeit) {
    if (state_ != State::Playing) return sendFrame(refused(kNotInMatch, "not in a match"));
    if (forfeit && !decided_) decide(false);
    wantAgain_ = true;
    hub_.send(peer_, matchEvent(forfeit ? EventType::Forfeit : EventType::RematchWant));
    maybeStartRound();
  }

  void maybeStartRound() {
    if (!wantAgain_ || !peerWantsAgain_ || side_ != 0) return;
    ++round_;
    decided_ = wantAgain_ = peerWantsAgain_ = false;
    progress_.reset(Clock::now());
    Offsets offsets = hub_.chooseOffsets();
    Event e = matchEvent(EventType::Restart);
    e.round = round_;
    e.info.offsets = offsets;
    hub_.send(peer_, std::move(e));
    sendFrame(restart(offsets));
  }

  // The challenged player's list forgets this challenge: a list full of challengers who gave
  // up would turn every new one away.
  void withdrawChallenge() {
    if (state_ != State::Challenging) return;
    state_ = State::Idle;
    Event e;
    e.type = EventType::Withdrawn;
    e.from = addr_;
    hub_.send(other_, e);
    // The account may have moved to another connection meanwhile, its list with it.
    hub_.find(targetName_, [this_hub = &hub_, e, other = other_](std::optional<Addr> now) {
      if (now && !(*now == other)) this_hub->send(*now, e);
    });
  }

  void leaveMatch() {
    withdrawChallenge();
    if (state_ == State::Waiting) hub_.cancel(addr_, [](bool) {});
    if (state_ == State::Playing) {
      // A server that stops leaves the open round uncounted: nobody chose to leave it.
      if (!decided_ && !hub_.stopping()) decide(false);
      hub_.send(peer_, matchEvent(EventType::Left));
    }
    state_ = State::Idle;
  }

  // Counts the round once: `won` says whether this side won it.
  void decide(bool won) {
    decided_ = true;
    hub_.records().count(Outcome{matchId_, round_, won ? name_ : peerName_, won ? peerName_ : name_});
  }

  Event matchEvent(EventType type) const {
    Event e;
    e.type = type;
    e.from = addr_;
    e.matchId = matchId_;
    e.round = round_;
    return e;
  }

  Waiter asWaiter() const { return Waiter{addr_, name_, country_, home_}; }

  std::vector<std::string> invitationNames() const {
    std::vector<std::string> names;
    for (const auto& w : invitations_) names.push_back(w.name);
    return names;
  }

  void onEvent(const Event& e) {
    if (finished_) {
      if (e.type == EventType::Matched) bounce(e);
      return;
    }
    if (e.type == EventType::Matched) return onMatched(e);
    if (e.type == EventType::Challenge) {
      // One place per challenger: a new challenge of the same account takes the old one's.
      for (auto it = invitations_.begin(); it != invitations_.end(); ++it)
        if (it->name == e.name) {
          invitations_.erase(it);
          break;
        }
      if (invitations_.size() >= kMaxInvitations) {
        Event full;
        full.type = EventType::Unanswered;
        full.from = addr_;
        full.name = name_;
        return hub_.send(e.from, std::move(full));
      }
      invitations_.push_back(Waiter{e.from, e.name, e.info.country});
      if (signedIn_) sendFrame(invited(e.name));
      return;
    }
    if (e.type == EventType::Withdrawn) {
      for (auto it = invitations_.begin(); it != invitations_.end(); ++it)
        if (it->addr == e.from) {
          invitations_.erase(it);
          break;
        }
      return;
    }
    if (e.type == EventType::Unanswered) {
      if (state_ != State::Challenging || !(e.from == other_)) return;
      state_ = State::Idle;
      return sendFrame(refused(kListFull, "that player has too many challenges waiting"));
    }
    if (e.type == EventType::Replaced) return giveWay(e.from);
    // The player challenged was gone by the time the challenge reached its server.
    if (e.type == EventType::Left && e.matchId.empty()) {
      if (state_ == State::Challenging && e.from == other_) {
        state_ = State::Idle;
        sendFrame(refused(kNoSuchPlayer, "the other player has gone"));
      }
      return;
    }
    // A match whose other side left before this side heard of it (its Matched may follow).
    if (e.type == EventType::Left && e.matchId != matchId_) {
      leftMatch_ = e.matchId;
      return;
    }
    // Everything else belongs to the current match with this peer.
    if (state_ != State::Playing || !(e.from == peer_) || e.matchId != matchId_) return;
    switch (e.type) {
      case EventType::Relay:
        if (e.message[1] == wire::kStageDone) decided_ = true;
        sendBytes(e.message.data(), e.message.size());
        break;
      case EventType::Left:
        state_ = State::Idle;
        sendFrame(simple(kOpponentLeft));
        break;
      case EventType::Forfeit:
        decided_ = true;
        peerWantsAgain_ = true;
        sendFrame(simple(kOpponentForfeit));
        maybeStartRound();
        break;
      case EventType::RematchWant:
        peerWantsAgain_ = true;
        maybeStartRound();
        break;
      case EventType::Restart:
        round_ = e.round;
        decided_ = wantAgain_ = peerWantsAgain_ = false;
        progress_.reset(Clock::now());
    progress_.reset(Clock::now());
        sendFrame(restart(e.info.offsets));
        break;
      default:
        break;
    }
  }

  // This account signed in again elsewhere: its inbox moves there, and whatever this
  // connection was part of ends as if it had dropped.
  void giveWay(Addr newer) {
    if (!signedIn_) return;
    for (const Waiter& w : invitations_) {
      Event e;
      e.type = EventType::Challenge;
      e.from = w.addr;
      e.name = w.name;
      e.info.country = w.country;
      hub_.send(newer, std::move(e));
    }
    invitations_.clear();
    try {
      leaveMatch();
    } catch (const std::exception& ex) {
      logLine("%s (%s)", ex.what(), name_);
    }
    closeWith(kPolicy, "signed in again elsewhere");
  }

  void onMatched(const Event& e) {
    // The challenged account answers from whichever connection it has now.
    bool expected = state_ == State::Waiting ||
                    (state_ == State::Challenging && e.info.name == targetName_) ||
                    (state_ == State::Accepting && e.from == other_);
    if (!expected || closing_) return bounce(e);
    if (e.matchId == leftMatch_) {
      // Made with someone already gone: a quick match waits on, a challenge fails.
      if (state_ == State::Waiting) return hub_.enqueue(asWaiter());
      state_ = State::Idle;
      return sendFrame(refused(kNoSuchPlayer, "the other player has gone"));
    }
    state_ = State::Playing;
    peer_ = e.from;
    matchId_ = e.matchId;
    // Both sides derive the same key from the id; a local peer's sink is kept for the relay.
    matchKey_ = std::hash<std::string>{}(matchId_);
    peerSink_.reset();
    if (peer_.server == hub_.serverId()) peerSink_ = hub_.sinkOf(peer_.conn);
    peerName_ = e.info.name;
    side_ = e.info.side;
    round_ = 0;
    decided_ = wantAgain_ = peerWantsAgain_ = false;
    progress_.reset(Clock::now());
    sendFrame(matched(e.info));
  }

  // A match this side cannot take: the other side hears at once that its opponent left.
  void bounce(const Event& e) {
    Event left;
    left.type = EventType::Left;
    left.from = addr_;
    left.matchId = e.matchId;
    hub_.send(e.from, std::move(left));
  }

  void sendFrame(const std::string& frame) { sendBytes(frame.data(), frame.size()); }

  // An idle connection writes from out_, whose capacity stays for the next frame, so a relay
  // makes no allocation; frames that come while one is being written wait in pending_.
  void sendBytes(const char* data, std::size_t size) {
    if (closing_ || finished_) return;
    if (!writing_) {
      out_.assign(data, size);
      return writeOut();
    }
    if (pending_.size() - pendingHead_ + 1 >= options_.sendQueueFrames) return drop();
    pending_.emplace_back(data, size);
  }

  void writeOut() {
    writing_ = true;
    ws_.async_write(net::buffer(out_),
                    recycled(beast::bind_front_handler(&Session::onWrite, this->shared_from_this())));
  }

  void onWrite(beast::error_code ec, std::size_t) {
    writing_ = false;
    if (ec) return;  // the read side sees the failure and finishes
    if (pendingHead_ == pending_.size() || closing_) return;
    out_.swap(pending_[pendingHead_++]);
    if (pendingHead_ == pending_.size()) {
      pending_.clear();
      pendingHead_ = 0;
    }
    writeOut();
  }

  static constexpr websocket::close_code kPolicy = websocket::close_code::policy_error;

  void closeWith(websocket::close_code code, const std::string& reason,
                 std::chrono::milliseconds grace = std::chrono::seconds(5)) {
    if (closing_ || finished_) return;
    closing_ = true;
    // The frame being written stays until its write completes; the rest is dropped.
    pending_.clear();
    pendingHead_ = 0;
    websocket::close_reason why(code, reason);
    ws_.async_close(why, [self = this->shared_from_this()](beast::error_code) {});
    closeBy_ = Clock::now() + grace;
    armTimer(closeBy_);
    resume();  // the close reply comes through the read
  }

  // A reader this far behind would not read a close frame either: the connection just ends,
  // and the pending read finishes the session.
  void drop() {
    closing_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).close();
    if (paused_) finish();  // no read is pending to see it
  }

  // The connection is gone: whatever this player was part of ends here.
  void finish() {
    if (finished_) return;
    try {
      leaveMatch();
      if (nameHeld_) hub_.signOut(name_, addr_);
    } catch (const std::exception& e) {
      logLine("%s (%s)", e.what(), name_);
    }
    if (attached_) hub_.detach(addr_.conn);
    finished_ = true;
    timer_.cancel();
  }

  // Only while the first request is read and, for a reader, answered.
  struct HttpPhase {
    beast::flat_buffer buffer{kMaxHttpRequestBytes};
    http::request_parser<http::empty_body> parser;
    http::response<http::string_body> response;
  };

  websocket::stream<FrameMeter<Next>> ws_;
  beast::flat_static_buffer<kMaxFrameBytes> buffer_;  // a whole message: no more is read
  std::unique_ptr<HttpPhase> http_;
  Hub& hub_;
  RankingDesk& desk_;
  bool attached_ = false;
  const ServerOptions& options_;
  std::unique_ptr<Slot> slot_;
  Addr addr_;
  unsigned home_;  // the thread (io_context) this connection is served on
  double tokens_;
  Clock::time_point heard_;  // the last frame from the client began: the rate's refill, the idle time
  std::string out_;
  std::vector<std::string> pending_;
  std::size_t pendingHead_ = 0;
  Timer timer_{ws_.get_executor()};
  std::atomic<unsigned> queued_{0};  // events and relays posted here and not yet handled
  Clock::time_point signInBy_, closeBy_, pingedAt_;
  bool timerArmed_ = false, pinging_ = false;
  bool accepted_ = false, checking_ = false, claim_ = false;
  bool writing_ = false, closing_ = false, finished_ = false, paused_ = false;

  bool signedIn_ = false, nameHeld_ = false;
  std::string name_, country_;
  State state_ = State::Idle;
  Addr other_;  // whom we challenged, or whose challenge we accepted
  std::string challenging_, targetName_;  // whom we are about to challenge, and challenge
  std::string issued_;  // the token this sign-in registered, until the welcome carries it
  std::vector<Waiter> invitations_;  // oldest first; at most kMaxInvitations
  // The current match.
  Addr peer_;
  std::string matchId_, peerName_, leftMatch_;
  std::uint64_t matchKey_ = 0;
  std::weak_ptr<EventSink> peerSink_;
  std::uint8_t side_ = 0;
  std::uint32_t round_ = 0;
  bool decided_ = false, wantAgain_ = false, peerWantsAgain_ = false;
  ProgressCheck progress_{std::chrono::microseconds(options_.cellMicros)};
};

}  // namespace

struct Server::Impl {
  ServerOptions options;
  std::unique_ptr<Records> records;
  std::unique_ptr<Hub> hub;
  std::vector<std::unique_ptr<net::io_context>> contexts;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  std::unique_ptr<RankingDesk> desk;
  std::unique_ptr<AddressSlots> slots;
  std::unique_ptr<net::ssl::context> tls;  // with --cert and --key: wss:// and https://
  std::unique_ptr<tcp::acceptor> acceptor;
  std::unique_ptr<net::steady_timer> retry;
  std::atomic<bool> running{false}, stopped{false};
  std::mutex stopMutex;
  int spare = -1;  // a descriptor held back, so that a full table can still turn callers away
  Clock::time_point lastFullLog{};

  ~Impl() {
    if (spare >= 0) ::close(spare);
  }

  std::unique_ptr<net::steady_timer> trimTimer;
  std::size_t peakSessions = 0;

  // Quick matches waiting on different threads are paired when the older one's wait is over
  // (Hub::enqueue); this timer, on the first context, keeps that time.
  std::unique_ptr<net::steady_timer> pairTimer;
  bool pairArmed = false;

  void armPairing(Clock::time_point at) {
    if (pairArmed && pairTimer->expiry() <= at) return;
    pairArmed = true;
    pairTimer->expires_at(at);
    pairTimer->async_wait([this](beast::error_code ec) {
      if (ec) return;
      pairArmed = false;
      auto next = hub->pairOverdue();
      if (next != Clock::time_point::max()) armPairing(next);
    });
  }

  // When most of the connections since the last look have closed, the memory their sessions
  // held goes back to the system rather than staying with the allocator; once more at the next
  // look, for the sessions that were still ending at this one.
  bool trimAgain = false;
  void trimNow() {
    std::size_t now = hub->attached();
    if (now < peakSessions / 2 || trimAgain) {
      malloc_trim(0);
      trimAgain = now < peakSessions / 2;
      peakSessions = now;
    }
    peakSessions = std::max(peakSessions, now);
    trimTimer->expires_after(std::chrono::seconds(2));
    trimTimer->async_wait([this](beast::error_code ec) {
      if (!ec) trimNow();
    });
  }

  // Connections fill the threads one after the other, --per-thread to each, rather than being
  // dealt out in turn: a relay costs a thread far less than being woken for it, so a few busy
  // threads relay more cheaply than many idle ones. Once every thread holds its share, a new
  // connection goes to the one holding fewest.
  std::unique_ptr<std::atomic<unsigned>[]> onThread;

  unsigned pickHome() const {
    unsigned fewest = 0;
    for (unsigned i = 0; i < contexts.size(); ++i) {
      unsigned n = onThread[i].load(std::memory_order_relaxed);
      if (n < options.perThread) return i;
      if (n < onThread[fewest].load(std::memory_order_relaxed)) fewest = i;
    }
    return fewest;
  }

  void accept() {
    unsigned home = pickHome();
    acceptor->async_accept(*contexts[home], [this, home](beast::error_code ec, Socket socket) {
      if (ec == net::error::operation_aborted || !acceptor->is_open()) return;
      if (ec) return acceptFailed(ec);
      try {
        admit(std::move(socket), home);
      } catch (const std::exception& e) {
        // The one connection is lost; the next ones are still taken.
        std::fprintf(stderr, "tessalin-match: %s\n", e.what());
      }
      accept();
    });
  }

  void admit(Socket socket, unsigned home) {
    beast::error_code ignored;
    auto peer = socket.remote_endpoint(ignored);
    if (ignored || !slots->take(peer.address())) {
      socket.close(ignored);  // over the cap for its address, or already gone
      return;
    }
    auto slot = std::make_unique<Slot>(*slots, peer.address(), onThread[home]);
    socket.set_option(tcp::no_delay(true), ignored);
    // What the kernel holds for a peer is bounded too: a frame is 60 bytes at most, so this
    // is still hundreds of frames, yet a reader that stops costs little before it is dropped.
    socket.set_option(net::socket_base::send_buffer_size(kSocketSendBuffer), ignored);
    // The session is made on its own thread, from that thread's memory: what the allocator
    // hands out here stays mixed with the sockets' own bookkeeping, which asio keeps for reuse,
    // and would pin those pages after the connections closed.
    net::post(*contexts[home], [this, home, slot = std::move(slot), socket = std::move(socket)]() mutable {
      if (tls)
        std::make_shared<Session<SecureStream>>(
            *hub, *desk, options, std::move(slot), home, std::move(socket), *tls)
            ->start();
      else
        std::make_shared<Session<PlainStream>>(*hub, *desk, options, std::move(slot), home,
                                               std::move(socket))
            ->start();
    });
  }

  // Out of descriptors: the callers waiting are closed at once, with the one held back,
  // rather than left hanging until they give up.
  void acceptFailed(const beast::error_code& ec) {
    auto now = Clock::now();
    if (now - lastFullLog > std::chrono::seconds(10)) {
      lastFullLog = now;
      std::fprintf(stderr, "tessalin-match: accept: %s\n", ec.message().c_str());
    }
    bool full = ec.value() == EMFILE || ec.value() == ENFILE;
    if (full && spare >= 0) {
      ::close(spare);
      spare = -1;
      beast::error_code ignored;
      acceptor->native_non_blocking(true, ignored);
      for (int i = 0; i < 256; ++i) {
        int fd = ::accept4(acceptor->native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        ::close(fd);
      }
      spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    // A moment's pause, so that a table that stays full does not spin.
    retry->expires_after(std::chrono::milliseconds(full ? 10 : 100));
    retry->async_wait([this](beast::error_code e) {
      if (!e && acceptor->is_open()) accept();
    });
  }

  // Runs one context until it is stopped; an exception out of a handler is said and the
  // context goes on, rather than ending the process from a bare thread.
  static void runContext(net::io_context& ctx) {
    for (;;) {
      try {
        ctx.run();
        return;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "tessalin-match: %s\n", e.what());
      }
    }
  }
};

Server::Server(const ServerOptions& options) : impl_(new Impl) {
  Impl& m = *impl_;
  m.options = options;
  unsigned n = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < n; ++i) {
    m.contexts.push_back(std::make_unique<net::io_context>(1));
    m.guards.push_back(net::make_work_guard(*m.contexts.back()));
    // Its reactor's descriptors now, not with its first connection, when none may be left.
    net::steady_timer warm(*m.contexts.back());
  }
  m.slots = std::make_unique<AddressSlots>(options.perAddress);
  m.onThread = std::make_unique<std::atomic<unsigned>[]>(n);
  for (unsigned i = 0; i < n; ++i) m.onThread[i] = 0;
  if (!options.cert.empty()) {
    m.tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
    m.tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                       net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                       net::ssl::context::no_tlsv1_1 | net::ssl::context::single_dh_use);
    boost::system::error_code ec;
    m.tls->use_certificate_chain_file(options.cert, ec);
    if (ec) throw std::runtime_error("--cert " + options.cert + ": " + ec.message());
    m.tls->use_private_key_file(options.key, net::ssl::context::pem, ec);
    if (ec) throw std::runtime_error("--key " + options.key + ": " + ec.message());
  } else if (!net::ip::make_address(options.listenAddress).is_loopback()) {
    std::fprintf(stderr,
                 "tessalin-match: no --cert: players on other machines cannot sign in over plain "
                 "ws://\n");
  }
  m.spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Several servers keep their records in PostgreSQL; a lone server keeps them in its SQLite
  // file. Several without a database keep them in Redis, which loses them with its data.
  std::unique_ptr<RecordStore> store;
  if (!options.postgres.empty()) {
    store = makePostgresStore(options.postgres);
  } else {
    store = std::make_unique<SqliteStore>(options.db);
    if (!options.redis.empty()) {
      std::fprintf(stderr, "tessalin-match: records kept in Redis go if its data goes;"
                           " --postgres keeps them\n");
      store = makeRedisStore(options.redis, std::move(store));
    }
  }
  m.records = std::make_unique<Records>(std::move(store));
  std::uint64_t seed = options.seeded ? options.seed : std::random_device()();
  m.hub = options.redis.empty()
              ? std::make_unique<Hub>(seed, *m.records)
              : makeRedisHub(RedisOptions{options.redis, options.presenceSeconds}, seed, *m.records);
  m.desk = std::make_unique<RankingDesk>(m.hub->records(), options);
  m.pairTimer = std::make_unique<net::steady_timer>(*m.contexts[0]);
  if (m.contexts.size() > 1)
    m.hub->setPairing(std::chrono::milliseconds(options.pairWaitMs), [&m](Clock::time_point at) {
      net::post(*m.contexts[0], [&m, at] { m.armPairing(at); });
    });
  tcp::endpoint at(net::ip::make_address(options.listenAddress), options.port);
  m.acceptor = std::make_unique<tcp::acceptor>(*m.contexts[0]);
  m.retry = std::make_unique<net::steady_timer>(*m.contexts[0]);
  m.acceptor->open(at.protocol());
  m.acceptor->set_option(net::socket_base::reuse_address(true));
  m.acceptor->bind(at);
  m.acceptor->listen(net::socket_base::max_listen_connections);
  m.accept();
  m.trimTimer = std::make_unique<net::steady_timer>(*m.contexts[0]);
  m.trimNow();
}

Server::~Server() {
  stop();
  // The hub and the records writer have stopped, so nothing delivers into the contexts any
  // more. Sessions go with their contexts, before the hub they hold; the work guards first,
  // as each points into its context.
  impl_->acceptor.reset();
  impl_->retry.reset();
  impl_->trimTimer.reset();
  impl_->pairTimer.reset();
  // The rankings' thread posts into the contexts: it stops while they are still there.
  impl_->desk.reset();
  impl_->guards.clear();
  impl_->contexts.clear();
  impl_->hub.reset();
  impl_->records.reset();
}

unsigned short Server::port() const { return impl_->acceptor->local_endpoint().port(); }

void Server::run() {
  impl_->running = true;
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < impl_->contexts.size(); ++i)
    threads.emplace_back([ctx = impl_->contexts[i].get()] { Impl::runContext(*ctx); });
  Impl::runContext(*impl_->contexts[0]);
  for (auto& t : threads) t.join();
  impl_->running = false;
}

// No new connections; every player is told (close 1001) and its session ends, recording
// what was decided; then the hub stops, the records are written, and the contexts end.
void Server::stop() {
  Impl& m = *impl_;
  std::lock_guard<std::mutex> lock(m.stopMutex);
  if (m.stopped.exchange(true)) return;
  m.hub->setStopping();
  if (m.running) {
    std::promise<void> closed;
    auto done = closed.get_future();
    net::post(*m.contexts[0], [&m, &closed] {
      beast::error_code ignored;
      m.acceptor->close(ignored);
      m.retry->cancel();
      m.trimTimer->cancel();
      m.pairTimer->cancel();
      closed.set_value();
    });
    done.wait_for(std::chrono::seconds(2));
    for (auto& s : m.hub->sessions()) s->goingAway();
    // Each closes within its close time-out (a peer that never answers is dropped then).
    auto limit = Clock::now() + std::chrono::seconds(7);
    while (m.hub->attached() > 0 && Clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m.hub->stop();
  m.records->finish();
  for (auto& c : m.contexts) c->stop();
}

bool parseOptions(int argc, char** argv, ServerOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return error = arg + " needs a value", false;
      out = argv[++i];
      return true;
    };
    auto number = [&](long long lo, long long hi, long long& out) {
      std::string v;
      if (!value(v)) return false;
      char* end = nullptr;
      errno = 0;
      out = std::strtoll(v.c_str(), &end, 10);
      if (v.empty() || *end || errno || out < lo || out > hi)
        return error = arg + ": bad number " + v, false;
      return true;
    };
    long long n = 0;
    if (arg == "--listen") {
      std::string v;
      if (!value(v)) return false;
      auto colon = v.rfind(':');
      if (colon == std::string::npos) return error = "--listen takes ADDR:PORT", false;
      o.listenAddress = v.substr(0, colon);
      char* end = nullptr;
      long port = std::strtol(v.c_str() + colon + 1, &end, 10);
      if (colon + 1 == v.size() || *end || port < 0 || port > 65535)
        return error = "--listen: bad port in " + v, false;
      o.port = static_cast<unsigned short>(port);
      boost::system::error_code ec;
      net::ip::make_address(o.listenAddress, ec);
      if (ec) return error = "--listen: bad address " + o.listenAddress, false;
    } else if (arg == "--db") {
      if (!value(o.db)) return false;
    } else if (arg == "--seed") {
      if (!number(0, 0xffffffffLL, n)) return false;
      o.seed = static_cast<std::uint64_t>(n);
      o.seeded = true;
    } else if (arg == "--redis") {
      if (!value(o.redis)) return false;
    } else if (arg == "--postgres") {
      if (!value(o.postgres)) return false;
    } else if (arg == "--threads") {
      if (!number(1, 256, n)) return false;
      o.threads = static_cast<unsigned>(n);
    } else if (arg == "--per-thread") {
      if (!number(1, 1000000, n)) return false;
      o.perThread = static_cast<unsigned>(n);
    } else if (arg == "--pair-wait") {
      if (!number(0, 10000, n)) return false;
      o.pairWaitMs = static_cast<int>(n);
    } else if (arg == "--frame-rate" || arg == "--frame-burst") {
      if (!number(1, 1000000, n)) return false;
      (arg == "--frame-rate" ? o.frameRate : o.frameBurst) = double(n);
    } else if (arg == "--presence-ttl") {
      if (!number(3, 3600, n)) return false;
      o.presenceSeconds = static_cast<int>(n);
    } else if (arg == "--http-rate" || arg == "--http-burst") {
      if (!number(1, 1000000, n)) return false;
      (arg == "--http-rate" ? o.httpRate : o.httpBurst) = double(n);
    } else if (arg == "--idle") {
      if (!number(1, 3600, n)) return false;
      o.idleSeconds = static_cast<int>(n);
    } else if (arg == "--cert") {
      if (!value(o.cert)) return false;
    } else if (arg == "--key") {
      if (!value(o.key)) return false;
    } else if (arg == "--cell-time") {
      if (!number(0, 10000, n)) return false;
      o.cellMicros = n * 1000;
    } else if (arg == "--sign-in-time") {
      if (!number(1, 3600, n)) return false;
      o.signInSeconds = static_cast<int>(n);
    } else if (arg == "--per-address") {
      if (!number(1, 1000000, n)) return false;
      o.perAddress = static_cast<unsigned>(n);
    } else {
      return error = "unknown option " + arg, false;
    }
  }
  if (o.cert.empty() != o.key.empty()) return error = "--cert and --key go together", false;
  return true;
}

}  // namespace match
