/*
 * Answers each check by posting to SdkRuntime, so the callback runs after StartupWithTapTap has
 * returned. Init must come first, since it supplies the callbacks. A generation number ties each
 * posted answer to the state it was asked in, and Reset raises it so that older answers are
 * dropped.
 */
#include "sdk/taptap/AntiAddictionKit.h"

#include "engine/core/Log.h"
#include "sdk/common/SdkRuntime.h"
#include "sdk/taptap/AntiAddictionControl.h"

namespace sdk {

AntiAddictionKit& AntiAddictionKit::Get() {
  static AntiAddictionKit kit;
  return kit;
}

bool AntiAddictionKit::Init(const AntiAddictionConfig& config, ResultCallback onResult, FailureCallback onFailure) {
  // A refused Init returns before anything is stored, so an earlier configuration and its
  // callbacks stay in force.
  if (config.gameIdentifier.empty()) {
    engine::Log::Error("Anti-addiction stand-in: init refused, the game identifier must be set");
    return false;
  }
  m_config = config;
  m_onResult = std::move(onResult);
  m_onFailure = std::move(onFailure);
  m_initialised = true;
  return true;
}

std::string AntiAddictionKit::DescriptionFor(int code) {
  switch (code) {
    case AntiAddictionResult::kLoginSuccess:
      return "实名认证通过，可以进入游戏";
    case AntiAddictionResult::kPeriodRestrict:
      return "当前为健康保护时段。根据国家规定，未成年人仅可在周五、周六、周日和法定节假日的 20:00 至 21:00 "
             "进入游戏，请合理安排时间。";
    case AntiAddictionResult::kMinorAllowed:
      return "当前为未成年人可游戏时段，请注意休息";
    case AntiAddictionResult::kRealNameStop:
      return "实名认证已关闭，完成实名认证后才能进入游戏";
    default:
      return "防沉迷检查未通过（" + std::to_string(code) + "）";
  }
}

void AntiAddictionKit::StartupWithTapTap(const std::string& userIdentifier) {
  // Captured by value for the posted lambdas: if it was 0 here and Reset has since made it 1, the
  // answer is discarded even when Init has run again.
  int generation = m_generation;
  auto fail = [this, generation](std::string text) {
    SdkRuntime::Get().Post([this, generation, text] {
      if (generation == m_generation && m_onFailure) m_onFailure(text);
    });
  };
  if (!m_initialised) {
    engine::Log::Error("Anti-addiction stand-in: check before init");
    return;  // no callbacks to tell
  }
  // An empty identifier fails before the count rises and before a code is taken, so it does not
  // use up a queued code.
  if (userIdentifier.empty()) return fail("防沉迷检查失败：用户标识为空");
  ++m_checks;
  m_user = userIdentifier;
  // Each accepted check ends the previous game session, so EnterGame has to be called again
  // afterwards.
  m_inGame = false;
  AntiAddictionResult result;
  result.code = AntiAddictionControl::Get().TakeCode();
  result.extras["description"] = DescriptionFor(result.code);
  result.extras["userIdentifier"] = userIdentifier;
  SdkRuntime::Get().Post([this, generation, result] {
    if (generation == m_generation && m_onResult) m_onResult(result);
  });
}

void AntiAddictionKit::EnterGame() {
  if (m_user.empty()) {
    engine::Log::Warning("Anti-addiction stand-in: enter game without a checked user");
    return;
  }
  m_inGame = true;
}

void AntiAddictionKit::Logout() {
  m_user.clear();
  m_inGame = false;
}

void AntiAddictionKit::Reset() {
  // The generation is raised and not set back to zero like the other fields; otherwise an old
  // answer could match again.
  ++m_generation;
  m_initialised = false;
  m_config = {};
  m_onResult = nullptr;
  m_onFailure = nullptr;
  m_user.clear();
  m_inGame = false;
  m_checks = 0;
}

}  // namespace sdk
