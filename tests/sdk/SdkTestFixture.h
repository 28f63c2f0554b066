#pragma once
// A headless engine with the UI, the stand-in SDKs started on a fresh temporary data
// folder, every control at its defaults, and frame stepping in exact seconds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/FrontEndFactory.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "platform/java/NativeMessageDispatcher.h"
#include "sdk/common/StandinSdks.h"

namespace sdk::testing {

class SdkFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;

  void SetUp() override {
    engine::RectLayout::Reset();
    engine::FrontEndOptions options;
    options.headless = true;
    m_engine = std::make_unique<engine::Engine>(engine::CreateFrontEnd(options));
    std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-sdk-XXXXXX").string();
    dataDir = mkdtemp(pattern.data());
    StandinSdks::ResetAll();
    platform::NativeMessageDispatcher::Instance().UnregisterAll();
    StandinSdks::Start(*m_engine, dataDir);
  }
  void TearDown() override {
    StandinSdks::ResetAll();
    m_engine.reset();
    engine::RectLayout::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  engine::Engine& engine() { return *m_engine; }
  // Steps whole frames of kFrame seconds covering `seconds`.
  void Run(double seconds) {
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    m_engine->StepFrames(frames, kFrame);
  }
  void Frame() { m_engine->Step(kFrame); }
  // The active object at `path`, or null.
  static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }

  std::string dataDir;

 private:
  std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace sdk::testing
