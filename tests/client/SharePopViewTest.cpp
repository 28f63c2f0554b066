// The share pop-up: its QR image scans back to the share address (decoded by zbarimg),
// is redrawn into the same texture at every showing, and the share button's WeChat message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RewardViewsFixture.h"
#include "client/account/NativeSdkInterface.h"
#include "client/rewards/CreatQR.h"
#include "client/rewards/SharePopView.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "sdk/native/NativeSdkStandin.h"

namespace tesmaru::test {
namespace {

class SharePopViewTest : public RewardViewsFixture {
 protected:
  void SetUp() override {
    RewardViewsFixture::SetUp();
    if (IsSkipped()) return;
    sdk::NativeSdkStandin::Get().Reset();
    sdk::NativeSdkStandin::Get().Install();
    nativesdk::NativeSdkInterface::ResetHandles();
    m_png = std::filesystem::temp_directory_path() / ("tesmaru-share-qr-" + std::to_string(::getpid()) + ".png");
  }
  void TearDown() override {
    std::filesystem::remove(m_png);
    nativesdk::NativeSdkInterface::ResetHandles();
    sdk::NativeSdkStandin::Get().Reset();
    RewardViewsFixture::TearDown();
  }

  SharePopView* ShowShare() {
    ViewManager::instance()->ShowView(ViewType::SharePopView, {});
    Frame();
    return dynamic_cast<SharePopView*>(View(ViewType::SharePopView));
  }

  // What zbarimg reads from the texture, written out as a PNG.
  std::string Scan(const engine::Texture& texture) {
    engine::PngCodec::Image image{texture.width(), texture.height(), texture.pixels()};
    std::string error;
    EXPECT_TRUE(engine::PngCodec::WriteFile(m_png.string(), image, &error)) << error;
    const std::string command = "zbarimg --raw -q '" + m_png.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "<zbarimg did not start>";
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  std::filesystem::path m_png;
};

TEST_F(SharePopViewTest, TheCodeScansBackToTheShareAddressAndIsRedrawnIntoOneTexture) {
  if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "zbarimg (zbar-tools) not installed";
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager& user = UserInfoManager::instance();
  const auto& sent = sdk::NativeSdkStandin::Get().sentMessages();

  // First opening with no address: nothing drawn; the message still goes, address empty.
  SharePopView* view = ShowShare();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->m_QrImg);
  auto* image = view->m_QrImg->gameObject()->GetComponent<engine::RawImage>();
  EXPECT_EQ(view->m_QrImg->encoded(), nullptr);
  EXPECT_EQ(image->texture, nullptr);
  ASSERT_TRUE(engine::PointerScript::Click(view->m_ShareBtn.get()));
  Frame();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 103);
  EXPECT_EQ(sent[0].argv, "Tesmaru| 玩游戏,赢红包！|");
  // WeChat's share sheet lies over the game until the player has sent the message.
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  EXPECT_TRUE(Shown(ViewType::SharePopView)) << "its back button lies under the sheet";
  ASSERT_TRUE(engine::PointerScript::ClickPath("WeChatOverlay/ShareSheet/Panel/SendBtn"));
  Frame();
  ASSERT_TRUE(engine::PointerScript::ClickPath("WeChatOverlay/ShareSheet/Sent/BackBtn"));
  Frame(2);
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::SharePopView));

  const std::string first = "https://tesmaru.example/invite?code=AB12&from=share";
  user.shareUrl = first;
  view = ShowShare();
  const std::shared_ptr<engine::Texture> texture = view->m_QrImg->encoded();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 256);
  EXPECT_EQ(texture->height(), 256);
  EXPECT_EQ(image->texture, texture);
  EXPECT_EQ(Scan(*texture), first);
  ASSERT_TRUE(engine::PointerScript::Click(view->m_ShareBtn.get()));
  Frame();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].argv, "Tesmaru| 玩游戏,赢红包！|" + first);

  // A changed address shows at the next opening, in the same texture; an empty one keeps
  // the last code.
  const std::string second = "https://tesmaru.example/invite?code=ZZ99";
  user.shareUrl = second;
  view = ShowShare();
  EXPECT_EQ(view->m_QrImg->encoded(), texture);
  EXPECT_EQ(Scan(*texture), second);
  user.shareUrl.clear();
  const uint64_t version = texture->version();
  view = ShowShare();
  EXPECT_EQ(texture->version(), version);
  EXPECT_EQ(Scan(*texture), second);
}

TEST(CreatQRTest, EncodeCentresTheCodeInAnyRectangleAndRefusesWhatCannotBeEncoded) {
  const std::vector<engine::Color32> square = CreatQR::Encode("tesmaru", 256, 256);
  ASSERT_EQ(square.size(), 256u * 256u);
  const std::vector<engine::Color32> wide = CreatQR::Encode("tesmaru", 300, 256);
  ASSERT_EQ(wide.size(), 300u * 256u);
  // The square picture sits in the middle of the wide one, light margins on both sides.
  for (int y = 0; y < 256; y += 17) {
    for (int x = 0; x < 256; x += 13) {
      const engine::Color32 a = square[static_cast<std::size_t>(y * 256 + x)];
      const engine::Color32 b = wide[static_cast<std::size_t>(y * 300 + x + 22)];
      ASSERT_EQ(a.r, b.r) << x << "," << y;
    }
    EXPECT_EQ(wide[static_cast<std::size_t>(y * 300)].r, 255);
    EXPECT_EQ(wide[static_cast<std::size_t>(y * 300 + 299)].r, 255);
  }
  EXPECT_TRUE(CreatQR::Encode(std::string(8000, 'x'), 256, 256).empty());
  EXPECT_TRUE(CreatQR::Encode("tesmaru", 0, 256).empty());
}

}  // namespace
}  // namespace tesmaru::test
