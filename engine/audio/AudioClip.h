#pragma once
// A sound loaded from WAV (RIFF PCM or float) or Ogg Vorbis bytes. The length, rate and
// channel count are read from the file header when the clip is made, so they are known
// with no audio device at all; the audio backend decodes the bytes on first play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  enum class Format { Wav, Ogg };

  // None (with `error` set) when the bytes are neither a readable WAV nor Ogg Vorbis file.
  static std::shared_ptr<AudioClip> FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                              std::string* error = nullptr);

  Format format() const { return m_format; }
  // Seconds of sound; 0 for an empty clip.
  float length() const { return m_length; }
  int frequency() const { return m_frequency; }
  int channels() const { return m_channels; }
  std::int64_t samples() const { return m_samples; }
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  // Unique for the life of the process; the backends key their decoded data on it.
  std::uint64_t id() const { return m_id; }

  AudioClip(std::string name, Format format, std::vector<std::uint8_t> bytes, int frequency,
            int channels, std::int64_t samples);

 protected:
  void ReleaseData() override;

 private:
  Format m_format;
  std::vector<std::uint8_t> m_bytes;
  int m_frequency;
  int m_channels;
  std::int64_t m_samples;
  float m_length;
  std::uint64_t m_id;
};

}  // namespace engine
