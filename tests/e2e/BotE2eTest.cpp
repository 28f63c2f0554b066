// The bot against the real binaries: bin/tesmaru --headless --bot, with the game's own
// bundled server or a tesmaru-server started here with a settings file.
#include "E2eSupport.h"

namespace {

using namespace e2e;

using Scenes = std::vector<std::string>;

TEST_F(BotE2eTest, FirstRunSignsInThroughTheLoginSceneAndTheSecondGoesStraightToTheGame) {
  const fs::path shots = m_dir / "shots";
  BotRun first = RunBot("first", {"--screenshot-dir", shots.string()});
  ASSERT_EQ(first.exitCode, 0) << first.log;
  ASSERT_TRUE(first.summary.is_object()) << first.log;
  EXPECT_EQ(first.summary["scenes"].get<Scenes>(), (Scenes{"Start", "Bridge", "Login", "Bridge", "Game"}));
  EXPECT_EQ(first.summary["errors"], nlohmann::json::array()) << first.log;
  const std::string uuid = first.summary["uuid"].get<std::string>();
  EXPECT_FALSE(uuid.empty());
  // The sign-in went the player's way: the pop-up, the tick, the TapTap window, tapLogin.
  EXPECT_NE(first.log.find("bot: tap agree on the first-launch pop-up"), std::string::npos);
  EXPECT_NE(first.log.find("bot: tap TapTap authorise"), std::string::npos);
  EXPECT_NE(first.log.find("玩家登录后判断当前玩家可以进行游戏"), std::string::npos);
  for (const char* shot : {"LoadingUIRoot.png", "LoginView.png", "FirstPopView.png", "MainView.png", "final.png"}) {
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;
  }

  // Same data folder: the stored uuid logs in without the login scene.
  BotRun second = RunBot("second");
  ASSERT_EQ(second.exitCode, 0) << second.log;
  EXPECT_EQ(second.summary["scenes"].get<Scenes>(), (Scenes{"Start", "Bridge", "Game"}));
  EXPECT_EQ(second.summary["uuid"], uuid);
  EXPECT_EQ(second.summary["errors"], nlohmann::json::array()) << second.log;
  EXPECT_EQ(second.log.find("bot: tap"), std::string::npos) << second.log;
}

TEST_F(BotE2eTest, PlaysFiveLevelsWithAdvertsOnThroughPointerInputAndTheLevelCountRisesByFive) {
  // Signed in first, so the level count is stored before the levels are played.
  ASSERT_EQ(RunBot("sign-in").exitCode, 0);
  const nlohmann::json before = Prefs("prefs-before");
  ASSERT_TRUE(before.contains("CurLevel")) << before;
  const int startLevel = before["CurLevel"].get<int>();

  BotRun run = RunBot("levels", {}, 5);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ASSERT_TRUE(run.summary.is_object()) << run.log;
  EXPECT_EQ(run.summary["ok"], true) << run.summary.dump(2);
  EXPECT_EQ(run.summary["levels_won"], 5) << run.summary.dump(2);
  EXPECT_EQ(run.summary["errors"], nlohmann::json::array()) << run.log;
  // Adverts were on: some were shown, and every shown video came to an end the bot chose.
  int shown = 0;
  for (const auto& [kind, outcomes] : run.summary["ads"].items()) shown += outcomes.value("shown", 0);
  EXPECT_GT(shown, 0) << run.summary["ads"].dump(2);
  for (const char* video : {"reward", "fullscreen"}) {
    const nlohmann::json outcomes = run.summary["ads"].value(video, nlohmann::json::object());
    EXPECT_EQ(outcomes.value("shown", 0), outcomes.value("complete", 0) + outcomes.value("skipped", 0))
        << video << ": " << run.summary["ads"].dump(2);
  }
  // The levels were played through the start button and tile drags.
  EXPECT_NE(run.log.find("bot: tap start"), std::string::npos);
  EXPECT_NE(run.log.find("bot: drag "), std::string::npos);
  EXPECT_NE(run.log.find("bot: level won (5 of 5)"), std::string::npos) << run.log;

  const nlohmann::json after = Prefs("prefs-after");
  EXPECT_EQ(after["CurLevel"], startLevel + 5) << after;
}

TEST_F(BotE2eTest, ALevelLetRunOutIsRevivedByAWholeVideoAndRestartedWhenItRunsOutAgain) {
  // Videos of 4 s: a full-screen one may be skipped from 3 s, so the revive video is
  // watched whole by choice, not because no skip was offered.
  const fs::path sdk = WriteFile("sdk.json", R"({"ads": {"videoSeconds": 4}})");
  BotRun run = RunBot("losses", {"--losses", "2", "--sdk-config", sdk.string()}, 2);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ASSERT_TRUE(run.summary.is_object()) << run.log;
  EXPECT_EQ(run.summary["levels_lost"], 2) << run.summary.dump(2);
  EXPECT_EQ(run.summary["levels_won"], 2) << run.summary.dump(2);
  EXPECT_EQ(run.summary["errors"], nlohmann::json::array()) << run.log;
  // The first time the clock ran out the level was revived, the second time restarted.
  const std::size_t revive = run.log.find("bot: tap revive on the level-failed view");
  const std::size_t restart = run.log.find("bot: tap restart on the level-failed view");
  ASSERT_NE(revive, std::string::npos) << run.log;
  ASSERT_NE(restart, std::string::npos) << run.log;
  EXPECT_LT(revive, restart);
  EXPECT_EQ(run.log.find("bot: tap revive on the level-failed view", revive + 1), std::string::npos) << run.log;
  // The revive video ran to its end and the bot closed it then.
  EXPECT_GE(run.summary["ads"]["fullscreen"].value("complete", 0), 1) << run.summary["ads"].dump(2);
  EXPECT_NE(run.log.find("bot: tap close on the finished video advert", revive), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("bot: level won (2 of 2)"), std::string::npos) << run.log;
}

TEST_F(BotE2eTest, TheFullRunAgreesWithTheServersBooksOnCoinsThePotAndTheWithdrawal) {
  // Rewarded videos of 1.5 s against a server that pays one watched for at least 1 s: the
  // headless bot must watch them in real time. The pot can be taken the same day, and the
  // first coins fall 100 short of the cheapest withdrawal, so it needs the claimed coins.
  const fs::path config = WriteFile(
      "server.json",
      R"({"account": {"firstCoins": 2900}, "video": {"minWatchSeconds": 1},
          "savingPot": {"maturesNextDay": false, "sharePercent": 20, "dailyCap": 100000}})");
  const fs::path sdk = WriteFile("sdk.json", R"({"ads": {"videoSeconds": 1.5}})");
  ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start(m_dir / "server", config, m_dir / "server.log", error)) << error;
  const fs::path shots = m_dir / "shots";

  BotRun run = RunBot("full", {"--server", server.url(), "--sdk-config", sdk.string(), "--full", "--losses", "1",
                               "--screenshot-dir", shots.string()},
                      2);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ASSERT_TRUE(run.summary.is_object()) << run.log;
  const nlohmann::json& sum = run.summary;
  EXPECT_EQ(sum["ok"], true) << sum.dump(2);
  EXPECT_EQ(sum["errors"], nlohmann::json::array()) << run.log;
  EXPECT_EQ(sum["levels_won"], 2) << sum.dump(2);
  EXPECT_EQ(sum["levels_lost"], 1) << sum.dump(2);
  // Logged out from the settings, then in again through the login scene.
  EXPECT_EQ(sum["scenes"].get<Scenes>(),
            (Scenes{"Start", "Bridge", "Login", "Bridge", "Game", "Bridge", "Login", "Bridge", "Game"}));

  // One level reward (the server pays 100 a video) and one spin per daily draw (5).
  EXPECT_EQ(sum["rewards_claimed"], nlohmann::json::array({100})) << sum.dump(2);
  ASSERT_EQ(sum["wheel_spins"].size(), 5u) << sum.dump(2);
  int spun = 0;
  for (const nlohmann::json& prize : sum["wheel_spins"]) {
    EXPECT_GE(prize.get<int>(), 100);
    EXPECT_LE(prize.get<int>(), 5000);
    spun += prize.get<int>();
  }
  // The pot held a fifth of every paid video's coins, and the bot took all of it.
  int potFilled = 100 * 20 / 100;
  for (const nlohmann::json& prize : sum["wheel_spins"]) potFilled += prize.get<int>() * 20 / 100;
  const int pot = sum["pot_taken"].get<int>();
  EXPECT_EQ(pot, potFilled) << sum.dump(2);
  // Every rewarded video was watched to its end: six paid videos and the hint's, which
  // put one tile in its cell.
  EXPECT_EQ(sum["ads"]["reward"].value("shown", 0), 7) << sum["ads"].dump(2);
  EXPECT_EQ(sum["ads"]["reward"].value("complete", 0), 7) << sum["ads"].dump(2);
  EXPECT_EQ(sum["hints"], 1) << sum.dump(2);
  // The idiom book holds at least one idiom of each level won.
  EXPECT_GE(sum["idiom_book"].get<int>(), 2) << sum.dump(2);

  // The cheapest option, once, accepted; the records list it; the balance adds up.
  ASSERT_EQ(sum["withdrawals"].size(), 1u) << sum.dump(2);
  EXPECT_EQ(sum["withdrawals"][0]["option"], 1);
  EXPECT_EQ(sum["withdrawals"][0]["coins"], 3000);
  EXPECT_EQ(sum["withdrawals"][0]["accepted"], true);
  EXPECT_EQ(sum["records_seen"], 1);
  EXPECT_EQ(sum["shared"], true);
  EXPECT_NE(run.log.find("sendMsg: type 103"), std::string::npos) << run.log;
  EXPECT_EQ(sum["coins_before"], 2900);
  EXPECT_EQ(sum["coins_after"].get<int>(), 2900 + 100 + spun + pot - 3000) << sum.dump(2);

  // The server's books say the same.
  const nlohmann::json players = Admin(m_dir / "server", "players");
  ASSERT_TRUE(players.is_array() && players.size() == 1) << players.dump(2);
  EXPECT_EQ(players[0]["uuid"], sum["uuid"]);
  EXPECT_EQ(players[0]["money"], sum["coins_after"]) << players.dump(2);
  EXPECT_EQ(players[0]["savingPotUsable"], 0) << players.dump(2);
  const nlohmann::json withdrawals = Admin(m_dir / "server", "withdrawals");
  ASSERT_TRUE(withdrawals.is_array() && withdrawals.size() == 1) << withdrawals.dump(2);
  EXPECT_EQ(withdrawals[0]["optionId"], 1);
  EXPECT_EQ(withdrawals[0]["coins"], 3000);
  EXPECT_EQ(withdrawals[0]["status"], "review");
  EXPECT_EQ(withdrawals[0]["userId"], players[0]["userId"]);

  // A picture of every view, window and overlay the bot met, no two of them the same.
  for (const char* view : {"MainView", "LevelScreen", "SuccessView", "FailView", "RewardView", "TurntableView",
                           "BankView", "CashView", "CashRecordView", "HelpView", "SharePopView", "IdiomBookView",
                           "SettingView", "LoginView", "FirstPopView", "TapTapLoginWindow", "WeChatShareSheet",
                           "AdRewardedVideo", "AdFullScreenVideo", "AdNative", "AdBanner"}) {
    EXPECT_TRUE(fs::exists(shots / (std::string(view) + ".png"))) << view;
  }
  std::map<std::string, std::string> pictures;
  for (const auto& entry : fs::directory_iterator(shots)) {
    const std::string bytes = ReadFile(entry.path());
    const auto [it, fresh] = pictures.emplace(bytes, entry.path().filename().string());
    EXPECT_TRUE(fresh) << entry.path().filename() << " is the same picture as " << it->second;
  }
}

