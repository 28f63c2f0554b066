// The audio manager on the null backend with exact frame steps: the switches from the
// preferences, the music fade-in, one-shots, pooled players with their attenuation and
// recycling, the clip cache, the UI sound with its end notification, the delayed sound.
#include "client/audio/AudioMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "UResourcesFixture.h"
#include "client/assets/UResources.h"
#include "client/config/UiConfig.h"
#include "client/core/UpdateMgr.h"
#include "client/scenes/SceneLoadManager.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace tesmaru;

namespace {

constexpr std::string_view kBg = UiConfig::sBgViewSoundPath;        // 4 s
constexpr std::string_view kWin = UiConfig::sSuccessViewSoundPath;  // 1.5 s
constexpr std::string_view kFail = UiConfig::sFailViewSoundPath;    // 1 s
constexpr double kFrame = 1.0 / 30.0;

struct EndProbe {
  int ends = 0;
  void OnEnd() { ++ends; }
};

class AudioMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<engine::NullAudioBackend>();
    null = backend.get();
    engine::AudioSystem::Start(std::move(backend));
    engine::AudioSystem::Install(scene.engine());
    folders.WriteBundle("common/music/ui.asset",
                        {{"ui_Sound_Bg", engine::AssetType::Audio, test::SilentWav(8000, 32000)},
                         {"ui_Sound_Win", engine::AssetType::Audio, test::SilentWav(8000, 12000)},
                         {"ui_Sound_Faild", engine::AssetType::Audio, test::SilentWav(8000, 8000)}});
    UResources::Init();
  }

  // Creates the manager and steps the frame of its OnCreated (`dt` long).
  AudioMgr* Start(int musicSwitch = 1, int soundSwitch = 1, double dt = kFrame) {
    scene.prefs().SetInt("MusicSwitch", musicSwitch);
    scene.prefs().SetInt("SoundSwitch", soundSwitch);
    if (mgr) engine::Object::Destroy(mgr->gameObject());
    mgr = engine::GameObject::Create("AudioMgr")->AddComponent<AudioMgr>();
    scene.Step(dt);
    return mgr;
  }

  // The music player's volume after each of `frames` frames.
  std::vector<float> MusicVolumes(int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      scene.Step(kFrame);
      out.push_back(mgr->musicSource()->volume());
    }
    return out;
  }

  static int Rises(const std::vector<float>& volumes, float from, float step) {
    int rises = 0;
    float last = from;
    for (float v : volumes) {
      if (v > last) {
        EXPECT_NEAR(v - last, step, 1e-6f);
        ++rises;
      }
      last = v;
    }
    return rises;
  }

  void StepTo(double time, double dt = 0.25) {
    while (engine::Time::time() + 1e-9 < time) scene.Step(dt);
    ASSERT_DOUBLE_EQ(engine::Time::time(), time);
  }

  int BundleUses() {
    const AssetBundleInfo* info = UResources::GetAssetBundleInfo("common/music/ui.asset");
    return info ? info->GetUseCount() : 0;
  }

  test::LoaderFolders folders;
  test::SceneFixture scene;
  engine::NullAudioBackend* null = nullptr;
  AudioMgr* mgr = nullptr;
};

