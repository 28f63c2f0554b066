/*
 * Guards the JSON parser with a cheap scan that counts open brackets without recursion.
 * ParseBoundedJson parses only what passes the scan, and the logged variant adds an error message
 * for depth refusals.
 */
#include "engine/json/BoundedJson.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string and expose
        // brackets inside it.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          // Stops at the first level past the limit: with 64, the result is never above 65,
          // however deep the text goes.
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        // Stray closers must not push the depth below zero, or they would hide the nesting that
        // follows.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

nlohmann::json ParseBoundedJson(std::string_view text, bool* tooDeep, int maxDepth) {
  const bool deep = JsonNestingDepth(text, maxDepth) > maxDepth;
  if (tooDeep) *tooDeep = deep;
  if (deep) return nlohmann::json(nlohmann::json::value_t::discarded);
  // The false turns exceptions off, so malformed text comes back as a discarded value.
  return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json ParseBoundedJsonLogged(std::string_view text, std::string_view what, int maxDepth) {
  bool deep = false;
  nlohmann::json value = ParseBoundedJson(text, &deep, maxDepth);
  if (deep) {
    Log::Error(std::string(what) + ": JSON nested deeper than " + std::to_string(maxDepth) +
               " levels; refused");
  }
  return value;
}

}  // namespace engine
