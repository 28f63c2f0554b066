#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
std::shared_ptr<Font> s_defaultFont;
bool s_defaultTried = false;
}  // namespace

void Text::SetDefaultFont(std::shared_ptr<Font> font) {
  s_defaultFont = std::move(font);
  s_defaultTried = true;
}

std::shared_ptr<Font> Text::DefaultFont() {
  if (!s_defaultFont && !s_defaultTried) {
    s_defaultTried = true;
    std::string error;
    s_defaultFont = Font::FromFile(kSystemFont, &error);
    if (!s_defaultFont) Log::Error("No default font: " + error);
  }
  return s_defaultFont;
}

float Text::PixelScale() {
  UiSystem* ui = UiSystem::current();
  return ui ? ui->letterbox().scale() : 1.0f;
}

Font* Text::ActiveFont() const {
  if (font) return font.get();
  return DefaultFont().get();
}

const Texture* Text::mainTexture() const {
  Font* f = ActiveFont();
  return f ? f->atlas().get() : nullptr;
}

bool Text::InputsChanged() {
  Font* f = ActiveFont();
  uint64_t generation = f ? f->atlasGeneration() : 0;
  float pixelScale = PixelScale();
  bool changed = text != m_lastText || f != m_lastFont || generation != m_lastGeneration || fontSize != m_lastSize ||
                 pixelScale != m_lastPixelScale ||
                 lineSpacing != m_lastSpacing || alignment != m_lastAlignment || horizontalOverflow != m_lastH ||
                 verticalOverflow != m_lastV || resizeTextForBestFit != m_lastBestFit ||
                 resizeTextMinSize != m_lastMinSize;
  if (changed) {
    m_lastText = text;
    m_lastFont = f;
    m_lastSize = fontSize;
    m_lastPixelScale = pixelScale;
    m_lastSpacing = lineSpacing;
    m_lastAlignment = alignment;
    m_lastH = horizontalOverflow;
    m_lastV = verticalOverflow;
    m_lastBestFit = resizeTextForBestFit;
    m_lastMinSize = resizeTextMinSize;
  }
  return changed;
}

void Text::OnPopulateMesh(VertexHelper& vh, const Rect& r) {
  Font* f = ActiveFont();
  if (!f) return;
  TextGenerationSettings s;
  s.font = f;
  s.fontSize = fontSize;
  s.color = color.ToColor32();
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.rectX = r.x, s.rectY = r.y, s.rectWidth = r.width, s.rectHeight = r.height;
  s.pixelScale = m_lastPixelScale;
  if (resizeTextForBestFit) PopulateBestFit(s);
  else m_generator.Populate(text, s, m_stream);
  m_fittedSize = s.fontSize;
  vh.AddQuadStream(m_stream);
  // Rasterising may have grown the atlas; the mesh just built already accounts for it.
  m_lastGeneration = f->atlasGeneration();
}

void Text::PopulateBestFit(TextGenerationSettings& s) {
  const int largest = fontSize;
  const int smallest = std::min(std::max(1, resizeTextMinSize), largest);
  // Sizes are tried on the text's own lines, unwrapped: a fit is a size at which no line
  // needs wrapping and no line is cut off.
  TextGenerationSettings probe = s;
  probe.horizontalOverflow = HorizontalWrapMode::Overflow;
  const auto fitsAt = [&](int size) {
    probe.fontSize = size;
    m_generator.Populate(text, probe, m_stream);
    return m_generator.preferredWidth() <= s.rectWidth && m_generator.preferredHeight() <= s.rectHeight + 0.5f;
  };
  int size = largest;
  if (!fitsAt(size) && largest > smallest) {
    // Advances grow about linearly with the size: start from the proportional guess and
    // step from there, so only a size or two is rasterised.
    const float w = m_generator.preferredWidth();
    const float h = m_generator.preferredHeight();
    float scale = 1.0f;
    if (w > 0.0f) scale = std::min(scale, s.rectWidth / w);
    if (h > 0.0f) scale = std::min(scale, s.rectHeight / h);
    size = std::clamp(static_cast<int>(static_cast<float>(largest) * scale), smallest, largest - 1);
    if (fitsAt(size)) {
      // Glyph advances are whole pixels, so the guess may fall a size short.
      while (size + 1 < largest && fitsAt(size + 1)) ++size;
    } else {
      while (size > smallest && !fitsAt(--size)) {
      }
    }
  }
  s.fontSize = size;
  m_generator.Populate(text, s, m_stream);
}

float Text::preferredWidth() {
  mesh();
  return m_generator.preferredWidth();
}

float Text::preferredHeight() {
  mesh();
  return m_generator.preferredHeight();
}

}  // namespace engine
