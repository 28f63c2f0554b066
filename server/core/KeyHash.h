#pragma once
// Tokens and video keys are kept only as this digest, so a copy of the database does not
// let anyone act as a player.
#include <string>
#include <string_view>

namespace server {

// 64 lower-case hex digits of the SHA-256 digest of `key`.
std::string KeyHash(std::string_view key);

}  // namespace server
