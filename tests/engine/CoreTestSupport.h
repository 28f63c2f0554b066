#pragma once
// Test helpers for the scene runtime: an engine stepped with an exact dt, and a behaviour
// that records its hooks into a shared journal ("name.Hook").
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace coretest {

using Journal = std::vector<std::string>;

class Probe : public engine::Behaviour {
 public:
  explicit Probe(Journal* journal, std::string tag = {}) : m_journal(journal), m_tag(std::move(tag)) {}

  // Extra work done inside a hook (runs after the hook is recorded).
  std::function<void(Probe&)> onAwake, onEnable, onCreated, onUpdate, onLateUpdate, onDisable,
      onDestroyed;
  bool recordFrames = true;   // record Update / LateUpdate
  bool recordFixed = false;   // record FixedUpdate
  int updates = 0;
  int fixedUpdates = 0;

  std::string tag() const { return m_tag.empty() ? name() : m_tag; }

 protected:
  void Awake() override { Hook("Awake", onAwake); }
  void OnEnable() override { Hook("OnEnable", onEnable); }
  void OnCreated() override { Hook("OnCreated", onCreated); }
  void Update() override {
    ++updates;
    if (recordFrames) Hook("Update", onUpdate);
    else if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate() override {
    ++fixedUpdates;
    if (recordFixed) Record("FixedUpdate");
  }
  void LateUpdate() override {
    if (recordFrames) Hook("LateUpdate", onLateUpdate);
    else if (onLateUpdate) onLateUpdate(*this);
  }
  void OnDisable() override { Hook("OnDisable", onDisable); }
  void OnDestroyed() override { Hook("OnDestroyed", onDestroyed); }
  void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }

 private:
  void Record(const char* hook) {
    if (m_journal) m_journal->push_back(tag() + "." + hook);
  }
  void Hook(const char* hook, const std::function<void(Probe&)>& extra) {
    Record(hook);
    if (extra) extra(*this);
  }
  Journal* m_journal;
  std::string m_tag;
};

// An engine with a null front end; each test gets a fresh world.
class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.1;

  void Step(int frames = 1, double dt = kDt) { engine.StepFrames(frames, dt); }

  // A new active object with a probe, under `parent` (a root of the active scene if null).
  Probe* MakeProbe(const std::string& name, engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    return go->AddComponent<Probe>(&journal);
  }

  // The journal without the per-frame entries.
  Journal Lifecycle() const {
    Journal out;
    for (const auto& e : journal) {
      if (e.find(".Update") == std::string::npos && e.find(".LateUpdate") == std::string::npos &&
          e.find(".FixedUpdate") == std::string::npos)
        out.push_back(e);
    }
    return out;
  }

  Journal journal;  // declared first: the engine's teardown hooks still write to it
  engine::Engine engine;
};

}  // namespace coretest
