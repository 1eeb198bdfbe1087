// The built-in opponent: someone to race without a network. It finds itself after a moment,
// draws the three levels' solutions flow by flow at a human pace and tells the game after each
// flow, exactly as a remote player's progress arrives. Every choice comes from one seeded
// generator and every delay runs on the game clock, so a seeded headless race repeats exactly.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/MessageQueue.h"
#include "bridge/NativeSetters.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "host/desktop/DesktopInternal.h"
#include "host/desktop/MatchService.h"
#include "puzzle/Catalog.h"
#include "puzzle/Level.h"
#include "assetnames/AssetNames.h"
#include "wire/Versus.h"

namespace hostdesktop {
namespace {

const char kWinKey[] = "HOST_VERSUS_WIN";
const char kLoseKey[] = "HOST_VERSUS_LOSE";
const char kPaceKey[] = "HOST_VERSUS_PACE";  // the player's recent seconds per cell, oldest first

constexpr float kFindMin = 1.0f, kFindMax = 3.0f;  // a quick match takes this long to find someone
constexpr float kAnswerDelay = 1.0f;               // thinking over a rematch
constexpr float kServiceDelay = 0.5f;              // a sign-in or a give-up, as a service answers
// The game's countdown, plus the moment a person needs to put a finger down.
constexpr float kStartDelay = 3.2f;
constexpr float kBeginnerPace = 1.2f;  // seconds per cell: never slower than this
constexpr float kStrongPace = 0.15f;   // never faster than this
constexpr float kDefaultPace = 0.5f;   // before the player has finished any board
constexpr size_t kPaceHistory = 8;

const char* const kNames[] = {"Mira", "Tomas", "Ayu", "Kenji", "Lena", "Omar", "Sofia", "Ravi",
                              "Noor", "Jonas", "Yuna", "Diego", "Ines", "Pavel", "Zara", "Kofi"};

// The pieces one stage is drawn in: the cells of each flow of the solution, in drawing order.
struct StagePlan {
  int side = 0;
  std::vector<std::vector<int>> flows;
};

StagePlan planStage(int stage, int offset, std::mt19937_64& rng) {
  StagePlan plan;
  plan.side = wire::stageSide(stage);
  const int n = plan.side;
  puzzle::CatalogEntry entry;
  puzzle::Level level;
  bool found = false;
  if (puzzle::catalogEntry(wire::stageLevel(stage, offset), entry) && entry.size == n) {
    std::vector<uint8_t> bytes = engine::FileUtils::instance().getDataFromFile(entry.path, &found);
    found = found && puzzle::readLevel(bytes.data(), bytes.size(), n, level);
  }
  if (found) {
    const int colours = puzzle::levelColours(level);
    plan.flows.resize(size_t(std::max(colours, 0)));
    for (int i = 0; i < n * n; ++i) {
      const int c = level.colour[i];
      if (c >= 0 && c < colours) plan.flows[size_t(c)].push_back(i);
    }
    plan.flows.erase(std::remove_if(plan.flows.begin(), plan.flows.end(),
                                    [](const std::vector<int>& f) { return f.empty(); }),
                     plan.flows.end());
  }
  if (plan.flows.empty()) {
    // No level to read: the board still fills at the same pace, a row at a time.
    for (int r = 0; r < n; ++r) {
      std::vector<int> row;
      for (int c = 0; c < n; ++c) row.push_back(r * n + c);
      plan.flows.push_back(row);
    }
  }
  // People start on different flows; the order is the generator's.
  std::shuffle(plan.flows.begin(), plan.flows.end(), rng);
  return plan;
}

std::vector<float> loadPaceHistory() {
  std::vector<float> history;
  std::istringstream in(engine::UserDefault::instance().getStringForKey(kPaceKey));
  float value;
  while (in >> value)
    if (std::isfinite(value) && value > 0) history.push_back(value);
  return history;
}

void savePaceHistory(const std::vector<float>& history) {
  std::string text;
  char number[32];
  for (float v : history) {
    std::snprintf(number, sizeof number, "%s%.3f", text.empty() ? "" : " ", double(v));
    text += number;
  }
  engine::UserDefault::instance().setStringForKey(kPaceKey, text);
  engine::UserDefault::instance().flush();
}

double now() { return engine::Director::getInstance()->now(); }

class BuiltInOpponent : public MatchService {
 public:
  explicit BuiltInOpponent(const OpponentSettings& settings)
      : fixedPace_(settings.pace), rng_(settings.seed) {}

