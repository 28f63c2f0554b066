#pragma once
// The server's data folder: created owner-only, it holds the database and the message
// secret ("localMsgSecret"), which is generated from the CSPRNG on first start and kept in
// an owner-only file so that every later start hands out the same key.
#include <optional>
#include <string>

namespace server {

class DataDir {
 public:
  // Creates the folder if needed and restricts it to its owner. None with `error` set.
  static std::optional<DataDir> Prepare(const std::string& path, std::string& error);
  // A folder a server has already written (it holds the database), for the tools that work
  // on one: creates and changes nothing. None with `error` set.
  static std::optional<DataDir> Existing(const std::string& path, std::string& error);

  const std::string& path() const { return m_path; }
  std::string DatabasePath() const { return m_path + "/tesmaru.db"; }
  std::string SecretPath() const { return m_path + "/msg-secret"; }

  // The stored secret, or a new one written first. None with `error` set when the file
  // cannot be read or written or holds something that is not a secret of ours.
  std::optional<std::string> LoadOrCreateSecret(std::string& error) const;

  // A new secret from the CSPRNG.
  static std::string NewSecret();
  // Whether `text` has the form of a secret of ours.
  static bool IsSecret(const std::string& text);

  // Length of the secret; the cipher key is its 8 characters after the first.
  static constexpr std::size_t kSecretLength = 16;

 private:
  explicit DataDir(std::string path) : m_path(std::move(path)) {}
  std::string m_path;
};

}  // namespace server