TEST_F(AudioMgrTest, SwitchesSetTheVolumesAndMusicFadesInFromSilenceInSixtySteps) {
  struct Case {
    int musicSwitch, soundSwitch;
    float music, sound;
  };
  const Case cases[] = {{1, 1, 0.5f, 1.0f}, {0, 1, 0.0f, 1.0f}, {1, 0, 0.5f, 0.0f}, {0, 0, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("MusicSwitch " + std::to_string(c.musicSwitch) + ", SoundSwitch " + std::to_string(c.soundSwitch));
    Start(c.musicSwitch, c.soundSwitch);
    EXPECT_EQ(mgr->GetMusicVolum(), c.music);
    EXPECT_EQ(mgr->GetSoundVolum(), c.sound);
    EXPECT_EQ(mgr->soundSource()->volume(), c.sound);

    mgr->PlayGameMusic(kBg);
    EXPECT_EQ(mgr->GetCurMusicName(), kBg);
    EXPECT_TRUE(mgr->musicSource()->isPlaying());
    EXPECT_TRUE(mgr->musicSource()->loop());
    EXPECT_EQ(mgr->musicSource()->volume(), 0.0f);
    const std::vector<float> volumes = MusicVolumes(70);
    EXPECT_EQ(Rises(volumes, 0.0f, c.music / 60.0f), c.music > 0 ? 60 : 0);
    EXPECT_NEAR(volumes.back(), c.music, 1e-5f);
    EXPECT_LE(*std::max_element(volumes.begin(), volumes.end()), c.music);
    EXPECT_FALSE(mgr->isMusicFading());
    EXPECT_TRUE(mgr->musicSource()->isPlaying()) << "silent music still plays";
  }
}

TEST_F(AudioMgrTest, TheSameMusicIsNotRestartedAndANewOneFadesInAfresh) {
  Start();
  mgr->PlayGameMusic(kBg);  // the backend's first voice
  const std::vector<float> first = MusicVolumes(10);
  const float reached = first.back();
  ASSERT_GT(reached, 0.0f);

  mgr->PlayGameMusic(kBg);
  EXPECT_EQ(mgr->musicSource()->volume(), reached);
  EXPECT_EQ(null->State(1), engine::VoiceState::Playing) << "not restarted";
  EXPECT_EQ(null->ActiveVoiceCount(), 1);

  mgr->PlayGameMusic(kFail);
  EXPECT_EQ(mgr->GetCurMusicName(), kFail);
  EXPECT_EQ(mgr->musicSource()->clip()->name(), "ui_Sound_Faild");
  EXPECT_EQ(mgr->musicSource()->volume(), 0.0f);
  EXPECT_EQ(null->State(1), engine::VoiceState::None);
  // One fade only: the old one would add a second step per frame.
  const std::vector<float> second = MusicVolumes(70);
  EXPECT_EQ(Rises(second, 0.0f, 0.5f / 60.0f), 60);
  EXPECT_NEAR(second.back(), 0.5f, 1e-5f);

  mgr->StopGameMusic();
  EXPECT_FALSE(mgr->musicSource()->isPlaying());
  EXPECT_EQ(mgr->GetCurMusicName(), "");
}

TEST_F(AudioMgrTest, OneShotsInOneFrameBothPlayAtFullSoundVolumeOnTheSharedPlayer) {
  Start();
  EXPECT_EQ(mgr->PlaySoundClip(kWin), nullptr);
  EXPECT_EQ(mgr->PlaySoundClip(kWin, false, 1.0f, -1, false), nullptr);
  EXPECT_EQ(mgr->soundSource()->oneShotCount(), 2);
  EXPECT_EQ(null->Volume(1), 1.0f);
  EXPECT_EQ(null->Volume(2), 1.0f);
  EXPECT_TRUE(mgr->clipInfoList().empty());
  EXPECT_EQ(mgr->PlaySoundClip(""), nullptr);
}

TEST_F(AudioMgrTest, LoopingCopiesStartedInOneFrameAreAttenuated) {
  Start();
  std::vector<float> volumes;
  for (int i = 0; i < 3; ++i) {
    auto info = mgr->PlaySoundClip(kWin, true);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->m_Loop);
    EXPECT_EQ(info->m_AudioObj->name(), "ui_Sound_Win");
    EXPECT_EQ(info->m_AudioObj->transform()->parent(), mgr->transform());
    EXPECT_TRUE(info->m_AudioSource->isPlaying());
    volumes.push_back(info->m_AudioSource->volume());
  }
  EXPECT_EQ(volumes, (std::vector<float>{1.0f, 0.25f, 0.2f}));
  // Another sound path in the same frame, and the same path a frame later, play at full volume.
  EXPECT_EQ(mgr->PlaySoundClip(kFail, true)->m_AudioSource->volume(), 1.0f);
  scene.Step(kFrame);
  EXPECT_EQ(mgr->PlaySoundClip(kWin, true)->m_AudioSource->volume(), 1.0f);
  EXPECT_EQ(mgr->clipInfoList().size(), 5u);
}

