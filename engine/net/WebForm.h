#pragma once
// The fields of a POST form in the order they were added, and their
// application/x-www-form-urlencoded text.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebForm {
 public:
  using Field = std::pair<std::string, std::string>;

  // A name may be added more than once; every copy is sent.
  void AddField(std::string name, std::string value);
  const std::vector<Field>& fields() const { return m_fields; }
  bool empty() const { return m_fields.empty(); }

  // "name=value&name=value", each part escaped with EscapeFormValue.
  std::string Encode() const;

  // Form escaping: ASCII letters, digits and "*-._" stay, a space becomes '+', every other
  // byte (UTF-8 included) becomes %XX with upper-case hex digits.
  static std::string EscapeFormValue(std::string_view value);

 private:
  std::vector<Field> m_fields;
};

}  // namespace engine
