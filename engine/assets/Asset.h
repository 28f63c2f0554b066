#pragma once
// Base of everything loaded from a bundle: a named, typed object that can be unloaded
// (its data released) when its bundle is closed with its loaded objects.
#include <string>

#include "engine/assets/AssetType.h"

namespace engine {

class Asset {
 public:
  Asset(std::string name, AssetType type) : m_name(std::move(name)), m_type(type) {}
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  const std::string& name() const { return m_name; }
  AssetType type() const { return m_type; }

  // Releases the asset's data; afterwards isUnloaded() is true. Holders keep a valid (but
  // empty) object rather than a dangling pointer.
  void Unload();
  bool isUnloaded() const { return m_unloaded; }

 protected:
  virtual void ReleaseData() {}

 private:
  std::string m_name;
  AssetType m_type;
  bool m_unloaded = false;
};

}  // namespace engine
