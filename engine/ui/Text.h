#pragma once
// A text label: UTF-8 (CJK included) in a font at a size, coloured, aligned in its rect,
// wrapped or overflowing, with "\n" line breaks. Glyphs are rasterised at the output's
// pixel size, so text stays sharp in a window smaller than the canvas. Its mesh holds one quad per character of
// the text, line breaks and spaces included as empty quads, so mesh modifiers can find
// character k at vertices 6k..6k+5 of the stream.
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/TextGenerator.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;  // null: the default font
  int fontSize = 14;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Shrink to fit: the text is laid out at the largest size from fontSize down to
  // resizeTextMinSize at which it fits its rect without wrapping or being cut off, so a
  // long number stays whole instead of losing digits.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;

  const Texture* mainTexture() const override;
  // The size the text was last laid out at (fontSize unless it was shrunk to fit).
  int fittedFontSize() const { return m_fittedSize; }
  // Size the text would take without wrapping, and its height when wrapped in this rect.
  float preferredWidth();
  float preferredHeight();
  const TextGenerator& generator() const { return m_generator; }

  // The font texts use when theirs is not set. Until one is set, the system's CJK font is
  // loaded from its Debian path on first use (Latin letters come from the fonts' shared
  // fallback, see Font).
  static void SetDefaultFont(std::shared_ptr<Font> font);
  static std::shared_ptr<Font> DefaultFont();

 protected:
  void OnPopulateMesh(VertexHelper& vh, const Rect& r) override;
  bool InputsChanged() override;

 private:
  Font* ActiveFont() const;
  // Lays the text out at the largest size that fits (see resizeTextForBestFit).
  void PopulateBestFit(TextGenerationSettings& s);
  // Output pixels per canvas unit in the running UI (1 when none runs).
  static float PixelScale();

  TextGenerator m_generator;
  std::vector<UIVertex> m_stream;
  std::string m_lastText;
  const Font* m_lastFont = nullptr;
  uint64_t m_lastGeneration = 0;
  int m_lastSize = 0;
  int m_fittedSize = 0;
  bool m_lastBestFit = false;
  int m_lastMinSize = 0;
  float m_lastPixelScale = 1.0f;
  float m_lastSpacing = 1.0f;
  TextAnchor m_lastAlignment = TextAnchor::UpperLeft;
  HorizontalWrapMode m_lastH = HorizontalWrapMode::Wrap;
  VerticalWrapMode m_lastV = VerticalWrapMode::Truncate;
};

}  // namespace engine
