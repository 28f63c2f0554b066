// The game launcher: reads the settings and the command line, opens the preference store
// in the data folder, and runs the engine with the "Start" scene and its entry object.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Bot.h"
#include "BundledServer.h"
#include "DataFolderLock.h"
#include "InstallLayout.h"
#include "LaunchOptions.h"
#include "RunProfile.h"
#include "ScreenshotRecorder.h"
#include "client/assets/GameFonts.h"
#include "client/assets/UPlatform.h"
#include "client/assets/UResources.h"
#include "client/config/BuildSettings.h"
#include "client/config/Config.h"
#include "client/core/StartScene.h"
#include "client/game/GameComponents.h"
#include "client/rewards/CashComponents.h"
#include "client/rewards/WheelShareComponents.h"
#include "client/scenes/SceneComponents.h"
#include "client/ui/UiComponents.h"
#include "engine/app/Engine.h"
#include "engine/app/FrontEndFactory.h"
#include "engine/app/NullFrontEnd.h"
#include "engine/assets/Bundle.h"
#include "engine/assets/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequestScheduler.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "platform/java/NativeMessageDispatcher.h"
#include "sdk/common/StandinSdks.h"

namespace fs = std::filesystem;
using tesmaru::launcher::LaunchOptions;

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int) { g_stopSignal = 1; }

int Fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "tesmaru: %s\n", message.c_str());
  return code;
}

// The one place where the front end is chosen: a window, or headless when asked or when no
// window can be opened (no display). `headless` tells the caller which one it got.
std::unique_ptr<engine::FrontEnd> MakeFrontEnd(bool& headless) {
  engine::FrontEndOptions options;
  options.headless = headless;
  if (auto frontEnd = engine::CreateFrontEnd(options)) return frontEnd;
  std::fprintf(stderr, "tesmaru: no window could be opened; running headless\n");
  headless = true;
  options.headless = true;
  if (auto frontEnd = engine::CreateFrontEnd(options)) return frontEnd;
  return std::make_unique<engine::NullFrontEnd>();
}

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "tesmaru").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "tesmaru").string();
  return {};
}

// Creates the data folder owner-only when it does not exist; an existing one is kept as is.
bool EnsureDataDir(const fs::path& dir, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create data folder " + dir.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!fs::is_directory(dir, ec)) {
    error = dir.string() + " is not a folder";
    return false;
  }
  return true;
}

bool IsReadableFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

std::string PrefsAsJson(const engine::Prefs& prefs) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& entry : prefs.AllEntries()) {
    switch (entry.type) {
      case engine::Prefs::Type::Int: out[entry.key] = entry.intValue; break;
      case engine::Prefs::Type::Float: out[entry.key] = entry.floatValue; break;
      case engine::Prefs::Type::String: out[entry.key] = entry.stringValue; break;
    }
  }
  return out.dump();
}

}  // namespace

