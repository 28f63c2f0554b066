/*
 * Checks request members one by one without reporting errors by exception: a bad member yields an
 * empty string or 0 and leaves an error behind. Callers can therefore read several members in a
 * row and test ok() once, before using the values.
 */
#include "server/api/FieldReader.h"

namespace server {

void FieldReader::Fail(const char* key, const char* what) {
  // Later failures are ignored, so error() keeps naming the bad member that was read first.
  if (m_error.empty()) m_error = std::string("member \"") + key + "\" " + what;
}

std::string FieldReader::Text(const char* key, std::size_t maxBytes, bool required) {
  auto it = m_request.find(key);
  if (it == m_request.end() || it->is_null()) {
    if (required) Fail(key, "is missing");
    return {};
  }
  if (!it->is_string()) {
    Fail(key, "must be a string");
    return {};
  }
  const auto& text = it->get_ref<const std::string&>();
  if (text.size() > maxBytes) {
    Fail(key, "is too long");
    return {};
  }
  // Only a required member must have text; an optional one may be "", null or absent, all read as
  // empty.
  if (required && text.empty()) {
    Fail(key, "must not be empty");
    return {};
  }
  return text;
}

long long FieldReader::Int(const char* key, long long lo, long long hi) {
  auto it = m_request.find(key);
  if (it == m_request.end()) {
    Fail(key, "is missing");
    return 0;
  }
  if (!it->is_number_integer()) {
    Fail(key, "must be an integer");
    return 0;
  }
  // Unsigned values above the signed range are out of range too.
  if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(hi)) {
    Fail(key, "is out of range");
    return 0;
  }
  long long v = it->get<long long>();
  if (v < lo || v > hi) {
    Fail(key, "is out of range");
    return 0;
  }
  return v;
}

}  // namespace server
