#pragma once
// The result codes every answer carries in "code", with the short text a player sees in
// "errorMsg". The client returns to its login scene on kTokenInvalid and kAccountUnavailable.
#include <string_view>

namespace server {

enum class ResultCode : int {
  kOk = 0,
  kTokenInvalid = -6,
  kAccountUnavailable = 2,
  kAccountDisabled = 3,
  kMissingParam = 1000,
  kParamNotBase64 = 1001,
  kParamNotDeciphered = 1002,
  kParamNotJson = 1003,
  kParamNotObject = 1004,
  kBadField = 1010,
  kWrongGameKey = 1011,
  kVideoKeyInvalid = 2001,
  kVideoKeyUsed = 2002,
  kVideoTooEarly = 2003,
  kVideoKeyExpired = 2004,
  kVideoLimitReached = 2005,
  kDrawsUsedUp = 2010,
  kSavingPotUnavailable = 2020,
  kCashOptionUnknown = 3001,
  kCashDailyLimit = 3002,
  kCashTotalLimit = 3003,
  kNotEnoughCoins = 3004,
  kInternal = 5000,
};

// The player-facing text for a code (empty for kOk).
std::string_view ResultMessage(ResultCode code);
// A short English name for logs and the admin tool ("ok", "token-invalid", ...).
std::string_view ResultName(ResultCode code);

}  // namespace server
