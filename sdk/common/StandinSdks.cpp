#include "sdk/common/StandinSdks.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/json/BoundedJson.h"
#include "platform/java/NativeMessageDispatcher.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/AdSdkControl.h"
#include "sdk/common/SdkRuntime.h"
#include "sdk/native/NativeSdkStandin.h"
#include "sdk/taptap/AntiAddictionControl.h"
#include "sdk/taptap/AntiAddictionKit.h"
#include "sdk/taptap/TapTapControl.h"
#include "sdk/taptap/TapTapSdk.h"

namespace sdk {

void StandinSdks::Start(engine::Engine& engine, const std::string& dataDir) {
  // The folder is set before the Java classes are registered, because the device id's file path is
  // built from it and the id is then cached.
  SdkRuntime::Get().SetDataDir(dataDir);
  NativeSdkStandin::Get().Install();
  SdkRuntime::Get().AttachTo(engine);
  platform::NativeMessageDispatcher::Instance().AttachTo(engine);
}

bool StandinSdks::LoadSettingsFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the SDK settings file " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = engine::ParseBoundedJsonLogged(text.str(), path);
  // A parse failure comes back as a discarded value, not as an exception, so it has to be tested
  // here.
  if (doc.is_discarded()) {
    error = path + " is not JSON";
    return false;
  }
  if (!ApplySettings(doc, error)) {
    // The path is put in front of the section's own message, giving for instance: sdk.json:
    // unknown section "foo".
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool StandinSdks::ApplySettings(const nlohmann::json& settings, std::string& error) {
  if (!settings.is_object()) {
    error = "the SDK settings must be a JSON object";
    return false;
  }
  // Section names are checked before any section is applied, so a misspelt one is reported instead
  // of ignored. An empty object passes and changes nothing.
  for (const auto& [key, value] : settings.items()) {
    if (key != "ads" && key != "taptap" && key != "antiAddiction" && key != "native") {
      error = "unknown section \"" + key + "\"";
      return false;
    }
  }
  // Applied to copies first, so a bad value anywhere changes nothing.
  AdSdkControl& ads = AdSdkControl::Get();
  // The trial starts as a copy of the live control, so keys the settings leave out keep their
  // present values.
  AdSdkControl adsTrial = ads;
  if (settings.contains("ads") && !adsTrial.Apply(settings["ads"], error)) return false;
  AntiAddictionControl& anti = AntiAddictionControl::Get();
  AntiAddictionControl antiTrial = anti;
  if (settings.contains("antiAddiction") && !antiTrial.Apply(settings["antiAddiction"], error)) return false;
  NativeSdkStandin& native = NativeSdkStandin::Get();
  NativeSdkStandin nativeTrial = native;
  if (settings.contains("native") && !nativeTrial.Apply(settings["native"], error)) return false;
  // The TapTap section may change the cached user (a file write), so it goes last, after
  // everything else has been checked; its own checks come before any change.
  if (settings.contains("taptap") && !TapTapControl::Get().Apply(settings["taptap"], error)) return false;
  // Reached only when every section given was accepted; a section that was absent just assigns an
  // unchanged copy back.
  ads = adsTrial;
  anti = antiTrial;
  // Assigned into the existing object, so the pointer captured by the registered Java method
  // handlers stays valid.
  native = nativeTrial;
  return true;
}

void StandinSdks::ResetAll() {
  // Reports still queued are dropped first, so none of them reaches a listener after the reset.
  // Tickers are not touched by this call.
  SdkRuntime::Get().Clear();
  AdSdk::Get().Reset();
  AdSdkControl::Get().Reset();
  TapTapSdk::Get().Reset();
  TapTapControl::Get().Reset();
  AntiAddictionKit::Get().Reset();
  AntiAddictionControl::Get().Reset();
  NativeSdkStandin::Get().Reset();
}

}  // namespace sdk
