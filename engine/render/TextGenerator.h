#pragma once
// Lays out UTF-8 text in a rect: line breaks at "\n", wrapping at spaces and between any
// two CJK characters (never before closing punctuation), alignment, line spacing and
// truncation. Emits one quad (6 vertices, corners 0, 1, 2, 2, 3, 0) per character of the
// text in order, line breaks and spaces included as empty quads, so that the k-th
// character owns vertices 6k to 6k + 5; characters cut off by truncation emit nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color32.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/UIVertex.h"

namespace engine {

class Font;

struct TextGenerationSettings {
  Font* font = nullptr;
  int fontSize = 14;
  Color32 color;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // The rect in local units, y up: left, bottom, width, height.
  float rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;
  // Output pixels per local unit: glyphs are rasterised at fontSize × pixelScale pixels and
  // placed on the pixel grid, so text stays sharp in a window smaller than the canvas.
  float pixelScale = 1.0f;
};

class TextGenerator {
 public:
  struct Line {
    int firstChar = 0;   // index of the line's first character
    int charCount = 0;   // characters on the line, its break included
    float width = 0;     // ink advance of the line, trailing spaces excluded
  };

  // Replaces `out` with the text's vertices. False when there is no usable font.
  bool Populate(std::string_view utf8, const TextGenerationSettings& settings, std::vector<UIVertex>& out);

  const std::vector<Line>& lines() const { return m_lines; }
  int characterCount() const { return m_charCount; }
  // Size the text would need without wrapping or truncation limits.
  float preferredWidth() const { return m_preferredWidth; }
  float preferredHeight() const { return m_preferredHeight; }

  // Decodes UTF-8; malformed bytes become U+FFFD.
  static std::u32string DecodeUtf8(std::string_view utf8);
  static bool IsCjk(char32_t c);

 private:
  bool Layout(const std::u32string& text, const TextGenerationSettings& s, std::vector<UIVertex>& out);

  std::vector<Line> m_lines;
  int m_charCount = 0;
  float m_preferredWidth = 0;
  float m_preferredHeight = 0;
};

}  // namespace engine
