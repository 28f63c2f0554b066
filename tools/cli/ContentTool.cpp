/*
 * Command-line front end of the content pipeline: the first argument picks a command, and its
 * handler checks the arguments, reads the input, hands the work to the puzzle, sound, table or
 * bundle code and reports the outcome. Results and summaries go to m_out, while diagnostics and
 * the usage text go to m_err. Exit codes are shared by the handlers: 0 for success, 1 when the
 * input or the work fails, 2 when the command line itself is wrong. Handlers receive the whole
 * argument list, so args[0] is still the command name and operands start at args[1].
 */
#include "tools/cli/ContentTool.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <variant>

#include "engine/assets/Bundle.h"
#include "engine/assets/TextAsset.h"
#include "tools/build/ContentBuilder.h"
#include "tools/common/FileIo.h"
#include "tools/puzzles/IdiomList.h"
#include "tools/puzzles/PhraseTable.h"
#include "tools/puzzles/PhraseValidator.h"
#include "tools/puzzles/PuzzleGenerator.h"
#include "tools/sound/SoundRecipe.h"
#include "tools/sound/SoundRenderer.h"
#include "tools/tables/TableScrambler.h"

namespace tools {
namespace {

// "--name value" pairs after the command; false on a stray word, a missing value or a name
// not in `allowed` (a misspelt option must not be ignored).
bool ParseOptions(const std::vector<std::string>& args, std::size_t from, std::map<std::string, std::string>& out,
                  std::initializer_list<std::string_view> allowed) {
  // Steps by two because names and values alternate. The value is taken as it stands, even if it
  // starts with "--", and a repeated option keeps its last value.
  for (std::size_t i = from; i < args.size(); i += 2) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) return false;
    const std::string name = args[i].substr(2);
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) return false;
    out[name] = args[i + 1];
  }
  return true;
}

// The type of `out` decides the accepted range and whether a minus sign is allowed. A value out of
// range fails, as does empty text, a leading space or a leading '+'.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars stops quietly at the first character it cannot use, so "12x" yields 12 with no
  // error. Comparing the end pointer is what rejects it.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int ContentTool::Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "puzzles") return Puzzles(args);
  if (command == "validate-phrases") return ValidatePhrases(args);
  // Both directions share one handler, which looks at args[0] again to tell them apart.
  if (command == "scramble" || command == "unscramble") return Scramble(args);
  if (command == "sound") return Sound(args);
  if (command == "build") return BuildContent(args);
  if (command == "decode-table") return DecodeTable(args);
  if (command == "help" || command == "--help") {
    // Help was asked for, so the 2 that Usage returns is dropped and the exit code is 0.
    Usage();
    return 0;
  }
  m_err << "tesmaru-content: unknown command '" << command << "'\n";
  return Usage();
}

// Returns the exit code for a bad command line, so that handlers can end with `return Usage()`.
int ContentTool::Usage() {
  m_err << "usage: tesmaru-content COMMAND ...\n"
           "  puzzles --idioms FILE --out FILE [--seed N] [--rows-per-tier N]\n"
           "      make the phrase table source from an idiom list (word<TAB>pinyin)\n"
           "  validate-phrases FILE\n"
           "      check a phrase table source against every board and tray rule\n"
           "  scramble IN OUT [--key K] | unscramble IN OUT [--key K]\n"
           "      TEA-scramble a table's bytes per whole 8-byte block (K: four words\n"
           "      \"0x..,0x..,0x..,0x..\"; default: the build's key)\n"
           "  sound RECIPE OUT.wav\n"
           "      render a sound recipe (JSON) to 16-bit PCM WAV\n"
           "  build SRC OUT [--key K] [--add ASSET_PATH=FILE]...\n"
           "      pack the content folder SRC into bundles under OUT (OUT/streamingassets\n"
           "      holds the manifest); --add packs a file from elsewhere under an asset path\n"
           "  decode-table CONTENT_DIR ASSET_PATH [--key K]\n"
           "      print a packed config table, unscrambled (e.g. Chinese/Config/tipLang)\n";
  return 2;
}

