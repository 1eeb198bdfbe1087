// The network match service: versus against people through tessalin-match
// (server/PROTOCOL.md), over ws:// or wss://. The socket lives on its own thread with its own
// io_context; what the server says reaches the game through the native setters from that
// thread, as the phone's host delivers its game service's events. Toasts, the stored record
// and the account's token (kept per server address) go through the main thread.
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <future>
#include <thread>

#include "bridge/MessageQueue.h"
#include "bridge/NativeSetters.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/MatchService.h"
#include "server/Protocol.h"

namespace hostdesktop {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

void queueKind(char kind, char value = 0) {
  const char msg[2] = {kind, value};
  setMultiPlayMessage(msg, 2);
}

void onMainThread(std::function<void()> fn) {
  engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(fn));
}

// The service's state that the main thread owns. Callbacks posted to the main thread hold it,
// never the service, which may be gone by the time they run: what the server said (a record,
// a new token) is still stored then.
struct MainSide {
  PlayerRecord record;  // the record the game was last handed
};

std::string tokenKey(const NetworkSettings& s) {
  return "HOST_MATCH_TOKEN " + s.host + ":" + std::to_string(s.port);
}

class NetworkMatch : public MatchService {
 public:
  explicit NetworkMatch(const NetworkSettings& s)
      : settings_(s),
        main_(std::make_shared<MainSide>()),
        token_(engine::UserDefault::instance().getStringForKey(tokenKey(s).c_str())),
        guard_(net::make_work_guard(ioc_)) {
    if (!match::validToken(token_)) token_.clear();
    if (settings_.secure) {
      tls_.set_verify_mode(net::ssl::verify_peer);
      beast::error_code ec;
      if (settings_.caFile.empty())
        tls_.set_default_verify_paths(ec);
      else
        tls_.load_verify_file(settings_.caFile, ec);
      if (ec) caError_ = "cannot read the certificate authorities: " + ec.message();
    }
    thread_ = std::thread([this] { ioc_.run(); });
  }

  ~NetworkMatch() override {
    // Frames already handed over (a result, a leave) still go out, for at most a second.
    std::promise<void> closed;
    auto done = closed.get_future();
    net::post(ioc_, [this, &closed] { closeThen([&closed] { closed.set_value(); }); });
    done.wait_for(std::chrono::seconds(1));
    ioc_.stop();
    thread_.join();
  }

  void signIn() override { submit({}, Phase::Keep, true); }
  void signOut() override {
    net::post(ioc_, [this] { closeThen([] {}); });
  }
  void quickMatch() override {
    main_->record = loadPlayerRecord();
    submit(match::simple(match::kQuick), Phase::Waiting);
  }
  void challenge() override {
    main_->record = loadPlayerRecord();
    if (settings_.challengeName.empty()) {
      showToast("Start the game with --challenge NAME to challenge a player");
      return;
    }
    submit(match::challenge(settings_.challengeName), Phase::Waiting);
  }
  void inbox() override {
    main_->record = loadPlayerRecord();
    submit(match::simple(match::kInbox), Phase::Keep);
  }
  void sendProgress(const unsigned char* message) override {
    submit(std::string(reinterpret_cast<const char*>(message), match::kGameMessageSize),
           Phase::Keep);
  }
  void forfeitRestart() override {
    main_->record = loadPlayerRecord();
    submit(match::simple(match::kForfeit), Phase::Keep);
  }
  void rematch() override {
    main_->record = loadPlayerRecord();
    submit(match::simple(match::kRematch), Phase::Keep);
  }
  void leave() override { submit(match::simple(match::kLeave), Phase::Idle); }
  void reportResult(int wins, int losses, int) override {
    // The game counted a win when its wins went up since the record it was handed.
    PlayerRecord& record = main_->record;
    bool won = wins > record.wins;
    record.wins = wins;
    record.losses = losses;
    submit(match::result(won), Phase::Keep);
  }
  void connectTimeOut() override { submit(match::simple(match::kCancel), Phase::Keep); }

 private:
  enum class Phase { Keep, Idle, Waiting, Playing };
  enum class Link { Down, Connecting, Up, Closing };
  using Plain = websocket::stream<beast::tcp_stream>;
  using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

  // Main-thread work may capture values and main_, never `this`.
  static void onMain(std::function<void()> fn) { onMainThread(std::move(fn)); }
  static void toast(std::string text) {
    onMain([text = std::move(text)] { showToast(text); });
  }

  // The current connection's stream, whichever kind it is.
  template <class Fn>
  void withStream(Fn&& fn) {
    if (secure_)
      fn(*secure_);
    else
      fn(*plain_);
  }
  beast::tcp_stream& tcp() {
    return secure_ ? beast::get_lowest_layer(*secure_) : beast::get_lowest_layer(*plain_);
  }

  // A completion of an earlier connection's operation: it must touch nothing of this one.
  template <class Fn>
  auto current(Fn fn) {
    return [this, generation = generation_, fn = std::move(fn)](auto&&... args) mutable {
      if (generation != generation_) return;
      fn(std::forward<decltype(args)>(args)...);
    };
  }

