#pragma once
// The published ciphers and digests the game and its server speak: MD5, DES in ECB mode
// with PKCS#7 padding, standard Base64, the TEA block cipher, and random bytes from the
// operating system's CSPRNG. MD5 and DES go through OpenSSL (single DES lives in its
// legacy provider, which is loaded on first use).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crypto {

using Bytes = std::vector<std::uint8_t>;

// 32 lower-case hex digits of the MD5 digest of `data`.
std::string Md5Hex(std::string_view data);

// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
std::string Base64Encode(std::span<const std::uint8_t> data);
std::string Base64Encode(std::string_view data);
// None when `text` is not valid Base64 (whitespace is not accepted either).
std::optional<Bytes> Base64Decode(std::string_view text);

// DES-ECB with PKCS#7 padding. `key` must be exactly 8 bytes; other lengths fail.
std::optional<Bytes> DesEcbEncrypt(std::string_view key, std::span<const std::uint8_t> plain);
// None for a wrong key length, a length that is not a multiple of 8 or bad padding.
std::optional<Bytes> DesEcbDecrypt(std::string_view key, std::span<const std::uint8_t> cipher);

// The envelope used on the wire: DES-ECB/PKCS#7 of the UTF-8 text, then Base64.
std::optional<std::string> DesEncryptToBase64(std::string_view key, std::string_view plain);
std::optional<std::string> DesDecryptFromBase64(std::string_view key, std::string_view base64);

// TEA (64-bit block, 128-bit key, 32 cycles, delta 0x9E3779B9). Words are read and written
// big-endian from the 8 bytes of a block.
using TeaKey = std::array<std::uint32_t, 4>;
void TeaEncryptBlock(const TeaKey& key, std::uint8_t block[8]);
void TeaDecryptBlock(const TeaKey& key, std::uint8_t block[8]);
// Parses "0x01234567,0x89abcdef,..." (four words, hex with or without 0x, or decimal).
std::optional<TeaKey> ParseTeaKey(std::string_view text);

// `count` bytes from the OS CSPRNG (getrandom). Never returns weak bytes: aborts if the
// kernel cannot deliver.
Bytes RandomBytes(std::size_t count);
// `count` random bytes as 2*count lower-case hex digits.
std::string RandomHex(std::size_t count);
// A random text of `length` characters drawn uniformly from `alphabet`.
std::string RandomString(std::size_t length, std::string_view alphabet);

std::string ToHex(std::span<const std::uint8_t> data);

}  // namespace platform::crypto
