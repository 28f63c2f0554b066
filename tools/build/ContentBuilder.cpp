/*
 * Turns a folder of content sources into asset bundles, a manifest of their dependencies and a
 * report. Each file is classified by place and extension, then converted (tables are checked and
 * scrambled, recipes rendered, sprites packed into atlases) and added to the writer of the bundle
 * its folder names. Every source is collected before any is converted, because templates are
 * checked against the full set of asset paths and sprites. Errors gather in the report and keep
 * the build from reaching the write step. Digests and a sound cache below .cache spare later
 * builds the slow work.
 */
#include "tools/build/ContentBuilder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetPathText.h"
#include "engine/assets/BundleManifest.h"
#include "engine/assets/BundleWriter.h"
#include "engine/render/PngCodec.h"
#include "tools/atlas/AtlasPacker.h"
#include "tools/atlas/SvgRasterizer.h"
#include "tools/common/FileIo.h"
#include "tools/puzzles/PhraseTable.h"
#include "tools/puzzles/PhraseValidator.h"
#include "tools/sound/SoundRecipe.h"
#include "tools/sound/SoundRenderer.h"
#include "tools/tables/TableScrambler.h"

namespace tools::build {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Bumped whenever the renderer's output changes, so cached renders are not reused.
constexpr const char* kSoundCacheVersion = "sound-1";

enum class Kind { Template, Table, Sound, Audio, Texture, Font, Text, Sprite, AtlasSettings };

struct Source {
  std::string relative;  // '/'-separated path below the source folder
  fs::path file;
  Kind kind;
  // The path without its extension. Sprites and atlas.json carry the path of their atlas instead,
  // so all sprites of one atlas share it.
  std::string assetPath;
  std::string atlasTag;  // sprites and atlas settings
};

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Yields at least one element, so Classify may call back() on the result. A doubled, leading or
// trailing slash gives an empty segment, which Classify turns down.
std::vector<std::string> Segments(const std::string& relative) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  while (true) {
    const std::size_t slash = relative.find('/', begin);
    out.push_back(relative.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin));
    if (slash == std::string::npos) return out;
    begin = slash + 1;
  }
}

// The caller must have checked that the text ends in the suffix; only the length is used here.
std::string WithoutSuffix(const std::string& relative, const std::string& suffix) {
  return relative.substr(0, relative.size() - suffix.size());
}

// None for files that are not content; a warning for files of no known kind.
std::optional<Source> Classify(const std::string& relative, const fs::path& file, std::vector<std::string>& warnings) {
  const auto segments = Segments(relative);
  const std::string& name = segments.back();
  for (const auto& segment : segments) {
    // A dot at the start of any folder or file name hides everything below it from the build,
    // without a warning.
    if (segment.empty() || segment[0] == '.') return std::nullopt;
  }
  // Only the direct parent folder counts: Config/sources/a.json is left out,
  // Config/sources/old/a.json is not.
  if (segments.size() >= 2 && segments[segments.size() - 2] == "sources") return std::nullopt;
  const std::string extension = fs::path(name).extension().string();
  if (name == "CMakeLists.txt" || extension == ".md" || extension == ".tsv" || extension == ".mjs") return std::nullopt;

  Source source{relative, file, Kind::Template, "", ""};
  // Exactly four segments make a sprite: Common/Atlas/Icons/coin.svg belongs to the atlas Icons. A
  // PNG one level higher or deeper falls through to the extension table and becomes a plain
  // texture.
  if (segments.size() == 4 && segments[0] == "Common" && segments[1] == "Atlas") {
    source.atlasTag = segments[2];
    source.assetPath = "Common/Atlas/" + segments[2];
    if (name == "atlas.json") {
      source.kind = Kind::AtlasSettings;
      return source;
    }
    if (extension == ".svg" || extension == ".png") {
      source.kind = Kind::Sprite;
      return source;
    }
    warnings.push_back(relative + ": not a sprite (.svg or .png) or atlas.json; skipped");
    return std::nullopt;
  }
  // Must come before the extension table, which sees just ".json" in "x.sound.json" and would make
  // it a template.
  if (EndsWith(name, ".sound.json")) {
    source.kind = Kind::Sound;
    source.assetPath = WithoutSuffix(relative, ".sound.json");
    return source;
  }
  // The lookup is case-sensitive, so ".PNG" counts as unknown and is skipped with a warning.
  static const std::map<std::string, Kind> byExtension{
      {".png", Kind::Texture}, {".ttf", Kind::Font},  {".otf", Kind::Font},   {".ttc", Kind::Font},
      {".wav", Kind::Audio},   {".ogg", Kind::Audio}, {".bytes", Kind::Text}, {".json", Kind::Template}};
  const auto found = byExtension.find(extension);
  if (found == byExtension.end()) {
    warnings.push_back(relative + ": no asset kind for \"" + extension + "\" files; skipped");
    return std::nullopt;
  }
  source.kind = found->second;
  // JSON lying directly in a Config folder is a table, which gets scrambled; other JSON is a
  // template.
  if (source.kind == Kind::Template && segments.size() >= 2 && segments[segments.size() - 2] == "Config") {
    source.kind = Kind::Table;
  }
  source.assetPath = WithoutSuffix(relative, extension);
  return source;
}

