#pragma once
// The server's HTTP request and response as plain values. Handlers are written against
// these types, so they can be tested by calling them directly, without a socket, and the
// HTTP library stays out of every header but the server's own.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::http {

// ASCII case-insensitive comparison, as header names are compared.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Header fields in the order they arrived (or are to be sent). A name may appear more
// than once (Set-Cookie); names compare without regard to case.
class Headers {
 public:
  using Field = std::pair<std::string, std::string>;

  // The value of the first field called `name`, or nullptr.
  const std::string* Find(std::string_view name) const {
    for (const auto& field : m_fields)
      if (EqualsNoCase(field.first, name)) return &field.second;
    return nullptr;
  }
  // The value of the first field called `name`, or `fallback`.
  std::string Get(std::string_view name, std::string_view fallback = {}) const {
    const std::string* value = Find(name);
    return value ? *value : std::string(fallback);
  }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // Every value of the fields called `name`, in order.
  std::vector<std::string> All(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& field : m_fields)
      if (EqualsNoCase(field.first, name)) out.push_back(field.second);
    return out;
  }
  // Appends a field, keeping any of the same name (use for Set-Cookie).
  void Add(std::string name, std::string value) { m_fields.emplace_back(std::move(name), std::move(value)); }
  // Replaces every field called `name` with one.
  void Set(std::string name, std::string value) {
    Remove(name);
    Add(std::move(name), std::move(value));
  }
  void Remove(std::string_view name) {
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                  [&](const Field& field) { return EqualsNoCase(field.first, name); }),
                   m_fields.end());
  }

  const std::vector<Field>& fields() const { return m_fields; }
  std::size_t size() const { return m_fields.size(); }
  bool empty() const { return m_fields.empty(); }
  auto begin() const { return m_fields.begin(); }
  auto end() const { return m_fields.end(); }

 private:
  std::vector<Field> m_fields;
};

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string target;  // as sent: path and query, e.g. "/metrics?x=1"
  std::string path;    // the target up to '?', not percent-decoded
  std::string query;   // after '?', without it; empty when there is none
  Headers headers;
  std::string body;
  std::string peer;  // the client's address, without the port
  bool tls = false;  // arrived over TLS

  // The first header called `name`, or "".
  std::string Header(std::string_view name) const { return headers.Get(name); }
};

struct Response {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";  // empty sends no Content-Type
  // Further fields. Content-Length, Connection and Date are the server's and are set by
  // it; Set-Cookie may be added more than once.
  Headers headers;
  std::string body;
  // For the request's log line only, never sent: the handler's own result code, why it
  // refused the request (no payloads or secrets), and whether that is worth a warning.
  struct LogNote {
    std::string code;
    std::string note;
    bool warning = false;
  } log;

  static Response Text(int status, std::string body, std::string contentType = "text/plain; charset=utf-8") {
    Response r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    return r;
  }
  static Response Json(int status, std::string body) { return Text(status, std::move(body), "application/json"); }
};

// Answers one request. Called on a thread of the server's own; a handler that blocks
// (a database, a file) holds up no connection but its own.
using Handler = std::function<Response(const Request&)>;

}  // namespace server::http