  // Main thread: hands a frame to the socket thread, connecting (and signing in) first when
  // needed. An empty frame only connects.
  void submit(std::string frame, Phase phase, bool signIn = false) {
    net::post(ioc_, [this, frame = std::move(frame), phase, signIn] {
      if (phase != Phase::Keep) phase_ = phase;
      if (signIn) signInAsked_ = true;
      if (link_ == Link::Up) {
        if (!frame.empty()) write(frame);
        return;
      }
      // A leave or a result with no connection has nobody to tell.
      if (link_ == Link::Down && (phase == Phase::Idle || frame.empty()) && !signIn) return;
      if (!frame.empty()) pending_.push_back(frame);
      if (link_ == Link::Down) connect();
    });
  }

  void connect() {
    if (!caError_.empty()) {
      toast("Match server: " + caError_);
      link_ = Link::Connecting;
      return lost();
    }
    link_ = Link::Connecting;
    ++generation_;
    plain_.reset();
    secure_.reset();
    if (settings_.secure)
      secure_ = std::make_unique<Secure>(ioc_, tls_);
    else
      plain_ = std::make_unique<Plain>(ioc_);
    resolver_ = std::make_unique<tcp::resolver>(ioc_);
    resolver_->async_resolve(settings_.host, std::to_string(settings_.port),
                             current([this](beast::error_code ec, tcp::resolver::results_type results) {
      if (ec) return lost();
      tcp().expires_after(std::chrono::seconds(5));
      tcp().async_connect(results, current([this](beast::error_code ec, const tcp::endpoint& at) {
        if (ec) return lost();
        loopback_ = at.address().is_loopback();
        if (!secure_) return handshake();
        // The certificate must be the server's, for the name the player gave.
        auto& tls = secure_->next_layer();
        if (!SSL_set_tlsext_host_name(tls.native_handle(), settings_.host.c_str())) return lost();
        tls.set_verify_callback(net::ssl::host_name_verification(settings_.host));
        tls.async_handshake(net::ssl::stream_base::client, current([this](beast::error_code ec) {
          if (ec) {
            toast("Match server: the secure connection failed (" + ec.message() + ")");
            return lost();
          }
          handshake();
        }));
      }));
    }));
  }

  void handshake() {
    tcp().expires_never();
    withStream([this](auto& ws) {
      ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
      ws.async_handshake(settings_.host + ":" + std::to_string(settings_.port), "/",
                         current([this](beast::error_code ec) {
        if (ec) return lost();
        withStream([](auto& s) { s.binary(true); });
        // The token is the account: it crosses the network only encrypted.
        if (!secure_ && !loopback_) {
          toast("Match server: use wss:// to sign in to a server on another machine");
          return lost();
        }
        link_ = Link::Up;
        write(match::hello(settings_.playerName, settings_.country, token_));
        for (const auto& f : pending_) write(f);
        pending_.clear();
        read();
      }));
    });
  }

  void write(const std::string& frame) {
    out_.push_back(frame);
    if (!writing_) writeNext();
  }

  // The frame being written lives in its handler, not in the queue, so that a connection lost
  // meanwhile may empty the queue.
  void writeNext() {
    writing_ = true;
    auto frame = std::make_shared<std::string>(std::move(out_.front()));
    out_.pop_front();
    withStream([this, frame](auto& ws) {
      ws.async_write(net::buffer(*frame), current([this, frame](beast::error_code ec, std::size_t) {
        writing_ = false;
        if (ec) return;  // the read sees it too
        if (!out_.empty()) return writeNext();
        if (link_ == Link::Closing) finishClose();
      }));
    });
  }

  void read() {
    withStream([this](auto& ws) {
      ws.async_read(buffer_, current([this](beast::error_code ec, std::size_t) {
        if (ec) return lost();
        std::string bytes = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        handle(bytes);
        read();
      }));
    });
  }

