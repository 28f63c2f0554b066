/*
 * Holds the settings in one string map where every known key is present and an empty string stands
 * for an unset one. A value from outside passes Validate, which may also rewrite it, before it is
 * stored. Set stores a single key at once, while a JSON load works on a copy that replaces the map
 * only at the end. SetAssignment and LoadFile merely prepare their input for those two.
 */
#include "client/config/BuildSettings.h"

#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json/BoundedJson.h"
namespace tesmaru {

namespace {

// A new key must be listed here as well as declared in the header, or Set and the JSON load refuse
// it as unknown.
constexpr std::array<std::string_view, 8> kKeys = {
    BuildSettings::kServerBaseUrl,      BuildSettings::kTapTapClientId,      BuildSettings::kTapTapClientToken,
    BuildSettings::kTapTapServerUrl,    BuildSettings::kFallbackPangleAppId, BuildSettings::kFallbackSplashAdId,
    BuildSettings::kWechatAppId,        BuildSettings::kCaFile,
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

BuildSettings::BuildSettings() { Reset(); }

void BuildSettings::Reset() {
  m_values.clear();
  for (auto key : kKeys) m_values.emplace(std::string(key), std::string());
}

bool BuildSettings::IsKnownKey(std::string_view key) {
  for (auto k : kKeys)
    if (k == key) return true;
  return false;
}

const std::string& BuildSettings::Get(std::string_view key) const {
  // Static because Get returns a reference, which must outlive the call.
  static const std::string kEmpty;
  auto it = m_values.find(key);
  return it == m_values.end() ? kEmpty : it->second;
}

bool BuildSettings::Validate(std::string_view key, std::string& value, std::string& error) const {
  if (!IsKnownKey(key)) {
    error = "unknown setting \"" + std::string(key) + "\"";
    return false;
  }
  if (key == kServerBaseUrl && !value.empty()) {
    if (!StartsWith(value, "http://") && !StartsWith(value, "https://")) {
      error = "serverBaseUrl must start with http:// or https://: " + value;
      return false;
    }
    if (value.back() != '/') value += '/';
  }
  return true;
}

bool BuildSettings::Set(std::string_view key, std::string_view value, std::string& error) {
  std::string v(value);
  if (!Validate(key, v, error)) return false;
  m_values[std::string(key)] = std::move(v);
  return true;
}

bool BuildSettings::SetAssignment(std::string_view assignment, std::string& error) {
  const auto eq = assignment.find('=');
  // The split is at the first '=', so "caFile=a=b" stores "a=b" and "caFile=" stores an empty
  // value, while "=x" is refused.
  if (eq == std::string_view::npos || eq == 0) {
    error = "expected KEY=VALUE, got \"" + std::string(assignment) + "\"";
    return false;
  }
  return Set(assignment.substr(0, eq), assignment.substr(eq + 1), error);
}

bool BuildSettings::LoadJsonText(std::string_view text, std::string& error) {
  nlohmann::json doc = engine::ParseBoundedJsonLogged(text, "settings");
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the settings are not a JSON object";
    return false;
  }
  // Starting from the current values lets keys the document omits keep theirs, and an error at a
  // later member drops the copy with m_values untouched.
  std::map<std::string, std::string, std::less<>> staged = m_values;
  for (auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      error = "setting \"" + key + "\" must be a string";
      return false;
    }
    std::string v = value.get<std::string>();
    if (!Validate(key, v, error)) return false;
    staged[key] = std::move(v);
  }
  m_values = std::move(staged);
  return true;
}

bool BuildSettings::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read settings file " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!LoadJsonText(text.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace tesmaru
