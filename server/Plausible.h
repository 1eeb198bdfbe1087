// What the server can check of a player's progress: the boards it chose are 5 x 5, 6 x 6 and
// 7 x 7; a board counts as solved only after frames that show it whole, one board after the
// other; and cells are not covered faster than a floor per cell (server/PROTOCOL.md). Fixed
// arrays only: it runs on every relayed frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>

namespace match {

class ProgressCheck {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ProgressCheck(std::chrono::microseconds perCell = std::chrono::milliseconds(20))
      : perCell_(perCell) {}

  // A round starts: nothing drawn, the first board.
  void reset(Clock::time_point start) {
    start_ = start;
    stage_ = 0;
    drawn_ = 0;
    whole_ = false;
    std::memset(cells_, 0, sizeof cells_);
  }

  // The 52-byte progress message, at its arrival; false when it claims more than was shown or
  // than anyone could have drawn by now.
  bool accept(const unsigned char* msg, Clock::time_point now) {
    const int claimed = msg[1];
    if (stage_ == 3) return true;                        // done: later frames change nothing
    if (claimed < stage_ || claimed > stage_ + 1) return false;  // back, or a board skipped
    if (claimed > stage_) {
      if (!whole_ && claimed <= 2) return false;  // the board before was never shown whole
      if (claimed <= 2) {
        stage_ = claimed;
        whole_ = false;
        std::memset(cells_, 0, sizeof cells_);
      }
    }
    // Stage 3 carries the last board, which must be whole in it.
    const int board = claimed == 3 ? 2 : claimed;
    if (claimed == 3 && stage_ != 2) return false;
    const int n = (5 + board) * (5 + board);
    int covered = 0, fresh = 0;
    for (int i = 0; i < n; ++i) {
      const bool on = msg[2 + i] == 1;
      covered += on;
      fresh += on && !cells_[i];
      cells_[i] = on;
    }
    drawn_ += static_cast<std::uint32_t>(fresh);
    whole_ = covered == n;
    if (claimed == 3 && !whole_) return false;
    if (now - start_ < perCell_ * drawn_) return false;
    if (claimed == 3) stage_ = 3;
    return true;
  }

  bool done() const { return stage_ == 3; }

 private:
  std::chrono::microseconds perCell_;
  Clock::time_point start_{};
  int stage_ = 0;
  std::uint32_t drawn_ = 0;  // cells newly covered since the round began, over all frames
  bool whole_ = false;       // the last frame showed the current board whole
  bool cells_[49] = {};
};

}  // namespace match
