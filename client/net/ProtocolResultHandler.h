#pragma once
// What a request's result handler is: a callable bound to a receiver and a method, called
// with (the transport's error text — empty whenever a handler is called —, the answer text
// already deciphered, the request).
#include <string>

#include "engine/core/Delegate.h"

namespace tesmaru {

class ProtocolBase;

using ProtocolResultHandler =
    engine::Delegate<void(const std::string& error, const std::string& result, ProtocolBase& protocol)>;

}  // namespace tesmaru
