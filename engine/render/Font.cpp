/*
 * Turns a character and a pixel size into a Glyph whose ink lies in the font's atlas texture.
 * GetGlyph looks in its cache first; on a miss FontFor picks the SDL_ttf font to draw with, the
 * ink is rendered and cropped, Pack finds it a place, and the result is cached even when it came
 * out blank. Pack may grow or clear the atlas, which raises m_generation. Sized fonts are opened
 * on demand, all reading the same bytes or file slice.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/FileSlice.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kInitialAtlas = 512;
constexpr int kPadding = 1;

constexpr const char* kSystemLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int ClampSize(int size) { return std::clamp(size, 1, 512); }

bool s_sharedSet = false;
std::vector<std::shared_ptr<Font>>& Shared() {
  static std::vector<std::shared_ptr<Font>> fonts;
  return fonts;
}
// Size in the upper 32 bits, character in the lower: 'A' (0x41) at size 16 gives 0x1000000041.
uint64_t GlyphKey(char32_t cp, int size) { return (static_cast<uint64_t>(size) << 32) | cp; }

// An SDL stream over a file slice, for the font engine to read from (each sized font has its
// own, with its own position); closing it lets go of its hold on the slice.
struct SliceStream {
  std::shared_ptr<const FileSlice> file;
  Sint64 position = 0;
};
SliceStream* StreamOf(SDL_RWops* rw) { return static_cast<SliceStream*>(rw->hidden.unknown.data1); }

SDL_RWops* SliceReader(const std::shared_ptr<const FileSlice>& file) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = new SliceStream{file, 0};
  rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(StreamOf(self)->file->size()); };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    SliceStream* s = StreamOf(self);
    const auto size = static_cast<Sint64>(s->file->size());
    // From the end, the offset is added to the size: -4 in a 100-byte file goes to 96. The end
    // itself is a valid position; beyond it the seek fails and the position stays.
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->position : size;
    const Sint64 to = base + offset;
    if (to < 0 || to > size) return SDL_SetError("seek outside the font");
    s->position = to;
    return to;
  };
  rw->read = [](SDL_RWops* self, void* out, size_t size, size_t count) -> size_t {
    SliceStream* s = StreamOf(self);
    if (size == 0 || count == 0) return 0;
    const size_t got = s->file->ReadAt(static_cast<uint64_t>(s->position), out, size * count);
    s->position += static_cast<Sint64>(got);
    // SDL counts whole items: 10 bytes read with an item size of 4 report 2.
    return got / size;
  };
  rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
  rw->close = [](SDL_RWops* self) -> int {
    delete StreamOf(self);
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}
}  // namespace

// m_bytes is a view of m_ownedBytes, which is declared before it and so is filled first. The
// vector must not change afterwards, because open sized fonts read straight from it.
Font::Font(std::vector<uint8_t> ttfBytes, std::string name)
    : m_name(std::move(name)), m_ownedBytes(std::move(ttfBytes)), m_bytes(m_ownedBytes) {
  Open();
}

Font::Font(std::shared_ptr<const FileSlice> file, std::string name) : m_name(std::move(name)), m_file(std::move(file)) {
  Open();
}

void Font::Open() {
  // Made before anything can fail, so atlas() is not null even for an invalid font.
  m_atlas = std::make_shared<Texture>(kInitialAtlas, kInitialAtlas);
  m_atlas->name = "font atlas " + m_name;
  if (TTF_Init() != 0) {
    Log::Error(std::string("Font engine failed to start: ") + TTF_GetError());
    return;
  }
  // SizedFont refuses to work while m_valid is false, so the flag is set before the trial opening
  // and taken back if that fails.
  m_valid = true;
  if ((m_bytes.empty() && !(m_file && m_file->size() > 0)) || !SizedFont(16)) {
    Log::Error("Cannot read font " + m_name);
    m_valid = false;
  }
}

Font::~Font() {
  // Sized fonts must be closed while SDL_ttf is still running. It counts its starts, so other
  // fonts keep it alive after this TTF_Quit.
  for (auto& [size, font] : m_sizes) TTF_CloseFont(font);
  if (TTF_WasInit()) TTF_Quit();
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string* error) {
  // Read in place, not loaded: a CJK font is megabytes, of which a run needs a few glyphs.
  auto file = FileSlice::Open(path);
  if (!file || file->size() == 0) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  auto font = std::make_shared<Font>(std::move(file), path);
  if (!font->valid()) {
    if (error) *error = "not a readable font: " + path;
    return nullptr;
  }
  return font;
}

_TTF_Font* Font::SizedFont(int size) {
  if (!m_valid) return nullptr;
  auto it = m_sizes.find(size);
  if (it != m_sizes.end()) return it->second;
  SDL_RWops* rw = m_file ? SliceReader(m_file) : SDL_RWFromConstMem(m_bytes.data(), static_cast<int>(m_bytes.size()));
  // The 1 hands the stream to SDL_ttf, which closes it with the font, or at once when opening
  // fails; freeing rw here would free it twice.
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  m_sizes[size] = font;
  return font;
}

void Font::AddFallback(std::shared_ptr<Font> fallback) {
  if (fallback && fallback.get() != this && fallback->valid()) m_fallbacks.push_back(std::move(fallback));
}

bool Font::Provides(char32_t codepoint) {
  TTF_Font* f = SizedFont(16);
  return f && TTF_GlyphIsProvided32(f, codepoint) != 0;
}

void Font::SetSharedFallbacks(std::vector<std::shared_ptr<Font>> fallbacks) {
  Shared() = std::move(fallbacks);
  s_sharedSet = true;
}

// Fallbacks are asked only for their own characters, not for those of their fallbacks, so two
// fonts that name each other cause no endless search.
_TTF_Font* Font::FontFor(char32_t codepoint, int size) {
  TTF_Font* own = SizedFont(size);
  if (!own || TTF_GlyphIsProvided32(own, codepoint)) return own;
  for (auto& fallback : m_fallbacks)
    if (fallback->Provides(codepoint))
      if (TTF_Font* f = fallback->SizedFont(size)) return f;
  if (!s_sharedSet) {
    // Set before loading, so a missing system font is tried and logged once, not for every
    // character.
    s_sharedSet = true;
    std::string error;
    if (auto latin = FromFile(kSystemLatinFont, &error))
      Shared().push_back(std::move(latin));
    else
      Log::Warning("No fallback font for Latin text: " + error);
  }
  for (auto& fallback : Shared())
    if (fallback.get() != this && fallback->Provides(codepoint))
      if (TTF_Font* f = fallback->SizedFont(size)) return f;
  return own;
}

int Font::Ascent(int size) {
  TTF_Font* f = SizedFont(ClampSize(size));
  return f ? TTF_FontAscent(f) : 0;
}

int Font::Descent(int size) {
  TTF_Font* f = SizedFont(ClampSize(size));
  // SDL_ttf reports the descent as negative: -4 becomes 4.
  return f ? -TTF_FontDescent(f) : 0;
}

int Font::LineHeight(int size) {
  TTF_Font* f = SizedFont(ClampSize(size));
  return f ? TTF_FontLineSkip(f) : ClampSize(size);
}

// The cached glyphs must go together with the pixels, or later hits would point at blank or reused
// places.
void Font::ClearAtlas() {
  m_glyphs.clear();
  m_atlas->SetPixels(std::vector<uint8_t>(m_atlas->pixels().size(), 0));
  m_shelfX = m_shelfY = 1;
  m_shelfHeight = 0;
  ++m_generation;
}

// Fills shelves from left to right. In a 512-pixel atlas with m_shelfX at 500, a glyph 20 wide
// needs 521, so a new shelf starts at x 1, below the tallest glyph of the last one.
bool Font::Pack(int w, int h, int& x, int& y) {
  for (;;) {
    int aw = m_atlas->width(), ah = m_atlas->height();
    if (w + 2 * kPadding > aw) {
      if (aw >= kMaxAtlasSize) return false;
    } else {
      if (m_shelfX + w + kPadding > aw) {
        m_shelfY += m_shelfHeight + kPadding;
        m_shelfX = 1;
        m_shelfHeight = 0;
      }
      if (m_shelfY + h + kPadding <= ah) {
        x = m_shelfX;
        y = m_shelfY;
        m_shelfX += w + kPadding;
        m_shelfHeight = std::max(m_shelfHeight, h);
        return true;
      }
    }
    // Grow: the taller side first keeps the atlas near square. Old glyphs keep their pixel
    // places, but their normalised coordinates change.
    if (aw >= kMaxAtlasSize && ah >= kMaxAtlasSize) {
      // At full size the atlas starts over and the glyph is tried again; one too big even for the
      // empty atlas is given up, or the loop would not end.
      ClearAtlas();
      if (w + 2 * kPadding > aw || h + 2 * kPadding > ah) return false;
      continue;
    }
    // 512 × 512 grows to 512 × 1024, then to 1024 × 1024.
    if (ah <= aw && ah < kMaxAtlasSize)
      m_atlas->Resize(aw, ah * 2);
    else
      m_atlas->Resize(aw * 2, ah);
    ++m_generation;
  }
}

// The reference points into m_glyphs: later insertions leave it valid, but a ClearAtlas during a
// later call destroys the glyph.
const Glyph& Font::GetGlyph(char32_t codepoint, int size) {
  size = ClampSize(size);
  uint64_t key = GlyphKey(codepoint, size);
  auto it = m_glyphs.find(key);
  if (it != m_glyphs.end()) return it->second;

  Glyph glyph;
  glyph.codepoint = codepoint;
  TTF_Font* font = FontFor(codepoint, size);
  if (!font) return m_glyphs[key] = glyph;

  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) glyph.advance = advance;
  bool blank = codepoint == U' ' || codepoint == U'\t' || codepoint == U'\n' || codepoint == U'\r' ||
               codepoint == 0x3000;
  if (codepoint == U'\t') glyph.advance *= 4;
  if (blank) return m_glyphs[key] = glyph;

  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
  SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rendered) SDL_FreeSurface(rendered);
  if (!surface) return m_glyphs[key] = glyph;

  // Crop to the ink so the atlas holds no empty margins.
  SDL_LockSurface(surface);
  const auto* px = static_cast<const uint8_t*>(surface->pixels);
  // The bounds start inside out, so a surface without ink leaves right below left and the glyph
  // stays 0 × 0.
  int left = surface->w, right = -1, top = surface->h, bottom = -1;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (px[y * surface->pitch + x * 4 + 3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right >= left) {
    int w = right - left + 1, h = bottom - top + 1;
    int ax = 0, ay = 0;
    if (Pack(w, h, ax, ay)) {
      // The source starts at the first ink pixel but keeps the surface's pitch, since its rows are
      // longer than the crop.
      m_atlas->BlitIntoFreeSpace(ax, ay, w, h, px + top * surface->pitch + left * 4, surface->pitch);
      glyph.width = w;
      glyph.height = h;
      glyph.atlasX = ax;
      glyph.atlasY = ay;
      glyph.offsetX = left;
      // Ink starting at row 4 with an ascent of 15 gives -11, that is, 11 pixels above the
      // baseline.
      glyph.offsetY = top - TTF_FontAscent(font);  // that font's own baseline
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  // Stored only now, because Pack may have emptied m_glyphs and an earlier entry would be lost.
  return m_glyphs[key] = glyph;
}

}  // namespace engine
