/*
 * Decides from an address's parsed parts whether the client may use it. Each URL check runs Parse,
 * which has libcurl split the text, and then judges the scheme and host, with IsLoopbackHost
 * deciding where plain http is accepted. Failures pass through Fail, which fills the optional
 * reason and returns false.
 */
#include "engine/net/UrlPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace engine {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};

// A part of a parsed URL, empty when the URL has none.
std::string Part(CURLU* u, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(u, part, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
  // curl_url_get allocates the string, and the caller has to release it with curl_free.
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

struct ParsedUrl {
  std::string scheme, host, user, query, fragment;
};

bool Parse(std::string_view url, ParsedUrl& out, std::string* why) {
  if (url.empty()) return Fail(why, "The address is empty");
  // libcurl reads a C string and would stop at the NUL, so the checks would cover only the start
  // of the address.
  if (url.find('\0') != std::string_view::npos)
    return Fail(why, "The address contains a NUL character");
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) return Fail(why, "Out of memory while reading the address");
  const std::string text(url);
  // With no flags libcurl does not guess a missing scheme, so "example.com/x" is rejected here.
  CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0);
  if (rc != CURLUE_OK)
    return Fail(why, "Not a valid address (" + std::string(curl_url_strerror(rc)) + "): " + text);
  out.scheme = Part(u.get(), CURLUPART_SCHEME);
  out.host = Part(u.get(), CURLUPART_HOST);
  out.user = Part(u.get(), CURLUPART_USER);
  out.query = Part(u.get(), CURLUPART_QUERY);
  out.fragment = Part(u.get(), CURLUPART_FRAGMENT);
  return true;
}

}  // namespace

bool UrlPolicy::IsLoopbackHost(std::string_view host) {
  if (EqualsNoCase(host, "localhost")) return true;
  // Strips URL brackets, which inet_pton does not accept: "[::1]" becomes "::1".
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
  }
  return false;
}

bool UrlPolicy::IsLoopbackUrl(std::string_view url) {
  ParsedUrl p;
  return Parse(url, p, nullptr) && IsLoopbackHost(p.host);
}

bool UrlPolicy::IsAllowed(std::string_view url, std::string* why) {
  ParsedUrl p;
  if (!Parse(url, p, why)) return false;
  // Checked before the scheme, so even an https address is refused without a host.
  if (p.host.empty()) return Fail(why, "The address has no host: " + std::string(url));
  if (p.scheme == "https") return true;
  if (p.scheme == "http") {
    if (IsLoopbackHost(p.host)) return true;
    return Fail(why, "Plain http is only allowed to this machine (127.0.0.0/8, localhost, [::1]); use https for " +
                         p.host + ": " + std::string(url));
  }
  return Fail(why, "Only http and https addresses are allowed, not " + p.scheme + ": " + std::string(url));
}

bool UrlPolicy::IsAllowedBaseUrl(std::string_view url, std::string* why) {
  if (!IsAllowed(url, why)) return false;
  ParsedUrl p;
  Parse(url, p, why);
  if (!p.user.empty()) return Fail(why, "The server address must not carry a user name: " + std::string(url));
  // Endpoint paths appended after a '?' or '#' would land in the query or fragment instead of the
  // path.
  if (!p.query.empty() || !p.fragment.empty())
    return Fail(why, "The server address must not have a query or fragment: " + std::string(url));
  return true;
}

}  // namespace engine
