/*
 * Spreads the opening of a bundle over several calls by reading the file slice by slice and then
 * handing its path to Bundle::OpenFile. The bytes read are thrown away. With the default step a
 * 600 KiB file takes three steps of 256, 256 and 88 KiB, the third also opening the archive.
 */
#include "engine/assets/BundleOpenOperation.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// At least one byte per step, since a step of zero would never reach the end.
BundleOpenOperation::BundleOpenOperation(std::string filePath, std::size_t bytesPerStep)
    : m_path(std::move(filePath)), m_bytesPerStep(std::max<std::size_t>(1, bytesPerStep)) {}

// The single exit for success and failure; an empty `error` means success.
void BundleOpenOperation::Finish(std::string error) {
  m_done = true;
  m_file.close();
  m_error = std::move(error);
  if (!m_error.empty()) Log::Error(m_error);
}

void BundleOpenOperation::Step() {
  if (m_done) return;
  if (!m_started) {
    m_started = true;
    m_file.open(m_path, std::ios::binary | std::ios::ate);
    if (!m_file) return Finish("cannot open bundle " + m_path + ": no such file");
    m_size = static_cast<std::size_t>(m_file.tellg());
    m_file.seekg(0);
  }
  const std::size_t want = std::min(m_bytesPerStep, m_size - m_read);
  if (want > 0) {
    m_slice.resize(want);
    m_file.read(reinterpret_cast<char*>(m_slice.data()), static_cast<std::streamsize>(want));
    if (static_cast<std::size_t>(m_file.gcount()) != want) {
      return Finish("cannot open bundle " + m_path + ": read error");
    }
    m_read += want;
  }
  // An empty file gets here on its first step and is left for OpenFile to judge.
  if (m_read < m_size) return;
  m_slice.clear();
  m_slice.shrink_to_fit();
  std::string error;
  m_bundle = Bundle::OpenFile(m_path, &error);
  Finish(m_bundle ? std::string() : error);
}

float BundleOpenOperation::progress() const {
  if (m_done) return 1.0f;
  if (!m_started || m_size == 0) return 0.0f;
  // The last step (opening the archive) is counted as the final tenth.
  return 0.9f * static_cast<float>(m_read) / static_cast<float>(m_size);
}

}  // namespace engine
