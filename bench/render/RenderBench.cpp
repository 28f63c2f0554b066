// Benchmarks of the UI: layout and mesh rebuilding, a whole headless frame drawn in
// software at 540 × 960, and the floor that draws the very same geometry through
// SDL_RenderGeometry alone. The floor's geometry is recorded from one engine frame, so
// both draw identical triangles with identical textures.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

// Records what the UI submits in one frame.
class RecordingRenderer : public Renderer {
 public:
  struct Call {
    const Texture* texture;
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
    bool clipped;
    PixelRect clip;
  };
  int width() const override { return 540; }
  int height() const override { return 960; }
  void BeginFrame(Color32) override {}
  void SetClip(const PixelRect* clip) override {
    m_clipped = clip != nullptr;
    if (clip) m_clip = *clip;
  }
  void DrawGeometry(const Texture* texture, std::span<const UIVertex> v, std::span<const int> i) override {
    calls.push_back({texture, {v.begin(), v.end()}, {i.begin(), i.end()}, m_clipped, m_clip});
  }
  void EndFrame() override {}
  bool ReadPixels(PngCodec::Image&) override { return false; }
  std::vector<Call> calls;

 private:
  bool m_clipped = false;
  PixelRect m_clip;
};

// The floor: the recorded triangles and textures, drawn with nothing but SDL.
void BM_FloorRenderGeometry540x960(benchmark::State& state) {
  Scene scene(540, 960);
  RecordingRenderer recorder;
  scene.ui->Render(recorder);

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::map<const Texture*, SDL_Texture*> textures;
  struct Batch {
    SDL_Texture* texture;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool clipped;
    SDL_Rect clip;
  };
  std::vector<Batch> batches;
  for (const auto& call : recorder.calls) {
    SDL_Texture* tex = nullptr;
    if (call.texture) {
      auto& slot = textures[call.texture];
      if (!slot) {
        slot = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, call.texture->width(),
                                 call.texture->height());
        SDL_UpdateTexture(slot, nullptr, call.texture->pixels().data(), call.texture->width() * 4);
        SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(slot, call.texture->filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      }
      tex = slot;
    }
    Batch b{tex, {}, call.indices, call.clipped, {call.clip.x, call.clip.y, call.clip.width, call.clip.height}};
    for (const auto& v : call.vertices) b.vertices.push_back({{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
    batches.push_back(std::move(b));
  }
  for (auto _ : state) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const auto& b : batches) {
      SDL_RenderSetClipRect(renderer, b.clipped ? &b.clip : nullptr);
      SDL_RenderGeometry(renderer, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                         static_cast<int>(b.indices.size()));
    }
    SDL_RenderFlush(renderer);
  }
  state.counters["draw_calls"] = static_cast<double>(batches.size());
  for (auto& [k, t] : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_FloorRenderGeometry540x960)->Unit(benchmark::kMicrosecond);

}  // namespace
