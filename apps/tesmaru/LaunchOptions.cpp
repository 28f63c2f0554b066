/*
 * Turns argv into a LaunchOptions in one pass and holds the help text. Each turn of the loop
 * splits off an inline =value, matches the flag in one if chain and, where a value is needed,
 * fetches it through a shared helper that may step the loop index on. Values are written to `out`
 * as they are met, so after a false return it can hold the options before the bad one. Rules that
 * tie flags together are checked after the loop, on the finished result.
 */
#include "LaunchOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tesmaru::launcher {

// The text is a string literal, so the caller has nothing to free. Parse does not read it: a new
// option has to be added both here and in the if chain below.
const char* LaunchOptions::Usage() {
  return "Usage: tesmaru [options]\n"
         "  --data-dir DIR      where preferences and downloads live\n"
         "                      (default $XDG_DATA_HOME/tesmaru or ~/.local/share/tesmaru)\n"
         "  --content-dir DIR   the packaged bundles (default: the installed share/tesmaru/content,\n"
         "                      or content/ of the build folder)\n"
         "  --headless          no window, no audio device\n"
         "  --sdk-config FILE   steer the ad, login and native SDK stand-ins (docs/sdk-standins.md)\n"
         "  --seconds S         stop after S seconds of game time (fixed 1/60 s steps) and exit\n"
         "  --server URL        the game server's base URL (overrides the settings file)\n"
         "  --ca-file FILE      trust the certificate authorities in FILE (PEM) for https, in\n"
         "                      place of the system's; certificates are always verified\n"
         "  --log-level LEVEL   info, warning or error: the lowest level printed\n"
         "  --print-prefs       print every stored preference as one JSON object and exit\n"
         "  --settings FILE     read the settings from FILE instead of the installed\n"
         "                      share/tesmaru/settings/tesmaru.json (or the build folder's)\n"
         "  --set KEY=VALUE     override one setting (repeatable; see docs/settings.md)\n"
         "  --bot               play through the UI by itself (docs/bot.md)\n"
         "  --levels N          levels the bot plays once in the game (default 0)\n"
         "  --losses N          first let a level's clock run out N times (revive, then restart)\n"
         "  --full              after the levels: claim a reward, spin the wheel, take the pot,\n"
         "                      withdraw, read the records, share, log out and sign in again\n"
         "  --think S           the bot thinks S seconds of game time before each drag, as a player\n"
         "                      would (default 0); for the advert pace a player meets\n"
         "  --summary FILE      where the bot writes its JSON summary\n"
         "  --screenshot-dir DIR  a PNG of each view the first time it is shown, and final.png\n"
         "  --profile FILE      write the run's start-up CPU time and peak memory as JSON at exit\n"
         "                      (docs/performance.md)\n"
         "  --help              this text\n";
}

