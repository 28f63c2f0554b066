/*
 * Mixes a recipe's notes into one buffer of doubles and converts the result to floats or WAV
 * bytes. Render fixes the buffer length first, adds the notes, applies the echo, fades the ends of
 * a one-shot and only then scales to the wanted peak, so the level accounts for all earlier steps.
 * A single seeded generator supplies both the voices' starting phases and the noise samples.
 * Changing the order or number of its draws therefore changes the notes that follow.
 */
#include "tools/sound/SoundRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/common/SeededRandom.h"

namespace tools::sound {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Smooths the jump of a naive saw or square at its wrap (polyBLEP), which keeps bright
// waves free of aliasing whistles.
double PolyBlep(double phase, double step) {
  // `phase` is in cycles, 0 to 1, and `step` is its advance per sample, so only the samples next
  // to the wrap are corrected. With phase 0.01 and step 0.02, t is 0.5 and the result is -0.25,
  // lifting a saw from -0.98 to -0.73.
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Oscillator(const Instrument& in, double phase, double step, SeededRandom& noise) {
  switch (in.wave) {
    case Waveform::Sine:
      return std::sin(kTwoPi * phase);
    case Waveform::Triangle:
      return 1.0 - 4.0 * std::abs(phase - 0.5);
    case Waveform::Saw:
      return 2.0 * phase - 1.0 - PolyBlep(phase, step);
    case Waveform::Square: {
      double value = phase < 0.5 ? 1.0 : -1.0;
      value += PolyBlep(phase, step);
      // The square also falls at half a cycle; shifting the phase by 0.5 moves that edge onto the
      // wrap PolyBlep handles, with the sign reversed.
      value -= PolyBlep(std::fmod(phase + 0.5, 1.0), step);
      return value;
    }
    case Waveform::Noise:
      return noise.Unit() * 2.0 - 1.0;
    case Waveform::Additive: {
      double value = 0.0;
      for (std::size_t k = 0; k < in.harmonics.size(); ++k) {
        // Whole multiples of the phase keep every partial continuous when the phase wraps from 1
        // to 0.
        value += in.harmonics[k] * std::sin(kTwoPi * phase * static_cast<double>(k + 1));
      }
      return value;
    }
  }
  return 0.0;
}

// Level of the envelope `t` seconds into a note held for `held` seconds.
double EnvelopeHeld(const Instrument& in, double t) {
  if (t < in.attack) return t / in.attack;
  // After one decay time about 37% of the way down to sustain remains: with sustain 0.7 the level
  // is 0.7 + 0.3 * 0.37, about 0.81.
  return in.sustain + (1.0 - in.sustain) * std::exp(-(t - in.attack) / in.decay);
}

// The release starts from the level reached at `held`, even in the middle of the attack, so there
// is no jump. The linear factor brings it to exactly zero at the end, which the exponential alone
// would not.
double Envelope(const Instrument& in, double t, double held) {
  if (t < held) return EnvelopeHeld(in, t);
  const double x = (t - held) / in.release;
  if (x >= 1.0) return 0.0;
  return EnvelopeHeld(in, held) * (1.0 - x) * std::exp(-3.0 * x);
}

void AddNote(const SoundRecipe& recipe, const Instrument& in, const Note& note, SeededRandom& noise,
             std::vector<double>& mix, bool wrap) {
  const double rate = recipe.sampleRate;
  const double held = note.beats * recipe.SecondsPerBeat();
  const auto start = static_cast<long long>(std::llround(note.startBeat * recipe.SecondsPerBeat() * rate));
  const auto count = static_cast<long long>(std::ceil((held + in.release) * rate));
  const auto size = static_cast<long long>(mix.size());
  // Smoothing factor of the one-pole filter; at 1.0 the filter passes each sample unchanged.
  const double lowpass = in.lowpassHz > 0 ? 1.0 - std::exp(-kTwoPi * in.lowpassHz / rate) : 1.0;
  std::vector<double> phases(in.voices);
  std::vector<double> ratios(in.voices, 1.0);
  for (int v = 0; v < in.voices; ++v) {
    phases[v] = noise.Unit();  // free-running voices do not start in phase
    // Spreads the voices evenly from -detuneCents to +detuneCents: three voices at 12 give -12, 0
    // and +12. A single voice stays on pitch, and the test avoids dividing by zero.
    if (in.voices > 1) ratios[v] = std::pow(2.0, (2.0 * v / (in.voices - 1) - 1.0) * in.detuneCents / 1200.0);
  }
  // Both bends are kept as natural logarithms of the frequency ratio, so they add up and need one
  // exp() per sample.
  const double vibratoDepth = in.vibratoCents * std::log(2.0) / 1200.0;
  const double dropDepth = in.pitchDropOctaves * std::log(2.0);
  const double baseStep = note.frequency / rate;
  double filtered = 0.0;
  for (long long n = 0; n < count; ++n) {
    long long index = start + n;
    if (index >= size) {
      if (!wrap) break;
      // A tail longer than the loop wraps more than once. `size` is not zero, since Render returns
      // early on an empty mix.
      index %= size;
    }
    const double t = n / rate;
    double bendLog = 0.0;
    if (vibratoDepth > 0) bendLog += vibratoDepth * std::sin(kTwoPi * in.vibratoHz * t);
    if (dropDepth > 0) bendLog -= dropDepth * std::min(1.0, t / in.decay);
    const double step = bendLog != 0.0 ? baseStep * std::exp(bendLog) : baseStep;
    double value = 0.0;
    for (int v = 0; v < in.voices; ++v) {
      const double voiceStep = step * ratios[v];
      value += Oscillator(in, phases[v], voiceStep, noise);
      phases[v] += voiceStep;
      // A high note at a low sample rate can advance more than one cycle per sample, so all whole
      // cycles are removed, not just one.
      if (phases[v] >= 1.0) phases[v] -= std::floor(phases[v]);
    }
    // Voices with unrelated phases add in power, not amplitude, hence the square root: four voices
    // are divided by 2.
    value /= std::sqrt(static_cast<double>(in.voices));
    filtered += lowpass * (value - filtered);
    mix[index] += filtered * Envelope(in, t, held) * in.gain * note.velocity;
  }
}

void ApplyEcho(const SoundRecipe& recipe, std::vector<double>& mix) {
  const auto delay = static_cast<std::size_t>(std::llround(recipe.echo.delayBeats * recipe.SecondsPerBeat() * recipe.sampleRate));
  if (delay == 0 || delay >= mix.size() || recipe.echo.mix <= 0) return;
  const std::vector<double> dry = mix;
  std::vector<double> wet(mix.size(), 0.0);
  // A loop's echo feeds from its own end; a few passes settle the wrapped feedback.
  const int passes = recipe.loop ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < mix.size(); ++i) {
      double fed = 0.0;
      if (i >= delay) {
        // wet[i - delay] was written earlier in this pass, so a single pass yields all the
        // repeats, each scaled by the feedback.
        fed = dry[i - delay] + recipe.echo.feedback * wet[i - delay];
      } else if (recipe.loop) {
        // The source lies before the start, so it is taken from the end: with 100 samples and a
        // delay of 30, i = 5 reads 75. That wet value comes from the previous pass, or is zero in
        // the first.
        const std::size_t j = mix.size() - delay + i;
        fed = dry[j] + recipe.echo.feedback * wet[j];
      }
      wet[i] = fed;
    }
  }
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = dry[i] + recipe.echo.mix * wet[i];
}

}  // namespace

