#pragma once
// A headless engine with a preference store in a fresh temporary file, for the tests of
// the entry object and of the scene helpers.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/NullFrontEnd.h"
#include "engine/prefs/Prefs.h"

namespace tesmaru::test {

class SceneFixture {
 public:
  SceneFixture()
      : m_dir(std::filesystem::temp_directory_path() /
              ("tesmaru-client-" + std::to_string(::getpid()) + "-" + std::to_string(s_next++))) {
    std::filesystem::create_directories(m_dir);
    engine::Prefs::OpenDefault(prefsPath());
    m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullFrontEnd>());
  }
  ~SceneFixture() {
    m_engine.reset();
    engine::Prefs::CloseDefault();
    std::filesystem::remove_all(m_dir);
  }

  engine::Engine& engine() { return *m_engine; }
  engine::Prefs& prefs() { return engine::Prefs::Default(); }
  std::string prefsPath() const { return (m_dir / "prefs.sqlite3").string(); }
  void Step(double dt = 1.0 / 60.0) { m_engine->Step(dt); }

 private:
  static inline int s_next = 0;
  std::filesystem::path m_dir;
  std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace tesmaru::test
