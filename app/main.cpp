// The desktop host of the game: parses the command line, sets up the engine's backend, the
// data directory and the host, then runs the application like the phone would.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/Launch.h"
#include "engine/core/Trace.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "host/desktop/DesktopHost.h"
#include "start/GdprManager.h"
#include "promo/PromoNativeReceivers.h"

using namespace engine;

int main(int argc, char** argv) {
  CommandLine cl;
  std::string error;
  if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), cl, error)) {
    std::fprintf(stderr, "tessalin: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (cl.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  // Before the data directory is first asked for below.
  applyEngineSettings();
  setTraceEnabled(cl.trace);
  // Installed, the assets live under the prefix; only a build-tree run uses the build's folders.
  std::string installedAssets = hostdesktop::installedAssetDir();
  if (!installedAssets.empty()) FileUtils::instance().setSearchPaths({installedAssets});
  if (!cl.dataDir.empty()) FileUtils::instance().setWritablePath(cl.dataDir);
  View::setBackendKind(cl.headless ? BackendKind::Offscreen : BackendKind::Sdl);
  // Without a device the game runs silent; the saved sound switch stays as the player left it.
  if (!AudioEngine::instance().init(cl.headless)) std::fputs("tessalin: no audio device: sound off\n", stderr);
  // The host reports country and language before start-up, as the phone's host does.
  hostdesktop::Options host;
  host.dataDir = FileUtils::instance().getWritablePath();
  host.headless = cl.headless;
  host.country = cl.country;
  host.lang = cl.lang;
  host.moreList = cl.moreList;
  host.crossList = cl.crossList;
  host.crossService = cl.crossService;
  host.opponentPace = cl.opponentPace;
  host.seed = cl.seed;
  host.matchServer = cl.matchServer;
  host.playerName = cl.playerName;
  host.challengeName = cl.challengeName;
  host.matchCa = cl.matchCa;
  host.installed = cl.installed;
  installPromoReceivers();
  hostdesktop::install(host);
  setConsentServer(cl.consentServer);
  g_launchRequest.level = cl.level;
  g_launchRequest.group = cl.group;
  g_launchRequest.colourMarks = cl.colourMarks;
  g_launchRequest.policy = ResolutionPolicy::ShowAll;
  if (cl.width > 0) View::setFrameSize(cl.width, cl.height);

  int rc = 0;
  {
    AppDelegate app;
    Driver driver;
    std::function<int()> script;
    if (!cl.script.empty())
      script = [&]() -> int {
        std::string err;
        int r = runScript(cl.script, driver, &err);
        if (!err.empty()) std::fprintf(stderr, "tessalin: %s\n", err.c_str());
        return r;
      };
    rc = app.run(script);
    Director::getInstance()->reset();
  }
  HttpClient::instance().shutdown();
  AudioEngine::instance().shutdown();
  return rc;
}
