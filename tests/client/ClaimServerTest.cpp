// The claim and the withdrawal requests against the real tesmaru-server: a new player
// watches a video and is paid by the server, then asks for the withdrawal figures of the
// server's own options and is refused an option the balance does not cover.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/tesmaru/BundledServer.h"
#include "client/config/BuildSettings.h"
#include "client/game/GameAdvertiser.h"
#include "client/rewards/CashView.h"
#include "client/rewards/RewardClaim.h"
#include "platform/crypto/Crypto.h"
#include "support/ProtocolFixture.h"

namespace tesmaru::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The fixture is its own ad layer: the claim's request for a video lands in PlayAdByType, and the
// test decides when that video ends by calling the kept callback. Everything else goes through the
// real request queue to a server process started for each test.
class ClaimServerTest : public ProtocolFixture, public IGameAdvertiser {
 protected:
  void SetUp() override {
    ProtocolFixture::SetUp();
    const char* bin = std::getenv("TESMARU_BIN");
    // The process id keeps test processes running side by side out of each other's data. The
    // directory is emptied first because an earlier run that died may have left one under the same
    // id.
    m_dir = fs::temp_directory_path() / ("tesmaru-claim-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    std::string error;
    // TESMARU_BIN names the folder with the server binary; without it the build's own bin folder
    // is used, joined to the macro as adjacent string literals.
    ASSERT_TRUE(m_server.Start((fs::path(bin ? bin : TESMARU_BINARY_DIR "/bin") / "tesmaru-server").string(),
                               m_dir.string(), error))
        << error;
    // Comes after Start because the address is asked of the running server; the client must have
    // it before the first request is made.
    ASSERT_TRUE(BuildSettings::instance().Set(BuildSettings::kServerBaseUrl, m_server.baseUrl(), error)) << error;
    GameAdvertiser::Install(this);
    manager().Restart();
  }
  void TearDown() override {
    // The installed pointer is this fixture, so it is withdrawn before the fixture goes away.
    GameAdvertiser::Install(nullptr);
    BuildSettings::instance().Reset();
    // Stopping must yield 0, so a server that ended badly fails the test even if its answers were
    // right. The data directory is deleted only after this, when the server no longer uses it.
    EXPECT_EQ(m_server.Stop(), 0);
    ProtocolFixture::TearDown();
    fs::remove_all(m_dir);
  }

  // Keeps the callback without calling it, which leaves the claim waiting just as it would during
  // a real video.
  void PlayAdByType(PangleAdType, PangleVideoCallBack callBack, const std::string& codeId) override {
    videoUnits.push_back(codeId);
    video = std::move(callBack);
  }
  void TryPlayPreLoadAd(PangleAdType, const std::string&) override {}
  void CloseNative() override {}
  void CloseBanner() override {}

  // Sends one request and waits up to ten seconds for its result. Field values must be JSON
  // strings, since get<std::string>() throws on other types. After a timeout the failure is
  // recorded and a null answer comes back.
  json Exchange(const std::string& path, const json& fields, bool encrypt = true) {
    ResultRecorder r;
    auto p = MakeRequest(m_server.baseUrl(), path, r, encrypt);
    for (auto it = fields.begin(); it != fields.end(); ++it) p->AddField(it.key(), it->get<std::string>());
    p->Send();
    EXPECT_TRUE(RunUntil([&] { return !r.calls.empty(); }, 10000)) << path;
    json answer;
    if (!r.calls.empty()) manager().ReadStandardResult(r.calls[0].error, r.calls[0].result, answer);
    return answer;
  }

  std::vector<std::string> videoUnits;
  PangleVideoCallBack video;

 private:
  fs::path m_dir;
  launcher::BundledServer m_server;
};

TEST_F(ClaimServerTest, AWatchedVideoIsPaidByTheServerAndAWithdrawalItCannotCoverIsRefused) {
  UserInfoManager& user = UserInfoManager::instance();
  // The key comes from the configuration answer, so that first exchange has to go unencrypted; the
  // login after it already uses the key.
  user.encryptKey.clear();
  const json config =
      Exchange("login/getSystemConfigList", {{"gameKey", platform::crypto::Md5Hex("10000qelvorn_2")}}, false);
  // The key is the eight characters at positions 1 to 8, with the first one dropped, so the secret
  // needs at least nine. DES takes a key of exactly eight bytes.
  ASSERT_GE(config.value("localMsgSecret", "").size(), 9u);
  user.encryptKey = config["localMsgSecret"].get<std::string>().substr(1, 8);
  user.FillRedPacketSysList(config["cashConfigList"]);
  ASSERT_FALSE(user.redPacketSysList().empty());
  const json login = Exchange("login/tapLogin", {{"imei", ""},
                                                 {"oaid", ""},
                                                 {"androidid", "a1"},
                                                 {"objectId", "tap-claim-1"},
                                                 {"avater", ""},
                                                 {"nickname", "玩家"}});
  user.ApplyLoginResult(login);
  ASSERT_FALSE(user.token.empty());
  // Read after the login, which may set the balance, so that the comparison below sees only what
  // the claim adds.
  const int before = user.money;

  // The server names the ad unit; the claim waits for the video, which must run long
  // enough for the server to pay it.
  std::vector<int> claimed;
  RewardClaim::Options options;
  options.onClaimed = [&](int addMoney) { claimed.push_back(addMoney); };
  RewardClaim claim(std::move(options));
  claim.RequestOpen();
  ASSERT_TRUE(RunUntil([&] { return video != nullptr; }, 10000));
  EXPECT_FALSE(videoUnits.at(0).empty());
  EXPECT_EQ(videoUnits[0], user.videoMid);
  // The wait is real time, because the server judges the length of the watch; ending the video
  // sooner could have the claim refused.
  RunFor(5200);  // the server's default shortest watch is five seconds
  video(AdCompleteType::ACT_COMPLETE, "");
  ASSERT_TRUE(RunUntil([&] { return !claimed.empty(); }, 10000)) << (notices.tips.empty() ? "" : notices.tips[0]);
  EXPECT_GT(claimed[0], 0);
  EXPECT_EQ(user.money, before + claimed[0]);
  // Both the requests and the video lock the screen, so zero here shows that each lock was given
  // back.
  EXPECT_EQ(lockRef(), 0);

  // Withdrawal figures for the server's options, then an option dearer than the balance.
  engine::GameObject* go = engine::GameObject::Create("CashView");
  CashView* cash = go->AddComponent<CashView>();
  cash->GetWithdrawInfos();
  // The view is never opened here, only its request is used, and an empty queue is the sign that
  // the answer was handled.
  ASSERT_TRUE(RunUntil([&] { return manager().queueSize() == 0; }, 10000));
  ASSERT_EQ(user.redPacketDailyNums().size(), user.redPacketSysList().size());
  for (const RedPacketNum& n : user.redPacketDailyNums()) EXPECT_EQ(n.num, 0) << n.id;
  const RedPacketSys& dearest = user.redPacketSysList().back();
  // Guards the refusal below: if the last option cost no more than the balance, the server could
  // accept the application and the test would prove nothing.
  ASSERT_GT(dearest.needMoney, user.money);
  cash->RequestWithdraw(dearest.id);
  ASSERT_TRUE(RunUntil([&] { return !notices.tips.empty(); }, 10000));
  EXPECT_FALSE(notices.tips[0].empty());  // the server's own text
  EXPECT_EQ(user.money, before + claimed[0]);
  engine::Object::Destroy(go);
  Frame();
}

}  // namespace
}  // namespace tesmaru::test
