/*
 * Launches a page in the system browser and turns a failure into a tip for the player. Open looks
 * at the launch result once: a settled failure shows the tip immediately, while a pending result
 * is handed to a routine on the host that waits for it. Both paths take their text from
 * FailureTip.
 */
#include "client/account/AgreementLink.h"

#include <memory>

#include "client/ui/ScreenManager.h"
#include "engine/core/Awaitables.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "platform/browser/SystemBrowser.h"

namespace tesmaru {

namespace {

// Result and address are taken by value so that they live in the coroutine while it is suspended;
// the raw pointer in the wait condition relies on that.
engine::Routine AwaitOpening(std::shared_ptr<const platform::SystemBrowser::OpenResult> result, std::string url) {
  const platform::SystemBrowser::OpenResult* outcome = result.get();
  co_await engine::WaitUntil([outcome] { return outcome->done(); });
  if (result->opened()) co_return;
  engine::Log::Warning("no browser could open " + url + " (" + result->error() + ")");
  ScreenManager::instance().ShowTip(AgreementLink::FailureTip(url), false, true);
}

}  // namespace

std::string AgreementLink::FailureTip(const std::string& url) {
  if (url.empty()) return "暂时无法打开协议页面，请稍后再试";
  return "无法打开浏览器，请在浏览器中访问：" + url;
}

void AgreementLink::Open(engine::Behaviour& host, const std::string& url) {
  std::shared_ptr<const platform::SystemBrowser::OpenResult> result = platform::SystemBrowser::Launch(url);
  if (!result->done()) {
    host.StartRoutine(AwaitOpening(std::move(result), url));
  } else if (!result->opened()) {
    // Refused or not started: the browser layer has logged its line already.
    ScreenManager::instance().ShowTip(FailureTip(url), false, true);
  }
}

}  // namespace tesmaru
