#pragma once
// Thrown by a stand-in Java method to report a Java exception; the bridge catches it and
// turns it into the call's error text ("<javaClass>: <message>").
#include <stdexcept>
#include <string>

namespace platform {

class JavaException : public std::runtime_error {
 public:
  explicit JavaException(const std::string& message, std::string javaClass = "java.lang.RuntimeException")
      : std::runtime_error(message), m_javaClass(std::move(javaClass)) {}
  const std::string& javaClass() const { return m_javaClass; }

 private:
  std::string m_javaClass;
};

}  // namespace platform
