/*
 * Follows a text through QrCode, from Encode, which builds a square grid of modules, to the
 * pictures drawn from it. One test writes PNG files and reads them back with the zbarimg program,
 * an independent check of the encoding. The others compare pixels with the grid, and make sure
 * that refused input leaves the code or texture as it was.
 */
#include "platform/qr/QrCode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/Texture.h"

using platform::QrCode;

namespace {

// What zbarimg reads from a picture, or an empty text.
std::string Scan(const std::string& path) {
  // The --raw option drops the symbol type that zbarimg otherwise prints before the text, and -q
  // its summary, so the output can be compared directly.
  const std::string cmd = "zbarimg -q --raw '" + path + "' 2>/dev/null";
  std::FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  // Output is read in pieces: a 700-character text and its line break take one read of 512 bytes
  // and one of 189.
  std::array<char, 512> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  pclose(pipe);
  // zbarimg ends the text with a line break that isn't part of the code, so exactly one is
  // removed.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("tesmaru-qr-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TEST(QrCode, ShareAddressesScanBackFromA256PixelPicture) {
  // Stops early with a clear reason, since without the program each scan would be empty and look
  // like an encoding failure.
  ASSERT_EQ(std::system("command -v zbarimg >/dev/null 2>&1"), 0) << "zbarimg (zbar-tools) is needed";
  const auto dir = TempDir();
  const std::string texts[] = {
      "https://tesmaru.example/share?uid=10086&code=AbC+/=",
      "Tesmaru| 玩游戏,赢红包！|https://tesmaru.example/s/1",
      std::string(700, 'k'),  // a large version still fits 256 pixels
  };
  int i = 0;
  for (const std::string& text : texts) {
    QrCode code;
    std::string error;
    ASSERT_TRUE(QrCode::Encode(text, code, &error)) << error;
    const std::string path = (dir / ("code" + std::to_string(i++) + ".png")).string();
    ASSERT_TRUE(code.WritePng(path, 256, &error)) << error;
    EXPECT_EQ(Scan(path), text) << "version " << code.version();
  }
  std::filesystem::remove_all(dir);
}

TEST(QrCode, PictureIsDarkOnLightWithAQuietZoneAndWholeModules) {
  QrCode code;
  ASSERT_TRUE(QrCode::Encode("https://tesmaru.example/", code));
  const int n = code.size();
  // The smallest standard QR code has 21 modules per side.
  ASSERT_GE(n, 21);
  const auto px = code.Render(256);
  ASSERT_EQ(px.size(), 256u * 256u);
  // Modules are a whole number of pixels wide and the remainder goes to the margin. For example,
  // 25 modules and a quiet zone of 4 give 256 / 33 = 7 pixels per module and an offset of (256 -
  // 175) / 2 = 40, more than the 28 needed.
  const int scale = 256 / (n + 2 * QrCode::kQuietZoneModules);
  const int offset = (256 - scale * n) / 2;
  ASSERT_GE(offset, scale * QrCode::kQuietZoneModules);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // The bounds are tested first because integer division rounds towards zero: a pixel just
      // left of the code would otherwise count as module 0.
      const bool inside = x >= offset && y >= offset && x < offset + scale * n && y < offset + scale * n;
      const bool dark = inside && code.IsDark((x - offset) / scale, (y - offset) / scale);
      ASSERT_EQ(px[y * 256 + x], dark ? QrCode::kDark : QrCode::kLight) << x << "," << y;
    }
  }
  // The finder pattern's outer ring: the first module row of the code is dark for 7 modules.
  for (int m = 0; m < 7; ++m) EXPECT_TRUE(code.IsDark(m, 0));
  // The finder pattern is followed by a light separator, so module 7 must be light.
  EXPECT_FALSE(code.IsDark(7, 0));
}

TEST(QrCode, EmptyOrOversizedTextsAreRefusedAndLeaveTheCodeAlone) {
  QrCode code;
  // Starts with a valid code, so that damage done by a failed Encode can be seen afterwards.
  ASSERT_TRUE(QrCode::Encode("keep", code));
  const int size = code.size();
  std::string error;
  EXPECT_FALSE(QrCode::Encode("", code, &error));
  EXPECT_NE(error.find("empty"), std::string::npos);
  // The largest QR code holds 2953 bytes, so 3000 can't fit at any version.
  EXPECT_FALSE(QrCode::Encode(std::string(3000, 'x'), code, &error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
  EXPECT_EQ(code.size(), size);
  EXPECT_TRUE(code.IsDark(0, 0));
}

TEST(QrCode, FillsASquareTextureAndRefusesOtherShapes) {
  QrCode code;
  ASSERT_TRUE(QrCode::Encode("https://tesmaru.example/", code));
  engine::Texture texture(256, 256);
  ASSERT_TRUE(code.RenderInto(texture));
  EXPECT_EQ(texture.pixels(), code.RenderRgba(256));
  EXPECT_EQ(texture.GetPixel(0, 0), QrCode::kLight);

  engine::Texture wide(256, 128);
  // A copy of the pixels, to show that a refused texture isn't partly drawn.
  const auto before = wide.pixels();
  EXPECT_FALSE(code.RenderInto(wide));
  EXPECT_EQ(wide.pixels(), before);
  // A code that was never encoded has nothing to draw, so even a square texture is refused.
  EXPECT_FALSE(QrCode().RenderInto(texture));
}
