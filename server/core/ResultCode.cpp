/*
 * Maps each result code to two fixed texts through a pair of parallel switches, one in Chinese for
 * players and one in English for logs. The returned views point at string literals, so they stay
 * valid for the life of the program and nobody frees them. A new code needs a case in both
 * switches.
 */
#include "server/core/ResultCode.h"

namespace server {

// Several codes may share a text: kParamNotBase64 and kParamNotObject read the same to a player,
// and ResultName is what tells them apart.
std::string_view ResultMessage(ResultCode code) {
  switch (code) {
    case ResultCode::kOk: return "";
    case ResultCode::kTokenInvalid: return "登录已过期，请重新登录";
    case ResultCode::kAccountUnavailable: return "账号不存在或已停用，请重新登录";
    case ResultCode::kAccountDisabled: return "账号已停用，请联系客服";
    case ResultCode::kMissingParam: return "请求缺少参数";
    case ResultCode::kParamNotBase64: return "请求数据格式错误";
    case ResultCode::kParamNotDeciphered: return "请求数据无法解密";
    case ResultCode::kParamNotJson: return "请求数据无法解析";
    case ResultCode::kParamNotObject: return "请求数据格式错误";
    case ResultCode::kBadField: return "请求参数错误";
    case ResultCode::kWrongGameKey: return "游戏版本不匹配，请更新游戏";
    case ResultCode::kVideoKeyInvalid: return "视频凭证无效";
    case ResultCode::kVideoKeyUsed: return "该视频奖励已领取";
    case ResultCode::kVideoTooEarly: return "视频未看完，无法领取奖励";
    case ResultCode::kVideoKeyExpired: return "视频凭证已过期";
    case ResultCode::kVideoLimitReached: return "今日视频奖励次数已用完";
    case ResultCode::kDrawsUsedUp: return "今日抽奖次数已用完";
    case ResultCode::kSavingPotUnavailable: return "储钱罐暂时不能领取";
    case ResultCode::kCashOptionUnknown: return "提现档位不存在";
    case ResultCode::kCashDailyLimit: return "今日该档位提现次数已用完";
    case ResultCode::kCashTotalLimit: return "该档位提现次数已用完";
    case ResultCode::kNotEnoughCoins: return "金币不足";
    case ResultCode::kInternal: return "服务器繁忙，请稍后再试";
  }
  // Reached just for a value outside the enum, such as a cast integer. The switch has no default
  // so that a compiler can warn when an enumerator lacks a case.
  return "服务器繁忙，请稍后再试";
}

// Names are distinct for every enumerator, so a log line identifies one code.
std::string_view ResultName(ResultCode code) {
  switch (code) {
    case ResultCode::kOk: return "ok";
    case ResultCode::kTokenInvalid: return "token-invalid";
    case ResultCode::kAccountUnavailable: return "account-unavailable";
    case ResultCode::kAccountDisabled: return "account-disabled";
    case ResultCode::kMissingParam: return "missing-param";
    case ResultCode::kParamNotBase64: return "param-not-base64";
    case ResultCode::kParamNotDeciphered: return "param-not-deciphered";
    case ResultCode::kParamNotJson: return "param-not-json";
    case ResultCode::kParamNotObject: return "param-not-object";
    case ResultCode::kBadField: return "bad-field";
    case ResultCode::kWrongGameKey: return "wrong-game-key";
    case ResultCode::kVideoKeyInvalid: return "video-key-invalid";
    case ResultCode::kVideoKeyUsed: return "video-key-used";
    case ResultCode::kVideoTooEarly: return "video-too-early";
    case ResultCode::kVideoKeyExpired: return "video-key-expired";
    case ResultCode::kVideoLimitReached: return "video-limit";
    case ResultCode::kDrawsUsedUp: return "draws-used-up";
    case ResultCode::kSavingPotUnavailable: return "saving-pot-unavailable";
    case ResultCode::kCashOptionUnknown: return "cash-option-unknown";
    case ResultCode::kCashDailyLimit: return "cash-daily-limit";
    case ResultCode::kCashTotalLimit: return "cash-total-limit";
    case ResultCode::kNotEnoughCoins: return "not-enough-coins";
    case ResultCode::kInternal: return "internal";
  }
  // An out-of-range value is reported like kInternal, matching the fallback text of ResultMessage.
  return "internal";
}

}  // namespace server
