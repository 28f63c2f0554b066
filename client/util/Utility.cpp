#include "client/util/Utility.h"

#include "platform/crypto/Crypto.h"

namespace tesmaru {

std::string Utility::GenerateMD5(std::string_view txt) { return platform::crypto::Md5Hex(txt); }

}  // namespace tesmaru
