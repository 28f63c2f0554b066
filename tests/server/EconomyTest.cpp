// The economy's day-bound rules on a real SQLite store with a hand-moved clock: the
// saving pot maturing overnight, daily limits turning at the zone's midnight, review time.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/economy/Economy.h"
#include "server/metrics/Metrics.h"
#include "server/store/sqlite/SqliteStore.h"

namespace server {
namespace {

// 2026-12-22 15:00:00 UTC, which is 23:00 in the default zone (UTC+8).
constexpr std::int64_t kStart = 1797951600000LL;
// Times here are in milliseconds since the epoch. kStart + kHour is exactly midnight in the
// default zone, which the day-limit tests build on.
constexpr std::int64_t kHour = 3600 * 1000LL;

// Runs Economy directly, without a server, on a store in a fresh temporary directory. A test
// adjusts m_config, calls Open, and then moves time by changing m_now; SignIn and Watch need Open
// to have run.
class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-economy-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    m_config = ServerConfig::Defaults();
    // The clock stands still between start and claim, so any minimum watch time would refuse the
    // claims made by Watch.
    m_config.minWatchSeconds = 0;
    m_config.videoCoinsMin = m_config.videoCoinsMax = 100;
    // With 100 coins a video, half goes to the pot: the first video adds 50 and the second only
    // 30, up to the cap of 80.
    m_config.potSharePercent = 50;
    m_config.potDailyCap = 80;
  }
  // Runs before the members are destroyed, so the database is still open here; POSIX allows open
  // files to be removed.
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  Economy& Open() {
    std::string error;
    m_store = SqliteStore::Open(m_dir + "/test.db", false, error);
    EXPECT_TRUE(m_store) << error;
    // The clock is a callback that reads m_now on each call, so a test moves time for an Economy
    // that is already open.
    m_economy = std::make_unique<Economy>(m_config, *m_store, [this] { return m_now; });
    return *m_economy;
  }
  std::string SignIn(const std::string& objectId) {
    TapProfile p;
    p.objectId = objectId;
    Answer a = m_economy->TapLogin(p);
    EXPECT_TRUE(a.ok());
    return a.fields["token"];
  }
  // Starts a video and claims it at once. A refused start is returned as it is, so the caller sees
  // its code.
  Answer Watch(const std::string& token) {
    Answer start = m_economy->StartVideo(token);
    if (!start.ok()) return start;
    return m_economy->VideoComplete(token, start.fields["videoKey"], start.fields["videoKey2"]);
  }

  std::string m_dir;
  ServerConfig m_config;
  std::int64_t m_now = kStart;
  // Declared before m_economy, which is built on this store and so must be destroyed first.
  std::unique_ptr<SqliteStore> m_store;
  std::unique_ptr<Economy> m_economy;
};

TEST_F(EconomyTest, SavingPotMaturesOvernightUpToTheDailyCap) {
  Economy& e = Open();
  std::string token = SignIn("tap-pot");
  EXPECT_EQ(Watch(token).fields["addSavingPotMoney"], 50);
  Answer second = Watch(token);
  EXPECT_EQ(second.fields["addSavingPotMoney"], 30);  // capped at 80 a day
  EXPECT_EQ(second.fields["todayCollect"], 80);
  // Today's 80 coins are in the pot but cannot be taken yet, which collectStatus 1 reports; it
  // turns to 0 once usableNum is above zero.
  EXPECT_EQ(second.fields["usableNum"], 0);
  EXPECT_EQ(second.fields["collectStatus"], 1);
  EXPECT_EQ(e.ReceiveSavingPot(token).code, ResultCode::kSavingPotUnavailable);

  m_now += 2 * kHour;  // past midnight in UTC+8
  Answer next = Watch(token);
  EXPECT_EQ(next.fields["addSavingPotMoney"], 50);  // the cap starts again
  EXPECT_EQ(next.fields["todayCollect"], 50);
  // Yesterday's 80 have matured, while the 50 just added wait for the next midnight.
  EXPECT_EQ(next.fields["usableNum"], 80);
  EXPECT_EQ(next.fields["collectStatus"], 0);
  std::int64_t money = next.fields["money"];
  Answer taken = e.ReceiveSavingPot(token);
  ASSERT_TRUE(taken.ok());
  EXPECT_EQ(taken.fields["addNum"], 80);
  EXPECT_EQ(taken.fields["money"], money + 80);
  EXPECT_EQ(taken.fields["todayCollect"], 50);
  // Taking the 80 left today's 50 in place, but those have not matured, so there is nothing to
  // take again.
  EXPECT_EQ(e.ReceiveSavingPot(token).code, ResultCode::kSavingPotUnavailable);
}

