/*
 * Turns a text into a QR picture and puts it on a raw image. CreateQr asks Encode for a square of
 * colours, flattens them to RGBA bytes and writes these into the texture it keeps. Encode touches
 * no member, and an empty result is its sign of failure, on which CreateQr leaves the picture as
 * it was.
 */
#include "client/rewards/CreatQR.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "platform/qr/QrCode.h"

namespace tesmaru {

void CreatQR::Bind(engine::FieldBinder<CreatQR>& b) { b.Field("m_Image", &CreatQR::m_Image); }

std::vector<engine::Color32> CreatQR::Encode(const std::string& textForEncoding, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  platform::QrCode code;
  std::string error;
  if (!platform::QrCode::Encode(textForEncoding, code, &error)) {
    engine::Log::Warning("CreatQR: cannot encode the text: " + error);
    return {};
  }
  // A QR code is square, so it is rendered at the shorter side and then centred: 300 × 200 gives
  // side 200, left 50 and top 0.
  const int side = std::min(width, height);
  const std::vector<engine::Color32> square = code.Render(side);
  if (width == height) return square;
  // Filled with the light colour first, so the strips outside the square need no pass of their
  // own.
  std::vector<engine::Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                      platform::QrCode::kLight);
  const int left = (width - side) / 2;
  const int top = (height - side) / 2;
  for (int y = 0; y < side; ++y) {
    std::copy_n(square.begin() + static_cast<std::ptrdiff_t>(y) * side, side,
                pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * width + left);
  }
  return pixels;
}

void CreatQR::CreateQr(const std::string& urlStr) {
  if (urlStr.empty()) return;
  const std::vector<engine::Color32> pixels = Encode(urlStr, kSize, kSize);
  if (pixels.empty()) return;
  if (!m_encoded) {
    m_encoded = std::make_shared<engine::Texture>(kSize, kSize);
    m_encoded->name = "QrCode";
    m_encoded->filter = engine::FilterMode::Point;
  }
  std::vector<uint8_t> rgba;
  rgba.reserve(pixels.size() * 4);
  for (const engine::Color32& c : pixels) {
    rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  }
  m_encoded->SetPixels(std::move(rgba));
  engine::RawImage* image = m_Image.get();
  // The fallback is looked up on each call and not stored, so m_Image stays as the layout set it.
  if (!image) image = gameObject()->GetComponent<engine::RawImage>();
  if (image) {
    image->texture = m_encoded;
  } else {
    engine::Log::Warning("CreatQR: no image to show the code on");
  }
}

}  // namespace tesmaru
