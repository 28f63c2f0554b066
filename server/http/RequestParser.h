#pragma once
// Parses one HTTP/1.x request straight into a Request, enforcing the header-count, header
// size and body limits. Beast does the syntax (and refuses differing Content-Length
// fields); this class adds what Beast leaves to its user.
#include <boost/beast/http/basic_parser.hpp>

#include <string>

#include "server/http/HttpLimits.h"
#include "server/http/HttpMessage.h"

namespace server::http {

class RequestParser : public boost::beast::http::basic_parser<true> {
 public:
  enum class Refusal { kNone, kHeaderCount, kTransferEncoding };

  explicit RequestParser(const HttpLimits& limits);

  Request& request() { return m_request; }
  int version() const { return m_version; }
  Refusal refusal() const { return m_refusal; }
  // The request carried "Expect: 100-continue".
  bool expectsContinue() const { return m_expectContinue; }

 private:
  using error_code = boost::beast::error_code;
  using string_view = boost::beast::string_view;
  using verb = boost::beast::http::verb;
  using field = boost::beast::http::field;

  void on_request_impl(verb method, string_view methodText, string_view target, int version,
                       error_code& ec) override;
  void on_response_impl(int, string_view, int, error_code& ec) override;
  void on_field_impl(field name, string_view nameText, string_view value, error_code& ec) override;
  void on_header_impl(error_code& ec) override;
  void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec) override;
  std::size_t on_body_impl(string_view body, error_code& ec) override;
  void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& ec) override;
  std::size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& ec) override;
  void on_finish_impl(error_code& ec) override;

  const HttpLimits& m_limits;
  Request m_request;
  int m_version = 11;
  int m_fields = 0;
  bool m_expectContinue = false;
  Refusal m_refusal = Refusal::kNone;
};

}  // namespace server::http
