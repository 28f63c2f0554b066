#pragma once
// JSON from outside the program (server answers, bundles, templates, settings) is parsed
// through these, never with nlohmann::json::parse directly: copying, comparing or dumping a
// value recurses once per nesting level, so a document nested a hundred thousand levels
// deep would overflow the stack. Anything nested deeper than the limit is refused before
// it is parsed; real documents stay far below it.
#include <nlohmann/json.hpp>

#include <string_view>

namespace engine {

inline constexpr int kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in `text`, scanning at most until it passes
// `limit` (strings and escapes are skipped; the text need not be valid JSON).
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

// Parses `text`; a text that is not JSON or is nested deeper than `maxDepth` gives a
// discarded value (is_discarded()). When `tooDeep` is given it tells the two apart.
nlohmann::json ParseBoundedJson(std::string_view text, bool* tooDeep = nullptr,
                                int maxDepth = kMaxJsonDepth);

// The same, logging one error naming `what` when the text is refused for its depth.
nlohmann::json ParseBoundedJsonLogged(std::string_view text, std::string_view what,
                                      int maxDepth = kMaxJsonDepth);

}  // namespace engine
