/*
 * Reads a template's JSON into a tree of nodes, strictly: an unknown key, a wrong shape or a
 * missing name fails the whole template. The text is first parsed with a depth limit and its
 * format checked, then a recursive parser fills the nodes from the root down. The first problem
 * stops the descent, and its message, with the path of the node at fault, travels back up to the
 * caller. Reading from a file only adds loading the text and taking the name from the path.
 */
#include "engine/assets/TemplateAsset.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/json/BoundedJson.h"

namespace engine {

namespace {

using nlohmann::json;

// Walks the JSON tree and holds the message of the failure that stopped it.
struct Parser {
  std::string error;

  // Returns false so that callers can record the message and leave in one statement. The path is
  // empty only while no node name is known yet, and the message then goes without a node prefix.
  bool Fail(const std::string& path, const std::string& why) {
    error = path.empty() ? why : "node \"" + path + "\": " + why;
    return false;
  }

  // Exactly n numbers are required, so [1, 2, 3] is refused for an [x, y] value. The Read
  // overloads go through a local array, so their target stays untouched on failure.
  bool Floats(const json& v, float* out, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!v[i].is_number()) return false;
      out[i] = v[i].get<float>();
    }
    return true;
  }
  bool Read(const json& v, Vec2& out) {
    float f[2];
    if (!Floats(v, f, 2)) return false;
    out = {f[0], f[1]};
    return true;
  }
  bool Read(const json& v, Vec3& out) {
    float f[3];
    if (!Floats(v, f, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }

  // Keys that are absent leave the defaults of RectData in place; a misspelt one is an error
  // rather than a silently ignored setting.
  bool ParseRect(const json& j, const std::string& path, TemplateNode::RectData& rect) {
    if (!j.is_object()) return Fail(path, "\"rect\" is not an object");
    for (const auto& [key, value] : j.items()) {
      Vec2* target = key == "anchorMin"          ? &rect.anchorMin
                     : key == "anchorMax"        ? &rect.anchorMax
                     : key == "pivot"            ? &rect.pivot
                     : key == "sizeDelta"        ? &rect.sizeDelta
                     : key == "anchoredPosition" ? &rect.anchoredPosition
                                                 : nullptr;
      if (target) {
        if (!Read(value, *target)) return Fail(path, "rect \"" + key + "\" is not [x, y]");
      } else {
        return Fail(path, "unknown rect key \"" + key + "\"");
      }
    }
    return true;
  }

  // Recursive, as is instantiating the tree: Parse refuses texts nested deeper than
  // kMaxJsonDepth first, which bounds a template to 31 levels of nodes (real views are 6).
  bool ParseNode(const json& j, const std::string& parentPath, bool top, TemplateNode& node) {
    if (!j.is_object()) return Fail(parentPath, "a node is not a JSON object");
    // The name is read ahead of the loop below because messages and child paths need it. The
    // library's json type visits keys in sorted order, so "children" would come up before "name".
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      return Fail(parentPath, top ? "the root has no name" : "a child has no name");
    }
    node.name = j["name"].get<std::string>();
    // '/' joins names into node paths: a child called "a/b" would have the same path as the node
    // "b" below "a".
    if (node.name.find_first_of("/:") != std::string::npos) {
      return Fail(parentPath, "name \"" + node.name + "\" contains '/' or ':'");
    }
    // Messages show the full path, the root's name first.
    const std::string shown = top ? node.name : parentPath + "/" + node.name;
    for (const auto& [key, value] : j.items()) {
      if (key == "name") continue;
      // Only the root may carry "format"; on a child it falls through to the unknown-key error.
      if (key == "format" && top) continue;
      if (key == "active") {
        if (!value.is_boolean()) return Fail(shown, "\"active\" is not true or false");
        node.active = value.get<bool>();
      } else if (key == "position" || key == "rotation" || key == "scale") {
        Vec3& target = key == "position" ? node.position
                       : key == "rotation" ? node.rotation
                                           : node.scale;
        if (!Read(value, target)) return Fail(shown, "\"" + key + "\" is not [x, y, z]");
      } else if (key == "rect") {
        // Assigned, not emplace()d: clang 14 takes the nested type for not default-constructible.
        node.rect = TemplateNode::RectData{};
        if (!ParseRect(value, shown, *node.rect)) return false;
      } else if (key == "components") {
        if (!value.is_array()) return Fail(shown, "\"components\" is not a list");
        for (const auto& c : value) {
          if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            return Fail(shown, "a component has no \"type\"");
          }
          TemplateNode::ComponentData data;
          data.type = c["type"].get<std::string>();
          // A component holds nothing but "type" and "fields". Field names and values are not
          // judged here, since that takes the component registry; they are kept as JSON until
          // binding.
          for (const auto& [ck, cv] : c.items()) {
            if (ck == "type") continue;
            if (ck != "fields") {
              return Fail(shown, "component \"" + data.type + "\": unknown key \"" + ck + "\"");
            }
            if (!cv.is_object()) {
              return Fail(shown, "component \"" + data.type + "\": \"fields\" is not an object");
            }
            data.fields = cv;
          }
          node.components.push_back(std::move(data));
        }
      } else if (key == "children") {
        if (!value.is_array()) return Fail(shown, "\"children\" is not a list");
        for (const auto& c : value) {
          // The child is moved in only once its whole subtree has parsed. List order is kept and
          // becomes the order in which the objects are created.
          TemplateNode child;
          if (!ParseNode(c, shown, false, child)) return false;
          node.children.push_back(std::move(child));
        }
      } else {
        return Fail(shown, "unknown key \"" + key + "\"");
      }
    }
    return true;
  }
};

}  // namespace

std::shared_ptr<TemplateAsset> TemplateAsset::Parse(std::string name, std::string_view text,
                                                    std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<TemplateAsset> {
    if (error) *error = "template \"" + name + "\": " + why;
    return nullptr;
  };
  bool tooDeep = false;
  json j = ParseBoundedJson(text, &tooDeep);
  // Tested before the validity check, so a text that is too deep is reported as such and not as
  // broken JSON.
  if (tooDeep) return fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  if (j.is_discarded()) return fail("not valid JSON");
  if (!j.is_object()) return fail("not a JSON object");
  // A template without "format" is refused just like one with another value, and the text "1" does
  // not equal the number 1.
  if (!j.contains("format") || j["format"] != 1) return fail("format is not 1");
  Parser parser;
  TemplateNode root;
  // On failure the partly filled root is dropped, so callers never see half a tree.
  if (!parser.ParseNode(j, "", true, root)) return fail(parser.error);
  return std::make_shared<TemplateAsset>(std::move(name), std::move(root));
}

// A file that cannot be opened is reported by its path; later errors use the asset name.
std::shared_ptr<TemplateAsset> TemplateAsset::ParseFile(const std::string& path,
                                                        std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read template " + path;
    return nullptr;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // stem drops the folder and the last extension only: "scenes/Main.json" becomes "Main",
  // "a.b.json" becomes "a.b".
  return Parse(std::filesystem::path(path).stem().string(), text, error);
}

}  // namespace engine