int main(int argc, char** argv) {
  LaunchOptions options;
  std::string error;
  if (!LaunchOptions::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "tesmaru: %s\n\n%s", error.c_str(), LaunchOptions::Usage());
    return 2;
  }
  if (options.help) {
    std::fputs(LaunchOptions::Usage(), stdout);
    return 0;
  }
  std::unique_ptr<tesmaru::launcher::RunProfile> profile;
  if (!options.profileFile.empty()) profile = std::make_unique<tesmaru::launcher::RunProfile>(options.profileFile);
  if (options.logLevel) {
    engine::LogLevel level;
    if (!engine::Log::ParseLevel(*options.logLevel, level)) {
      return Fail("--log-level must be info, warning or error, got \"" + *options.logLevel + "\"", 2);
    }
    engine::Log::SetConsoleLevel(level);
  }

  // Settings, content and the bundled server come from the install prefix, or from the
  // build folder when the launcher runs from there.
  const auto layout = tesmaru::launcher::InstallLayout::ForThisProgram(argv[0]);
  auto& settings = tesmaru::BuildSettings::instance();
  const std::string settingsFile = options.settingsFile ? *options.settingsFile : layout.SettingsFile().string();
  if (!settings.LoadFile(settingsFile, error)) return Fail(error + " (use --settings FILE)");
  // A relative CA file in the settings file lies beside it; on the command line, in the
  // current folder.
  if (!settings.caFile().empty()) {
    settings.Set(tesmaru::BuildSettings::kCaFile, (fs::path(settingsFile).parent_path() / settings.caFile()).string(),
                 error);
  }
  for (const auto& assignment : options.assignments) {
    if (!settings.SetAssignment(assignment, error)) return Fail("--set: " + error, 2);
  }
  if (options.caFile) settings.Set(tesmaru::BuildSettings::kCaFile, *options.caFile, error);
  if (const std::string& caFile = settings.caFile(); !caFile.empty()) {
    // Verification stays on; the file only changes whom it trusts.
    if (!IsReadableFile(caFile)) {
      return Fail("cannot read the CA file " + caFile + (options.caFile ? " (--ca-file)" : " (setting caFile)"),
                  options.caFile ? 2 : 1);
    }
    engine::WebRequestScheduler::Instance().SetCaFile(fs::absolute(caFile).string());
  }
  if (options.server && !settings.Set(tesmaru::BuildSettings::kServerBaseUrl, *options.server, error)) {
    return Fail("--server: " + error, 2);
  }
  // Plain http is only for this machine; any other address must be https.
  if (std::string why; !settings.serverBaseUrl().empty() &&
                       !engine::UrlPolicy::IsAllowedBaseUrl(settings.serverBaseUrl(), &why)) {
    return Fail("the server address is refused: " + why, options.server ? 2 : 1);
  }

  const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  if (dataDir.empty()) return Fail("no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR");
  if (!EnsureDataDir(dataDir, error)) return Fail(error);
  // A second game on the same folder would start a second bundled server on the same
  // store; reading the preferences (--print-prefs) changes nothing and needs no lock.
  tesmaru::launcher::DataFolderLock folderLock;
  if (!options.printPrefs && folderLock.Acquire(dataDir, error) != tesmaru::launcher::DataFolderLock::Result::Locked) {
    return Fail(error);
  }
  const std::string prefsPath = (fs::path(dataDir) / "prefs.sqlite3").string();
  if (!engine::Prefs::OpenDefault(prefsPath) || !engine::Prefs::Default().ok()) {
    // Nothing is moved or rewritten: the player's data stays as it is for the next start.
    const bool busy = engine::Prefs::Default().busy();
    engine::Prefs::CloseDefault();
    return Fail(busy ? "cannot open the game's data: " + prefsPath + " is in use by another program"
                     : "cannot open the game's data: the preference store " + prefsPath + " cannot be used");
  }

  if (options.printPrefs) {
    std::printf("%s\n", PrefsAsJson(engine::Prefs::Default()).c_str());
    engine::Prefs::CloseDefault();
    return 0;
  }

  // No server address: the bundled server runs on a loopback port for this run.
  tesmaru::launcher::BundledServer bundledServer;
  if (settings.serverBaseUrl().empty()) {
    if (!bundledServer.Start(layout.ServerBinary().string(), dataDir, error)) {
      engine::Prefs::CloseDefault();
      return Fail("cannot start the bundled server: " + error);
    }
    settings.Set(tesmaru::BuildSettings::kServerBaseUrl, bundledServer.baseUrl(), error);
    engine::Log::Info("bundled server listening on " + bundledServer.baseUrl());
  }

  // Bundles: downloaded ones under the data folder override the build's packaged content.
  tesmaru::UPlatform::instance().SetDataDir(dataDir);
  tesmaru::UPlatform::instance().SetContentDir(options.contentDir.empty() ? layout.ContentDir().string()
                                                                         : options.contentDir);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  int exitCode = 0;
  {
    engine::Engine engine(MakeFrontEnd(options.headless));
    if (profile) profile->AttachTo(engine);
    // Whatever a frame stores is saved in one commit at its end.
    engine::Prefs::CommitEachFrame(engine);
    sdk::StandinSdks::Start(engine, dataDir);
    if (options.sdkConfig && !sdk::StandinSdks::LoadSettingsFile(*options.sdkConfig, error)) {
      return Fail("--sdk-config: " + error, 2);
    }
    engine::AudioSystem::Start(options.headless ? engine::AudioSystem::Mode::Headless : engine::AudioSystem::Mode::Device);
    engine::AudioSystem::Install(engine);
    engine::Bundle::InstallUnusedAssetsHandler();
    engine::RegisterEngineComponents();
    tesmaru::RegisterSceneComponents();
    tesmaru::RegisterUiComponents();
    tesmaru::RegisterGameComponents();
    tesmaru::RegisterWheelShareComponents();
    tesmaru::RegisterCashComponents();
    engine::TweenManager::Install(engine);
    // Web requests are pumped and native reports delivered by the frame loop.
    engine::WebRequestScheduler::Instance().AttachTo(engine);
    platform::NativeMessageDispatcher::Instance().AttachTo(engine);
    std::unique_ptr<tesmaru::launcher::Bot> bot;
    if (options.bot) {
      tesmaru::launcher::Bot::Options botOptions;
      botOptions.levels = options.levels;
      botOptions.losses = options.losses;
      botOptions.thinkSeconds = options.thinkSeconds;
      botOptions.full = options.full;
      botOptions.summaryFile = options.summaryFile;
      botOptions.screenshotDir = options.screenshotDir;
      bot = std::make_unique<tesmaru::launcher::Bot>(botOptions);
      bot->AttachTo(engine);
    }
    // Without the bot, --screenshot-dir still records every window the first time it shows.
    std::unique_ptr<tesmaru::launcher::ScreenshotRecorder> screens;
    if (!bot && !options.screenshotDir.empty()) {
      screens = std::make_unique<tesmaru::launcher::ScreenshotRecorder>(options.screenshotDir);
      screens->AttachTo(engine);
    }
    tesmaru::StartScene::Register();
    const bool startSceneLoaded = engine::SceneManager::LoadSceneImmediate(tesmaru::Config::kStartSceneName);
    // The entry object has opened the bundles: texts draw with the packaged fonts.
    if (startSceneLoaded) tesmaru::GameFonts::Install();
    if (!startSceneLoaded) {
      exitCode = Fail("the Start scene could not be loaded");
    } else if (bot && options.headless) {
      // Headless, the bot runs fixed 1/60 s frames as fast as they compute, and in step with
      // the clock while the game waits on the server or a rewarded video the bot watches
      // (the server pays only for one watched for its minimum time).
      constexpr double kStep = 1.0 / 60.0;
      const long frames = options.seconds ? static_cast<long>(std::ceil(*options.seconds / kStep - 1e-9)) : -1;
      engine.AddOutsideWait([&bot] { return bot->wantsRealTime(); });
      for (long i = 0; (frames < 0 || i < frames) && !g_stopSignal && !engine.IsQuitRequested(); ++i) {
        engine.StepPaced(kStep);
      }
    } else if (options.seconds) {
      constexpr double kStep = 1.0 / 60.0;
      const long frames = static_cast<long>(std::ceil(*options.seconds / kStep - 1e-9));
      for (long i = 0; i < frames && !g_stopSignal && !engine.IsQuitRequested(); ++i) engine.StepPaced(kStep);
    } else {
      engine.AddSystem(engine::FramePhase::Update, [&engine] {
        if (g_stopSignal) engine.Quit();
      });
      engine.RunRealtime();
    }
    if (screens && startSceneLoaded) {
      screens->CaptureFinal();
      engine.Step(1.0 / 60.0);  // final.png is written at the end of a drawn frame
    }
    if (bot) {
      if (!bot->finished()) engine::Log::Error("bot: stopped before it finished");
      bot->CheckProgressSaved();
      if (std::string why; !bot->WriteSummary(why)) exitCode = Fail(why);
      if (exitCode == 0) exitCode = bot->finished() ? bot->exitCode() : 1;
    }
  }
  tesmaru::UResources::Shutdown();
  engine::AudioSystem::Shutdown();
  engine::Prefs::CloseDefault();
  if (std::string why; profile && !profile->Write(why) && exitCode == 0) exitCode = Fail(why);
  return exitCode;
}
