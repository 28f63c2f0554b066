#pragma once
// Opens an agreement page (user agreement, privacy policy) in the system browser for a
// view. When no browser takes it, the player gets a tip with the address instead of
// nothing, and the log gets one line.
#include <string>

namespace engine {
class Behaviour;
}

namespace tesmaru {

class AgreementLink {
 public:
  // The tip shown when `url` could not be opened.
  static std::string FailureTip(const std::string& url);
  // Opens `url`; `host` (the view with the link) waits for the outcome and shows the tip
  // on failure. A host that goes away first drops the outcome.
  static void Open(engine::Behaviour& host, const std::string& url);
};

}  // namespace tesmaru