int ContentTool::Puzzles(const std::vector<std::string>& args) {
  std::map<std::string, std::string> options;
  if (!ParseOptions(args, 1, options, {"idioms", "out", "seed", "rows-per-tier"}) || !options.count("idioms") ||
      !options.count("out")) {
    return Usage();
  }
  puzzles::PuzzleGenerator::Options generation;
  // An absent option leaves the generator's own default in place. Only text that is present but
  // malformed is an error.
  if (options.count("seed") && !ParseNumber(options["seed"], generation.seed)) {
    m_err << "puzzles: --seed must be an unsigned number\n";
    return 2;
  }
  if (options.count("rows-per-tier") && !ParseNumber(options["rows-per-tier"], generation.rowsPerTier)) {
    m_err << "puzzles: --rows-per-tier must be a number\n";
    return 2;
  }
  const auto text = ReadFile(options["idioms"]);
  if (!text) {
    m_err << "puzzles: cannot read " << options["idioms"] << "\n";
    return 1;
  }
  auto list = puzzles::IdiomList::Parse(*text);
  // Parse returns either the list or an error text. The error must be ruled out first, because
  // std::get throws when the variant holds the other alternative.
  if (auto* error = std::get_if<std::string>(&list)) {
    m_err << "puzzles: " << options["idioms"] << ": " << *error << "\n";
    return 1;
  }
  auto generated = puzzles::PuzzleGenerator(std::get<puzzles::IdiomList>(list)).Generate(generation);
  if (auto* error = std::get_if<std::string>(&generated)) {
    m_err << "puzzles: " << *error << "\n";
    return 1;
  }
  const auto& result = std::get<puzzles::PuzzleGenerator::Result>(generated);
  // The generated rows must pass the same validator as validate-phrases before anything is
  // written, so a failing table leaves the output file untouched.
  const auto issues = puzzles::PhraseValidator::ValidateTable(result.rows);
  for (const auto& issue : issues) m_err << "puzzles: generated " << puzzles::PhraseValidator::Describe(issue) << "\n";
  if (!issues.empty()) return 1;
  std::string error;
  if (!WriteFile(options["out"], puzzles::PhraseTable::Write(result.rows), &error)) {
    m_err << "puzzles: " << error << "\n";
    return 1;
  }
  m_out << "wrote " << result.rows.size() << " rows to " << options["out"] << " (idioms reused: "
        << result.reusedIdioms << ", boards with a repeated character: " << result.repeatedCharacters << ")\n";
  return 0;
}

int ContentTool::Scramble(const std::vector<std::string>& args) {
  std::map<std::string, std::string> options;
  // The size test comes first since args[1] and args[2] are the input and output paths; options
  // start at index 3.
  if (args.size() < 3 || !ParseOptions(args, 3, options, {"key"})) return Usage();
  std::optional<tables::TableScrambler> scrambler;
  if (options.count("key")) {
    // A malformed key leaves the scrambler empty and ends in the error below. It must not fall
    // back to the build's key, or the output would be scrambled with a key the user did not ask
    // for.
    if (auto key = platform::crypto::ParseTeaKey(options["key"])) scrambler.emplace(*key);
  } else {
    scrambler = tables::TableScrambler::WithBuildKey();
  }
  if (!scrambler) {
    m_err << args[0] << ": the key is not four 32-bit words\n";
    return 2;
  }
  const auto input = ReadFile(args[1]);
  if (!input) {
    m_err << args[0] << ": cannot read " << args[1] << "\n";
    return 1;
  }
  const auto output = args[0] == "scramble" ? scrambler->Scramble(*input) : scrambler->Unscramble(*input);
  std::string error;
  // The view carries an explicit length, so zero bytes in the scrambled data do not cut the file
  // short.
  if (!WriteFile(args[2], std::string_view(reinterpret_cast<const char*>(output.data()), output.size()), &error)) {
    m_err << args[0] << ": " << error << "\n";
    return 1;
  }
  return 0;
}

int ContentTool::Sound(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage();
  const auto text = ReadFile(args[1]);
  if (!text) {
    m_err << "sound: cannot read " << args[1] << "\n";
    return 1;
  }
  auto recipe = sound::SoundRecipe::Parse(*text);
  if (auto* error = std::get_if<std::string>(&recipe)) {
    m_err << "sound: " << args[1] << ": " << *error << "\n";
    return 1;
  }
  const auto& parsed = std::get<sound::SoundRecipe>(recipe);
  const auto samples = sound::SoundRenderer::Render(parsed);
  // The WAV gets the rate of the recipe the samples were rendered from; a different one would
  // change pitch and duration on playback.
  const auto wav = sound::SoundRenderer::EncodeWav(samples, parsed.sampleRate);
  std::string error;
  if (!WriteFile(args[2], std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()), &error)) {
    m_err << "sound: " << error << "\n";
    return 1;
  }
  return 0;
}

namespace {

// The scrambler key of --key, or the build's key; none (with a message) when it is bad.
std::optional<platform::crypto::TeaKey> KeyOption(const std::map<std::string, std::string>& options) {
  const auto found = options.find("key");
  // Both sources go through the same parser, so a malformed build key also gives none. Nothing is
  // printed here: the callers write the message under their own command name.
  return platform::crypto::ParseTeaKey(found != options.end() ? found->second : std::string(TESMARU_TEA_KEY));
}

}  // namespace

