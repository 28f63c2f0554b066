/*
 * Turns recipe JSON into a filled SoundRecipe, or into a message for the first fault found. Parse
 * reads the scalar settings, then the instruments, then the tracks, which may name only
 * instruments already read, and last the echo. A track's sequence text is cut at whitespace, and a
 * running beat count places its notes before the track's own offset shifts them. Optional numbers
 * go through one range-checking helper that leaves the struct's default in place when the key is
 * absent.
 */
#include "tools/sound/SoundRecipe.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace tools::sound {
namespace {

using nlohmann::json;

// Succeeds only when the number takes up the whole text, so "0.5x" fails. from_chars ignores the
// locale and skips no leading whitespace.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// The views point into `text`, so they must not outlive it.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    // Whitespace at the end of the text leaves i == j here; without the test it would add an empty
    // token, which ParseSequence would reject.
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// Reads the optional number `key` of `object` into `out` if present, within [low, high].
bool Number(const json& object, const char* key, double& out, double low, double high, std::string& error,
            const std::string& where) {
  if (!object.contains(key)) return true;
  // The type test has to come first, because get<double>() throws on a text or list. Both limits
  // are inclusive.
  if (!object[key].is_number() || object[key].get<double>() < low || object[key].get<double>() > high) {
    error = where + "\"" + key + "\" must be a number from " + std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  out = object[key].get<double>();
  return true;
}

std::variant<Instrument, std::string> ParseInstrument(const json& item, const std::string& where) {
  Instrument in;
  // contains() is false on anything but an object, so without this test a bare number would pass
  // as an instrument made of defaults.
  if (!item.is_object()) return where + "is not an object";
  if (item.contains("wave")) {
    static const std::map<std::string, Waveform> waves{{"sine", Waveform::Sine},   {"triangle", Waveform::Triangle},
                                                       {"saw", Waveform::Saw},     {"square", Waveform::Square},
                                                       {"noise", Waveform::Noise}, {"additive", Waveform::Additive}};
    // A "wave" that is not a text is sent to end() as well, so it gets the same message as an
    // unknown name instead of throwing.
    const auto found = item["wave"].is_string() ? waves.find(item["wave"].get<std::string>()) : waves.end();
    if (found == waves.end()) return where + "\"wave\" must be sine, triangle, saw, square, noise or additive";
    in.wave = found->second;
  }
  if (item.contains("harmonics")) {
    if (!item["harmonics"].is_array() || item["harmonics"].empty()) return where + "\"harmonics\" must be a list of numbers";
    // Drops the default single partial, which would otherwise stay in front of the listed ones and
    // shift each of them up by one.
    in.harmonics.clear();
    for (const auto& h : item["harmonics"]) {
      if (!h.is_number()) return where + "\"harmonics\" must be a list of numbers";
      in.harmonics.push_back(h.get<double>());
    }
  }
  std::string error;
  // Number writes doubles, so the int field goes through a local that starts at its default.
  double voices = in.voices;
  // The lower limits of attack, decay and release stay above zero because the renderer divides by
  // all three. The chain stops at the first failure, so `error` holds that one message.
  if (!Number(item, "attack", in.attack, 0.0005, 10, error, where) ||
      !Number(item, "decay", in.decay, 0.001, 20, error, where) ||
      !Number(item, "sustain", in.sustain, 0, 1, error, where) ||
      !Number(item, "release", in.release, 0.001, 20, error, where) ||
      !Number(item, "gain", in.gain, 0, 4, error, where) || !Number(item, "voices", voices, 1, 8, error, where) ||
      !Number(item, "detuneCents", in.detuneCents, 0, 100, error, where) ||
      !Number(item, "vibratoHz", in.vibratoHz, 0, 20, error, where) ||
      !Number(item, "vibratoCents", in.vibratoCents, 0, 100, error, where) ||
      !Number(item, "lowpassHz", in.lowpassHz, 0, 22000, error, where) ||
      !Number(item, "pitchDropOctaves", in.pitchDropOctaves, 0, 6, error, where)) {
    return error;
  }
  // The fraction is dropped: 2.9 gives 2 voices. The range check has already ensured at least 1.
  in.voices = static_cast<int>(voices);
  return in;
}

}  // namespace

// Converts the name to a MIDI note number and measures its distance from A4, number 69. For C4
// that is 12 * 5 + 0 = 60, nine semitones below A4, or about 261.6 Hz. An accidental may cross the
// octave: B#3 is 12 * 4 + 12 = 60, the same pitch as C4.
double SoundRecipe::NoteFrequency(std::string_view name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0.0;
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  int octave = 0;
  const auto [end, error] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
  // Rejects a missing octave ("A#"), trailing text ("A4x") and octaves outside 0..9.
  if (error != std::errc() || end != name.data() + name.size() || octave < 0 || octave > 9) return 0.0;
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Notes of a chord share one start beat, and a rest only moves the beat on. "C4:1 -:0.5 E4+G4:2"
// gives C4 at beat 0, then E4 and G4 both at 1.5.
std::variant<std::vector<Note>, std::string> SoundRecipe::ParseSequence(std::string_view sequence) {
  std::vector<Note> notes;
  double beat = 0.0;
  for (std::string_view token : Tokens(sequence)) {
    const std::string bad = "bad note \"" + std::string(token) + "\": ";
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) return bad + "expected PITCH:BEATS";
    std::string_view pitch = token.substr(0, colon);
    std::string_view rest = token.substr(colon + 1);
    double velocity = 1.0;
    if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
      if (!ParseDouble(rest.substr(at + 1), velocity) || velocity < 0 || velocity > 1) {
        return bad + "velocity must be 0..1";
      }
      rest = rest.substr(0, at);
    }
    double beats = 0.0;
    if (!ParseDouble(rest, beats) || beats <= 0) return bad + "beats must be a positive number";
    if (pitch != "-") {
      std::size_t begin = 0;
      // With <=, an empty name after a trailing '+' is still looked up, so "C4+" fails as an
      // unknown pitch instead of passing as C4.
      while (begin <= pitch.size()) {
        std::size_t plus = pitch.find('+', begin);
        if (plus == std::string_view::npos) plus = pitch.size();
        const double frequency = NoteFrequency(pitch.substr(begin, plus - begin));
        if (frequency <= 0) return bad + "unknown pitch";
        notes.push_back({beat, beats, frequency, velocity});
        begin = plus + 1;
      }
    }
    beat += beats;
  }
  return notes;
}

