/*
 * Turns a text into a grid of modules with libqrencode and paints that grid as pixels. Encode
 * fills the size and modules that the other methods read; Render makes the colours, RenderRgba
 * flattens them to bytes, and both texture and PNG output are built from those bytes. With nothing
 * encoded, Render gives a plain light picture, while RenderInto and WritePng return false.
 */
#include "platform/qr/QrCode.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/render/PngCodec.h"
#include "engine/render/Texture.h"

namespace platform {
namespace {

struct QrDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

bool QrCode::Encode(std::string_view text, QrCode& out, std::string* error) {
  if (text.empty()) {
    if (error) *error = "nothing to encode: the text is empty";
    return false;
  }
  // Byte mode keeps every text exactly, whatever it contains.
  errno = 0;
  // The explicit length keeps zero bytes inside the text, and version 0 lets the library choose
  // the version. Clearing errno beforehand ensures that an ERANGE seen below was not left by an
  // earlier call.
  std::unique_ptr<QRcode, QrDeleter> code(QRcode_encodeData(static_cast<int>(text.size()),
                                                            reinterpret_cast<const unsigned char*>(text.data()),
                                                            0, QR_ECLEVEL_L));
  if (!code) {
    if (error) {
      *error = errno == ERANGE ? "the text is too long for a QR code (" + std::to_string(text.size()) + " bytes)"
                               : std::string("QR encoding failed: ") + std::strerror(errno);
    }
    return false;
  }
  out.m_size = code->width;
  out.m_version = code->version;
  out.m_modules.resize(static_cast<std::size_t>(code->width) * code->width);
  // In libqrencode's output only the lowest bit of each byte means dark; the higher bits describe
  // the module's role and must be masked off.
  for (std::size_t i = 0; i < out.m_modules.size(); ++i) out.m_modules[i] = code->data[i] & 1;
  return true;
}

bool QrCode::IsDark(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_size || y >= m_size) return false;
  return m_modules[static_cast<std::size_t>(y) * m_size + x] != 0;
}

std::vector<engine::Color32> QrCode::Render(int pixels) const {
  if (pixels <= 0) return {};
  std::vector<engine::Color32> out(static_cast<std::size_t>(pixels) * pixels, kLight);
  if (m_size == 0) return out;
  const int total = m_size + 2 * kQuietZoneModules;
  // For version 1 the total is 21 + 8 = 29 modules, so 100 pixels give a scale of 3. The code then
  // covers 63 pixels and the offset is (100 - 63) / 2 = 18, leaving 18 light pixels on the left
  // and 19 on the right.
  const int scale = pixels / total;
  if (scale >= 1) {
    const int offset = (pixels - scale * m_size) / 2;
    for (int y = 0; y < m_size * scale; ++y) {
      for (int x = 0; x < m_size * scale; ++x) {
        if (IsDark(x / scale, y / scale)) out[static_cast<std::size_t>(y + offset) * pixels + x + offset] = kDark;
      }
    }
    return out;
  }
  for (int y = 0; y < pixels; ++y) {
    for (int x = 0; x < pixels; ++x) {
      // Maps the pixel to a module counted from the quiet zone's edge. With 20 pixels for 29
      // modules, x = 10 gives 14 - 4 = 10, while x = 0 gives -4, which IsDark reads as light, so
      // the quiet zone needs no case of its own.
      const int mx = x * total / pixels - kQuietZoneModules;
      const int my = y * total / pixels - kQuietZoneModules;
      if (IsDark(mx, my)) out[static_cast<std::size_t>(y) * pixels + x] = kDark;
    }
  }
  return out;
}

std::vector<uint8_t> QrCode::RenderRgba(int pixels) const {
  const std::vector<engine::Color32> colours = Render(pixels);
  std::vector<uint8_t> rgba;
  // Four bytes per pixel, reserved up front to avoid regrowing.
  rgba.reserve(colours.size() * 4);
  for (const engine::Color32& c : colours) {
    rgba.push_back(c.r);
    rgba.push_back(c.g);
    rgba.push_back(c.b);
    rgba.push_back(c.a);
  }
  return rgba;
}

bool QrCode::RenderInto(engine::Texture& texture) const {
  // The rendered buffer holds width × width pixels, so it fits only a square texture.
  if (m_size == 0 || texture.width() != texture.height()) return false;
  return texture.SetPixels(RenderRgba(texture.width()));
}

bool QrCode::WritePng(const std::string& path, int pixels, std::string* error) const {
  // Stops before an image without pixels, or one with no code in it, reaches the PNG writer.
  if (m_size == 0 || pixels <= 0) {
    if (error) *error = "nothing to write";
    return false;
  }
  engine::PngCodec::Image image;
  image.width = pixels;
  image.height = pixels;
  image.rgba = RenderRgba(pixels);
  return engine::PngCodec::WriteFile(path, image, error);
}

}  // namespace platform
