#pragma once
// UTF-8 <-> code points for the content tools, strict: malformed or overlong sequences,
// surrogates and values above U+10FFFF are rejected rather than replaced.
#include <optional>
#include <string>
#include <string_view>

namespace tools::text {

std::optional<std::u32string> DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view text);

// True for U+4E00..U+9FA5, the CJK Unified Ideographs of Unicode 1.1: one UTF-16 unit
// each, and every one of them is drawn by the game's UI font (later additions to the block
// are not).
bool IsBoardIdeograph(char32_t ch);

}  // namespace tools::text
