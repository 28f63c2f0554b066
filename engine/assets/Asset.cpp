/*
 * Releases an asset's data at most once, however often Unload is called.
 */
#include "engine/assets/Asset.h"

namespace engine {

void Asset::Unload() {
  if (m_unloaded) return;
  m_unloaded = true;
  ReleaseData();
}

}  // namespace engine
