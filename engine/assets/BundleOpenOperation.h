#pragma once
// Opens a bundle file without blocking a frame: each Step() reads the next slice of the
// file (bringing it into the page cache, so later loads do not wait for the disk), and the
// step that reads the last slice opens the archive, which then reads its entries from the
// file. A routine steps it once per frame until isDone().
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"

namespace engine {

class BundleOpenOperation {
 public:
  static constexpr std::size_t kDefaultBytesPerStep = 256 * 1024;

  explicit BundleOpenOperation(std::string filePath,
                               std::size_t bytesPerStep = kDefaultBytesPerStep);

  // Does one frame's share of the work; nothing once done.
  void Step();

  bool isDone() const { return m_done; }
  // 0 before the first step, 1 once done.
  float progress() const;
  // Once done: the bundle, or none when the file could not be read or opened (error()
  // then says why; the error is logged too).
  const std::shared_ptr<Bundle>& bundle() const { return m_bundle; }
  const std::string& error() const { return m_error; }
  const std::string& filePath() const { return m_path; }

 private:
  void Finish(std::string error);

  std::string m_path;
  std::size_t m_bytesPerStep;
  std::ifstream m_file;
  std::vector<std::uint8_t> m_slice;
  std::size_t m_read = 0;
  std::size_t m_size = 0;
  bool m_started = false;
  bool m_done = false;
  std::shared_ptr<Bundle> m_bundle;
  std::string m_error;
};

}  // namespace engine
