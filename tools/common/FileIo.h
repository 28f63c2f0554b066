#pragma once
// Whole-file reads and writes for the content tools. Writes go to a temporary file beside
// the target and are renamed over it, so a build step never leaves half a file behind.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tools {

std::optional<std::string> ReadFile(const std::string& path);
// Creates missing parent folders. False (with `error` set) when anything fails.
bool WriteFile(const std::string& path, std::string_view data, std::string* error = nullptr);

}  // namespace tools