std::string LastSegment(const std::string& assetPath) {
  const std::size_t slash = assetPath.rfind('/');
  return slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
}

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Walks the whole document and gathers string values. Iterating an object yields its values, so
// member names are not collected.
void CollectStrings(const nlohmann::json& value, std::vector<std::string>& out) {
  if (value.is_string()) {
    out.push_back(value.get<std::string>());
  } else if (value.is_array() || value.is_object()) {
    for (const auto& item : value) CollectStrings(item, out);
  }
}

// Holds the state of one build and is used for a single Run. It keeps references to the options
// and the report, so both must outlive it.
class BuildRun {
 public:
  BuildRun(const ContentBuilder::Options& options, ContentBuilder::Report& report)
      : m_options(options), m_report(report), m_scrambler(options.key) {}

  void Run() {
    CollectSources();
    // Without a complete list of sources, the reference checks in the next step would report
    // errors that are not there.
    if (!m_report.ok()) return;
    // A failing source does not stop the loop, so one build can report the problems of many files.
    // Sprites wait for AddAtlases, which needs all of an atlas together.
    for (const auto& source : m_sources) {
      if (source.kind == Kind::Sprite || source.kind == Kind::AtlasSettings) continue;
      AddSource(source);
    }
    AddAtlases();
    if (!m_report.ok()) return;
    Write();
  }

 private:
  // Returns void, which lets other void methods record an error and leave in one statement.
  void Error(std::string message) { m_report.errors.push_back(std::move(message)); }