std::variant<SoundRecipe, std::string> SoundRecipe::Parse(std::string_view text) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, tested on the next
  // line.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::string("the recipe is not a JSON object");
  SoundRecipe recipe;
  std::string error;
  double sampleRate = recipe.sampleRate;
  // A double holds every 32-bit integer exactly, so whole-number seeds survive the detour through
  // Number.
  double seed = recipe.seed;
  if (!Number(doc, "sampleRate", sampleRate, 8000, 96000, error, "") ||
      !Number(doc, "tempo", recipe.tempo, 10, 400, error, "") ||
      !Number(doc, "lengthBeats", recipe.lengthBeats, 0, 10000, error, "") ||
      !Number(doc, "peak", recipe.peak, 0.05, 0.99, error, "") || !Number(doc, "seed", seed, 0, 4294967295.0, error, "")) {
    return error;
  }
  recipe.sampleRate = static_cast<int>(sampleRate);
  recipe.seed = static_cast<unsigned>(seed);
  if (doc.contains("loop")) {
    if (!doc["loop"].is_boolean()) return std::string("\"loop\" must be true or false");
    recipe.loop = doc["loop"].get<bool>();
  }
  // A loop wraps its tails at a fixed length, so the length cannot be left to be worked out from
  // the notes.
  if (recipe.loop && recipe.lengthBeats <= 0) return std::string("a loop needs \"lengthBeats\"");
  if (!doc.contains("instruments") || !doc["instruments"].is_object() || doc["instruments"].empty()) {
    return std::string("\"instruments\" must be an object of named instruments");
  }
  for (const auto& [name, item] : doc["instruments"].items()) {
    auto instrument = ParseInstrument(item, "instrument \"" + name + "\": ");
    if (auto* message = std::get_if<std::string>(&instrument)) return *message;
    recipe.instruments[name] = std::get<Instrument>(instrument);
  }
  if (!doc.contains("tracks") || !doc["tracks"].is_array() || doc["tracks"].empty()) {
    return std::string("\"tracks\" must be a non-empty list");
  }
  int number = 0;
  for (const auto& item : doc["tracks"]) {
    // Tracks have no names, so messages count them from 1.
    const std::string where = "track " + std::to_string(++number) + ": ";
    if (!item.is_object() || !item.contains("instrument") || !item["instrument"].is_string() ||
        !item.contains("sequence") || !item["sequence"].is_string()) {
      return where + "needs \"instrument\" and \"sequence\" texts";
    }
    Track track{item["instrument"].get<std::string>(), {}};
    // The renderer looks instruments up with at(), which throws on an unknown name; this test
    // keeps a parsed recipe from getting that far.
    if (!recipe.instruments.count(track.instrument)) return where + "no instrument \"" + track.instrument + "\"";
    auto notes = ParseSequence(item["sequence"].get<std::string>());
    if (auto* message = std::get_if<std::string>(&notes)) return where + *message;
    track.notes = std::get<std::vector<Note>>(notes);
    double offset = 0.0;
    if (!Number(item, "startBeat", offset, 0, 10000, error, where)) return error;
    // Sequences are parsed from beat 0 and moved as a whole: with "startBeat" 4, a note at 1.5
    // ends up at 5.5.
    for (auto& note : track.notes) note.startBeat += offset;
    recipe.tracks.push_back(std::move(track));
  }
  if (doc.contains("echo")) {
    const auto& echo = doc["echo"];
    if (!echo.is_object()) return std::string("\"echo\" must be an object");
    // Feedback stays below 1 so that each repeat is weaker than the one before. An echo without
    // "mix" keeps the default 0, which the renderer treats as no echo.
    if (!Number(echo, "delayBeats", recipe.echo.delayBeats, 0.01, 16, error, "echo: ") ||
        !Number(echo, "feedback", recipe.echo.feedback, 0, 0.9, error, "echo: ") ||
        !Number(echo, "mix", recipe.echo.mix, 0, 1, error, "echo: ")) {
      return error;
    }
  }
  return recipe;
}

}  // namespace tools::sound
