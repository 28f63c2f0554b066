#pragma once
// One answered request: the body to send, its result code, and a note for the request's
// log line when the request was refused (never a payload, token or key).
#include <string>

#include "server/core/ResultCode.h"

namespace server {

struct ApiReply {
  std::string body;
  ResultCode code = ResultCode::kOk;
  std::string note;
};

}  // namespace server