TEST_F(EconomyTest, DailyLimitsTurnAtMidnightOfTheConfiguredZone) {
  m_config.videosPerDay = 1;
  m_config.drawsPerDay = 1;
  Economy& e = Open();
  std::string token = SignIn("tap-days");
  EXPECT_TRUE(Watch(token).ok());
  EXPECT_EQ(e.StartVideo(token).code, ResultCode::kVideoLimitReached);
  EXPECT_TRUE(e.LuckyDraw(token).ok());
  EXPECT_EQ(e.LuckyDraw(token).code, ResultCode::kDrawsUsedUp);

  // One millisecond before and exactly at midnight pin down the turn: the first still belongs to
  // the old day, the second to the new one.
  m_now = kStart + kHour - 1;  // 23:59:59.999 local
  EXPECT_EQ(e.StartVideo(token).code, ResultCode::kVideoLimitReached);
  m_now = kStart + kHour;  // 00:00 local
  EXPECT_TRUE(Watch(token).ok());
  Answer draw = e.LuckyDraw(token);
  ASSERT_TRUE(draw.ok());
  EXPECT_EQ(draw.fields["luckTime"], 0);
}

TEST_F(EconomyTest, VideoKeyPaysUntilItsLifetimeEnds) {
  m_config.videoKeyLifetimeSeconds = 60;
  Economy& e = Open();
  std::string token = SignIn("tap-expiry");
  // Both keys are issued at the same instant, so one can be claimed at exactly 60,000 ms, which
  // still pays, and the other at 60,001 ms, which does not.
  Answer a = e.StartVideo(token);
  Answer b = e.StartVideo(token);
  m_now += 60 * 1000;  // the last moment
  EXPECT_TRUE(e.VideoComplete(token, a.fields["videoKey"], a.fields["videoKey2"]).ok());
  m_now += 1;
  EXPECT_EQ(e.VideoComplete(token, b.fields["videoKey"], b.fields["videoKey2"]).code, ResultCode::kVideoKeyExpired);
  // A claimed key stays known as claimed after it expires.
  EXPECT_EQ(e.VideoComplete(token, a.fields["videoKey"], a.fields["videoKey2"]).code, ResultCode::kVideoKeyUsed);
}

TEST_F(EconomyTest, UnclaimedKeysAreCappedAndLapsedOnesPurged) {
  m_config.videoMaxOpenKeys = 3;
  m_config.videoKeyLifetimeSeconds = 60;
  Economy& e = Open();
  std::string token = SignIn("tap-keys");
  std::vector<Answer> keys;
  for (int i = 0; i < 5; ++i) {
    keys.push_back(e.StartVideo(token));
    ASSERT_TRUE(keys.back().ok());
    // Gives each key its own issue time, so that which ones are oldest is well defined. All five
    // starts succeed: the cap of three withdraws old keys and does not refuse new ones.
    m_now += 1;
  }
  auto claim = [&](const Answer& key) {
    return e.VideoComplete(token, key.fields["videoKey"], key.fields["videoKey2"]).code;
  };
  // The two oldest were withdrawn when the fourth and fifth were issued; the newest three pay.
  EXPECT_EQ(claim(keys[0]), ResultCode::kVideoKeyInvalid);
  EXPECT_EQ(claim(keys[1]), ResultCode::kVideoKeyInvalid);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(claim(keys[i]), ResultCode::kOk) << i;
  // Claimed keys do not count against the cap.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Watch(token).ok());

  // A lapsed key is told apart from an unknown one for a day, then the timer's purge
  // removes it.
  Answer lapsed = e.StartVideo(token);
  m_now += 61 * 1000;
  EXPECT_EQ(claim(lapsed), ResultCode::kVideoKeyExpired);
  // The key has now been lapsed for 24 hours and one second. The purge is called by hand, after
  // which the answer changes from expired to invalid.
  m_now += 24 * kHour;
  e.PurgeLapsed();
  EXPECT_EQ(claim(lapsed), ResultCode::kVideoKeyInvalid);
}

