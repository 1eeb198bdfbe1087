/*
 * Turns the argument strings into a CommandLine in one left-to-right pass and stops at the first
 * bad option with a message in `error`. Options with a value fetch the following argument through
 * a small lambda that also moves the loop index on; numbers and sizes go through a scratch string
 * and are range-checked before their field is written. The one rule that concerns two options
 * together waits until the pass is done. After a failure the output still holds what earlier
 * options stored, so main prints the message with the usage text and exits instead of using it.
 */
#include "app/CommandLine.h"

#include <cstdlib>

#include "host/desktop/MatchService.h"
#include "server/Protocol.h"

// The ranges quoted here are plain text, repeated by hand in the parser's checks and error
// messages, so a changed limit has to be changed in all of these places.
const char kUsage[] =
    "usage: tessalin [--data-dir DIR] [--lang CODE] [--country CODE]\n"
    "                [--level N | --group G] [--headless] [--script FILE] [--trace]\n"
    "                [--more-list URL] [--cross-list URL] [--cross-service URL] [--installed PKG]...\n"
    "                [--consent-server URL] [--colour-marks] [--size WxH]\n"
    "                [--opponent-pace SECONDS] [--seed N]\n"
    "                [--match-server ws[s]://HOST:PORT] [--match-ca FILE] [--player-name NAME]\n"
    "                [--challenge NAME]\n"
    "  --data-dir DIR   writable directory for saves and settings\n"
    "  --lang CODE      device language reported by the host (ko, en, zh_TW ...):\n"
    "                   the language of the messages and of the pictures' words\n"
    "  --country CODE   device country reported by the host (kr, us ...)\n"
    "  --level N        open the play screen on level N (0..2249)\n"
    "  --group G        open the level map of group G (0..4)\n"
    "  --headless       offscreen rendering and a manual clock\n"
    "  --size WxH       the window's first size, or the headless frame's, in pixels (240x400..\n"
    "                   8192x8192; default 480x800); the game keeps its shape inside it\n"
    "  --script FILE    feed input from FILE (down/move/up/drag/key back|m/wait/settle/sleep/await/shot/quit)\n"
    "  --trace          print one line per event on standard output\n"
    "  --more-list URL      the more-games list\n"
    "  --cross-list URL     a cross-promotion list\n"
    "  --cross-service URL  the cross-promotion notification service (base address)\n"
    "  --installed PKG      report PKG as installed (repeatable)\n"
    "  --consent-server URL  base address of the consent service (http://HOST:PORT);\n"
    "                   without it the consent check fails and the notice is shown\n"
    "  --colour-marks   draw a shape of its own on every colour's dots (the M key switches it)\n"
    "  --opponent-pace SECONDS  the built-in opponent draws one cell every SECONDS (0.01..60);\n"
    "                   without it the opponent follows the player's pace\n"
    "  --seed N         seed of the opponent's choices (0..2^53); without it, the time\n"
    "  --match-server ws[s]://HOST:PORT  versus through tessalin-match instead of the built-in\n"
    "                   opponent (plain ws:// only to a server on this machine)\n"
    "  --match-ca FILE  check a wss:// server's certificate against FILE, not the system's authorities\n"
    "  --player-name NAME  the name to sign in with (1..31 bytes; default Player)\n"
    "  --challenge NAME the player the friends button challenges\n"
    "  -h, --help       print this help and exit\n";