TEST_F(BotE2eTest, TimedFullScreenVideosMidLevelAreSkippedAndEveryLevelIsStillWon) {
  // A full-screen video every 2 s of play: they come up mid-level, often under the finger.
  const fs::path config = m_dir / "server.json";
  std::ofstream(config) << R"({"clientParam": {"autoFullVideoTime": "2,2,2,2"}})";
  ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start(m_dir / "server", config, m_dir / "server.log", error)) << error;

  BotRun run = RunBot("videos", {"--server", server.url()}, 3);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.summary["levels_won"], 3) << run.summary.dump(2);
  EXPECT_EQ(run.summary["errors"], nlohmann::json::array()) << run.log;
  const nlohmann::json fullscreen = run.summary["ads"].value("fullscreen", nlohmann::json::object());
  EXPECT_GT(fullscreen.value("shown", 0), 0) << run.summary["ads"].dump(2);
  EXPECT_EQ(fullscreen.value("skipped", 0), fullscreen.value("shown", 0)) << run.summary["ads"].dump(2);
  EXPECT_NE(run.log.find("bot: tap skip on the video advert"), std::string::npos);
}

TEST_F(BotE2eTest, ClientVersionZeroClosesTheLoadingScreenWithoutAnyAdPreloadAndPlaysWithoutAdverts) {
  const fs::path config = m_dir / "server.json";
  std::ofstream(config) << R"({"clientParam": {"clientVersion": 0}})";
  ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start(m_dir / "server", config, m_dir / "server.log", error)) << error;

  BotRun run = RunBot("pure", {"--server", server.url(), "--losses", "1"}, 2);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // Without adverts the levels are played all the same, and no advert is shown; a level
  // whose clock ran out can only be restarted.
  EXPECT_EQ(run.summary["levels_won"], 2) << run.summary.dump(2);
  EXPECT_EQ(run.summary["levels_lost"], 1) << run.summary.dump(2);
  EXPECT_NE(run.log.find("bot: tap restart on the level-failed view"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("bot: tap revive"), std::string::npos) << run.log;
  EXPECT_EQ(run.summary["ads"], nlohmann::json::object()) << run.summary.dump(2);
  EXPECT_EQ(run.summary["scenes"].get<Scenes>(), (Scenes{"Start", "Bridge", "Login", "Bridge", "Game"}));
  EXPECT_EQ(run.summary["errors"], nlohmann::json::array()) << run.log;
  EXPECT_EQ(run.log.find("OnAdPreloadMsg"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("PreloadAd"), std::string::npos) << run.log;
}

TEST_F(BotE2eTest, AServerCertifiedByTheOperatorsOwnCaIsTrustedWithCaFileAndRefusedWithout) {
  // A throw-away authority and a certificate it signs for 127.0.0.1, made with openssl.
  const fs::path ca = m_dir / "ca";
  fs::create_directories(ca);
  std::ofstream(ca / "server.ext") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                      "extendedKeyUsage=serverAuth\n";
  const std::vector<std::vector<std::string>> steps = {
      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
       "-subj", "/CN=Tesmaru test CA", "-keyout", (ca / "ca.key").string(), "-out", (ca / "ca.pem").string()},
      {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj", "/CN=127.0.0.1",
       "-keyout", (ca / "server.key").string(), "-out", (ca / "server.csr").string()},
      {"x509", "-req", "-in", (ca / "server.csr").string(), "-CA", (ca / "ca.pem").string(), "-CAkey",
       (ca / "ca.key").string(), "-CAcreateserial", "-days", "2", "-extfile", (ca / "server.ext").string(), "-out",
       (ca / "server.pem").string()},
  };
  for (const auto& step : steps) {
    std::vector<std::string> args = {"/usr/bin/openssl"};
    args.insert(args.end(), step.begin(), step.end());
    ASSERT_EQ(RunToEnd(args, ca / "openssl.log", std::chrono::seconds(30)), 0) << ReadFile(ca / "openssl.log");
  }
  const fs::path config = WriteFile("server.json", R"({"video": {"minWatchSeconds": 0}})");
  ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start(m_dir / "server", config, m_dir / "server.log", error,
                           {"--tls-cert", (ca / "server.pem").string(), "--tls-key", (ca / "server.key").string()}))
      << error;
  ASSERT_EQ(server.url().rfind("https://127.0.0.1:", 0), 0u) << server.url();

  // Trusted through --ca-file, the level is played over https.
  BotRun trusted = RunBot("trusted", {"--server", server.url(), "--ca-file", (ca / "ca.pem").string()}, 1);
  EXPECT_EQ(trusted.exitCode, 0) << trusted.log;
  EXPECT_EQ(trusted.summary["levels_won"], 1) << trusted.summary.dump(2);

  // Without it the system's store does not know the authority: nothing gets through.
  fs::remove_all(m_dir / "data");
  BotRun refused = RunBot("refused", {"--server", server.url(), "--seconds", "20"}, 1);
  EXPECT_NE(refused.exitCode, 0) << refused.log;
  EXPECT_EQ(refused.summary.value("levels_won", -1), 0) << refused.summary.dump(2);
  EXPECT_NE(refused.log.find("certificate"), std::string::npos) << refused.log;
}