TEST_F(EconomyTest, KeyIssuedBeforeTheLimitCannotPayPastIt) {
  m_config.videosPerDay = 1;
  Economy& e = Open();
  std::string token = SignIn("tap-limit");
  // Both starts succeed under a limit of one because nothing has been claimed yet. The limit
  // therefore has to be checked again at the claim, or the second key would pay too.
  Answer a = e.StartVideo(token);
  Answer b = e.StartVideo(token);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_TRUE(e.VideoComplete(token, a.fields["videoKey"], a.fields["videoKey2"]).ok());
  EXPECT_EQ(e.VideoComplete(token, b.fields["videoKey"], b.fields["videoKey2"]).code,
            ResultCode::kVideoLimitReached);
}

TEST_F(EconomyTest, WithdrawalDailyAllowanceReturnsTomorrowAndReviewCountsDown) {
  m_config.firstCoins = 100000;
  m_config.reviewSeconds = 2 * 3600;
  // Option 5 costs 10000 coins, may be taken once a day and twice in all, and goes through review.
  m_config.cashOptions = {{5, "1元", "1元", 10000, 1, 2, true}};
  Economy& e = Open();
  std::string token = SignIn("tap-cash");
  ASSERT_TRUE(e.ApplyCash(token, 5).ok());
  EXPECT_EQ(e.ApplyCash(token, 5).code, ResultCode::kCashDailyLimit);
  // Whole seconds left, rounded down: a moment after applying, one second short of the review.
  m_now += 1;
  // 7200 s less 1 ms is 7199.999 s, which rounds down to 7199.
  EXPECT_EQ(e.CashRecords(token).fields["list"][0]["checkCutDown"], 2 * 3600 - 1);
  // Takes the millisecond back so that the times below count from the exact moment of the
  // application.
  m_now -= 1;

  // 23:00:00 becomes 00:00:01, so the daily allowance is back while the review still has 7200 -
  // 3601 = 3599 seconds to run.
  m_now += kHour + 1000;  // the next day, 1 h 1 s after the first application
  Answer list = e.CashRecords(token);
  ASSERT_EQ(list.fields["list"].size(), 1u);
  EXPECT_EQ(list.fields["list"][0]["cashStatus"], 1);
  EXPECT_EQ(list.fields["list"][0]["checkCutDown"], 3600 - 1);
  EXPECT_EQ(list.fields["list"][0]["createTime"], "2026-12-22 23:00:00");

  Answer second = e.ApplyCash(token, 5);
  ASSERT_TRUE(second.ok());
  // The daily count starts again with the new day, but the total goes on to 2.
  EXPECT_EQ(second.fields["receiveMoneyDaily"]["5"], 1);
  EXPECT_EQ(second.fields["receiveMoneyAll"]["5"], 2);
  EXPECT_EQ(second.fields["money"], 80000);

  // The first application is now 2 h 1 s old and past its two-hour review; the second is one hour
  // old and still in it.
  m_now += kHour;  // the first one's review is over
  auto records = e.CashRecords(token).fields["list"];
  EXPECT_EQ(records[0]["cashStatus"], 1);  // newest first
  EXPECT_EQ(records[1]["cashStatus"], 2);
  EXPECT_EQ(records[1]["checkCutDown"], 0);
  // On another day the daily allowance is free again, so it is the total of two that refuses this
  // one.
  m_now += 24 * kHour;
  EXPECT_EQ(e.ApplyCash(token, 5).code, ResultCode::kCashTotalLimit);
}

TEST_F(EconomyTest, BalanceStaysWithinTheClientsThirtyTwoBits) {
  m_config.firstCoins = 1000000000;
  m_config.videoCoinsMin = m_config.videoCoinsMax = 1000000;
  // Nothing goes to the pot, so the balance grows by the video reward alone.
  m_config.potSharePercent = 0;
  Open();
  std::string token = SignIn("tap-rich");
  Answer last;
  for (int i = 0; i < 3; ++i) last = Watch(token);
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(last.fields["money"], 1003000000);
  // Changed after Open, so the test relies on Economy reading m_config itself and not a copy. The
  // first watch gives 2,003,000,000, which still fits; the second would give 3,003,000,000 and is
  // held at 2^31 - 1.
  m_config.videoCoinsMin = m_config.videoCoinsMax = 1000000000;
  for (int i = 0; i < 2; ++i) last = Watch(token);
  EXPECT_EQ(last.fields["money"], 2147483647);
}