namespace {
// Accepts a decimal number that fills the string up to its end and lies in lo..hi, both included.
// `out` is written only on success, so a field keeps its default after a refusal.
bool parseInt(const std::string& s, int lo, int hi, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // "12x" stops at the x, so *end is not zero and the text is refused. A number too big for long
  // comes back clamped to the limit of long and then fails the range test.
  if (*end || v < lo || v > hi) return false;
  out = int(v);
  return true;
}
}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Stores the next argument as it stands, even one that begins with dashes. It fails when the
    // option is the last argument.
    auto value = [&](std::string& dst) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moving `i` here makes the loop step over the value, which would otherwise be read as an
      // option itself.
      dst = args[++i];
      return true;
    };
    std::string v;
    if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--lang") {
      if (!value(out.lang)) return false;
    } else if (a == "--country") {
      if (!value(out.country)) return false;
    } else if (a == "--consent-server") {
      if (!value(out.consentServer)) return false;
    } else if (a == "--level") {
      if (!value(v)) return false;
      // Zero is a real level, which is why the field starts at -1 to mean that no level was asked
      // for.
      if (!parseInt(v, 0, 2249, out.level)) { error = "--level takes 0..2249"; return false; }
    } else if (a == "--group") {
      if (!value(v)) return false;
      if (!parseInt(v, 0, 4, out.group)) { error = "--group takes 0..4"; return false; }
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      int w = 0, h = 0;
      // "480x800" splits at index 3 into "480" and "800". The npos test comes first, so the
      // substrings are taken only when there is an x to split at.
      if (x == std::string::npos || !parseInt(v.substr(0, x), 240, 8192, w) ||
          !parseInt(v.substr(x + 1), 400, 8192, h)) {
        error = "--size takes WxH, from 240x400 to 8192x8192";
        return false;
      }
      // Stored after both halves have passed, so width and height are set together; main looks at
      // the width alone to see whether a size was given.
      out.width = w;
      out.height = h;
    } else if (a == "--script") {
      if (!value(out.script)) return false;
    } else if (a == "--more-list") {
      if (!value(out.moreList)) return false;
    } else if (a == "--cross-list") {
      if (!value(out.crossList)) return false;
    } else if (a == "--cross-service") {
      if (!value(out.crossService)) return false;
    } else if (a == "--opponent-pace") {
      if (!value(v)) return false;
      char* end = nullptr;
      float pace = std::strtof(v.c_str(), &end);
      // Written as a negated range so that "nan", which strtof accepts, is refused too: its
      // comparisons are false. Zero is out of range because the field uses it for an opponent that
      // adapts.
      if (v.empty() || *end || !(pace >= 0.01f && pace <= 60)) {
        error = "--opponent-pace takes seconds from 0.01 to 60";
        return false;
      }
      out.opponentPace = pace;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      // Empty text or a leading minus gives -1 without calling strtoll, and `end` stays null. The
      // next line must therefore test seed < 0 before it reads *end.
      long long seed = v.empty() || v[0] == '-' ? -1 : std::strtoll(v.c_str(), &end, 10);
      if (seed < 0 || *end || seed > (1LL << 53)) {
        error = "--seed takes 0..2^53";
        return false;
      }
      out.seed = seed;
    } else if (a == "--match-server") {
      if (!value(out.matchServer)) return false;
      std::string host;
      unsigned short port = 0;
      // Used as a check: host and port are dropped, and the options carry the address on as text.
      if (!hostdesktop::parseMatchServerUrl(out.matchServer, host, port)) {
        error = "--match-server takes ws://HOST:PORT or wss://HOST:PORT";
        return false;
      }
    } else if (a == "--match-ca") {
      if (!value(out.matchCa)) return false;
    } else if (a == "--player-name" || a == "--challenge") {
      // Both options share one rule, so the reference picks the field and the code below serves
      // either.
      std::string& name = a == "--player-name" ? out.playerName : out.challengeName;
      if (!value(name)) return false;
      if (!match::validName(name)) {
        error = a + " takes 1..31 bytes of UTF-8 without control characters";
        return false;
      }
    } else if (a == "--installed") {
      if (!value(v)) return false;
      out.installed.push_back(v);
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--trace") {
      out.trace = true;
    } else if (a == "--colour-marks") {
      out.colourMarks = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // Checked after the loop so that the order of the two options does not matter. The test is >= 0
  // because level 0 and group 0 are valid requests.
  if (out.level >= 0 && out.group >= 0) {
    error = "--level and --group exclude each other";
    return false;
  }
  return true;
}
