#pragma once
// The console's words in Chinese (the default) and English.
#include <string_view>

namespace server {

enum class ConsoleLang { kZh, kEn };

// The text of `key` in `lang`; the key itself if the table lacks it.
std::string_view ConsoleText(ConsoleLang lang, std::string_view key);

}  // namespace server