TEST(DayClockTest, FormatsAndSplitsDaysInTheZone) {
  // The offset is in minutes: 480 is UTC+8, where a new day begins at 16:00 UTC.
  DayClock beijing(480);
  EXPECT_EQ(beijing.Format(0), "1970-01-01 08:00:00");
  EXPECT_EQ(beijing.DayOf(16 * kHour - 1), 0);
  EXPECT_EQ(beijing.DayOf(16 * kHour), 1);
  EXPECT_EQ(beijing.DayStart(1), 16 * kHour);
  DayClock west(-300);
  EXPECT_EQ(west.Format(0), "1969-12-31 19:00:00");
  // Five hours west, the epoch falls on the evening before, so the day must round down to -1;
  // plain integer division would truncate to 0.
  EXPECT_EQ(west.DayOf(0), -1);
}

}  // namespace
}  // namespace server

namespace server {
namespace {

TEST_F(EconomyTest, CoinsIssuedAndWithdrawalsAreCountedByTheirSourceAndStatus) {
  // Both options cost 100 coins. The last field sets them apart: option 1 is paid at once, option
  // 2 goes to review.
  m_config.cashOptions = {{1, "0.3元", "0.3元", 100, 5, 5, false}, {2, "1元", "1元", 100, 5, 5, true}};
  Economy& e = Open();
  Metrics& m = Metrics::Global();
  // The counters are global to the process and other tests add to them, so this test compares
  // differences from these starting values.
  const auto first = m.CoinsIssued("signup"), video = m.CoinsIssued("video"), wheel = m.CoinsIssued("wheel");
  const auto pot = m.CoinsIssued("pot");
  const auto paid = m.Withdrawals("paid"), review = m.Withdrawals("review");

  std::string token = SignIn("tap-counted");
  SignIn("tap-counted");  // the same account again: nothing new issued
  EXPECT_EQ(m.CoinsIssued("signup") - first, m_config.firstCoins);
  ASSERT_TRUE(Watch(token).ok());
  EXPECT_EQ(m.CoinsIssued("video") - video, 100);
  Answer draw = e.LuckyDraw(token);
  ASSERT_TRUE(draw.ok());
  // A draw hands out a key pair like a video start does. Its coins are issued only with this
  // claim, and they count under "wheel", not "video".
  Answer won = e.VideoComplete(token, draw.fields["videoKey"], draw.fields["videoKey2"]);
  ASSERT_TRUE(won.ok());
  EXPECT_EQ(m.CoinsIssued("wheel") - wheel, won.fields["addMoney"].get<std::int64_t>());
  // A refused claim issues nothing.
  EXPECT_FALSE(e.VideoComplete(token, draw.fields["videoKey"], draw.fields["videoKey2"]).ok());
  EXPECT_EQ(m.CoinsIssued("wheel") - wheel, won.fields["addMoney"].get<std::int64_t>());

  m_now += 2 * kHour;  // the pot matures overnight
  ASSERT_TRUE(e.ReceiveSavingPot(token).ok());
  EXPECT_GT(m.CoinsIssued("pot") - pot, 0);

  // The third argument identifies the application. Sending it again is answered as a success but
  // adds nothing to the count, so "paid" rises by one below.
  EXPECT_TRUE(e.ApplyCash(token, 1, "once").ok());
  EXPECT_TRUE(e.ApplyCash(token, 1, "once").ok());  // a resend: answered again, made once
  EXPECT_TRUE(e.ApplyCash(token, 2).ok());
  // No option has the id 99, so the application is refused and neither withdrawal counter moves.
  EXPECT_FALSE(e.ApplyCash(token, 99).ok());
  EXPECT_EQ(m.Withdrawals("paid") - paid, 1u);
  EXPECT_EQ(m.Withdrawals("review") - review, 1u);
}

}  // namespace
}  // namespace server
