#pragma once
// Operator passwords as a slow, salted scrypt digest (OpenSSL), kept as one text:
// "scrypt$<log2 N>$<r>$<p>$<salt, Base64>$<digest, Base64>". The cost travels with the
// digest, so raising it later still verifies the passwords hashed before.
#include <string>
#include <string_view>

namespace server {

class PasswordHash {
 public:
  struct Cost {
    int logN = 15;  // N = 32768: 32 MiB and about a tenth of a second per try
    int r = 8;
    int p = 1;
  };

  // A new random salt each call. Throws std::runtime_error if OpenSSL fails.
  static std::string Make(std::string_view password, Cost cost);
  static std::string Make(std::string_view password) { return Make(password, Cost{}); }
  // True when `password` gives `stored`; false for a wrong password or a malformed text.
  // The comparison takes the same time wherever the digests differ.
  static bool Verify(std::string_view password, std::string_view stored);
};

}  // namespace server
