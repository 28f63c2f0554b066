/*
 * Turns UTF-8 text into positioned glyph quads. Populate decodes the string and repeats Layout, up
 * to a limit, until a pass leaves the font's atlas generation unchanged. Layout rasterises at a
 * scaled pixel size but measures in local units: it fetches the glyphs first, then breaks the text
 * into m_lines, then works out how many lines fit, and finally emits their vertices. The lines and
 * preferred sizes stay in the object until the next Populate.
 */
#include "engine/render/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Font.h"

namespace engine {

namespace {

// 0x3000 is the ideographic space, so full-width blanks also hang past the line end and are left
// out of its width.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters that must not begin a line (closing brackets and punctuation, CJK and Latin).
bool IsClosing(char32_t c) {
  static constexpr char32_t kClosing[] = {
      U'，', U'。', U'、', U'！', U'？', U'；', U'：', U'）', U'」', U'』', U'】', U'》', U'〉', U'”', U'’',
      U'…', U',', U'.', U'!', U'?', U';', U':', U')', U']', U'}', U'%'};
  return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

// Characters that must not end a line.
bool IsOpening(char32_t c) {
  static constexpr char32_t kOpening[] = {U'（', U'「', U'『', U'【', U'《', U'〈', U'“', U'‘', U'(', U'[', U'{'};
  return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

// With y up, `t` is the larger y, while `v0` is the texture's upper row, so the image stays
// upright.
void EmitQuad(std::vector<UIVertex>& out, float l, float t, float r, float b, float u0, float v0, float u1, float v1,
              Color32 color) {
  UIVertex q[4] = {{l, t, color, u0, v0}, {r, t, color, u1, v0}, {r, b, color, u1, v1}, {l, b, color, u0, v1}};
  for (int corner : {0, 1, 2, 2, 3, 0}) out.push_back(q[corner]);
}

}  // namespace

bool TextGenerator::IsCjk(char32_t c) {
  // The ranges include full-width punctuation, so a line may also break after a full-width comma
  // that is followed by a Latin letter.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

std::u32string TextGenerator::DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; a stray continuation byte gives 0 and is
    // rejected. For E4 B8 AD the length is 3 and `cp` goes 0x4, 0x138, 0x4E2D.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (cb & 0x3F);
    }
    // Reject overlong forms, surrogates and values past the Unicode range.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused.
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(cp);
      i += static_cast<size_t>(len);
    } else {
      out.push_back(0xFFFD);
      // Skipping one byte rather than `len` lets a valid character right after the bad byte still
      // be decoded.
      ++i;
    }
  }
  return out;
}

bool TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& settings, std::vector<UIVertex>& out) {
  out.clear();
  m_lines.clear();
  m_charCount = 0;
  m_preferredWidth = m_preferredHeight = 0;
  if (!settings.font || !settings.font->valid()) return false;
  std::u32string text = DecodeUtf8(utf8);
  // Rasterising new characters may clear or grow the atlas; lay out again once everything
  // is cached so every quad refers to the atlas as it finally is.
  for (int attempt = 0; attempt < 3; ++attempt) {
    uint64_t generation = settings.font->atlasGeneration();
    if (Layout(text, settings, out) && settings.font->atlasGeneration() == generation) return true;
  }
  // Reached when the atlas changed during all three passes; the last layout stays in `out`.
  return true;
}

