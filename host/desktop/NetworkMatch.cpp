// The network match service: versus against people through tessalin-match
// (server/PROTOCOL.md). The socket lives on its own thread with its own io_context; what the
// server says reaches the game through the native setters from that thread, as the phone's
// host delivers its game service's events. Toasts and the stored record go through the main
// thread.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <future>
#include <thread>

#include "bridge/MessageQueue.h"
#include "bridge/NativeSetters.h"
#include "engine/platform/Director.h"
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

class NetworkMatch : public MatchService {
 public:
  explicit NetworkMatch(const NetworkSettings& s)
      : settings_(s), guard_(net::make_work_guard(ioc_)), thread_([this] { ioc_.run(); }) {}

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
    record_ = loadPlayerRecord();
    submit(match::simple(match::kQuick), Phase::Waiting);
  }
  void challenge() override {
    record_ = loadPlayerRecord();
    if (settings_.challengeName.empty()) {
      showToast("Start the game with --challenge NAME to challenge a player");
      return;
    }
    submit(match::challenge(settings_.challengeName), Phase::Waiting);
  }
  void inbox() override {
    record_ = loadPlayerRecord();
    submit(match::simple(match::kInbox), Phase::Keep);
  }
  void sendProgress(const unsigned char* message) override {
    submit(std::string(reinterpret_cast<const char*>(message), match::kGameMessageSize),
           Phase::Keep);
  }
  void forfeitRestart() override {
    record_ = loadPlayerRecord();
    submit(match::simple(match::kForfeit), Phase::Keep);
  }
  void rematch() override {
    record_ = loadPlayerRecord();
    submit(match::simple(match::kRematch), Phase::Keep);
  }
  void leave() override { submit(match::simple(match::kLeave), Phase::Idle); }
  void reportResult(int wins, int losses, int) override {
    // The game counted a win when its wins went up since the record it was handed.
    bool won = wins > record_.wins;
    record_.wins = wins;
    record_.losses = losses;
    submit(match::result(won), Phase::Keep);
  }
  void connectTimeOut() override { submit(match::simple(match::kCancel), Phase::Keep); }

 private:
  enum class Phase { Keep, Idle, Waiting, Playing };
  enum class Link { Down, Connecting, Up, Closing };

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
    link_ = Link::Connecting;
    ws_ = std::make_unique<websocket::stream<beast::tcp_stream>>(ioc_);
    resolver_ = std::make_unique<tcp::resolver>(ioc_);
    resolver_->async_resolve(settings_.host, std::to_string(settings_.port),
                             [this](beast::error_code ec, tcp::resolver::results_type results) {
      if (ec) return lost();
      beast::get_lowest_layer(*ws_).expires_after(std::chrono::seconds(5));
      beast::get_lowest_layer(*ws_).async_connect(results, [this](beast::error_code ec,
                                                                   const tcp::endpoint&) {
        if (ec) return lost();
        beast::get_lowest_layer(*ws_).expires_never();
        ws_->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_->async_handshake(settings_.host + ":" + std::to_string(settings_.port), "/",
                             [this](beast::error_code ec) {
          if (ec) return lost();
          ws_->binary(true);
          link_ = Link::Up;
          write(match::hello(settings_.playerName, settings_.country));
          for (const auto& f : pending_) write(f);
          pending_.clear();
          read();
        });
      });
    });
  }

  void write(const std::string& frame) {
    out_.push_back(frame);
    if (!writing_) writeNext();
  }

  void writeNext() {
    writing_ = true;
    ws_->async_write(net::buffer(out_.front()), [this](beast::error_code ec, std::size_t) {
      writing_ = false;
      out_.pop_front();
      if (ec) return;  // the read sees it too
      if (!out_.empty()) return writeNext();
      if (link_ == Link::Closing) finishClose();
    });
  }

  void read() {
    ws_->async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      if (ec) return lost();
      std::string bytes = beast::buffers_to_string(buffer_.data());
      buffer_.consume(buffer_.size());
      handle(bytes);
      read();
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
        onMainThread([this, record] {
          record_ = record;
          savePlayerRecord(record);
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
        onMainThread([name = f->name] { showToast(name + " challenges you"); });
        break;
      case match::kPending:
        // Each waiting challenge as a toast; the oldest is taken up.
        onMainThread([names = f->names] {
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
        onMainThread([text = f->text] { showToast("Match server: " + text); });
        if (phase_ == Phase::Waiting) phase_ = Phase::Idle;
        queueKind(wire::kError);
        break;
      default:
        break;
    }
  }

  // The connection failed or dropped: a wait or a match on this side ends with 'd'.
  void lost() {
    if (link_ == Link::Down) return;
    bool closingOnPurpose = link_ == Link::Closing;
    link_ = Link::Down;
    pending_.clear();
    out_.clear();
    writing_ = false;
    if (closingOnPurpose) return;
    if (phase_ != Phase::Idle && phase_ != Phase::Keep) queueKind(wire::kDisconnected);
    else if (signInAsked_) queueKind(wire::kLogin, 0);
    phase_ = Phase::Idle;
    signInAsked_ = false;
  }

  void closeThen(std::function<void()> done) {
    closed_ = std::move(done);
    if (link_ != Link::Up) {
      link_ = Link::Down;
      return finishedClosing();
    }
    link_ = Link::Closing;
    if (!writing_) finishClose();
  }

  void finishClose() {
    ws_->async_close(websocket::close_code::normal, [this](beast::error_code) {
      link_ = Link::Down;
      finishedClosing();
    });
  }

  void finishedClosing() {
    phase_ = Phase::Idle;
    if (closed_) std::exchange(closed_, nullptr)();
    if (!pending_.empty() && link_ == Link::Down) connect();  // asked for again meanwhile
  }

  NetworkSettings settings_;
  PlayerRecord record_;  // main thread: the record the game was last handed
  net::io_context ioc_;
  net::executor_work_guard<net::io_context::executor_type> guard_;
  // Socket thread only, from here on.
  std::unique_ptr<websocket::stream<beast::tcp_stream>> ws_;
  std::unique_ptr<tcp::resolver> resolver_;
  beast::flat_buffer buffer_;
  std::deque<std::string> pending_, out_;
  bool writing_ = false, signInAsked_ = false;
  Link link_ = Link::Down;
  Phase phase_ = Phase::Idle;
  std::function<void()> closed_;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace

bool parseMatchServerUrl(const std::string& url, std::string& host, unsigned short& port) {
  const std::string scheme = "ws://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  std::string rest = url.substr(scheme.size());
  auto slash = rest.find('/');
  if (slash != std::string::npos) rest.resize(slash);
  auto colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return false;
  char* end = nullptr;
  long p = std::strtol(rest.c_str() + colon + 1, &end, 10);
  if (*end || p < 1 || p > 65535) return false;
  host = rest.substr(0, colon);
  port = static_cast<unsigned short>(p);
  return true;
}

std::unique_ptr<MatchService> makeNetworkMatchService(const NetworkSettings& settings) {
  return std::make_unique<NetworkMatch>(settings);
}

}  // namespace hostdesktop
