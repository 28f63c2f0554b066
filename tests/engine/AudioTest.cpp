// Audio: clip lengths from file headers, the null backend's timing (once, looped, paused,
// stopped), players with overlapping one-shots, and the mixer backend on SDL's dummy
// driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "AssetTestData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/mixer/MixerAudioBackend.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Log.h"

using namespace engine;
using assettest::MakeOggHeaders;
using assettest::MakeWav;

namespace {

std::shared_ptr<AudioClip> Clip(float seconds, int rate = 8000) {
  auto clip = AudioClip::FromBytes("clip", MakeWav(rate, 1, static_cast<int>(seconds * rate)));
  EXPECT_TRUE(clip);
  return clip;
}

// Advances in steps of 0.1 s.
void Advance(NullAudioBackend& b, int steps) {
  for (int i = 0; i < steps; ++i) b.Update(0.1f);
}

}  // namespace

TEST(AudioClipTest, LengthComesFromTheFileHeader) {
  auto wavStreamed = MakeWav(8000, 1, 4000);
  std::memset(wavStreamed.data() + 40, 0xff, 4);  // data size left unset, as streams write it
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    AudioClip::Format format;
    int rate;
    int channels;
    float length;
  };
  const Case cases[] = {
      {"mono wav", MakeWav(22050, 1, 11025), AudioClip::Format::Wav, 22050, 1, 0.5f},
      {"stereo wav", MakeWav(44100, 2, 88200), AudioClip::Format::Wav, 44100, 2, 2.0f},
      {"wav with an unknown odd-sized chunk", MakeWav(8000, 1, 12000, true), AudioClip::Format::Wav,
       8000, 1, 1.5f},
      {"streamed wav", wavStreamed, AudioClip::Format::Wav, 8000, 1, 0.5f},
      {"empty wav", MakeWav(8000, 1, 0), AudioClip::Format::Wav, 8000, 1, 0.0f},
      {"ogg vorbis", MakeOggHeaders(48000, 2, 132000), AudioClip::Format::Ogg, 48000, 2, 2.75f},
  };
  for (const auto& c : cases) {
    std::string error;
    auto clip = AudioClip::FromBytes("x", c.bytes, &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_EQ(clip->format(), c.format) << c.what;
    EXPECT_EQ(clip->frequency(), c.rate) << c.what;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_FLOAT_EQ(clip->length(), c.length) << c.what;
  }
}

TEST(AudioClipTest, UnreadableFilesAreRefusedWithAReason) {
  auto noData = MakeWav(8000, 1, 10);
  noData.resize(36);  // cut before the data chunk
  auto compressed = MakeWav(8000, 1, 10);
  compressed[20] = 0x55;  // MP3 inside a WAV
  auto opus = MakeOggHeaders(48000, 2, 100);
  std::memcpy(opus.data() + 29, "opus", 4);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 0, 0}, "no RIFF/WAVE header"},
      {"no data chunk", noData, "no data chunk"},
      {"not PCM", compressed, "not PCM"},
      {"not vorbis", opus, "not a Vorbis stream"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::FromBytes("bad", c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("\"bad\""), std::string::npos) << error;
  }
}