bool TextGenerator::Layout(const std::u32string& text, const TextGenerationSettings& s, std::vector<UIVertex>& out) {
  out.clear();
  m_lines.clear();
  Font& font = *s.font;
  const float scale = s.pixelScale > 0.01f ? s.pixelScale : 1.0f;
  const float inv = 1.0f / scale;
  // Font size 14 at scale 0.5 is rasterised at 7 pixels, and `inv` = 2 turns its metrics back into
  // local units.
  const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.fontSize) * scale)));
  // Rounds to a whole output pixel: at scale 0.5, 3 becomes 1.5 pixels, rounds to 2 and returns as
  // 4.
  auto snap = [scale, inv](float v) { return std::round(v * scale) * inv; };
  const size_t n = text.size();
  std::vector<Glyph> glyphs(n);
  std::vector<float> advances(n);
  for (size_t i = 0; i < n; ++i) {
    glyphs[i] = text[i] == U'\n' ? Glyph{} : font.GetGlyph(text[i], size);
    advances[i] = static_cast<float>(glyphs[i].advance) * inv;
  }

  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  const float maxWidth = wrap ? std::max(0.0f, s.rectWidth) : std::numeric_limits<float>::infinity();

  auto lineWidth = [&](size_t from, size_t to) {  // [from, to), trailing spaces and break excluded
    while (to > from && (IsSpace(text[to - 1]) || text[to - 1] == U'\n')) --to;
    float w = 0;
    for (size_t k = from; k < to; ++k) w += advances[k];
    return w;
  };
  auto pushLine = [&](size_t from, size_t to) {
    m_lines.push_back({static_cast<int>(from), static_cast<int>(to - from), lineWidth(from, to)});
  };

  size_t lineStart = 0, lastBreak = 0;
  float penX = 0, unwrapped = 0;
  for (size_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    if (c == U'\n') {
      pushLine(lineStart, i + 1);
      m_preferredWidth = std::max(m_preferredWidth, unwrapped);
      lineStart = lastBreak = i + 1;
      penX = unwrapped = 0;
      continue;
    }
    float adv = advances[i];
    unwrapped += adv;
    // `lastBreak` is the index where the next line would start. A break is allowed before or after
    // a CJK character, unless it would strand an opening bracket or start a line with closing
    // punctuation.
    if (i > lineStart && !IsClosing(c)) {
      if (IsCjk(c) && !IsOpening(text[i - 1])) lastBreak = i;
      else if (IsCjk(text[i - 1]) && !IsOpening(text[i - 1])) lastBreak = i;
    }
    // Spaces never trigger a wrap, and `i > lineStart` keeps at least one character on each line,
    // so even a zero width makes progress.
    if (wrap && i > lineStart && !IsSpace(c) && penX + adv > maxWidth) {
      // With advances of 10 and a width of 40, "ab cd" overflows at "d": lastBreak is 3, the first
      // line is "ab " with width 20, and "c" moves down.
      size_t breakAt = lastBreak > lineStart ? lastBreak : i;
      pushLine(lineStart, breakAt);
      lineStart = lastBreak = breakAt;
      penX = 0;
      // Characters carried to the new line already take up room there; in the example penX
      // restarts at 10 for "c".
      for (size_t k = breakAt; k < i; ++k) penX += advances[k];
    }
    penX += adv;
    if (IsSpace(c)) lastBreak = i + 1;
  }
  m_preferredWidth = std::max(m_preferredWidth, unwrapped);
  // Empty text and text ending in a break still get a final empty line. Testing `n == 0` first
  // keeps back() off an empty string.
  if (lineStart < n || n == 0 || text.back() == U'\n') pushLine(lineStart, n);

  const float fontLine = static_cast<float>(font.LineHeight(size)) * inv;
  const float lineHeight = fontLine * s.lineSpacing;
  size_t visible = m_lines.size();
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    visible = 0;
    // Only whole lines count, with half a unit of tolerance: with line height 20 and spacing 1, a
    // rect 50 high shows two lines, as a third needs 60.
    while (visible < m_lines.size() && static_cast<float>(visible) * lineHeight + fontLine <= s.rectHeight + 0.5f)
      ++visible;
  }
  // Counts truncated lines too, unlike blockHeight, which aligns only what is shown.
  m_preferredHeight = m_lines.empty() ? 0 : static_cast<float>(m_lines.size() - 1) * lineHeight + fontLine;
  const float blockHeight = visible == 0 ? 0 : static_cast<float>(visible - 1) * lineHeight + fontLine;

  // Relies on TextAnchor's order, three columns per row: MiddleRight is 5, giving column 2 and row
  // 1.
  const int column = static_cast<int>(s.alignment) % 3;
  const int row = static_cast<int>(s.alignment) / 3;
  const float rectTop = s.rectY + s.rectHeight;
  float top = rectTop;
  if (row == 1) top = rectTop - (s.rectHeight - blockHeight) * 0.5f;
  if (row == 2) top = s.rectY + blockHeight;

  // Read the atlas size only after the glyphs are fetched, since fetching may grow it and the
  // texture coordinates are divided by it.
  const auto& atlas = *font.atlas();
  const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
  const float ascent = static_cast<float>(font.Ascent(size)) * inv;
  out.reserve(n * 6);
  m_charCount = 0;
  for (size_t li = 0; li < visible; ++li) {
    const Line& line = m_lines[li];
    float x = s.rectX;
    if (column == 1) x += (s.rectWidth - line.width) * 0.5f;
    if (column == 2) x += s.rectWidth - line.width;
    x = snap(x);
    const float baseline = snap(top - ascent - static_cast<float>(li) * lineHeight);
    for (int k = 0; k < line.charCount; ++k) {
      const Glyph& g = glyphs[static_cast<size_t>(line.firstChar + k)];
      if (g.width > 0) {
        float l = x + static_cast<float>(g.offsetX) * inv;
        // offsetY counts downwards from the baseline, hence the subtraction with y up.
        float t = baseline - static_cast<float>(g.offsetY) * inv;
        EmitQuad(out, l, t, l + static_cast<float>(g.width) * inv, t - static_cast<float>(g.height) * inv,
                 static_cast<float>(g.atlasX) / aw, static_cast<float>(g.atlasY) / ah,
                 static_cast<float>(g.atlasX + g.width) / aw, static_cast<float>(g.atlasY + g.height) / ah, s.color);
      } else {
        EmitQuad(out, x, baseline, x, baseline, 0, 0, 0, 0, s.color);
      }
      x += advances[static_cast<size_t>(line.firstChar + k)];
      ++m_charCount;
    }
  }
  return true;
}

}  // namespace engine