  void CollectSources() {
    std::error_code ec;
    const fs::path root(m_options.sourceDir);
    if (!fs::is_directory(root, ec)) return Error("no content folder at " + m_options.sourceDir);
    // The error_code overloads keep listing problems from throwing; a failed increment ends the
    // loop, and the check behind it reports the reason.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      const std::string relative = fs::relative(it->path(), root).generic_string();
      if (auto source = Classify(relative, it->path(), m_report.warnings)) m_sources.push_back(*source);
    }
    if (ec) return Error("cannot list " + m_options.sourceDir + ": " + ec.message());
    for (const auto& [assetPath, file] : m_options.extraFiles) {
      // The extra file is treated as if it lay at its asset path: UI/View/Main with the file
      // /tmp/a.json is classified as UI/View/Main.json. Being named explicitly, it may not be
      // skipped silently, so no kind is an error.
      auto source = Classify(assetPath + fs::path(file).extension().string(), file, m_report.warnings);
      if (!source) return Error("extra file " + file + " for " + assetPath + " is of no asset kind");
      m_sources.push_back(*source);
    }
    // Directory order differs between file systems; sorting keeps the output identical.
    std::sort(m_sources.begin(), m_sources.end(), [](const Source& a, const Source& b) { return a.relative < b.relative; });
    // Fills the lookup tables that NoteDependencies reads, so it has to finish before the first
    // template is added.
    for (const auto& source : m_sources) {
      const std::string bundle = ContentBuilder::BundleOf(source.assetPath);
      if (bundle.empty()) {
        Error(source.relative + ": content must lie at least two folders deep (e.g. UI/View/" +
              LastSegment(source.assetPath) + ")");
        continue;
      }
      // An atlas.json alone makes no atlas, so it must not register the atlas path as something a
      // template can name.
      if (source.kind != Kind::AtlasSettings) m_bundleOfAsset[source.assetPath] = bundle;
      if (source.kind == Kind::Sprite) {
        m_atlasBundle[source.atlasTag] = bundle;
        m_spritesOfAtlas[source.atlasTag].insert(source.file.stem().string());
      }
      m_topFolders.insert(source.assetPath.substr(0, source.assetPath.find('/')));
    }
  }

  // Creates the writer on first use, so a bundle exists only once something asks to add to it.
  engine::BundleWriter& Writer(const std::string& bundle) {
    auto& writer = m_writers[bundle];
    if (!writer) writer = std::make_unique<engine::BundleWriter>(bundle);
    return *writer;
  }

  std::optional<Bytes> ReadBytes(const Source& source) {
    auto text = ReadFile(source.file.string());
    if (!text) {
      Error(source.relative + ": cannot read");
      return std::nullopt;
    }
    return ToBytes(*text);
  }

  void AddSource(const Source& source) {
    std::optional<Bytes> bytes;
    engine::AssetType type = engine::AssetType::Text;
    switch (source.kind) {
      case Kind::Table: {
        bytes = ReadBytes(source);
        if (!bytes) return;
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        // Checked while the bytes are still plain text; after scrambling they could no longer be
        // parsed.
        if (nlohmann::json::parse(text, nullptr, false).is_discarded()) return Error(source.relative + ": not valid JSON");
        if (LastSegment(source.assetPath) == "phrase" && !PhraseTableIsPlayable(source, text)) return;
        // text points into the old buffer in bytes, so it must not be used after this assignment.
        bytes = m_scrambler.Scramble(text);
        type = engine::AssetType::Text;
        break;
      }
      case Kind::Sound:
        bytes = RenderSound(source);
        type = engine::AssetType::Audio;
        break;
      case Kind::Template:
        bytes = ReadBytes(source);
        type = engine::AssetType::Template;
        if (bytes) NoteDependencies(source, *bytes);
        break;
      case Kind::Audio:
        bytes = ReadBytes(source);
        type = engine::AssetType::Audio;
        break;
      case Kind::Texture:
        bytes = ReadBytes(source);
        type = engine::AssetType::Texture;
        break;
      case Kind::Font:
        bytes = ReadBytes(source);
        type = engine::AssetType::Font;
        break;
      case Kind::Text:
        bytes = ReadBytes(source);
        type = engine::AssetType::Text;
        break;
      case Kind::Sprite:
      case Kind::AtlasSettings:
        return;
    }
    if (!bytes) return;
    const std::string bundle = ContentBuilder::BundleOf(source.assetPath);
    std::string error;
    // Has to run before AddAsset, which is handed the bytes by move.
    NoteInput(bundle, LastSegment(source.assetPath), type, *bytes);
    if (!Writer(bundle).AddAsset(LastSegment(source.assetPath), type, std::move(*bytes), &error)) {
      Error(source.relative + ": " + error);
    }
  }

  // A phrase table the board cannot lay out must not ship.
  bool PhraseTableIsPlayable(const Source& source, std::string_view text) {
    auto rows = puzzles::PhraseTable::Parse(text);
    if (auto* message = std::get_if<std::string>(&rows)) {
      Error(source.relative + ": " + *message);
      return false;
    }
    const auto issues = puzzles::PhraseValidator::ValidateTable(std::get<std::vector<puzzles::PhraseRow>>(rows));
    // Caps the output for a badly broken table: 23 issues give 20 messages and one line saying
    // "... 3 more".
    for (std::size_t i = 0; i < issues.size() && i < 20; ++i) {
      Error(source.relative + ": " + puzzles::PhraseValidator::Describe(issues[i]));
    }
    if (issues.size() > 20) Error(source.relative + ": ... " + std::to_string(issues.size() - 20) + " more");
    return issues.empty();
  }

  std::optional<Bytes> RenderSound(const Source& source) {
    const auto text = ReadFile(source.file.string());
    if (!text) {
      Error(source.relative + ": cannot read");
      return std::nullopt;
    }
    // The name is a hash of the cache version and the recipe text, so an edited recipe looks for a
    // different file and is rendered anew.
    const fs::path cache = fs::path(m_options.outputDir) / ".cache" / "sounds" /
                           (platform::crypto::Md5Hex(std::string(kSoundCacheVersion) + "\n" + *text) + ".wav");
    // Recorded before the cache is looked up, so that PruneSoundCache spares files that were hit
    // as well as new ones.
    m_soundCacheUsed.insert(cache.filename().string());
    if (auto cached = ReadFile(cache.string())) return ToBytes(*cached);
    auto recipe = sound::SoundRecipe::Parse(*text);
    if (auto* message = std::get_if<std::string>(&recipe)) {
      Error(source.relative + ": " + *message);
      return std::nullopt;
    }
    const auto& parsed = std::get<sound::SoundRecipe>(recipe);
    Bytes wav = sound::SoundRenderer::EncodeWav(sound::SoundRenderer::Render(parsed), parsed.sampleRate);
    // The result is not checked: the rendered sound is returned either way, and a failed write
    // only means rendering again next time.
    WriteFile(cache.string(), std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()));
    return wav;
  }

  // A template depends on the bundles of the assets its fields name: "atlas|sprite" names
  // a sprite of an atlas, any other known asset path names that asset. A sprite reference
  // or an asset path (a text starting with a top content folder) that names nothing is a
  // broken template and fails the build.
  void NoteDependencies(const Source& source, const Bytes& bytes) {
    const std::string bundle = ContentBuilder::BundleOf(source.assetPath);
    auto& deps = m_direct[bundle];
    const auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) return;  // the writer reports it
    std::vector<std::string> strings;
    CollectStrings(doc, strings);
    for (const auto& text : strings) {
      std::string other;
      // Tested first because the text before the bar is an atlas tag, not a path, and is looked up
      // in a different table.
      if (IsSpriteReference(text)) {
        const std::size_t bar = text.find('|');
        const std::string tag = text.substr(0, bar);
        const auto atlas = m_atlasBundle.find(tag);
        if (atlas == m_atlasBundle.end()) {
          Error(source.relative + ": sprite \"" + text + "\" names no atlas (no folder Common/Atlas/" + tag + ")");
          continue;
        }
        if (!m_spritesOfAtlas[tag].count(text.substr(bar + 1))) {
          Error(source.relative + ": atlas " + tag + " has no sprite \"" + text.substr(bar + 1) + "\"");
          continue;
        }
        other = atlas->second;
      } else if (const auto asset = m_bundleOfAsset.find(text); asset != m_bundleOfAsset.end()) {
        // An exact match with a known asset path; the name of a folder alone does not count.
        other = asset->second;
      } else if (const std::size_t slash = text.find('/');
                 slash != std::string::npos && m_topFolders.count(text.substr(0, slash)) &&
                 text.find_first_of(" :") == std::string::npos) {
        Error(source.relative + ": refers to " + text + ", which no source provides");
        continue;
      }
      // References inside the same bundle need no dependency.
      if (!other.empty() && other != bundle) deps.insert(other);
    }
  }

  // "Tag|Sprite": two identifiers, the first starting with a letter.
  static bool IsSpriteReference(const std::string& text) {
    const std::size_t bar = text.find('|');
    // "Icons|coin" passes this test; "|coin", "Icons|" and plain text do not.
    if (bar == std::string::npos || bar == 0 || bar + 1 >= text.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (i != bar && !std::isalnum(c) && c != '_' && c != '-' && c != '@') return false;
    }
    return text.find('|', bar + 1) == std::string::npos;
  }

  void AddAtlases() {
    // The pointers lead into m_sources, which must not grow or be reordered while they are in use.
    std::map<std::string, std::vector<const Source*>> spritesByTag;
    std::map<std::string, const Source*> settingsByTag;
    for (const auto& source : m_sources) {
      if (source.kind == Kind::Sprite) spritesByTag[source.atlasTag].push_back(&source);
      if (source.kind == Kind::AtlasSettings) settingsByTag[source.atlasTag] = &source;
    }
    // Goes by the tags that have sprites, so an atlas.json without any sprite beside it is not
    // read.
    for (const auto& [tag, sprites] : spritesByTag) {
      nlohmann::json settings = nlohmann::json::object();
      if (auto found = settingsByTag.find(tag); found != settingsByTag.end()) {
        const auto text = ReadFile(found->second->file.string());
        settings = nlohmann::json::parse(text.value_or(""), nullptr, false);
        // Malformed JSON arrives here as a discarded value, which is not an object either, so both
        // cases get this message.
        if (!settings.is_object()) {
          Error(found->second->relative + ": not a JSON object");
          continue;
        }
      }
      // Settings are keyed by sprite name, for example
      // {"sprites":{"coin":{"pivot":[0.5,0],"width":64}}}.
      const nlohmann::json spriteSettings = settings.value("sprites", nlohmann::json::object());
      std::vector<atlas::AtlasPacker::Sprite> packed;
      for (const Source* source : sprites) {
        auto sprite = LoadSprite(*source, spriteSettings);
        if (sprite) packed.push_back(std::move(*sprite));
      }
      // Any error so far, from this atlas or an earlier source, makes packing pointless because
      // nothing will be written. Going on to the next tag still loads its sprites and reports
      // their errors.
      if (!m_report.ok()) continue;
      auto atlas = atlas::AtlasPacker::Pack(std::move(packed));
      if (auto* message = std::get_if<std::string>(&atlas)) {
        Error("atlas " + tag + ": " + *message);
        continue;
      }
      auto& made = std::get<atlas::AtlasPacker::Atlas>(atlas);
      Bytes png;
      std::string error;
      if (!engine::PngCodec::Encode(made.image, png, &error)) {
        Error("atlas " + tag + ": " + error);
        continue;
      }
      const std::string assetPath = "Common/Atlas/" + tag;
      // The JSON goes in beside the image, so a changed pivot or border alters the digest even
      // when every pixel stays the same. It must be noted before the image is moved into the
      // writer.
      NoteInput(ContentBuilder::BundleOf(assetPath), tag, engine::AssetType::Atlas, png, made.json);
      if (!Writer(ContentBuilder::BundleOf(assetPath)).AddAtlas(tag, made.json, std::move(png), &error)) {
        Error("atlas " + tag + ": " + error);
      }
    }
  }

  std::optional<atlas::AtlasPacker::Sprite> LoadSprite(const Source& source, const nlohmann::json& settings) {
    atlas::AtlasPacker::Sprite sprite;
    sprite.name = source.file.stem().string();
    // A sprite without settings gets an empty object: the default pivot and border stay, and a
    // width and height of 0 leave an SVG at its own size.
    const nlohmann::json own = settings.value(sprite.name, nlohmann::json::object());
    // A value of the wrong type or a list that is too short throws inside get; the handler turns
    // that into an ordinary build error.
    try {
      if (own.contains("pivot")) sprite.pivot = own["pivot"].get<std::array<double, 2>>();
      if (own.contains("border")) sprite.border = own["border"].get<std::array<int, 4>>();
    } catch (const nlohmann::json::exception&) {
      Error(source.relative + ": atlas.json gives a bad pivot or border for " + sprite.name);
      return std::nullopt;
    }
    // Width and height apply to SVG files only; a PNG is taken with the pixels it has.
    if (source.file.extension() == ".svg") {
      auto image = atlas::SvgRasterizer::Rasterize(source.file.string(), own.value("width", 0), own.value("height", 0),
                                                   (fs::path(m_options.outputDir) / ".cache" / "svg").string());
      if (auto* message = std::get_if<std::string>(&image)) {
        Error(source.relative + ": " + *message);
        return std::nullopt;
      }
      sprite.image = std::move(std::get<engine::PngCodec::Image>(image));
    } else {
      std::string error;
      if (!engine::PngCodec::ReadFile(source.file.string(), sprite.image, &error)) {
        Error(source.relative + ": " + error);
        return std::nullopt;
      }
    }
    return sprite;
  }

  void Write() {
    std::map<std::string, std::vector<std::string>> direct;
    for (const auto& [bundle, writer] : m_writers) {
      // Creates an entry even for a bundle without dependencies, so that the manifest knows every
      // bundle. Dependencies on bundles that got no writer are left out.
      auto& list = direct[bundle];
      for (const auto& dep : m_direct[bundle]) {
        if (m_writers.count(dep)) list.push_back(dep);
      }
    }
    std::string error;
    const auto manifest = engine::BundleManifest::FromDirectDependencies(direct, &error);
    if (!manifest) return Error("bundle dependencies: " + error);
    // Created only after the dependency map is complete, so the root bundle that carries the
    // manifest is not itself listed in it.
    engine::BundleWriter& root = Writer("streamingassets");
    if (!root.AddAsset(std::string(engine::BundleManifest::kAssetName), engine::AssetType::Manifest, manifest->ToJson(),
                       &error)) {
      return Error("manifest: " + error);
    }

    NoteInput("streamingassets", std::string(engine::BundleManifest::kAssetName), engine::AssetType::Manifest,
              ToBytes(manifest->ToJson()));

    // A bundle whose inputs (and tool) are those of the last build is left as it is without
    // being packed again: packing is the slow part (a font, minutes of sound).
    const fs::path out(m_options.outputDir);
    const fs::path digestFile = out / ".cache" / "digests";
    const auto previous = ReadDigests(digestFile);
    std::map<std::string, std::string> digests;
    std::set<std::string> files;
    for (const auto& [bundle, writer] : m_writers) {
      const std::string path = (out / bundle).string();
      // With no known tool identity the digest is empty, and the test below then never skips the
      // bundle.
      const std::string digest = ToolIdentity().empty() ? "" : platform::crypto::Md5Hex(ToolIdentity() + "\n" + m_inputs[bundle]);
      digests[bundle] = digest;
      files.insert(bundle);
      const auto known = previous.find(bundle);
      std::error_code ec;
      // The file must still exist: a matching digest is no use if someone has deleted the bundle
      // from the output folder.
      if (!digest.empty() && known != previous.end() && known->second == digest && fs::is_regular_file(path, ec)) {
        m_report.unchanged.push_back(bundle);
        continue;
      }
      const Bytes bytes = writer->WriteToMemory(&error);
      if (bytes.empty()) return Error(bundle + ": " + error);
      const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      // The digest can change while the packed bytes do not, for instance after the tool was
      // rebuilt. Leaving the file alone keeps its modification time.
      if (ReadFile(path) == std::optional<std::string>(std::string(data))) {
        m_report.unchanged.push_back(bundle);
        continue;
      }
      if (!WriteFile(path, data, &error)) return Error(error);
      m_report.written.push_back(bundle);
    }
    std::string lines;
    for (const auto& [bundle, digest] : digests) lines += bundle + " " + digest + "\n";
    // Written only after the loop got through every bundle; an error on the way returns first and
    // leaves the earlier list in place.
    WriteFile(digestFile.string(), lines);
    RemoveStale(files);
    PruneSoundCache();
  }

  void NoteInput(const std::string& bundle, const std::string& name, engine::AssetType type, const Bytes& bytes,
                 std::string_view extra = {}) {
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // One line per asset: name, type, hash of the bytes and hash of the extra text. Lines are
    // appended in the order assets are added, which follows the sorted sources, so equal inputs
    // give an equal text and digest.
    m_inputs[bundle] += name + "\t" + std::string(engine::AssetTypeName(type)) + "\t" + platform::crypto::Md5Hex(data) +
                        "\t" + platform::crypto::Md5Hex(extra) + "\n";
  }

  // Names this very program file (path, size, modification time): a rebuilt tool, and so a
  // changed bundle writer, repacks everything. Empty when unknown, which turns the skip off.
  static const std::string& ToolIdentity() {
    // Worked out once per process by the static initializer, as the answer is needed for every
    // bundle.
    static const std::string identity = [] {
      std::error_code ec;
      const fs::path self = fs::read_symlink("/proc/self/exe", ec);
      if (ec) return std::string();
      const auto size = fs::file_size(self, ec);
      if (ec) return std::string();
      const auto time = fs::last_write_time(self, ec);
      if (ec) return std::string();
      return self.string() + "|" + std::to_string(size) + "|" + std::to_string(time.time_since_epoch().count());
    }();
    return identity;
  }

  // Reads one "bundle digest" pair per line. If the file cannot be read the map is empty and every
  // bundle is packed again.
  static std::map<std::string, std::string> ReadDigests(const fs::path& file) {
    std::map<std::string, std::string> digests;
    const std::string text = ReadFile(file.string()).value_or("");
    std::size_t begin = 0;
    while (begin < text.size()) {
      std::size_t end = text.find('\n', begin);
      // Accepts a last line without a line break.
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(begin, end - begin);
      begin = end + 1;
      const std::size_t space = line.find(' ');
      if (space != std::string::npos) digests[line.substr(0, space)] = line.substr(space + 1);
    }
    return digests;
  }

  void PruneSoundCache() {
    std::error_code ec;
    const fs::path cache = fs::path(m_options.outputDir) / ".cache" / "sounds";
    // Collected first and deleted afterwards, so the folder does not change while it is being
    // listed.
    std::vector<fs::path> unused;
    for (auto it = fs::directory_iterator(cache, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      if (!m_soundCacheUsed.count(it->path().filename().string())) unused.push_back(it->path());
    }
    for (const auto& path : unused) fs::remove(path, ec);
  }

  // Only bundles this tool wrote before (listed in .cache/bundles) are ever removed, so an
  // output folder that holds other files loses none of them.
  void RemoveStale(const std::set<std::string>& files) {
    std::error_code ec;
    const fs::path out(m_options.outputDir);
    const fs::path list = out / ".cache" / "bundles";
    std::string previous = ReadFile(list.string()).value_or("");
    std::size_t begin = 0;
    while (begin < previous.size()) {
      std::size_t end = previous.find('\n', begin);
      if (end == std::string::npos) end = previous.size();
      const std::string bundle = previous.substr(begin, end - begin);
      begin = end + 1;
      // The list is a file that could have been altered, so a name that is absolute or contains
      // ".." is ignored; it might lead out of the output folder.
      const bool safe = !bundle.empty() && bundle.find("..") == std::string::npos && bundle[0] != '/';
      // Reported as removed only when a file was really there and got deleted.
      if (safe && !files.count(bundle) && fs::remove(out / bundle, ec)) m_report.removed.push_back(bundle);
    }
    std::string current;
    for (const auto& bundle : files) current += bundle + "\n";
    std::string error;
    // The new list replaces the old one and so becomes the record the next build may delete from.
    if (!WriteFile(list.string(), current, &error)) Error(error);
  }

  const ContentBuilder::Options& m_options;
  ContentBuilder::Report& m_report;
  tables::TableScrambler m_scrambler;
  std::vector<Source> m_sources;
  // Maps an asset path to its bundle; template texts are looked up here.
  std::map<std::string, std::string> m_bundleOfAsset;
  // Maps an atlas tag to its bundle, for references of the form "atlas|sprite".
  std::map<std::string, std::string> m_atlasBundle;
  // Maps a bundle to the other bundles its templates refer to, never to itself.
  std::map<std::string, std::set<std::string>> m_direct;
  std::map<std::string, std::unique_ptr<engine::BundleWriter>> m_writers;
  // File names, without folder, of the cached renders this build asked for.
  std::set<std::string> m_soundCacheUsed;
  std::map<std::string, std::string> m_inputs;  // bundle -> what went into it, for the digest
  std::map<std::string, std::set<std::string>> m_spritesOfAtlas;
  // First path segments of all sources, used to tell a broken path from ordinary text.
  std::set<std::string> m_topFolders;
};

}  // namespace

// Names the bundle after the folder in lower case: UI/View/Main gives ui/view.asset, and
// Common/Atlas/Icons gives common/atlas.asset, so all atlases share one bundle. A path ending in
// "@" names the folder itself, so UI/View@ also gives ui/view.asset. A folder of a single level,
// as in UI/Main, gives an empty string, which CollectSources reports as an error.
std::string ContentBuilder::BundleOf(const std::string& assetPath) {
  std::string folder;
  if (!assetPath.empty() && assetPath.back() == '@') {
    folder = assetPath.substr(0, assetPath.size() - 1);
  } else {
    const std::size_t slash = assetPath.rfind('/');
    if (slash == std::string::npos) return "";
    folder = assetPath.substr(0, slash);
  }
  if (folder.find('/') == std::string::npos) return "";
  return engine::ToLowerAscii(folder) + ".asset";
}

ContentBuilder::Report ContentBuilder::Build(const Options& options) {
  Report report;
  BuildRun(options, report).Run();
  return report;
}

}  // namespace tools::build
