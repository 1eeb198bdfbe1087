// A stream layer beneath the WebSocket stream that sees every frame a client sends. Pings,
// pongs, close frames, empty and fragmented frames each cost one frame of the rate limit, as
// whole messages do: counted by messages, an endless message of empty fragments never even
// completes a read. Once the budget is spent nothing more is read; the client's bytes wait in
// the kernel until the session ends the connection.
#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace match {

// Walks the bytes from the client: the HTTP upgrade request, then frame after frame.
class FrameScanner {
 public:
  // onFrame() is called at the start of each frame; false from it stops the scan, and feed
  // returns false.
  template <class OnFrame>
  bool feed(const unsigned char* p, std::size_t n, OnFrame&& onFrame) {
    for (std::size_t i = 0; i < n;) {
      switch (state_) {
        case State::Request: {
          static const char end[] = "\r\n\r\n";
          const unsigned char c = p[i++];
          if (c == static_cast<unsigned char>(end[matched_])) {
            if (++matched_ == 4) state_ = State::Head;
          } else {
            matched_ = c == '\r' ? 1 : 0;
          }
          break;
        }
        case State::Head:
          ++i;
          if (!onFrame()) return false;
          state_ = State::Length;
          break;
        case State::Length: {
          const unsigned char c = p[i++];
          masked_ = (c & 0x80) != 0;
          remain_ = c & 0x7f;
          if (remain_ == 126 || remain_ == 127) {
            need_ = remain_ == 126 ? 2 : 8;
            remain_ = 0;
            state_ = State::Extended;
          } else {
            lengthKnown();
          }
          break;
        }
        case State::Extended:
          remain_ = remain_ << 8 | p[i++];
          if (--need_ == 0) lengthKnown();
          break;
        case State::Mask:
          ++i;
          if (--need_ == 0) state_ = remain_ ? State::Payload : State::Head;
          break;
        case State::Payload: {
          const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remain_, n - i));
          i += take;
          remain_ -= take;
          if (remain_ == 0) state_ = State::Head;
          break;
        }
      }
    }
    return true;
  }

 private:
  enum class State : unsigned char { Request, Head, Length, Extended, Mask, Payload };
  void lengthKnown() {
    if (masked_) {
      need_ = 4;
      state_ = State::Mask;
    } else {
      state_ = remain_ ? State::Payload : State::Head;
    }
  }
  State state_ = State::Request;
  int matched_ = 0;  // bytes of "\r\n\r\n" seen
  int need_ = 0;     // bytes of the extended length or of the mask still to come
  bool masked_ = false;
  std::uint64_t remain_ = 0;
};

// What a session gives the meter: a frame's cost, and word once the budget is gone.
class FrameBudget {
 public:
  virtual ~FrameBudget() = default;
  virtual bool takeFrame() = 0;
  virtual void spent() = 0;
};

template <class Next>
class FrameMeter {
 public:
  using executor_type = typename Next::executor_type;

  template <class... Args>
  explicit FrameMeter(Args&&... args) : next_(std::forward<Args>(args)...) {}

  void setBudget(FrameBudget* budget) { budget_ = budget; }
  executor_type get_executor() noexcept { return next_.get_executor(); }
  Next& next_layer() noexcept { return next_; }
  const Next& next_layer() const noexcept { return next_; }

  template <class Buffers, class Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    return boost::asio::async_initiate<Token, void(boost::beast::error_code, std::size_t)>(
        [this](auto handler, const Buffers& bufs) {
          auto ex = boost::asio::get_associated_executor(handler, get_executor());
          if (spent_) {
            // Read nothing more: the handler completes once the socket is closed.
            boost::beast::get_lowest_layer(next_).socket().async_wait(
                boost::asio::socket_base::wait_error,
                boost::asio::bind_executor(ex, [h = std::move(handler)](boost::beast::error_code) mutable {
                  std::move(h)(boost::asio::error::connection_aborted, 0);
                }));
            return;
          }
          next_.async_read_some(bufs, Scanned<std::decay_t<decltype(handler)>, Buffers>{
                                          this, bufs, std::move(handler)});
        },
        token, buffers);
  }

  // What a read completes through: the bytes are scanned, then the reader's handler runs. It
  // keeps that handler's executor and allocator, so the operations beneath use them too.
  template <class Handler, class Buffers>
  struct Scanned {
    FrameMeter* meter;
    Buffers buffers;
    Handler handler;
    using executor_type = boost::asio::associated_executor_t<Handler, typename FrameMeter::executor_type>;
    using allocator_type = boost::asio::associated_allocator_t<Handler>;
    executor_type get_executor() const noexcept {
      return boost::asio::get_associated_executor(handler, meter->get_executor());
    }
    allocator_type get_allocator() const noexcept {
      return boost::asio::get_associated_allocator(handler);
    }
    void operator()(boost::beast::error_code ec, std::size_t n) {
      if (n) meter->scan(buffers, n);
      std::move(handler)(ec, n);
    }
  };

  template <class Buffers, class Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    return next_.async_write_some(buffers, std::forward<Token>(token));
  }

 private:
  template <class Buffers>
  void scan(const Buffers& buffers, std::size_t n) {
    for (auto it = boost::asio::buffer_sequence_begin(buffers);
         it != boost::asio::buffer_sequence_end(buffers) && n > 0 && !spent_; ++it) {
      boost::asio::const_buffer b = *it;
      const std::size_t take = std::min(n, b.size());
      n -= take;
      if (!scanner_.feed(static_cast<const unsigned char*>(b.data()), take,
                         [this] { return !budget_ || budget_->takeFrame(); })) {
        spent_ = true;
        budget_->spent();
      }
    }
  }

  Next next_;
  FrameScanner scanner_;
  FrameBudget* budget_ = nullptr;
  bool spent_ = false;
};

// The WebSocket stream closes the connection through the layer beneath.
template <class Next>
void teardown(boost::beast::role_type role, FrameMeter<Next>& s, boost::beast::error_code& ec) {
  using boost::beast::websocket::teardown;
  teardown(role, s.next_layer(), ec);
}
template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, FrameMeter<Next>& s, Handler&& handler) {
  using boost::beast::websocket::async_teardown;
  async_teardown(role, s.next_layer(), std::forward<Handler>(handler));
}

}  // namespace match
