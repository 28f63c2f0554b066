// Benchmarks of the UI: layout and mesh rebuilding, a whole headless frame drawn in
// software at 540 × 960, and the floor that draws the very same geometry through
// SDL_RenderGeometry alone. The floor's geometry is recorded from one engine frame, so
// both draw identical triangles with identical textures.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/common/GeometryFloor.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/render/headless/HeadlessFrontEnd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// 90 images (a 9-slice panel sprite and flat tiles from one atlas) and 10 labels of 20
// CJK characters: 100 widgets, 200 characters.
struct Scene {
  std::unique_ptr<Engine> engine;
  HeadlessFrontEnd* frontEnd = nullptr;
  std::shared_ptr<UiSystem> ui;
  std::vector<Transform*> moving;
  std::vector<Text*> labels;
  std::vector<Graphic*> graphics;

  explicit Scene(int width, int height) {
    auto fe = std::make_unique<HeadlessFrontEnd>(width, height);
    frontEnd = fe.get();
    frontEnd->SetDrawEveryFrame(true);
    engine = std::make_unique<Engine>(std::move(fe));
    ui = UiSystem::Install(*engine);
    std::vector<uint8_t> px(256 * 256 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = static_cast<uint8_t>(i), px[i + 1] = 128, px[i + 2] = 200, px[i + 3] = 255;
    auto atlas = std::make_shared<Texture>(256, 256, px);
    auto panel = std::make_shared<Sprite>(atlas, 0, 0, 64, 64);
    panel->borderLeft = panel->borderRight = panel->borderTop = panel->borderBottom = 16;
    auto tile = std::make_shared<Sprite>(atlas, 64, 0, 64, 64);

    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    auto rect = [&](GameObject* parent, Vec2 size, Vec2 pos) {
      GameObject* go = GameObject::Create("W", parent->transform());
      go->transform()->SetIsRect(true);
      go->transform()->SetSizeDelta(size);
      go->transform()->SetAnchoredPosition(pos);
      return go;
    };
    const char* kLine = "一石二鸟画龙点睛守株待兔亡羊补牢对牛弹琴";
    for (int i = 0; i < 90; ++i) {
      GameObject* go = rect(root, {100, 100}, {-450.0f + (i % 9) * 110.0f, 800.0f - (i / 9) * 110.0f});
      auto* image = go->AddComponent<Image>();
      image->sprite = i % 3 == 0 ? panel : tile;
      image->type = i % 3 == 0 ? Image::Type::Sliced : Image::Type::Simple;
      graphics.push_back(image);
      moving.push_back(go->transform());
    }
    for (int i = 0; i < 10; ++i) {
      GameObject* go = rect(root, {1000, 60}, {0, -350.0f - i * 60.0f});
      auto* label = go->AddComponent<Text>();
      label->text = kLine;
      label->fontSize = 40;
      labels.push_back(label);
      graphics.push_back(label);
      moving.push_back(go->transform());
    }
    engine->StepFrames(3, 1.0 / 60);  // rasterise glyphs, upload textures
  }
};

// Everything but drawing: the layout pass and every graphic's mesh, with all widgets moved
// and one label's text changed each frame.
void BM_UiUpdateAndLayout(benchmark::State& state) {
  Scene scene(540, 960);
  int frame = 0;
  for (auto _ : state) {
    float dx = (frame++ % 2) ? 1.0f : -1.0f;
    for (Transform* t : scene.moving) t->SetAnchoredPosition(t->anchoredPosition() + Vec2{dx, 0});
    Text* label = scene.labels[static_cast<size_t>(frame) % scene.labels.size()];
    label->text = frame % 2 ? "画龙点睛守株待兔亡羊补牢对牛弹琴一石二鸟" : "一石二鸟画龙点睛守株待兔亡羊补牢对牛弹琴";
    RectLayout::ApplyAll();
    int vertices = 0;
    for (Graphic* g : scene.graphics) vertices += g->mesh().currentVertCount();
    benchmark::DoNotOptimize(vertices);
  }
}
BENCHMARK(BM_UiUpdateAndLayout)->Unit(benchmark::kMicrosecond);

// One whole engine frame, drawn in software at 540 × 960 (static content: cached meshes).
void BM_UiFrameSoftware540x960(benchmark::State& state) {
  Scene scene(540, 960);
  for (auto _ : state) scene.engine->Step(1.0 / 60);
  state.counters["draw_calls"] = scene.frontEnd->renderer()->drawCalls();
}
BENCHMARK(BM_UiFrameSoftware540x960)->Unit(benchmark::kMicrosecond);

// What lies under the pointer: one raycast over the 100 widgets.
void BM_UiRaycast(benchmark::State& state) {
  Scene scene(540, 960);
  Vec2 screen = scene.ui->CanvasToScreen({0, -400});
  for (auto _ : state) benchmark::DoNotOptimize(scene.ui->Raycast(screen));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

// The floor: the recorded triangles and textures, drawn with nothing but SDL.
void BM_FloorRenderGeometry540x960(benchmark::State& state) {
  Scene scene(540, 960);
  bench::RecordingRenderer recorder(540, 960);
  scene.ui->Render(recorder);
  bench::GeometryFloor floor(recorder, 540, 960);
  for (auto _ : state) floor.Draw();
  state.counters["draw_calls"] = static_cast<double>(floor.batchCount());
}
BENCHMARK(BM_FloorRenderGeometry540x960)->Unit(benchmark::kMicrosecond);

}  // namespace
