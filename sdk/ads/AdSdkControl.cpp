/*
 * Holds the settings that steer ad loads and shows, and turns a JSON object into changes to them.
 * Apply walks the keys and sends flags and durations through two helpers that check the type
 * before writing. The changes collect in a copy that replaces the live object only once every key
 * has passed. Reset supplies the defaults, and the constructor relies on it too.
 */
#include "sdk/ads/AdSdkControl.h"

#include <nlohmann/json.hpp>

namespace sdk {

namespace {

// A flag for all kinds (true/false) or for the kinds listed (["reward", "splash"]).
bool ReadKindFlags(const nlohmann::json& value, const char* key, std::array<bool, kAdKindCount>& out,
                   std::string& error) {
  // Starts all false, so a list replaces the earlier flags instead of adding to them: ["reward"]
  // switches the other kinds off, and [] switches off all of them.
  std::array<bool, kAdKindCount> flags{};
  if (value.is_boolean()) {
    flags.fill(value.get<bool>());
  } else if (value.is_array()) {
    for (const auto& item : value) {
      AdKind kind;
      // The string test comes first because get<std::string> throws on another JSON type.
      if (!item.is_string() || !ParseAdKind(item.get<std::string>(), kind)) {
        error = std::string("ads.") + key + ": " + item.dump() + " is not an ad kind";
        return false;
      }
      flags[static_cast<int>(kind)] = true;
    }
  } else {
    error = std::string("ads.") + key + " must be true, false or a list of ad kinds";
    return false;
  }
  out = flags;
  return true;
}

bool ReadSeconds(const nlohmann::json& value, const char* key, float& out, std::string& error) {
  if (!value.is_number() || value.get<double>() < 0.0) {
    error = std::string("ads.") + key + " must be a number of seconds, 0 or more";
    return false;
  }
  out = value.get<float>();
  return true;
}

}  // namespace

AdSdkControl& AdSdkControl::Get() {
  static AdSdkControl control;
  return control;
}

// The pre-ecpm and network name get their defaults only here; their declarations leave them empty.
void AdSdkControl::Reset() {
  m_loadDelay = 0.5f;
  m_fillFailure.fill(false);
  m_loadTimeout.fill(false);
  m_refuseShow.fill(false);
  m_outcome.fill(AdOutcome::None);
  m_loadTimeoutSeconds = 10.0f;
  m_emptyFeed = false;
  m_videoSeconds = 6.0f;
  m_splashSeconds = 5.0f;
  m_preEcpm = "350.00";
  m_networkName = "pangle";
  m_events.clear();
}

bool AdSdkControl::Apply(const nlohmann::json& settings, std::string& error) {
  if (!settings.is_object()) {
    error = "ads must be an object";
    return false;
  }
  // With {"videoSeconds": 2, "zoom": 1}, the 2 reaches only this copy before "zoom" is refused, so
  // the live length stays as it was.
  AdSdkControl next = *this;
  for (const auto& [key, value] : settings.items()) {
    bool ok = true;
    if (key == "loadDelaySeconds") {
      ok = ReadSeconds(value, "loadDelaySeconds", next.m_loadDelay, error);
    } else if (key == "fillFailure") {
      ok = ReadKindFlags(value, "fillFailure", next.m_fillFailure, error);
    } else if (key == "loadTimeout") {
      ok = ReadKindFlags(value, "loadTimeout", next.m_loadTimeout, error);
    } else if (key == "loadTimeoutSeconds") {
      ok = ReadSeconds(value, "loadTimeoutSeconds", next.m_loadTimeoutSeconds, error);
    } else if (key == "refuseShow") {
      ok = ReadKindFlags(value, "refuseShow", next.m_refuseShow, error);
    } else if (key == "emptyFeed") {
      ok = value.is_boolean();
      if (ok) next.m_emptyFeed = value.get<bool>();
      else error = "ads.emptyFeed must be true or false";
    } else if (key == "videoSeconds") {
      ok = ReadSeconds(value, "videoSeconds", next.m_videoSeconds, error);
    } else if (key == "splashSeconds") {
      ok = ReadSeconds(value, "splashSeconds", next.m_splashSeconds, error);
    } else if (key == "preEcpm" || key == "networkName") {
      ok = value.is_string();
      if (!ok) error = "ads." + key + " must be a string";
      else (key == "preEcpm" ? next.m_preEcpm : next.m_networkName) = value.get<std::string>();
    } else if (key == "forcedOutcome") {
      // "complete" for every kind, or {"reward": "complete", "splash": "skip"}.
      auto parse = [&](const nlohmann::json& v, AdOutcome& out) {
        if (v.is_string() && ParseAdOutcome(v.get<std::string>(), out)) return true;
        error = "ads.forcedOutcome: " + v.dump() + " is not an outcome";
        return false;
      };
      // An object changes just the kinds it names and the rest keep their outcome, unlike the flag
      // lists, which reset unlisted kinds.
      if (value.is_object()) {
        for (const auto& [kindName, outcome] : value.items()) {
          AdKind kind;
          if (!ParseAdKind(kindName, kind)) {
            error = "ads.forcedOutcome: \"" + kindName + "\" is not an ad kind";
            ok = false;
            break;
          }
          // The break leaves only the inner loop; ok stays false, so the check after the key chain
          // returns the failure.
          if (!(ok = parse(outcome, next.m_outcome[Index(kind)]))) break;
        }
      } else {
        AdOutcome outcome;
        ok = parse(value, outcome);
        if (ok) next.m_outcome.fill(outcome);
      }
    } else {
      error = "ads: unknown key \"" + key + "\"";
      ok = false;
    }
    if (!ok) return false;
  }
  // The event record is not a setting, so it is carried across the assignment that follows, which
  // hands it back to this object.
  next.m_events = std::move(m_events);
  *this = std::move(next);
  return true;
}

// Returns copies of the names, so the result stays valid after the record is cleared.
std::vector<std::string> AdSdkControl::EventNames(AdKind kind) const {
  std::vector<std::string> names;
  for (const auto& e : m_events)
    if (e.kind == kind) names.push_back(e.name);
  return names;
}

}  // namespace sdk
