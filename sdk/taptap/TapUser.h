#pragma once
// A TapTap account as the SDK reports it: its object id (stable for the account) and its
// public profile fields, read by name ("nickname", "avatar").
#include <string>
#include <string_view>

namespace sdk {

struct TapUser {
  std::string objectId;
  std::string nickname;
  std::string avatar;

  // The text of a profile field; empty for a field the account lacks.
  std::string Field(std::string_view name) const {
    if (name == "nickname") return nickname;
    if (name == "avatar") return avatar;
    if (name == "objectId") return objectId;
    return {};
  }
};

}  // namespace sdk