// Expects `out` with its defaults: a flag that is not given leaves its field untouched, and the
// closing checks read the fields, not the flags. A repeated option replaces its earlier value,
// except --set, which adds to a list.
bool LaunchOptions::Parse(int argc, char** argv, LaunchOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
      // Only the first '=' splits, so --set=a=b becomes the flag --set with the value a=b. In the
      // two-word form, --set a=b, the second word is taken by `value` and never reaches this
      // split.
      if (auto eq = arg.find('='); eq != std::string_view::npos) {
        inlineValue = std::string(arg.substr(eq + 1));
        arg = arg.substr(0, eq);
      }
    }
    // An inline value wins, even an empty one; otherwise the next argument is consumed by moving
    // `i`, so the loop does not see it as an option. It is taken whatever it looks like: --seconds
    // -1 delivers "-1", which the range check then refuses.
    auto value = [&](std::string& into) {
      if (inlineValue) {
        into = *inlineValue;
        return true;
      }
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    // A switch calls this so that --bot=1 is refused rather than read as plain --bot. `arg` is
    // already cut at the '=', so the message names just the flag.
    auto noValue = [&] {
      if (inlineValue) {
        error = std::string(arg) + " takes no value";
        return false;
      }
      return true;
    };
    std::string text;
    if (arg == "--data-dir") {
      if (!value(out.dataDir)) return false;
      if (out.dataDir.empty()) {
        error = "--data-dir needs a folder";
        return false;
      }
    } else if (arg == "--content-dir") {
      if (!value(out.contentDir)) return false;
      if (out.contentDir.empty()) {
        error = "--content-dir needs a folder";
        return false;
      }
    } else if (arg == "--headless") {
      if (!noValue()) return false;
      out.headless = true;
    } else if (arg == "--seconds") {
      if (!value(text)) return false;
      double seconds = 0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
      // from_chars stops at the first character it cannot use, so the end pointer must be compared
      // too: "5s" parses as 5 but leaves "s". It also accepts "inf" and "nan", which isfinite
      // turns away. An empty text fails through `ec`. Zero is allowed.
      if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0) {
        error = "--seconds needs a number of seconds, got \"" + text + "\"";
        return false;
      }
      out.seconds = seconds;
    } else if (arg == "--think") {
      if (!value(text)) return false;
      double think = 0.0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), think);
      if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(think) || think < 0 || think > 25) {
        error = "--think needs a number of seconds from 0 to 25, got \"" + text + "\"";
        return false;
      }
      out.thinkSeconds = think;
    } else if (arg == "--server") {
      if (!value(text)) return false;
      // The optional keeps --server= (given, but empty) apart from no --server at all.
      out.server = text;
    } else if (arg == "--ca-file") {
      if (!value(text)) return false;
      if (text.empty()) {
        error = "--ca-file needs a file";
        return false;
      }
      out.caFile = text;
    } else if (arg == "--log-level") {
      if (!value(text)) return false;
      out.logLevel = text;
    } else if (arg == "--print-prefs") {
      if (!noValue()) return false;
      out.printPrefs = true;
    } else if (arg == "--settings") {
      if (!value(text)) return false;
      out.settingsFile = text;
    } else if (arg == "--set") {
      if (!value(text)) return false;
      out.assignments.push_back(text);
    } else if (arg == "--sdk-config") {
      if (!value(text)) return false;
      out.sdkConfig = text;
    } else if (arg == "--bot") {
      if (!noValue()) return false;
      out.bot = true;
    } else if (arg == "--levels") {
      if (!value(text)) return false;
      int levels = 0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), levels);
      // "2.5" stops at the dot and fails the end check; a number too big for int comes back as an
      // error in `ec`.
      if (ec != std::errc() || ptr != text.data() + text.size() || levels < 0) {
        error = "--levels needs a whole number of levels, got \"" + text + "\"";
        return false;
      }
      out.levels = levels;
    } else if (arg == "--losses") {
      if (!value(text)) return false;
      int losses = 0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), losses);
      if (ec != std::errc() || ptr != text.data() + text.size() || losses < 0) {
        error = "--losses needs a whole number, got \"" + text + "\"";
        return false;
      }
      out.losses = losses;
    } else if (arg == "--full") {
      if (!noValue()) return false;
      out.full = true;
    } else if (arg == "--summary") {
      if (!value(out.summaryFile)) return false;
      if (out.summaryFile.empty()) {
        error = "--summary needs a file";
        return false;
      }
    } else if (arg == "--screenshot-dir") {
      if (!value(out.screenshotDir)) return false;
      if (out.screenshotDir.empty()) {
        error = "--screenshot-dir needs a folder";
        return false;
      }
    } else if (arg == "--profile") {
      if (!value(out.profileFile)) return false;
      if (out.profileFile.empty()) {
        error = "--profile needs a file";
        return false;
      }
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad option later on the line still makes Parse return
      // false.
      out.help = true;
    } else {
      // Quotes the whole argument from argv, with any =value, since `arg` may have been shortened.
      // `i` still points at it because no value was fetched in this branch.
      error = "unknown option \"" + std::string(argv[i]) + "\"";
      return false;
    }
  }
  // Checked after the loop so that the order of flags does not matter: --levels 3 --bot is as good
  // as --bot --levels 3. The test compares with the defaults, so --levels 0 without --bot passes,
  // being the same as not giving it.
  if (!out.bot && (out.levels || out.losses || out.full || out.thinkSeconds > 0 || !out.summaryFile.empty())) {
    error = "--levels, --losses, --full, --think and --summary are for the bot: add --bot";
    return false;
  }
  // Reached with losses or a full run only when the bot is on. --bot --losses 2 is refused since
  // levels is still 0; adding --levels 1 lets it through.
  if ((out.losses || out.full) && out.levels == 0) {
    error = "--losses and --full need the bot to play: add --levels N (1 or more)";
    return false;
  }
  return true;
}

}  // namespace tesmaru::launcher
