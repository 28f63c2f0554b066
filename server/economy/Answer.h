#pragma once
// What a game operation answers: a result code and, on success, the endpoint's members.
#include <nlohmann/json.hpp>

#include "server/core/ResultCode.h"

namespace server {

struct Answer {
  ResultCode code = ResultCode::kOk;
  nlohmann::json fields = nlohmann::json::object();

  static Answer Fail(ResultCode c) { return Answer{c, nlohmann::json::object()}; }
  bool ok() const { return code == ResultCode::kOk; }
};

}  // namespace server
