/*
 * Routes a request by its path: the health check first, then the agreement pages, then the game
 * API under the router's prefix. For an API call it checks the endpoint's shape and the method,
 * takes "param" from the form body and passes both to LiveApi. The reply's body becomes the
 * answer, while its code and note go to the response's log fields.
 */
#include "server/api/ApiHandler.h"

#include "server/pages/AgreementPages.h"

namespace server {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: '+' is a space and %XX a byte. False for a broken escape.
bool FormDecode(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Two digits must follow the '%': "%41" gives 4 * 16 + 1 = 65, the letter A, while "%4" at
      // the end is refused.
      if (i + 2 >= text.size()) return false;
      const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

bool IsForm(const http::Request& request) {
  const std::string* type = request.headers.Find("Content-Type");
  if (!type) return false;
  std::string_view media(*type);
  // Drops parameters such as "; charset=UTF-8" before the comparison; without a ';' the whole
  // value is kept.
  media = media.substr(0, media.find(';'));
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
  return http::EqualsNoCase(media, "application/x-www-form-urlencoded");
}

// The endpoint part of a path: two names of letters, "ad/startVideo".
bool IsEndpointShape(std::string_view endpoint) {
  // Splits at the first slash. A second one, as in "a/b/c", fails the letter test below.
  const auto slash = endpoint.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == endpoint.size()) return false;
  for (std::size_t i = 0; i < endpoint.size(); ++i) {
    const char c = endpoint[i];
    if (i == slash) continue;
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

http::Response NotFound() { return http::Response::Text(404, "not found\n"); }

http::Response WrongMethod(const char* allowed) {
  http::Response r = http::Response::Text(405, "method not allowed\n");
  r.headers.Add("Allow", allowed);
  return r;
}

}  // namespace

// Pairs are taken one at a time from the front. A pair whose name does not decode is skipped, but
// the first matching name settles the result, even if its value is broken. A name without '='
// counts as present with an empty value.
bool ApiHandler::FormField(std::string_view body, std::string_view name, std::string& value) {
  while (!body.empty()) {
    const auto amp = body.find('&');
    std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    const auto eq = pair.find('=');
    std::string key;
    if (!FormDecode(pair.substr(0, eq), key)) continue;
    if (key != name) continue;
    return FormDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), value);
  }
  return false;
}

// Looks at the path alone, so a request with the wrong method is answered inline too. A path added
// here must not need the store.
bool ApiHandler::RunsInline(const http::Request& request) {
  return request.path == "/healthz" || request.path == "/qelvorn_2/login/getSystemConfigList" ||
         AgreementPages::Find(request.path).has_value();
}

http::Response ApiHandler::operator()(const http::Request& request) const {
  if (request.path == "/healthz") {
    if (request.method != "GET" && request.method != "HEAD") return WrongMethod("GET, HEAD");
    return http::Response::Json(200, "{\"status\":\"ok\"}");
  }
  const std::string_view path(request.path);
  if (const auto page = AgreementPages::Find(path)) {
    if (request.method != "GET" && request.method != "HEAD") return WrongMethod("GET, HEAD");
    http::Response r = http::Response::Text(200, std::string(*page), std::string(AgreementPages::kContentType));
    // Static text only: nothing on the page may run or load from elsewhere.
    r.headers.Add("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    r.headers.Add("X-Content-Type-Options", "nosniff");
    return r;
  }
  // A path shorter than the prefix yields a shorter piece and compares unequal, so the substr that
  // follows stays in range.
  if (path.substr(0, ApiRouter::kPrefix.size()) != ApiRouter::kPrefix) return NotFound();
  const std::string_view endpoint = path.substr(ApiRouter::kPrefix.size());
  if (!IsEndpointShape(endpoint)) return NotFound();
  if (request.method != "POST") return WrongMethod("POST");

  // "param" is read from a form body only: never from the query string, which proxies and
  // access logs record.
  std::string value;
  const bool hasParam = IsForm(request) && FormField(request.body, "param", value);
  // A null pointer tells the router that the field is missing or malformed, which differs from a
  // field that is present but empty.
  auto reply = m_api.Handle(endpoint, hasParam ? &value : nullptr);
  if (!reply) return NotFound();
  // The HTTP status is 200 for every reply the router gives, including those whose code is not
  // kOk; such replies are marked as warnings in the log fields.
  http::Response response = http::Response::Text(200, std::move(reply->body));
  response.log.code = std::to_string(static_cast<int>(reply->code));
  response.log.note = std::move(reply->note);
  response.log.warning = reply->code != ResultCode::kOk;
  return response;
}

}  // namespace server
