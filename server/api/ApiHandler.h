#pragma once
// The game API as an HTTP handler: POST /qelvorn_2/<group>/<name> with the form field
// "param" in an application/x-www-form-urlencoded body, GET /healthz and the agreement
// pages (GET /pages/agreement.html, /pages/privacy.html). Turns each
// request into a router call and the router's reply into the answer and its log note.
#include <string>
#include <string_view>

#include "server/api/LiveApi.h"
#include "server/http/HttpMessage.h"

namespace server {

class ApiHandler {
 public:
  // Each request goes to the router of the configuration in force when it starts.
  explicit ApiHandler(const LiveApi& api) : m_api(api) {}

  http::Response operator()(const http::Request& request) const;
  // The requests answered without the store (the configuration answer, the health check,
  // the static pages), which the server may run on its I/O threads.
  static bool RunsInline(const http::Request& request);

  // The value of the first field called `name` in a form-encoded body, decoded; false when
  // there is none or it is not well formed.
  static bool FormField(std::string_view body, std::string_view name, std::string& value);

 private:
  const LiveApi& m_api;
};

}  // namespace server