  void signIn() override {
    // There is no account to sign in to: the panel shows signed in, and the player learns why
    // nothing else changed.
    showToast(kSignedInBuiltIn);
    // Answers arrive later, never inside the call: the screen that asked acts on them next tick.
    runLater(kServiceDelay, [] {
      const char login[2] = {char(wire::kLogin), 1};
      setMultiPlayMessage(login, 2);
    });
  }
  void signOut() override {
    // Signed out while it was looking: nobody is found.
    cancelPending();
    stopRace();
    matched_ = false;
  }
  void quickMatch() override { find(); }
  // Friends are people: this opponent is nobody's friend, and racing it instead would pass a
  // stranger off as the friend the player asked for.
  void challenge() override { showToast(kFriendsNeedServer); }
  void inbox() override { showToast(kFriendsNeedServer); }

  void sendProgress(const unsigned char* message) override {
    if (!message || message[0] != wire::kMove || !racing_) return;
    notePlayerProgress(message);
    if (wire::progressStage(message) >= wire::kStageDone) stopRace();  // the player won
  }

  void forfeitRestart() override { answerRematch(); }
  void rematch() override { answerRematch(); }

  void leave() override {
    cancelPending();
    stopRace();
    matched_ = false;
  }

  void reportResult(int wins, int losses, int) override {
    // The player's record moved: the other side of each change is this opponent's.
    if (losses > playerLosses_) oppWins_ += losses - playerLosses_;
    if (wins > playerWins_) oppLosses_ += wins - playerWins_;
    playerWins_ = wins;
    playerLosses_ = losses;
  }

  void connectTimeOut() override {
    cancelPending();
    stopRace();
    later(kServiceDelay, &BuiltInOpponent::giveUp);
  }

 private:
  void giveUp() { sendKind(wire::kDisconnected); }

  void sendKind(unsigned char kind) {
    const char bytes[1] = {char(kind)};
    setMultiPlayMessage(bytes, 1);
  }

  // Runs fn after `seconds` of game time unless the opponent moved on (or is gone) by then.
  void later(float seconds, void (BuiltInOpponent::*step)()) {
    std::weak_ptr<bool> alive = alive_;
    const uint64_t epoch = epoch_;
    runLater(seconds, [this, alive, epoch, step] {
      if (alive.expired() || epoch != epoch_) return;
      (this->*step)();
    });
  }
  void cancelPending() { ++epoch_; }

  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void newOffsets() {
    for (int& o : offsets_) o = pick(0, wire::kLevelsPerStage - 1);
  }

  void find() {
    cancelPending();
    stopRace();
    later(uniform(kFindMin, kFindMax), &BuiltInOpponent::found);
  }

  void found() {
    constexpr int kNameCount = int(sizeof kNames / sizeof kNames[0]);
    constexpr int kFlagCount =
        int(sizeof tessalin::assets::kFlagCodes / sizeof tessalin::assets::kFlagCodes[0]);
    name_ = kNames[pick(0, kNameCount - 1)];
    country_ = tessalin::assets::kFlagCodes[pick(0, kFlagCount - 1)];
    oppWins_ = pick(3, 400);
    oppLosses_ = pick(3, 400);
    const PlayerRecord record = loadPlayerRecord();
    playerWins_ = record.wins;
    playerLosses_ = record.losses;
    newOffsets();
    matched_ = true;
    setMultiPlayOppName(name_.c_str());
    setMultiPlayOppScore(country_.data(), int(country_.size()), oppWins_, oppLosses_, offsets_[0],
                         offsets_[1], offsets_[2]);
    startRace();
  }

  void answerRematch() {
    if (!matched_) return;
    cancelPending();
    stopRace();
    later(kAnswerDelay, &BuiltInOpponent::restart);
  }

  void restart() {
    const PlayerRecord record = loadPlayerRecord();
    playerWins_ = record.wins;
    playerLosses_ = record.losses;
    newOffsets();
    setMultiPlayReStart(offsets_[0], offsets_[1], offsets_[2]);
    startRace();
  }

  void startRace() {
    for (int s = 0; s < wire::kStages; ++s) plans_[size_t(s)] = planStage(s, offsets_[size_t(s)], rng_);
    racing_ = true;
    stage_ = 0;
    flow_ = 0;
    covered_.fill(false);
    raceStart_ = now() + kStartDelay;
    playerStageEnd_ = raceStart_;
    playerStage_ = 0;
    later(kStartDelay + flowSeconds(), &BuiltInOpponent::drawFlow);
  }