TEST(NullAudioBackendTest, VoicesFollowTimeOnceLoopedPausedAndStopped) {
  NullAudioBackend b;
  auto clip = Clip(0.5f);
  const auto once = b.Play(clip, 0.8f, false);
  const auto looped = b.Play(clip, 1.0f, true);
  ASSERT_NE(once, 0u);
  EXPECT_EQ(b.State(once), VoiceState::Playing);
  EXPECT_EQ(b.ActiveVoiceCount(), 2);
  EXPECT_FLOAT_EQ(b.Volume(once), 0.8f);

  Advance(b, 4);
  EXPECT_EQ(b.State(once), VoiceState::Playing);
  EXPECT_NEAR(b.Position(once), 0.4f, 1e-5f);
  Advance(b, 2);
  EXPECT_EQ(b.State(once), VoiceState::None);
  EXPECT_EQ(b.State(looped), VoiceState::Playing);
  EXPECT_NEAR(b.Position(looped), 0.1f, 1e-5f);

  // Paused time does not count.
  b.SetPaused(looped, true);
  EXPECT_EQ(b.State(looped), VoiceState::Paused);
  Advance(b, 30);
  EXPECT_NEAR(b.Position(looped), 0.1f, 1e-5f);
  b.SetPaused(looped, false);
  Advance(b, 1);
  EXPECT_NEAR(b.Position(looped), 0.2f, 1e-5f);

  // Looping switched off: the pass it is in is finished, then it ends.
  b.SetLoop(looped, false);
  Advance(b, 2);
  EXPECT_EQ(b.State(looped), VoiceState::Playing);
  Advance(b, 1);
  EXPECT_EQ(b.State(looped), VoiceState::None);

  const auto stopped = b.Play(clip, 1.0f, true);
  b.Stop(stopped);
  EXPECT_EQ(b.State(stopped), VoiceState::None);
  b.Stop(stopped);  // stopping twice, or an unknown voice, does nothing
  b.SetPaused(9999, true);
  EXPECT_EQ(b.ActiveVoiceCount(), 0);

  // An unloaded clip plays nothing.
  clip->Unload();
  EXPECT_EQ(b.Play(clip, 1.0f, false), 0u);
}

TEST(AudioSystemTest, HeadlessModeOrNoDeviceGivesTheNullBackend) {
  auto& backend = AudioSystem::Start(AudioSystem::Mode::Headless);
  EXPECT_EQ(backend.name(), "null");
  EXPECT_EQ(&AudioSystem::backend(), &backend);
  AudioSystem::Shutdown();
  EXPECT_FALSE(AudioSystem::started());

  // A window run on a machine without sound still starts, silently.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log;
  EXPECT_EQ(AudioSystem::Start(AudioSystem::Mode::Device).name(), "null");
  EXPECT_TRUE(log.Contains("playing without sound"));
  AudioSystem::Shutdown();
  unsetenv("SDL_AUDIODRIVER");
}

TEST(MixerAudioBackendTest, PlaysStopsAndPausesOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto mixer = MixerAudioBackend::Open(&error);
  if (!mixer) GTEST_SKIP() << "no SDL audio driver here: " << error;
  auto clip = Clip(2.0f, 22050);
  const auto voice = mixer->Play(clip, 0.5f, false);
  ASSERT_NE(voice, 0u);
  EXPECT_EQ(mixer->State(voice), VoiceState::Playing);
  const auto looped = mixer->Play(clip, 1.0f, true);
  ASSERT_NE(looped, 0u);
  EXPECT_EQ(mixer->ActiveVoiceCount(), 2);
  mixer->SetPaused(looped, true);
  EXPECT_EQ(mixer->State(looped), VoiceState::Paused);
  mixer->SetPaused(looped, false);
  EXPECT_EQ(mixer->State(looped), VoiceState::Playing);
  mixer->Stop(voice);
  EXPECT_EQ(mixer->State(voice), VoiceState::None);
  mixer->Update(0.0f);
  EXPECT_EQ(mixer->ActiveVoiceCount(), 1);

  // Short voices end by themselves, and a loop switched off ends after its pass. The dummy
  // driver mixes in real time, so this waits (up to two seconds) for the mixer.
  auto blip = Clip(0.05f, 22050);
  const auto once = mixer->Play(blip, 1.0f, false);
  const auto loopOff = mixer->Play(blip, 1.0f, true);
  mixer->SetLoop(loopOff, false);
  for (int i = 0; i < 200 && (mixer->State(once) != VoiceState::None ||
                              mixer->State(loopOff) != VoiceState::None); ++i) {
    SDL_Delay(10);
    mixer->Update(0.01f);
  }
  EXPECT_EQ(mixer->State(once), VoiceState::None);
  EXPECT_EQ(mixer->State(loopOff), VoiceState::None);
  EXPECT_EQ(mixer->State(looped), VoiceState::Playing);

  // Bytes the mixer cannot decode play nothing and say why.
  auto fake = AudioClip::FromBytes("fake", MakeOggHeaders(48000, 2, 48000));
  ASSERT_TRUE(fake);
  EXPECT_EQ(mixer->Play(fake, 1.0f, false), 0u);
}