  void handle(const std::string& bytes) {
    auto f = match::decodeServer(bytes);
    if (!f) return;
    switch (f->type) {
      case match::kWelcome: {
        PlayerRecord record{int(f->record.win), int(f->record.loss)};
        // The server keeps the records; this host's copy follows it.
        setMultiPlayMyScore(record.wins, record.losses);
        std::string token;
        if (!f->token.empty()) token = token_ = f->token;  // the account's, from now on
        onMain([main = main_, record, token, key = tokenKey(settings_)] {
          main->record = record;
          savePlayerRecord(record);
          if (!token.empty()) {
            engine::UserDefault::instance().setStringForKey(key.c_str(), token);
            engine::UserDefault::instance().flush();
          }
        });
        queueKind(wire::kLogin, 1);
        break;
      }
      case match::kWaiting:
        phase_ = Phase::Waiting;
        queueKind(wire::kWaiting);
        break;
      case match::kMatched: {
        const match::MatchedInfo& m = f->matchedInfo;
        phase_ = Phase::Playing;
        setMultiPlayOppName(m.name.c_str());
        setMultiPlayOppScore(m.country.data(), int(m.country.size()), int(m.opponent.win),
                             int(m.opponent.loss), m.offsets.stage[0], m.offsets.stage[1],
                             m.offsets.stage[2]);
        break;
      }
      case match::kRelay:
        setMultiPlayMessage(f->message.data(), int(f->message.size()));
        break;
      case match::kOpponentLeft:
        phase_ = Phase::Idle;
        queueKind(wire::kOpponentLeft);
        break;
      case match::kOpponentForfeit:
        queueKind(wire::kRestartAsked);
        break;
      case match::kRestart:
        phase_ = Phase::Playing;
        setMultiPlayReStart(f->offsets.stage[0], f->offsets.stage[1], f->offsets.stage[2]);
        break;
      case match::kInvited:
        toast(f->name + " challenges you");
        break;
      case match::kPending:
        // Each waiting challenge as a toast; the oldest is taken up.
        onMain([names = f->names] {
          if (names.empty()) showToast("No challenges waiting");
          for (const auto& n : names) showToast("Challenge from " + n);
        });
        if (!f->names.empty()) write(match::simple(match::kAccept));
        break;
      case match::kWaitOver:
        phase_ = Phase::Idle;
        queueKind(wire::kBack);
        break;
      case match::kRefused:
        // The reason, so that a challenge to nobody is not met with silence.
        toast("Match server: " + f->text);
        if (f->code == match::kNotYours) {
          // Not signed in, and never will be under this name: the connection goes.
          phase_ = Phase::Idle;
          queueKind(wire::kError);
          return closeThen([] {});
        }
        if (phase_ == Phase::Waiting) phase_ = Phase::Idle;
        queueKind(wire::kError);
        break;
      default:
        break;
    }
  }

  // The connection failed or dropped: a wait or a match on this side ends with 'd'. Whatever
  // of the old connection is still under way completes later and is ignored (current()).
  void lost() {
    if (link_ == Link::Down) return;
    bool closingOnPurpose = link_ == Link::Closing;
    link_ = Link::Down;
    ++generation_;
    pending_.clear();
    out_.clear();
    writing_ = false;
    if (plain_ || secure_) {
      beast::error_code ignored;
      tcp().socket().close(ignored);
    }
    if (closingOnPurpose) return finishedClosing();
    if (phase_ != Phase::Idle && phase_ != Phase::Keep) queueKind(wire::kDisconnected);
    else if (signInAsked_) queueKind(wire::kLogin, 0);
    phase_ = Phase::Idle;
    signInAsked_ = false;
  }

  void closeThen(std::function<void()> done) {
    closed_ = std::move(done);
    if (link_ != Link::Up) {
      if (link_ != Link::Closing) {
        link_ = Link::Down;
        ++generation_;
      }
      return finishedClosing();
    }
    link_ = Link::Closing;
    if (!writing_) finishClose();
  }

  void finishClose() {
    withStream([this](auto& ws) {
      ws.async_close(websocket::close_code::normal, current([this](beast::error_code) {
        link_ = Link::Down;
        ++generation_;
        finishedClosing();
      }));
    });
  }

  void finishedClosing() {
    phase_ = Phase::Idle;
    if (closed_) std::exchange(closed_, nullptr)();
    if (!pending_.empty() && link_ == Link::Down) connect();  // asked for again meanwhile
  }

  NetworkSettings settings_;
  std::shared_ptr<MainSide> main_;  // main thread
  std::string token_;                // socket thread, once the service is built
  std::string caError_;
  net::io_context ioc_;
  net::ssl::context tls_{net::ssl::context::tls_client};
  net::executor_work_guard<net::io_context::executor_type> guard_;
  // Socket thread only, from here on.
  std::unique_ptr<Plain> plain_;
  std::unique_ptr<Secure> secure_;
  std::unique_ptr<tcp::resolver> resolver_;
  beast::flat_buffer buffer_;
  std::deque<std::string> pending_, out_;
  std::uint64_t generation_ = 0;  // one per connection, and once more when it is given up
  bool writing_ = false, signInAsked_ = false, loopback_ = false;
  Link link_ = Link::Down;
  Phase phase_ = Phase::Idle;
  std::function<void()> closed_;
  std::thread thread_;  // started last, once everything above exists
};

}  // namespace

bool parseMatchServerUrl(const std::string& url, std::string& host, unsigned short& port,
                         bool* secure) {
  bool tls = url.compare(0, 6, "wss://") == 0;
  if (!tls && url.compare(0, 5, "ws://") != 0) return false;
  std::string rest = url.substr(tls ? 6 : 5);
  auto slash = rest.find('/');
  if (slash != std::string::npos) rest.resize(slash);
  auto colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return false;
  char* end = nullptr;
  long p = std::strtol(rest.c_str() + colon + 1, &end, 10);
  if (*end || p < 1 || p > 65535) return false;
  host = rest.substr(0, colon);
  port = static_cast<unsigned short>(p);
  if (secure) *secure = tls;
  return true;
}

std::unique_ptr<MatchService> makeNetworkMatchService(const NetworkSettings& settings) {
  return std::make_unique<NetworkMatch>(settings);
}

}  // namespace hostdesktop