TEST_F(AudioMgrTest, APooledSoundIsFreedOnceItsLengthHasPassedAndReusedNext) {
  Start(1, 1, 0.25);
  StepTo(10.0);
  auto once = mgr->PlaySoundClip(kWin, false, 1.0f, -1, true);  // 1.5 s, synced: a pooled player
  auto looped = mgr->PlaySoundClip(kFail, true, 1.0f, 7);
  ASSERT_TRUE(once && looped);
  EXPECT_EQ(once->m_StartTime, 10.0);
  EXPECT_EQ(once->m_ClipLength, 1.5f);

  StepTo(11.25);
  EXPECT_EQ(mgr->GetAudioClipInfo(kWin, -1), once);
  StepTo(11.5);
  EXPECT_EQ(mgr->GetAudioClipInfo(kWin, -1), nullptr);
  EXPECT_EQ(mgr->freeClipInfoList(), std::vector<std::shared_ptr<AudioClipInfo>>{once});
  EXPECT_EQ(mgr->GetAudioClipInfo(kFail, 7), looped) << "a looping sound is never freed";

  auto next = mgr->PlayMusicClip(kFail, false, 1.0f, -1);
  EXPECT_EQ(next, once) << "the freed player is reused";
  EXPECT_EQ(next->m_AudioObj->name(), "ui_Sound_Faild");
  EXPECT_EQ(next->m_StartTime, 11.5);
  EXPECT_TRUE(mgr->freeClipInfoList().empty());
  EXPECT_EQ(mgr->transform()->childCount(), 2) << "the pool grew to two players only";

  // Looping switched off: recycled at the next frame, its length having passed long ago.
  mgr->StopLoopSoundClip(kFail, 7);
  EXPECT_FALSE(looped->m_AudioSource->loop());
  scene.Step(0.25);
  EXPECT_EQ(mgr->GetAudioClipInfo(kFail, 7), nullptr);
  // Stopping sends a sound straight back to the pool; unknown sounds are ignored.
  mgr->StopSoundClip(kFail, -1);
  EXPECT_FALSE(next->m_AudioSource->isPlaying());
  EXPECT_EQ(mgr->freeClipInfoList().size(), 2u);
  mgr->StopSoundClip(kFail, -1);
  mgr->PauseSoundClip("Common/Music/Ui/NotPlaying");
  EXPECT_EQ(mgr->freeClipInfoList().size(), 2u);
}

