#pragma once
// The game's own user agreement and privacy policy, served as static Chinese HTML pages
// ("/pages/agreement.html", "/pages/privacy.html"). The server's default client
// parameters point the game's agreement links at them.
#include <optional>
#include <string_view>

namespace server {

class AgreementPages {
 public:
  static constexpr std::string_view kAgreementPath = "/pages/agreement.html";
  static constexpr std::string_view kPrivacyPath = "/pages/privacy.html";
  static constexpr std::string_view kContentType = "text/html; charset=utf-8";

  // The page at `path`; none for any other path.
  static std::optional<std::string_view> Find(std::string_view path);
};

}  // namespace server
