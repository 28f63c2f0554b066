#pragma once
// Reads the members of a request object with their type, length and range checked. The
// first bad member is remembered for the log; the request is then answered kBadField.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace server {

class FieldReader {
 public:
  explicit FieldReader(const nlohmann::json& request) : m_request(request) {}

  // A text member of at most `maxBytes` bytes. Absent reads as empty; `required` makes an
  // absent or empty member an error.
  std::string Text(const char* key, std::size_t maxBytes, bool required = false);
  // An integer member within [lo, hi]; always required.
  long long Int(const char* key, long long lo, long long hi);

  bool ok() const { return m_error.empty(); }
  // "member \"x\" must be ..." for the first bad member.
  const std::string& error() const { return m_error; }

 private:
  void Fail(const char* key, const char* what);

  const nlohmann::json& m_request;
  std::string m_error;
};

}  // namespace server
