/*
 * Holds, for each bundle, the flat list of bundles to open before it. The data comes either from
 * Parse, which checks ready-made lists in JSON, or from FromDirectDependencies, which computes
 * them by a depth-first walk; ToJson writes the form Parse reads. Lookups lower-case the name they
 * are given, and Parse lower-cases what it stores to match.
 */
#include "engine/assets/BundleManifest.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/AssetPathText.h"
#include "engine/json/BoundedJson.h"

namespace engine {

// Moved over pair by pair because the member map has a different comparator type (std::less<>, for
// lookup by string_view), so the maps cannot be assigned to each other. The keys are const inside
// the map and get copied.
BundleManifest::BundleManifest(std::map<std::string, std::vector<std::string>> bundles,
                               std::string name)
    : Asset(std::move(name), AssetType::Manifest) {
  for (auto& [key, deps] : bundles) m_bundles.emplace(key, std::move(deps));
}

namespace {
// A bundle path names a file below the content folder; the manifest may come from a
// writable folder, so a name must not reach outside it.
bool IsSafeBundlePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Checks one '/'-separated segment per turn. "ui/../x" fails at its second segment, "ui//x" and
  // "ui/" fail on an empty one, and "ui/icons" passes when no slash is left.
  for (;;) {
    const auto slash = path.find('/', start);
    const auto segment = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}
}  // namespace

// Stops at the first problem and returns nothing, so a partly read manifest never gets out. The
// lists are taken as already transitive; that the dependencies are keys themselves is not checked
// here.
std::shared_ptr<BundleManifest> BundleManifest::Parse(std::string_view text,
                                                      std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<BundleManifest> {
    if (error) *error = "bad bundle manifest: " + why;
    return nullptr;
  };
  bool tooDeep = false;
  nlohmann::json json = ParseBoundedJson(text, &tooDeep);
  if (tooDeep) return fail("nested too deeply");
  if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
  if (!json.contains("format") || json["format"] != 1) return fail("format is not 1");
  if (!json.contains("bundles") || !json["bundles"].is_object()) {
    return fail("\"bundles\" is not an object");
  }
  std::map<std::string, std::vector<std::string>> bundles;
  for (auto& [key, value] : json["bundles"].items()) {
    if (!IsSafeBundlePath(key)) return fail("bad bundle path \"" + key + "\"");
    if (!value.is_array()) return fail("dependencies of \"" + key + "\" are not a list");
    std::vector<std::string> deps;
    for (auto& dep : value) {
      if (!dep.is_string()) return fail("a dependency of \"" + key + "\" is not a string");
      // Dependencies are checked like the keys, since they are bundle paths too.
      if (!IsSafeBundlePath(dep.get_ref<const std::string&>())) {
        return fail("bad bundle path \"" + dep.get<std::string>() + "\"");
      }
      deps.push_back(ToLowerAscii(dep.get<std::string>()));
    }
    bundles[ToLowerAscii(key)] = std::move(deps);
  }
  return std::make_shared<BundleManifest>(std::move(bundles));
}

// Runs a fresh depth-first walk for each bundle and lists a node once all it depends on is listed.
// With a: [c, b], b: [c] and c: [], the walk from a visits b first, then c below it, giving [c,
// b]; the direct link from a to c is then skipped as done. One failure anywhere discards the whole
// result.
std::shared_ptr<BundleManifest> BundleManifest::FromDirectDependencies(
    const std::map<std::string, std::vector<std::string>>& direct, std::string* error) {
  std::map<std::string, std::vector<std::string>> result;
  std::string failure;
  for (const auto& entry : direct) {
    // A plain reference, not a structured binding: clang before 16 cannot capture those.
    const std::string& bundle = entry.first;
    std::vector<std::string> order;
    std::set<std::string> done;
    std::vector<std::string> stack;
    // A std::function because the lambda calls itself. `stack` is the path from the starting
    // bundle to the current node, `done` the nodes already listed.
    std::function<bool(const std::string&)> visit = [&](const std::string& node) -> bool {
      auto it = direct.find(node);
      if (it == direct.end()) {
        // The stack is not empty here: the starting bundle is itself a key of `direct`, so only a
        // dependency can be missing.
        failure = "\"" + stack.back() + "\" depends on \"" + node + "\", which is not a bundle";
        return false;
      }
      // Meeting a node that is still on the path means a cycle. The message starts at its first
      // occurrence, so a stack of x, y, z meeting y again reads "y -> z -> y", without x.
      if (std::find(stack.begin(), stack.end(), node) != stack.end()) {
        std::string cycle;
        for (auto s = std::find(stack.begin(), stack.end(), node); s != stack.end(); ++s) {
          cycle += *s + " -> ";
        }
        failure = "dependency cycle: " + cycle + node;
        return false;
      }
      stack.push_back(node);
      // A copy, so sorting leaves the caller's map unchanged.
      std::vector<std::string> deps = it->second;
      std::sort(deps.begin(), deps.end());
      for (const auto& dep : deps) {
        if (done.count(dep) && dep != bundle) continue;
        if (!visit(dep)) return false;
      }
      stack.pop_back();
      // Appended after the loop over its dependencies, which puts them ahead of it. The starting
      // bundle is left out of its own list.
      if (node != bundle && done.insert(node).second) order.push_back(node);
      return true;
    };
    if (!visit(bundle)) {
      if (error) *error = failure;
      return nullptr;
    }
    result[bundle] = std::move(order);
  }
  return std::make_shared<BundleManifest>(std::move(result));
}

// The reference points into this manifest, or to a shared empty list for an unknown bundle, so it
// must not be kept longer than the manifest.
const std::vector<std::string>& BundleManifest::GetAllDependencies(
    std::string_view bundle) const {
  static const std::vector<std::string> kNone;
  auto it = m_bundles.find(ToLowerAscii(bundle));
  return it == m_bundles.end() ? kNone : it->second;
}

std::vector<std::string> BundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const auto& [key, _] : m_bundles) names.push_back(key);
  return names;
}

bool BundleManifest::Contains(std::string_view bundle) const {
  return m_bundles.find(ToLowerAscii(bundle)) != m_bundles.end();
}

// ordered_json keeps insertion order, so "format" comes first and the bundles follow in the map's
// key order.
std::string BundleManifest::ToJson() const {
  nlohmann::ordered_json json;
  json["format"] = 1;
  nlohmann::ordered_json bundles = nlohmann::ordered_json::object();
  for (const auto& [key, deps] : m_bundles) bundles[key] = deps;
  json["bundles"] = std::move(bundles);
  return json.dump(2) + "\n";
}

}  // namespace engine
