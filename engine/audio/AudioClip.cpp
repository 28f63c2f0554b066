/*
 * Builds audio clips from raw WAV or Ogg Vorbis bytes by reading their headers, without decoding
 * any sound. FromBytes picks the parser from the first four bytes, and each parser yields rate,
 * channel count and sample count or a reason for failing. The constructor derives the length in
 * seconds from these and gives the clip a process-wide number. The encoded bytes stay in the clip
 * until ReleaseData drops them.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstring>
#include <optional>

namespace engine {

namespace {

// Atomic, so clips made on different threads still get different numbers.
std::atomic<std::uint64_t> s_nextClipId{1};

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint64_t Le64(const std::uint8_t* p) {
  return Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

struct Header {
  int frequency = 0;
  int channels = 0;
  std::int64_t samples = 0;
};

// Walks the RIFF chunks from byte 12, skipping unknown ones, and returns at the first data chunk.
// The format chunk has to come earlier, because its block size turns bytes into samples.
std::optional<Header> ReadWav(const std::vector<std::uint8_t>& b, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Header> {
    if (error) *error = std::string("bad WAV file: ") + why;
    return std::nullopt;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return fail("no RIFF/WAVE header");
  }
  std::size_t pos = 12;
  int blockAlign = 0;
  Header h;
  bool haveFormat = false;
  while (pos + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + pos;
    std::uint64_t size = Le32(chunk + 4);
    const std::size_t body = pos + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > b.size()) return fail("short format chunk");
      const std::uint16_t tag = Le16(b.data() + body);
      // 1 is integer PCM, 3 is float, and 0xFFFE is the extensible format, which names its sample
      // type further on in the chunk.
      if (tag != 1 && tag != 3 && tag != 0xFFFE) return fail("not PCM or float samples");
      h.channels = Le16(b.data() + body + 2);
      // A rate of 2^31 or more turns negative in this cast and is refused by the check below.
      h.frequency = static_cast<int>(Le32(b.data() + body + 4));
      blockAlign = Le16(b.data() + body + 12);
      if (h.channels <= 0 || h.frequency <= 0 || blockAlign <= 0) {
        return fail("zero channels, rate or block size");
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("data before format");
      // A streamed file may leave the size unset (0xFFFFFFFF): take what is there.
      const std::uint64_t available = b.size() - body;
      if (size > available) size = available;
      // The block size covers one sample of every channel, so this counts samples per channel:
      // 176400 bytes of 16-bit stereo at 4 bytes a block are 44100 samples, one second at 44100
      // Hz.
      h.samples = static_cast<std::int64_t>(size / static_cast<std::uint64_t>(blockAlign));
      return h;
    }
    // Chunks are padded to an even length and the padding is not part of the size: a 5-byte chunk
    // is followed by one extra byte.
    pos = body + static_cast<std::size_t>(size) + (size & 1);
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

// Ogg Vorbis: the rate comes from the identification header on the first page, the length
// from the granule position (the sample count) of the stream's last page.
std::optional<Header> ReadOgg(const std::vector<std::uint8_t>& b, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Header> {
    if (error) *error = std::string("bad Ogg file: ") + why;
    return std::nullopt;
  };
  if (b.size() < 28 || std::memcmp(b.data(), "OggS", 4) != 0) return fail("no Ogg page");
  const std::uint32_t serial = Le32(b.data() + 14);
  const std::size_t segments = b[26];
  // A page header is 27 bytes plus one length byte per segment, as counted in byte 26. With a
  // single segment the first packet starts at 28.
  const std::size_t packet = 27 + segments;
  if (packet + 16 > b.size()) return fail("short first page");
  const std::uint8_t* id = b.data() + packet;
  // Packet type 1 is the Vorbis identification header; the channel count is at its byte 11 and the
  // rate at byte 12.
  if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return fail("not a Vorbis stream");
  Header h;
  h.channels = id[11];
  h.frequency = static_cast<int>(Le32(id + 12));
  if (h.channels <= 0 || h.frequency <= 0) return fail("zero channels or rate");
  // Searches backwards, so the first page accepted is the last one in the file. The zero version
  // byte and the serial number weed out chance matches inside packet data and pages of other
  // streams.
  for (std::size_t pos = b.size() - 27; pos-- > 0;) {
    if (std::memcmp(b.data() + pos, "OggS", 4) != 0 || b[pos + 4] != 0) continue;
    if (Le32(b.data() + pos + 14) != serial) continue;
    const std::uint64_t granule = Le64(b.data() + pos + 6);
    // All bits set means that no packet ends on this page, so it carries no position and an
    // earlier page is tried.
    if (granule == ~std::uint64_t{0}) continue;
    h.samples = static_cast<std::int64_t>(granule);
    return h;
  }
  return fail("no page with a sample position");
}

}  // namespace

AudioClip::AudioClip(std::string name, Format format, std::vector<std::uint8_t> bytes,
                     int frequency, int channels, std::int64_t samples)
    : Asset(std::move(name), AssetType::Audio),
      m_format(format),
      m_bytes(std::move(bytes)),
      m_frequency(frequency),
      m_channels(channels),
      m_samples(samples),
      m_length(frequency > 0 ? static_cast<float>(static_cast<double>(samples) / frequency) : 0.0f),
      m_id(s_nextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name,
                                                std::vector<std::uint8_t> bytes,
                                                std::string* error) {
  std::optional<Header> header;
  Format format = Format::Wav;
  std::string why;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    format = Format::Ogg;
    header = ReadOgg(bytes, &why);
  } else {
    header = ReadWav(bytes, &why);
  }
  if (!header) {
    if (error) *error = "audio clip \"" + name + "\": " + why;
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), format, std::move(bytes),
                                     header->frequency, header->channels, header->samples);
}

void AudioClip::ReleaseData() {
  // clear alone keeps the capacity; shrink_to_fit asks for the memory back. Length, rate and
  // channel count stay readable afterwards.
  m_bytes.clear();
  m_bytes.shrink_to_fit();
}

}  // namespace engine