std::vector<float> SoundRenderer::Render(const SoundRecipe& recipe) {
  double lengthBeats = recipe.lengthBeats;
  double tailSeconds = 0.0;
  if (lengthBeats <= 0) {
    for (const auto& track : recipe.tracks) {
      const Instrument& in = recipe.instruments.at(track.instrument);
      for (const auto& note : track.notes) {
        lengthBeats = std::max(lengthBeats, note.startBeat + note.beats);
        tailSeconds = std::max(tailSeconds, (note.startBeat + note.beats) * recipe.SecondsPerBeat() + in.release);
      }
    }
    // Leaves room for two echo delays after the last release.
    if (recipe.echo.mix > 0) tailSeconds += recipe.echo.delayBeats * recipe.SecondsPerBeat() * 2;
  }
  // tailSeconds stays 0 when the recipe gives a length, so that length is kept exactly.
  const double seconds = std::max(lengthBeats * recipe.SecondsPerBeat(), tailSeconds);
  std::vector<double> mix(static_cast<std::size_t>(std::llround(seconds * recipe.sampleRate)), 0.0);
  if (mix.empty()) return {};

  SeededRandom noise(recipe.seed);
  for (const auto& track : recipe.tracks) {
    const Instrument& in = recipe.instruments.at(track.instrument);
    for (const auto& note : track.notes) AddNote(recipe, in, note, noise, mix, recipe.loop);
  }
  ApplyEcho(recipe, mix);

  if (!recipe.loop) {
    // A few milliseconds of fade at both ends keep a one-shot from clicking.
    const std::size_t fade = std::min(mix.size() / 2, static_cast<std::size_t>(recipe.sampleRate / 200));
    for (std::size_t i = 0; i < fade; ++i) {
      const double gain = static_cast<double>(i) / static_cast<double>(fade);
      mix[mix.size() - 1 - i] *= gain;
      mix[i] *= gain;
    }
  }
  double peak = 0.0;
  for (double value : mix) peak = std::max(peak, std::abs(value));
  // A silent mix has no peak to divide by and stays silent.
  const double scale = peak > 0 ? recipe.peak / peak : 0.0;
  std::vector<float> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(mix[i] * scale);
  return out;
}

std::vector<std::uint8_t> SoundRenderer::EncodeWav(const std::vector<float>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out(44 + dataBytes);
  std::size_t at = 0;
  auto put = [&out, &at](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  auto tag = [&out, &at](const char* text) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(text[i]);
  };
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<std::uint32_t>(sampleRate), 4);
  // Bytes per second, at 2 bytes per mono sample.
  put(static_cast<std::uint32_t>(sampleRate) * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(dataBytes, 4);
  for (float sample : samples) {
    const double clamped = std::clamp(static_cast<double>(sample), -1.0, 1.0);
    // Scaling by 32767 keeps +1.0 within 16 bits; -1.0 becomes -32767.
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(clamped * 32767.0))), 2);
  }
  return out;
}

}  // namespace tools::sound
