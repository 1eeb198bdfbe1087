// The start of the game as the phone would run it: the real launch, a device country the test
// chooses, and a loopback consent service whose IP-check reply the test chooses.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bridge/HostCalls.h"
#include "engine/platform/HostCall.h"
#include "engine/platform/HttpClient.h"
#include "start/GdprLayer.h"
#include "start/GdprManager.h"
#include "tools/services/LoopbackServer.h"
#include "tests/support/GameFixture.h"

class StartFixture : public GameFixture {
 protected:
  // What the service does with an IP check.
  enum class Reply {
    None,    // no service configured: the check fails at once
    Body,    // 200 with `body`
    Status,  // `status` with an empty body
    Hold,    // never answers
    Late,    // answers `body` only once the test calls release()
  };

  bool launchState() const override { return false; }
  std::string consentServer() const override { return server_.url(""); }

  void TearDown() override {
    release();
    app_.reset();
    engine::HttpClient::instance().shutdown();
    GameFixture::TearDown();
  }

  // A fresh device: empty data directory, nothing stored, no manager, no scene.
  void freshDevice(const std::string& name) {
    app_.reset();
    engine::HttpClient::instance().shutdown();
    engine::Director::getInstance()->reset();
    std::string dir = dataDir_ + "/" + name;
    std::filesystem::create_directories(dir);
    useDataDir(dir);
  }
  void useDataDir(const std::string& dir) {
    engine::FileUtils::instance().setWritablePath(dir);
    resetSavePaths();
    engine::UserDefault::instance().reset();
  }

  // The serve plan for the next IP checks.
  void serve(Reply reply, const std::string& body = "", int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = reply;
    body_ = body;
    status_ = status;
    released_ = false;
    setConsentServer(reply == Reply::None ? std::string() : server_.url(""));
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    releasedCv_.notify_all();
  }
  int requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

  // What the host reports as the device country, exactly as given ("KR", "NULL", "").
  void reportCountry(const std::string& country) {
    std::snprintf(ex_szPlayer1Flag, sizeof ex_szPlayer1Flag, "%s", country.c_str());
    engine::hostRegistry().add(kGdprClass, "gdpr_getCountry", "()Ljava/lang/String;",
                               [country](const engine::HostArg*, int) { return country; });
  }

  // The launch of the application object, up to its first frame.
  void launch(const std::string& country) {
    app_.reset();
    engine::Director::getInstance()->reset();
    lines.clear();
    reportCountry(country);
    app_ = std::make_unique<AppDelegate>();
    app_->applicationDidFinishLaunching();
  }
  // The process ends: the application object goes.
  void shutDown() { app_.reset(); }

  // Real time passes, the game clock standing still, until no request is in flight; then one
  // frame delivers what arrived. The deadline only keeps a broken client from hanging the suite.
  void settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine::HttpClient::instance().inFlight() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(engine::HttpClient::instance().inFlight(), 0) << "the IP check never finished";
    frame();
  }
  // Waits (real time) until the service has seen `count` IP checks.
  void waitForRequests(int count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (requests() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(requests(), count) << "the IP check never reached the service";
  }

  std::string runningScene() const {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->compare(0, 6, "scene ") == 0) return it->substr(6);
    return "";
  }
  template <typename T>
  T* layer() const {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front());
  }
  GdprManager* gdpr() const { return GdprManager::peekInstance(); }

  // A stored bool as the test tables write it: -1 absent, else 0 or 1.
  static int stored(const char* key) {
    engine::UserDefault& store = engine::UserDefault::instance();
    const std::string absent = "(absent)";
    if (store.getStringForKey(key, absent) == absent) return -1;
    return store.getBoolForKey(key) ? 1 : 0;
  }
  static void store(const char* key, int value) {
    if (value < 0) return;
    engine::UserDefault::instance().setBoolForKey(key, value == 1);
    engine::UserDefault::instance().flush();
  }

  // Where the notice's buttons are on the screen.
  engine::Vec2 noticeButton(int tag) {
    GdprLayer* g = layer<GdprLayer>();
    engine::Node* item = g->m_pGdprMenu->getChildByTag(tag);
    return item->getParent()->convertToWorldSpace(item->getPosition());
  }

 private:
  void route(loopback::LoopbackServer& server, int fd, const loopback::ServerRequest& r) {
    if (r.path != GdprManager::kIpCheckPath || r.method != "POST")
      return loopback::LoopbackServer::respond(fd, 404, "");
    std::unique_lock<std::mutex> lock(mutex_);
    ++requests_;
    switch (reply_) {
      case Reply::Hold:
        lock.unlock();
        return server.hold(fd);
      case Reply::Late:
        releasedCv_.wait(lock, [this] { return released_; });
        break;
      default:
        break;
    }
    const int status = reply_ == Reply::Status ? status_ : 200;
    const std::string body = body_;
    lock.unlock();
    loopback::LoopbackServer::respond(fd, status, body);
  }

  std::mutex mutex_;
  std::condition_variable releasedCv_;
  Reply reply_ = Reply::None;
  std::string body_;
  int status_ = 200;
  bool released_ = false;
  int requests_ = 0;
  std::unique_ptr<AppDelegate> app_;

 protected:
  loopback::LoopbackServer server_{
      [this](loopback::LoopbackServer& s, int fd, const loopback::ServerRequest& r) { route(s, fd, r); }};
};
