// A wheel draw against the real tesmaru-server: the draw takes one of the day's draws, the
// video is watched long enough for the server to pay, and the pointer stops in the band of
// the coins the server granted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "RewardViewsFixture.h"
#include "apps/tesmaru/BundledServer.h"
#include "client/config/Config.h"
#include "client/rewards/RewardView.h"
#include "client/rewards/TurntableView.h"
#include "engine/ui/Text.h"
#include "platform/crypto/Crypto.h"

namespace tesmaru::test {
namespace {

namespace fs = std::filesystem;

class TurntableServerTest : public RewardViewsFixture {
 protected:
  void SetUp() override {
    RewardViewsFixture::SetUp();
    if (IsSkipped()) return;
    // TESMARU_BIN takes precedence over the directory fixed at build time.
    const char* bin = std::getenv("TESMARU_BIN");
    const fs::path binary = fs::path(bin ? bin : TESMARU_BINARY_DIR "/bin") / "tesmaru-server";
    // The process id keeps test processes running at the same time out of each other's data; the
    // removal below clears what an earlier process with the same id may have left.
    m_dir = fs::temp_directory_path() / ("tesmaru-wheel-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    std::string error;
    ASSERT_TRUE(m_server.Start(binary.string(), m_dir.string(), error)) << error;
    // The address is read only after Start has succeeded, and it has to be set before the first
    // request, which builds its URL from Config::GameUrl().
    ASSERT_TRUE(BuildSettings::instance().Set(BuildSettings::kServerBaseUrl, m_server.baseUrl(), error)) << error;
  }
  void TearDown() override {
    // SetUp may have skipped or failed before the server started, so it is stopped only if it
    // runs. Its directory is deleted last, when the server no longer uses it.
    if (m_server.running()) {
      EXPECT_EQ(m_server.Stop(), 0);
    }
    RewardViewsFixture::TearDown();
    fs::remove_all(m_dir);
  }

  // Sends one request through the client's own protocol classes and pumps the loop until the
  // handler is called, for at most 10 seconds. Without an answer the expectation fails and the
  // returned json is null.
  nlohmann::json Exchange(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields,
                          bool encrypt = true) {
    ResultRecorder r;
    auto p = ProtocolBase::Create();
    p->Url = Config::GameUrl() + path;
    p->encryptDES = encrypt;
    for (const auto& [key, value] : fields) p->AddField(key, value);
    p->AddResultHandler(r.handler());
    p->Send();
    EXPECT_TRUE(RunUntil([&] { return !r.calls.empty(); }, 10000)) << path;
    nlohmann::json answer;
    if (!r.calls.empty()) {
      EXPECT_TRUE(ProtocolManager::instance().ReadStandardResult(r.calls[0].error, r.calls[0].result, answer));
    }
    return answer;
  }

  fs::path m_dir;
  launcher::BundledServer m_server;
};

TEST_F(TurntableServerTest, ADrawIsPaidByTheServerAndThePointerStopsInItsBand) {
  UserInfoManager& user = UserInfoManager::instance();
  // The first request goes out unencrypted because its answer supplies the secret from which the
  // key for later requests is cut.
  user.encryptKey.clear();
  const nlohmann::json config =
      Exchange("login/getSystemConfigList", {{"gameKey", platform::crypto::Md5Hex("10000qelvorn_2")}}, false);
  const std::string secret = config.value("localMsgSecret", "");
  // The key is made of the characters at index 1 to 8, so the secret needs at least nine;
  // "0123456789" would give "12345678".
  ASSERT_GE(secret.size(), 9u);
  user.encryptKey = secret.substr(1, 8);
  const nlohmann::json login = Exchange("login/tapLogin", {{"imei", ""},
                                                           {"oaid", ""},
                                                           {"androidid", "a1"},
                                                           {"objectId", "tap-wheel-1"},
                                                           {"avater", ""},
                                                           {"nickname", "转盘玩家"}});
  ASSERT_TRUE(login.contains("token"));
  // The login result fills in the player's draws and money, so both starting values are read after
  // it.
  user.ApplyLoginResult(login);
  const int draws = user.turntableNum;
  ASSERT_GT(draws, 0);
  const int before = user.money;

  StartScene({{1, "1,1,一二三四", 1}});
  ViewManager::instance()->ShowView(ViewType::TurntableView, {});
  Frame();
  auto* wheel = dynamic_cast<TurntableView*>(View(ViewType::TurntableView));
  ASSERT_NE(wheel, nullptr);
  ASSERT_TRUE(engine::PointerScript::Click(wheel->m_RewardBtn.get()));
  // The click leads to two adverts, a full-screen one and then the rewarded video, and the draw is
  // already taken off before the second has ended.
  ASSERT_TRUE(RunUntil([&] { return ads.plays.size() == 2; }, 10000));
  EXPECT_EQ(user.turntableNum, draws - 1);
  EXPECT_EQ(wheel->m_TurntableNumText->text, std::to_string(draws - 1));
  EXPECT_EQ(ads.plays[0].type, PangleAdType::PAT_FULLSCREEN) << "no cached full-screen video: one is loaded and shown";
  EXPECT_EQ(ads.plays[1].codeId, user.videoMid);

  // The server pays a video only after its minimum watching time (5 s by default).
  std::this_thread::sleep_for(std::chrono::milliseconds(5200));
  ads.plays[1].callBack(AdCompleteType::ACT_COMPLETE, "client-ad-1");
  // The wheel turns only after the server has answered the claim, so the granted coins are known
  // and already added to the player's money while it is still moving.
  ASSERT_TRUE(RunUntil([&] { return wheel->turntabling(); }, 10000)) << "tips: " << notices.tips.size();
  const int granted = wheel->addMoney();
  EXPECT_GT(granted, 0);
  EXPECT_EQ(user.money, before + granted);
  // Runs past the end of the turn, after which the reward view is open and the pointer at rest.
  Seconds(2.1);
  ASSERT_TRUE(Shown(ViewType::RewardView));
  // std::fmod keeps the sign, so a pointer at -30° reads -30 and becomes 330 below. A rest angle
  // of 380° reads 20, which the large band accepts because 20 is at most 390 - 360 = 30.
  float z = std::fmod(wheel->m_PointerTran->localEulerAngles().z, 360.0f);
  if (z < 0) z += 360.0f;
  const TurntableView::AngleRange band = TurntableView::AngleRangeFor(granted);
  // The large band runs past a full turn (270° to 390°): its rest angles read 270–360 or 0–30.
  const bool inBand = (z >= band.min - 0.01f && z <= band.max + 0.01f) || (band.max > 360 && z <= band.max - 360 + 0.01f);
  EXPECT_TRUE(inBand) << granted << " coins, pointer at " << z;
  EXPECT_EQ(dynamic_cast<RewardView*>(View(ViewType::RewardView))->m_AddMoneyText->text, std::to_string(granted));
}

}  // namespace
}  // namespace tesmaru::test