  void stopRace() { racing_ = false; }

  float pace() {
    if (fixedPace_ > 0) return fixedPace_;
    std::vector<float> history = loadPaceHistory();
    float base = kDefaultPace;
    if (!history.empty()) {
      std::nth_element(history.begin(), history.begin() + long(history.size() / 2), history.end());
      base = history[history.size() / 2];
    }
    // The player's own typical pace, a little either way: close races, about half of them won.
    return std::clamp(base * uniform(0.85f, 1.15f), kStrongPace, kBeginnerPace);
  }

  float flowSeconds() {
    const StagePlan& plan = plans_[size_t(stage_)];
    const size_t cells = flow_ < plan.flows.size() ? plan.flows[flow_].size() : 0;
    return float(cells) * pace();
  }

  void drawFlow() {
    if (!racing_) return;
    StagePlan& plan = plans_[size_t(stage_)];
    for (int cell : plan.flows[flow_]) covered_[size_t(cell)] = true;
    ++flow_;
    unsigned char msg[wire::kMessageBytes] = {};
    wire::buildProgress(msg, stage_, [this](int i) { return covered_[size_t(i)]; });
    const bool boardDone = flow_ >= plan.flows.size();
    if (boardDone && stage_ == wire::kStages - 1) {
      msg[1] = wire::kStageDone;
      setMultiPlayMessage(reinterpret_cast<const char*>(msg), wire::kMessageBytes);
      racing_ = false;  // finished first
      return;
    }
    setMultiPlayMessage(reinterpret_cast<const char*>(msg), wire::kMessageBytes);
    if (boardDone) {
      ++stage_;
      flow_ = 0;
      covered_.fill(false);
    }
    later(flowSeconds(), &BuiltInOpponent::drawFlow);
  }

  // The player's stage times feed the pace: the moment each board is complete.
  void notePlayerProgress(const unsigned char* message) {
    const int stage = wire::progressStage(message);
    bool complete = stage >= wire::kStageDone;
    if (!complete && stage == playerStage_) {
      const int n = wire::stageSide(stage);
      complete = n > 0;
      for (int i = 0; i < n * n && complete; ++i) complete = wire::progressCell(message, i);
    }
    if (!complete || playerStage_ >= wire::kStages) return;
    const int n = wire::stageSide(playerStage_);
    const double t = now();
    const double seconds = t - playerStageEnd_;
    playerStageEnd_ = t;
    ++playerStage_;
    if (seconds <= 0) return;
    std::vector<float> history = loadPaceHistory();
    history.push_back(float(seconds / (n * n)));
    if (history.size() > kPaceHistory) history.erase(history.begin(), history.end() - long(kPaceHistory));
    savePaceHistory(history);
  }

  const float fixedPace_;
  std::mt19937_64 rng_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  uint64_t epoch_ = 0;

  bool matched_ = false;
  std::string name_, country_;
  int oppWins_ = 0, oppLosses_ = 0;
  int playerWins_ = 0, playerLosses_ = 0;
  std::array<int, wire::kStages> offsets_ = {};

  bool racing_ = false;
  std::array<StagePlan, wire::kStages> plans_;
  int stage_ = 0;
  size_t flow_ = 0;
  std::array<bool, 49> covered_ = {};
  double raceStart_ = 0;
  double playerStageEnd_ = 0;
  int playerStage_ = 0;
};

std::unique_ptr<MatchService> g_service;

}  // namespace

PlayerRecord loadPlayerRecord() {
  engine::UserDefault& store = engine::UserDefault::instance();
  PlayerRecord r;
  r.wins = std::max(0, store.getIntegerForKey(kWinKey, 0));
  r.losses = std::max(0, store.getIntegerForKey(kLoseKey, 0));
  return r;
}

void savePlayerRecord(const PlayerRecord& record) {
  engine::UserDefault& store = engine::UserDefault::instance();
  store.setIntegerForKey(kWinKey, std::max(0, record.wins));
  store.setIntegerForKey(kLoseKey, std::max(0, record.losses));
  store.flush();
}

std::unique_ptr<MatchService> makeBuiltInOpponent(const OpponentSettings& settings) {
  return std::make_unique<BuiltInOpponent>(settings);
}

void setMatchService(std::unique_ptr<MatchService> service) { g_service = std::move(service); }
MatchService* matchService() { return g_service.get(); }

}  // namespace hostdesktop
