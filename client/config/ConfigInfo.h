#pragma once
// What a table kind is made of: its file name and the table class that parses it.
#include <memory>
#include <string>

#include "client/config/ConfigBase.h"

namespace tesmaru {

class ConfigInfo {
 public:
  using Factory = std::unique_ptr<ConfigBase> (*)();

  ConfigInfo(std::string name, Factory type) : fileName(std::move(name)), configType(type) {}

  std::string fileName;
  Factory configType;
};

}  // namespace tesmaru
