#pragma once
// A headless engine with the UI attached and one canvas, plus helpers to build rect
// objects and step frames; shared by the UI, render and input tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/FrontEndFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/headless/HeadlessFrontEnd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RectLayout::Reset();
    FrontEndOptions options;
    options.headless = true;
    options.headlessWidth = width;
    options.headlessHeight = height;
    m_engine = std::make_unique<Engine>(CreateFrontEnd(options));
    canvasObject = GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }
  void TearDown() override {
    m_engine.reset();
    RectLayout::Reset();
  }

  Engine& engine() { return *m_engine; }
  HeadlessFrontEnd& frontEnd() { return static_cast<HeadlessFrontEnd&>(m_engine->frontEnd()); }
  UiSystem& ui() { return *UiSystem::current(); }
  void Frame(int n = 1) { m_engine->StepFrames(n, 1.0 / 60.0); }

  // A rect object under `parent` (the canvas when null), centred on its anchors by default.
  GameObject* MakeRect(const std::string& name, GameObject* parent, Vec2 size, Vec2 position = {},
                       Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, (parent ? parent : canvasObject)->transform());
    Transform* t = go->transform();
    t->SetIsRect(true);
    t->SetAnchorMin(anchorMin);
    t->SetAnchorMax(anchorMax);
    t->SetPivot(pivot);
    t->SetSizeDelta(size);
    t->SetAnchoredPosition(position);
    return go;
  }

  int width = 1080;
  int height = 1920;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;

 private:
  std::unique_ptr<Engine> m_engine;
};

}  // namespace engine::testing