TEST_F(BotE2eTest, TheBundledServerStopsWhenTheGameIsKilledOutright) {
  // A game that is killed has no chance to stop its server; the server notices by itself.
  const fs::path log = m_dir / "killed.log";
  const pid_t game = Spawn({(BinDir() / "tesmaru").string(), "--headless", "--data-dir", (m_dir / "data").string()}, log);
  ASSERT_NE(game, 0);
  int port = 0;
  const std::string marker = "bundled server listening on http://127.0.0.1:";
  for (int i = 0; i < 1500 && port == 0; ++i) {
    const std::string text = ReadFile(log);
    if (const std::size_t at = text.find(marker); at != std::string::npos) port = std::atoi(text.c_str() + at + marker.size());
    if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GT(port, 0) << ReadFile(log);
  EXPECT_TRUE(Listening(port));
  kill(game, SIGKILL);
  int status = 0;
  waitpid(game, &status, 0);

  bool stopped = false;
  for (int i = 0; i < 500 && !stopped; ++i) {
    stopped = !Listening(port);
    if (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(stopped) << "the bundled server still serves port " << port;
  // It stopped the orderly way, closing its store.
  const fs::path serverLog = m_dir / "data" / "server" / "server.log";
  for (int i = 0; i < 250 && ReadFile(serverLog).find("store closed") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string text = ReadFile(serverLog);
  EXPECT_NE(text.find("stopping on SIGTERM"), std::string::npos) << text;
  EXPECT_NE(text.find("store closed"), std::string::npos) << text;
}

TEST_F(BotE2eTest, BadBotOptionsAreRefusedAsUsageErrorsBeforeAnythingRuns) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bot", "--levels", "-1"}, {"--bot", "--levels", "two"}, {"--summary", "s.json"},
      {"--levels", "1"},           {"--bot=yes"},                {"--bot", "--screenshot-dir="},
      {"--bot", "--losses", "-2", "--levels", "1"}, {"--bot", "--losses", "1"}, {"--bot", "--full"},
      {"--full", "--levels", "1"}, {"--bot", "--full=1", "--levels", "1"},
  };
  for (const auto& extra : cases) {
    std::vector<std::string> args = {(BinDir() / "tesmaru").string(), "--headless", "--data-dir",
                                     (m_dir / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const fs::path log = m_dir / "usage.log";
    EXPECT_EQ(RunToEnd(args, log, std::chrono::seconds(30)), 2) << extra.front() << ": " << ReadFile(log);
  }
  EXPECT_FALSE(fs::exists(m_dir / "data")) << "a refused command line touched the data folder";
}

}  // namespace
