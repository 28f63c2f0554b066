#include "server/http/RequestParser.h"

#include <boost/beast/http/error.hpp>

namespace server::http {

namespace bhttp = boost::beast::http;

RequestParser::RequestParser(const HttpLimits& limits) : m_limits(limits) {
  header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
  body_limit(static_cast<std::uint64_t>(limits.maxBodyBytes));
  eager(true);
}

void RequestParser::on_request_impl(verb, string_view methodText, string_view target, int version,
                                    error_code&) {
  m_request.method.assign(methodText.data(), methodText.size());
  m_request.target.assign(target.data(), target.size());
  const auto question = target.find('?');
  if (question == string_view::npos) {
    m_request.path = m_request.target;
    m_request.query.clear();
  } else {
    m_request.path.assign(target.data(), question);
    m_request.query.assign(target.data() + question + 1, target.size() - question - 1);
  }
  m_version = version;
}

void RequestParser::on_response_impl(int, string_view, int, error_code& ec) {
  ec = bhttp::error::bad_method;  // never called for a request parser
}

void RequestParser::on_field_impl(field name, string_view nameText, string_view value, error_code& ec) {
  if (++m_fields > m_limits.maxHeaderCount) {
    m_refusal = Refusal::kHeaderCount;
    ec = bhttp::error::header_limit;
    return;
  }
  // Beast reads a body as chunked only when "chunked" is the last coding and otherwise
  // takes the request to have none. Any other coding is refused, so that this server and a
  // proxy in front of it can never disagree about where a request ends.
  if (name == field::transfer_encoding && !boost::beast::iequals(value, "chunked")) {
    m_refusal = Refusal::kTransferEncoding;
    ec = bhttp::error::bad_transfer_encoding;
    return;
  }
  if (name == field::expect && boost::beast::iequals(value, "100-continue")) m_expectContinue = true;
  m_request.headers.Add(std::string(nameText.data(), nameText.size()), std::string(value.data(), value.size()));
}

void RequestParser::on_header_impl(error_code&) {}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) {
  if (length) m_request.body.reserve(static_cast<std::size_t>(*length));
}

std::size_t RequestParser::on_body_impl(string_view body, error_code&) {
  m_request.body.append(body.data(), body.size());
  return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t, string_view, error_code&) {}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code&) {
  m_request.body.append(body.data(), body.size());
  return body.size();
}

void RequestParser::on_finish_impl(error_code&) {}

}  // namespace server::http
