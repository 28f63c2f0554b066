// A view template as the loader reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  (void)engine::TemplateAsset::Parse("Fuzz", std::string_view(reinterpret_cast<const char*>(data), size), &error);
  return 0;
}
