#pragma once
// A QR code (ISO/IEC 18004) of a text as a square grid of modules, and its picture: a
// square of 32-bit RGBA pixels, dark modules on a light ground with a quiet zone around,
// ready to fill a texture or to be written as a PNG.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color32.h"

namespace engine {
class Texture;
}

namespace platform {

class QrCode {
 public:
  static constexpr int kQuietZoneModules = 4;
  static constexpr engine::Color32 kDark{0, 0, 0, 255};
  static constexpr engine::Color32 kLight{255, 255, 255, 255};

  // Encodes the bytes of `text` (UTF-8 as given) at error-correction level L in the
  // smallest version that holds them. False with `error` set for an empty text or one too
  // long for any version; `out` is then left as it was.
  static bool Encode(std::string_view text, QrCode& out, std::string* error = nullptr);

  // Modules per side (21 for version 1 up to 177 for version 40); 0 before Encode.
  int size() const { return m_size; }
  int version() const { return m_version; }
  // (0, 0) is the top-left module; outside the grid reads light.
  bool IsDark(int x, int y) const;

  // `pixels` × `pixels` colours, rows top first. The code with its quiet zone is scaled by
  // the largest whole factor that fits and centred; a picture too small for one pixel per
  // module samples the modules instead (and may not scan).
  std::vector<engine::Color32> Render(int pixels) const;
  // The same picture as tightly packed RGBA bytes.
  std::vector<uint8_t> RenderRgba(int pixels) const;
  // Draws into a square texture at its full size; false (and the texture untouched) when
  // the texture is not square or nothing is encoded.
  bool RenderInto(engine::Texture& texture) const;
  bool WritePng(const std::string& path, int pixels, std::string* error = nullptr) const;

 private:
  int m_size = 0;
  int m_version = 0;
  std::vector<uint8_t> m_modules;  // m_size * m_size, 1 for dark
};

}  // namespace platform
