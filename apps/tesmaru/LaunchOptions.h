#pragma once
// The launcher's command line: what the user asked for, parsed and checked.
#include <optional>
#include <string>
#include <vector>

namespace tesmaru::launcher {

struct LaunchOptions {
  std::string dataDir;                  // empty: the default data folder
  std::string contentDir;               // empty: <exe dir>/../content
  bool headless = false;
  std::optional<double> seconds;        // stop after this much game time
  std::optional<std::string> server;    // the game server's base URL
  std::optional<std::string> logLevel;  // info | warning | error
  bool printPrefs = false;
  std::optional<std::string> settingsFile;
  std::vector<std::string> assignments;  // --set KEY=VALUE, in order
  std::optional<std::string> sdkConfig;  // the SDK stand-ins' control file
  std::optional<std::string> caFile;     // PEM file of the authorities trusted for https
  bool bot = false;                      // the bot plays (Bot.h)
  int levels = 0;                        // levels the bot plays in the game
  int losses = 0;                        // times the bot lets a level's clock run out
  double thinkSeconds = 0.0;             // game time the bot waits before each drag
  bool full = false;                     // the bot's full run after its levels
  std::string summaryFile;               // the bot's JSON summary; empty: none
  std::string screenshotDir;             // screenshots of views; empty: none
  std::string profileFile;               // timing and memory figures of the run; empty: none
  bool help = false;

  // False with a message in `error` for an unknown flag, a missing or bad value.
  static bool Parse(int argc, char** argv, LaunchOptions& out, std::string& error);
  static const char* Usage();
};

}  // namespace tesmaru::launcher
