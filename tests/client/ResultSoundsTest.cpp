// The result views' sounds: the level-passed and the level-failed view each play their own
// clip once as they open, through the audio manager.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "MainViewFixture.h"
#include "client/audio/AudioMgr.h"
#include "client/config/UiConfig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"

namespace tesmaru::test {
namespace {

class ResultSoundsTest : public MainViewFixture {
 protected:
  void SetUp() override {
    MainViewFixture::SetUp();
    // A skip in the base only leaves the base's own function, so it has to be checked here before
    // the engine is used.
    if (IsSkipped()) return;
    auto backend = std::make_unique<engine::NullAudioBackend>();
    // The raw pointer is taken before the move, because the audio system owns the backend from the
    // next line on. It may be used until Shutdown in TearDown.
    null = backend.get();
    engine::AudioSystem::Start(std::move(backend));
    engine::AudioSystem::Install(engine());
  }
  void TearDown() override {
    MainViewFixture::TearDown();
    // A null pointer means that SetUp stopped before it started the audio system, and then there
    // is nothing to shut down.
    if (null) engine::AudioSystem::Shutdown();
  }
  AudioMgr* StartAudio() {
    // Music off, so the voices counted are the views' sounds only.
    prefs().SetInt(PlayerPrefsConfig::kMusicSwitch, 0);
    prefs().SetInt(PlayerPrefsConfig::kSoundSwitch, 1);
    AudioMgr* audio = engine::GameObject::Create("AudioMgr")->AddComponent<AudioMgr>();
    Frame();
    return audio;
  }

  engine::NullAudioBackend* null = nullptr;
};

TEST_F(ResultSoundsTest, EachResultViewPlaysItsOwnClipOnceAsItOpens) {
  StartScene({{1, "1,1,一二三四", 1}});
  AudioMgr* audio = StartAudio();
  ASSERT_EQ(null->ActiveVoiceCount(), 0);
  struct Case {
    ViewType type;
    std::string_view clip;
    std::string_view other;
  };
  for (const Case& c : {Case{ViewType::SuccessView, UiConfig::sSuccessViewSoundPath, UiConfig::sFailViewSoundPath},
                        Case{ViewType::FailView, UiConfig::sFailViewSoundPath, UiConfig::sSuccessViewSoundPath}}) {
    SCOPED_TRACE(std::string(c.clip));
    // Emptying the cache makes IsClipCached tell what this view alone has loaded. Without it the
    // success clip from the first case would still be cached when the fail view is checked.
    audio->ClearAuidoClip();
    ViewManager::instance()->ShowView(c.type, {});
    Frame();
    EXPECT_TRUE(audio->IsClipCached(c.clip));
    EXPECT_FALSE(audio->IsClipCached(c.other));
    EXPECT_EQ(null->ActiveVoiceCount(), 1) << "one sound, once";
    ViewManager::instance()->HideView(c.type);
    // The clip is fetched here only for its length. Half a second past its end a clip played once
    // has fallen silent, while a looped one would still count as an active voice.
    const std::shared_ptr<engine::AudioClip> clip = audio->LoadSound(c.clip);
    ASSERT_NE(clip, nullptr);
    Seconds(clip->length() + 0.5);
    EXPECT_EQ(null->ActiveVoiceCount(), 0) << "played once, not looped";
  }
}

}  // namespace
}  // namespace tesmaru::test
