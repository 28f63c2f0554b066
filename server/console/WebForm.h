#pragma once
// Reading what a browser sends: url-encoded forms and query strings, and cookies.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

class WebForm {
 public:
  // Parses "a=1&b=x+y&a=2" (also a query string); bad percent escapes are kept as text.
  static WebForm Parse(std::string_view encoded);
  // The cookies of a Cookie header, "a=1; b=2".
  static WebForm Cookies(std::string_view header);

  // The first value of `name`, or "".
  std::string Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  // Every value of `name`, in order.
  std::vector<std::string> All(std::string_view name) const;

  static std::string Decode(std::string_view text);
  static std::string Encode(std::string_view text);

 private:
  std::vector<std::pair<std::string, std::string>> m_fields;
};

}  // namespace server
