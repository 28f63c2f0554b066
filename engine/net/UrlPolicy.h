#pragma once
// Which addresses the web client may reach: https to any host, plain http only to this
// machine (127.0.0.0/8, localhost, [::1]), so nothing the game sends travels in the clear.
#include <string>
#include <string_view>

namespace engine {

class UrlPolicy {
 public:
  // True for "localhost" (any case), a dotted IPv4 address in 127.0.0.0/8 and the IPv6
  // loopback address (with or without brackets).
  static bool IsLoopbackHost(std::string_view host);

  // Whether a request to `url` may be sent. On false, `why` (when given) says what is wrong
  // in a sentence fit for a log line.
  static bool IsAllowed(std::string_view url, std::string* why = nullptr);

  // Whether `url` parses and names a loopback host (any scheme).
  static bool IsLoopbackUrl(std::string_view url);

  // Whether `url` can serve as the base that endpoint paths are appended to: everything
  // IsAllowed checks, and no user name, query or fragment.
  static bool IsAllowedBaseUrl(std::string_view url, std::string* why = nullptr);
};

}  // namespace engine