TEST_F(AudioMgrTest, TheClipCacheIsReloadedAfterItWasEmptied) {
  Start();
  mgr->PlaySoundClip(kWin);
  const int uses = BundleUses();
  EXPECT_TRUE(mgr->IsClipCached(kWin));
  mgr->PlaySoundClip(kWin);
  EXPECT_EQ(BundleUses(), uses) << "a cached clip does not go through the loader";

  mgr->ClearAuidoClip();
  EXPECT_FALSE(mgr->IsClipCached(kWin));
  mgr->PlaySoundClip(kWin);
  EXPECT_TRUE(mgr->IsClipCached(kWin));
  EXPECT_EQ(BundleUses(), uses + 1);

  engine::LogCapture log;
  EXPECT_EQ(mgr->LoadSound("Common/Music/Ui/NoSuchSound"), nullptr);
  EXPECT_FALSE(mgr->IsClipCached("Common/Music/Ui/NoSuchSound"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the file is not in asset bundle:Common/Music/Ui/NoSuchSound"), 1);
  EXPECT_EQ(mgr->PlaySoundClip("Click"), nullptr) << "a path without folders plays nothing";
}

TEST_F(AudioMgrTest, ASceneChangeStopsTheMusicAndOnTheBridgeEmptiesTheClipCacheAndAgesTheBundles) {
  // Enough bundles open for the ageing pass to act: each in use once.
  for (int i = 0; i < UResources::kMaxAssetBundleCount; ++i) {
    const std::string name = "b" + std::to_string(i);
    folders.WriteTextBundle("test/aging/" + name + ".asset", {{"t", name}});
    ASSERT_NE(UResources::LoadFromAB<engine::TextAsset>("Test/Aging/" + name + "/t"), nullptr);
  }
  Start();
  mgr->PlayGameMusic(kBg);
  mgr->PlaySoundClip(kWin);
  scene.Step(kFrame);
  ASSERT_TRUE(mgr->musicSource()->isPlaying());
  ASSERT_TRUE(mgr->IsClipCached(kWin));
  ASSERT_GE(UResources::OpenBundleCount(), UResources::kMaxAssetBundleCount);
  const auto uses = [] { return UResources::GetAssetBundleInfo("test/aging/b7.asset")->GetUseCount(); };
  const int usesBefore = uses();

  engine::SceneManager::RegisterScene("Login", [](engine::Scene&) {});
  SceneLoadManager& loader = SceneLoadManager::instance();
  loader.SetHost(mgr);
  ASSERT_TRUE(loader.Load("Login"));
  EXPECT_FALSE(mgr->musicSource()->isPlaying()) << "the music stops as the change begins";
  EXPECT_EQ(mgr->GetCurMusicName(), "");
  EXPECT_TRUE(mgr->IsClipCached(kWin)) << "the cache is emptied on the bridge, not before";
  bool bridgeSeen = false;
  for (int i = 0; i < 300 && loader.isLoadingScene(); ++i) {
    scene.Step(kFrame);
    UpdateMgr::instance().Update();  // the entry object's per-frame dispatch
    if (engine::SceneManager::GetActiveScene()->name() == "Bridge") {
      bridgeSeen = true;
      EXPECT_FALSE(mgr->IsClipCached(kWin));
    }
  }
  EXPECT_TRUE(bridgeSeen);
  EXPECT_FALSE(loader.isLoadingScene());
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Login");
  EXPECT_EQ(uses(), usesBefore - 1) << "every bundle still in use is aged once";
  loader.Reset();
  loader.SetHost(nullptr);
}

TEST_F(AudioMgrTest, TheUiSoundAnnouncesItsEndAndResetsTheSharedPlayer) {
  Start(1, 1, 0.25);
  EndProbe probe;
  auto onEnd = [&probe] { return engine::Action::Bind<&EndProbe::OnEnd>(&probe); };

  StepTo(1.0);
  mgr->PlayUiMusicClip(kWin, onEnd(), 0.5f);
  EXPECT_EQ(mgr->soundSource()->clip()->name(), "ui_Sound_Win");
  EXPECT_EQ(mgr->soundSource()->volume(), 0.5f);
  StepTo(2.25);
  EXPECT_EQ(probe.ends, 0);
  StepTo(2.5);
  EXPECT_EQ(probe.ends, 1);
  EXPECT_EQ(mgr->soundSource()->clip(), nullptr);
  EXPECT_EQ(mgr->soundSource()->volume(), 1.0f);

  // Faster game time: the reset waits the clip's length times the time scale.
  engine::Time::SetTimeScale(2.0f);
  mgr->PlayUiMusicClip(kWin, onEnd(), 1.0f);
  for (int i = 0; i < 5; ++i) scene.Step(0.25);  // 0.5 s of game time per frame
  EXPECT_EQ(probe.ends, 1) << "2.5 of the 3.0 s of game time passed";
  scene.Step(0.25);
  EXPECT_EQ(probe.ends, 2);
  engine::Time::SetTimeScale(1.0f);

  // Stopped early: the end function runs only when the stop says the sound is complete.
  mgr->PlayUiMusicClip(kWin, onEnd(), 1.0f);
  mgr->StopUiMusicClip(false);
  EXPECT_EQ(probe.ends, 2);
  EXPECT_EQ(mgr->soundSource()->clip(), nullptr);
  mgr->PlayUiMusicClip(kWin, onEnd(), 1.0f);
  mgr->StopUiMusicClip(true);
  EXPECT_EQ(probe.ends, 3);
  for (int i = 0; i < 8; ++i) scene.Step(0.25);
  EXPECT_EQ(probe.ends, 3) << "the cancelled reset does not run later";
}

TEST_F(AudioMgrTest, ADelayedSoundReplacesThePendingOneAndAFadeCancelsIt) {
  Start(1, 1, 0.25);
  StepTo(1.0);
  mgr->PlaySoundDelay(kWin, 1.0f);
  StepTo(1.5);
  mgr->PlaySoundDelay(kFail, 1.0f);
  StepTo(2.0);
  EXPECT_TRUE(mgr->clipInfoList().empty()) << "the first one was replaced";
  StepTo(2.5);
  ASSERT_EQ(mgr->clipInfoList().size(), 1u);
  EXPECT_EQ(mgr->clipInfoList()[0]->m_ClipPath, kFail);
  EXPECT_FALSE(mgr->clipInfoList()[0]->m_Loop);
  EXPECT_FALSE(mgr->isSoundDelayed());

  mgr->PlayGameMusic(kBg);
  MusicVolumes(70);
  mgr->PlaySoundDelay(kWin, 0.5f);
  mgr->StartFadeGameMusicVolume(false, 1.0f);
  EXPECT_FALSE(mgr->isSoundDelayed());
  const std::vector<float> volumes = MusicVolumes(40);
  EXPECT_LT(volumes.back(), 0.02f);
  EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend()));
  EXPECT_EQ(mgr->GetAudioClipInfo(kWin, -1), nullptr) << "the cancelled delayed sound never played";
}

}  // namespace
