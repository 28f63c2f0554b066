#pragma once
// Shows a text as a QR code on a raw image: the code is drawn into one 256 × 256 texture,
// made on first use and overwritten by every later code.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Color32.h"

namespace engine {
class RawImage;
class Texture;
}  // namespace engine

namespace tesmaru {

class CreatQR : public engine::Behaviour {
 public:
  static constexpr int kSize = 256;

  static void Bind(engine::FieldBinder<CreatQR>& b);

  // Draws the code of `urlStr` and shows it; an empty text changes nothing. A text the
  // encoder refuses (too long for any QR version) is logged and changes nothing either.
  void CreateQr(const std::string& urlStr);
  // width × height colours (rows top first) of the code of `textForEncoding`, dark on
  // light with its quiet zone, centred; empty when the text cannot be encoded.
  static std::vector<engine::Color32> Encode(const std::string& textForEncoding, int width, int height);

  const std::shared_ptr<engine::Texture>& encoded() const { return m_encoded; }

  // The image that displays the code; the component's own object's when not set.
  engine::Ref<engine::RawImage> m_Image;

 private:
  std::shared_ptr<engine::Texture> m_encoded;
};

}  // namespace tesmaru
