#pragma once
// A TrueType font read from bytes, rasterised on demand (SDL2_ttf) at any pixel size into
// one growing atlas texture shared by every size. Characters the font lacks come from its
// fallback fonts (the CJK font has no Latin letters or digits), rasterised into the same
// atlas; characters no font has draw as the missing-glyph box.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Glyph.h"
#include "engine/render/Texture.h"

struct _TTF_Font;

namespace engine {

class FileSlice;

class Font {
 public:
  // Keeps a copy of the bytes; check valid() (an unreadable font logs an error and draws nothing).
  explicit Font(std::vector<uint8_t> ttfBytes, std::string name = {});
  // Reads the font from its file as glyphs are needed (an archive's uncompressed entry, or
  // a whole font file): only the tables and glyphs in use are ever read.
  Font(std::shared_ptr<const FileSlice> file, std::string name = {});
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static std::shared_ptr<Font> FromFile(const std::string& path, std::string* error = nullptr);

  bool valid() const { return m_valid; }
  // Consulted, in the order added, for characters this font does not provide.
  void AddFallback(std::shared_ptr<Font> fallback);
  // Consulted by every font after its own fallbacks. Until set, the system's DejaVu Sans
  // is loaded on first need (it covers the Latin letters, digits and symbols the CJK font
  // lacks); setting an empty list turns that off.
  static void SetSharedFallbacks(std::vector<std::shared_ptr<Font>> fallbacks);
  bool Provides(char32_t codepoint);
  const std::string& name() const { return m_name; }

  // Rasterises the character on first use. Sizes are clamped to 1..512 pixels.
  const Glyph& GetGlyph(char32_t codepoint, int size);
  int Ascent(int size);
  int Descent(int size);  // below the baseline, positive
  int LineHeight(int size);

  const std::shared_ptr<Texture>& atlas() const { return m_atlas; }
  // Changes whenever glyph atlas coordinates move (the atlas grew or was cleared): meshes
  // built before must be rebuilt.
  uint64_t atlasGeneration() const { return m_generation; }

  static constexpr int kMaxAtlasSize = 4096;

 private:
  _TTF_Font* SizedFont(int size);
  // The font (this or a fallback) that draws `codepoint`, at `size`.
  _TTF_Font* FontFor(char32_t codepoint, int size);
  bool Pack(int w, int h, int& x, int& y);
  void ClearAtlas();

  void Open();

  std::string m_name;
  std::vector<uint8_t> m_ownedBytes;
  std::shared_ptr<const FileSlice> m_file;
  std::span<const uint8_t> m_bytes;
  bool m_valid = false;
  std::unordered_map<int, _TTF_Font*> m_sizes;
  std::vector<std::shared_ptr<Font>> m_fallbacks;
  std::unordered_map<uint64_t, Glyph> m_glyphs;
  std::shared_ptr<Texture> m_atlas;
  uint64_t m_generation = 1;
  // Shelf packer state.
  int m_shelfX = 1;
  int m_shelfY = 1;
  int m_shelfHeight = 0;
};

}  // namespace engine