// ---- Players in a running engine ------------------------------------------------------

#include "engine/app/Engine.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {

class AudioPlayerTest : public ::testing::Test {
 protected:
  AudioPlayerTest() {
    backend = static_cast<NullAudioBackend*>(&AudioSystem::Start(std::make_unique<NullAudioBackend>()));
    AudioSystem::Install(engine);
    player = GameObject::Create("Audio")->AddComponent<AudioPlayer>();
  }
  ~AudioPlayerTest() override {
    Time::SetTimeScale(1.0f);
    AudioSystem::Shutdown();
  }
  Engine engine;
  NullAudioBackend* backend = nullptr;
  AudioPlayer* player = nullptr;
};

}  // namespace

TEST_F(AudioPlayerTest, OneShotsOverlapAndEndByTheirOwnLength) {
  auto click = Clip(0.3f);
  auto win = Clip(1.0f);
  player->SetVolume(0.5f);
  player->PlayOneShot(click);
  player->PlayOneShot(click, 0.5f);
  engine.Step(0.1);
  player->PlayOneShot(win);
  EXPECT_EQ(player->oneShotCount(), 3);
  EXPECT_FALSE(player->isPlaying());  // one-shots are not the player's clip
  engine.StepFrames(2, 0.1);          // 0.3 s: both clicks have run out
  EXPECT_EQ(player->oneShotCount(), 1);
  // Game time scale does not stretch sound.
  Time::SetTimeScale(0.25f);
  engine.StepFrames(7, 0.1);
  EXPECT_EQ(player->oneShotCount(), 1);
  engine.Step(0.1);
  EXPECT_EQ(player->oneShotCount(), 0);
  EXPECT_EQ(backend->ActiveVoiceCount(), 0);
}

TEST_F(AudioPlayerTest, ClipPlaysOnceOrLoopedAndPausesResumesStops) {
  player->SetClip(Clip(0.5f));
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  engine.StepFrames(6, 0.1);
  EXPECT_FALSE(player->isPlaying());

  player->SetLoop(true);
  player->Play();
  player->PlayOneShot(Clip(0.2f));
  engine.StepFrames(7, 0.1);
  EXPECT_TRUE(player->isPlaying());  // still looping at 0.7 s

  player->Pause();
  player->PlayOneShot(Clip(0.2f));  // a one-shot made while paused waits too
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->isPaused());
  engine.StepFrames(20, 0.1);
  EXPECT_EQ(player->oneShotCount(), 1);
  player->UnPause();
  EXPECT_TRUE(player->isPlaying());
  engine.StepFrames(2, 0.1);
  EXPECT_EQ(player->oneShotCount(), 0);

  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  player->Stop();  // stopping what does not play does nothing

  // Disabling the player silences it.
  player->Play();
  player->SetEnabled(false);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(backend->ActiveVoiceCount(), 0);
}

TEST_F(AudioPlayerTest, VoicesOfAReplacedBackendAreForgotten) {
  player->SetClip(Clip(5.0f));
  player->Play();
  ASSERT_TRUE(player->isPlaying());
  // A new backend numbers its voices from 1 again.
  auto* fresh = static_cast<NullAudioBackend*>(&AudioSystem::Start(std::make_unique<NullAudioBackend>()));
  const auto other = fresh->Play(Clip(5.0f), 1.0f, false);
  EXPECT_FALSE(player->isPlaying());
  player->Stop();
  EXPECT_EQ(fresh->State(other), VoiceState::Playing);
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(fresh->ActiveVoiceCount(), 2);
}
