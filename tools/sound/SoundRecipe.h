#pragma once
// A sound described as data: instruments (waveform, envelope, filter, vibrato), note
// sequences played by them at a tempo, an optional echo and the final level. The content
// tool renders a recipe to PCM with SoundRenderer; the same recipe always gives the same
// samples.
//
// A sequence is a line of tokens "PITCH:BEATS", played one after another: PITCH is a note
// name with octave (C4, F#3, Bb5), several joined by '+' for a chord, or '-' for a rest;
// an optional "@V" after the beats sets the velocity (0..1, default 1): "E5:0.5@0.7".
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tools::sound {

enum class Waveform { Sine, Triangle, Saw, Square, Noise, Additive };

struct Instrument {
  Waveform wave = Waveform::Sine;
  std::vector<double> harmonics{1.0};  // amplitudes of partials 1, 2, 3... (Additive)
  double attack = 0.01;                // seconds to full level
  double decay = 0.2;                  // seconds (time constant) from full level to sustain
  double sustain = 0.7;                // level held while the note lasts, 0..1
  double release = 0.3;                // seconds of fade after the note ends
  double gain = 0.5;
  int voices = 1;                      // unison voices spread over `detuneCents`
  double detuneCents = 0.0;
  double vibratoHz = 0.0;
  double vibratoCents = 0.0;
  double lowpassHz = 0.0;              // one-pole low-pass; 0 = none
  double pitchDropOctaves = 0.0;       // the pitch falls this far over the decay time
};

struct Note {
  double startBeat = 0.0;
  double beats = 0.0;
  double frequency = 0.0;
  double velocity = 1.0;
};

struct Track {
  std::string instrument;
  std::vector<Note> notes;
};

struct Echo {
  double delayBeats = 0.0;
  double feedback = 0.0;
  double mix = 0.0;
};

struct SoundRecipe {
  int sampleRate = 44100;
  double tempo = 120.0;        // beats per minute
  double lengthBeats = 0.0;    // 0: until the last note's release ends
  bool loop = false;           // tails past the end wrap round to the start
  double peak = 0.8;           // the rendered peak is scaled to this level
  unsigned seed = 1;           // for noise
  std::map<std::string, Instrument> instruments;
  std::vector<Track> tracks;
  Echo echo;

  // Parses the recipe JSON; a message naming the member at fault otherwise.
  static std::variant<SoundRecipe, std::string> Parse(std::string_view json);
  // Parses one sequence line into notes starting at beat 0.
  static std::variant<std::vector<Note>, std::string> ParseSequence(std::string_view sequence);
  // Frequency of a note name such as "A4" (440 Hz), equal temperament; 0 when malformed.
  static double NoteFrequency(std::string_view name);

  double SecondsPerBeat() const { return 60.0 / tempo; }
};

}  // namespace tools::sound
