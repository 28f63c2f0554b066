#pragma once
// The stand-in ad SDK's control surface, for tests and the bot: how loads answer (delay,
// fill failure, time-out, an empty feed), what a shown advert does by itself (forced
// outcome), whether shows are refused, how long videos and the splash run, and a record of
// every listener event delivered. Settings apply to loads and shows started afterwards.
// The same settings can come from the "ads" object of the stand-ins' settings file
// (docs/sdk-standins.md lists the keys).
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdKind.h"
#include "sdk/ads/AdOutcome.h"

namespace sdk {

class AdSdkControl {
 public:
  static AdSdkControl& Get();
  // Every setting back to its default; the event record emptied.
  void Reset();

  // Seconds from a load call to its answer (default 0.5).
  void SetLoadDelay(float seconds) { m_loadDelay = seconds; }
  float loadDelay() const { return m_loadDelay; }
  // Loads find no advert: videos and splash get OnError(kNoFillCode), feed and banner
  // OnWaterfallRitFillFail.
  void SetFillFailure(bool on) { m_fillFailure.fill(on); }
  void SetFillFailure(AdKind kind, bool on) { m_fillFailure[Index(kind)] = on; }
  bool fillFailure(AdKind kind) const { return m_fillFailure[Index(kind)]; }
  // Loads never answer: a splash load gets OnAdLoadTimeout after the time-out it was given,
  // every other load OnError(kLoadTimeoutCode) after loadTimeoutSeconds (default 10).
  void SetLoadTimeout(bool on) { m_loadTimeout.fill(on); }
  void SetLoadTimeout(AdKind kind, bool on) { m_loadTimeout[Index(kind)] = on; }
  bool loadTimeout(AdKind kind) const { return m_loadTimeout[Index(kind)]; }
  void SetLoadTimeoutSeconds(float seconds) { m_loadTimeoutSeconds = seconds; }
  float loadTimeoutSeconds() const { return m_loadTimeoutSeconds; }
  // A feed load answers with no ads at all.
  void SetEmptyFeed(bool on) { m_emptyFeed = on; }
  bool emptyFeed() const { return m_emptyFeed; }
  // Loaded adverts report themselves not ready and their show fails (OnAdShowFailed).
  void SetRefuseShow(bool on) { m_refuseShow.fill(on); }
  void SetRefuseShow(AdKind kind, bool on) { m_refuseShow[Index(kind)] = on; }
  bool refuseShow(AdKind kind) const { return m_refuseShow[Index(kind)]; }
  void SetForcedOutcome(AdOutcome outcome) { m_outcome.fill(outcome); }
  void SetForcedOutcome(AdKind kind, AdOutcome outcome) { m_outcome[Index(kind)] = outcome; }
  AdOutcome forcedOutcome(AdKind kind) const { return m_outcome[Index(kind)]; }
  // Length of rewarded and full-screen videos (default 6 s) and of the splash (5 s).
  void SetVideoSeconds(float seconds) { m_videoSeconds = seconds; }
  float videoSeconds() const { return m_videoSeconds; }
  void SetSplashSeconds(float seconds) { m_splashSeconds = seconds; }
  float splashSeconds() const { return m_splashSeconds; }
  // What shown adverts report as pre-ecpm and network name.
  void SetPreEcpm(std::string value) { m_preEcpm = std::move(value); }
  const std::string& preEcpm() const { return m_preEcpm; }
  void SetNetworkName(std::string value) { m_networkName = std::move(value); }
  const std::string& networkName() const { return m_networkName; }

  // Applies the members of an "ads" settings object; unknown keys and wrong types are
  // refused with a message and change nothing.
  bool Apply(const nlohmann::json& settings, std::string& error);

  // Every listener event delivered, in delivery order.
  const std::vector<AdEvent>& events() const { return m_events; }
  // The names of the events of one kind, in order.
  std::vector<std::string> EventNames(AdKind kind) const;
  void ClearEvents() { m_events.clear(); }
  void Record(AdEvent event) { m_events.push_back(std::move(event)); }

  static constexpr float kSkipAfterSeconds = 3.0f;
  static constexpr int kNoFillCode = 20001;
  static constexpr int kLoadTimeoutCode = 40016;
  static constexpr int kNotInitialisedCode = 40000;
  static constexpr int kShowRefusedCode = 40050;
  static constexpr int kVideoErrorCode = 40060;

 private:
  AdSdkControl() { Reset(); }
  static int Index(AdKind kind) { return static_cast<int>(kind); }

  float m_loadDelay = 0.5f;
  std::array<bool, kAdKindCount> m_fillFailure{};
  std::array<bool, kAdKindCount> m_loadTimeout{};
  std::array<bool, kAdKindCount> m_refuseShow{};
  std::array<AdOutcome, kAdKindCount> m_outcome{};
  float m_loadTimeoutSeconds = 10.0f;
  bool m_emptyFeed = false;
  float m_videoSeconds = 6.0f;
  float m_splashSeconds = 5.0f;
  std::string m_preEcpm;
  std::string m_networkName;
  std::vector<AdEvent> m_events;
};

}  // namespace sdk