int ContentTool::BuildContent(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage();
  build::ContentBuilder::Options options;
  options.sourceDir = args[1];
  options.outputDir = args[2];
  std::map<std::string, std::string> named;
  // Parsed by hand rather than with ParseOptions because --add may be repeated, and a map keyed by
  // option name would keep only the last one.
  for (std::size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Usage();
    if (args[i] == "--add") {
      // Splits at the first '=', so the file name may contain more of them but the asset path may
      // not: "A/B/c=d=e.ttf" maps "A/B/c" to "d=e.ttf". An empty asset path is refused.
      const std::size_t equals = args[i + 1].find('=');
      if (equals == std::string::npos || equals == 0) return Usage();
      options.extraFiles[args[i + 1].substr(0, equals)] = args[i + 1].substr(equals + 1);
    } else if (args[i] == "--key") {
      // Kept in a map only so that KeyOption can serve this command as well as decode-table.
      named["key"] = args[i + 1];
    } else {
      return Usage();
    }
  }
  const auto key = KeyOption(named);
  if (!key) {
    m_err << "build: the key is not four 32-bit words\n";
    return 2;
  }
  options.key = *key;
  const auto report = build::ContentBuilder::Build(options);
  // Warnings are printed but do not affect the exit code; only errors make the build fail.
  for (const auto& warning : report.warnings) m_err << "build: warning: " << warning << "\n";
  for (const auto& error : report.errors) m_err << "build: " << error << "\n";
  if (!report.ok()) return 1;
  for (const auto& bundle : report.written) m_out << "wrote " << bundle << "\n";
  for (const auto& bundle : report.removed) m_out << "removed " << bundle << "\n";
  m_out << report.written.size() << " bundle(s) written, " << report.unchanged.size() << " unchanged, "
        << report.removed.size() << " removed\n";
  return 0;
}

int ContentTool::DecodeTable(const std::vector<std::string>& args) {
  std::map<std::string, std::string> options;
  if (args.size() < 3 || !ParseOptions(args, 3, options, {"key"})) return Usage();
  const auto key = KeyOption(options);
  if (!key) {
    m_err << "decode-table: the key is not four 32-bit words\n";
    return 2;
  }
  const std::string& assetPath = args[2];
  // The folder part names the bundle and the last part the asset in it: "Chinese/Config/tipLang"
  // is looked up as "tipLang" in "chinese/config.asset". "Config/tipLang" has a single folder
  // level, gives an empty path and is refused.
  const std::string bundlePath = build::ContentBuilder::BundleOf(assetPath);
  if (bundlePath.empty()) {
    m_err << "decode-table: " << assetPath << " names no bundle (its folder needs two levels)\n";
    return 2;
  }
  const auto bundle = engine::Bundle::Open(args[1] + "/" + bundlePath);
  if (!bundle) {
    m_err << "decode-table: cannot open " << args[1] << "/" << bundlePath << "\n";
    return 1;
  }
  // A non-empty bundle path implies a '/' in the asset path, so rfind finds one here. The name
  // keeps its case, unlike the bundle path.
  const std::string name = assetPath.substr(assetPath.rfind('/') + 1);
  const auto table = bundle->Load<engine::TextAsset>(name);
  if (!table) {
    m_err << "decode-table: " << bundlePath << " holds no text asset " << name << "\n";
    return 1;
  }
  // The key has to match the one the content was built with. TEA carries no integrity check, so a
  // wrong key gives unreadable bytes rather than an error.
  const auto plain = tables::TableScrambler(*key).Unscramble(table->text());
  // Written as raw bytes with no newline added, so redirected output is exactly the unscrambled
  // table.
  m_out.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
  return 0;
}

int ContentTool::ValidatePhrases(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  const auto text = ReadFile(args[1]);
  if (!text) {
    m_err << "validate-phrases: cannot read " << args[1] << "\n";
    return 1;
  }
  auto rows = puzzles::PhraseTable::Parse(*text);
  if (auto* error = std::get_if<std::string>(&rows)) {
    m_err << "validate-phrases: " << args[1] << ": " << *error << "\n";
    return 1;
  }
  const auto& table = std::get<std::vector<puzzles::PhraseRow>>(rows);
  const auto issues = puzzles::PhraseValidator::ValidateTable(table);
  // Every issue is listed before the command fails, so one run shows all the rows that need work.
  for (const auto& issue : issues) m_err << args[1] << ": " << puzzles::PhraseValidator::Describe(issue) << "\n";
  if (!issues.empty()) {
    m_err << "validate-phrases: " << issues.size() << " problem(s) in " << table.size() << " rows\n";
    return 1;
  }
  m_out << args[1] << ": " << table.size() << " rows, all valid\n";
  return 0;
}

}  // namespace tools
