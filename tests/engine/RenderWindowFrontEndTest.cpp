// The window front end on SDL's dummy video driver: mouse and wheel events become
// pointer events in drawable pixels with y up, closing the window asks to quit, and a
// frame drawn through the UI can be read back from the window's renderer; drawn in
// software, a change redraws only the area it touched.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "engine/app/Engine.h"
#include "engine/app/FrontEndFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/sdl/SdlFrontEnd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/software/SoftwareRenderer.h"

namespace engine {
namespace {

void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.windowID = 1;
  SDL_PushEvent(&e);
}

TEST(RenderWindowFrontEndTest, TranslatesEventsAndDrawsLetterboxed) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // Its GL path would load the system GL stack, which leaks at exit; software is enough here.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  FrontEndOptions options;
  options.windowWidth = 540;
  options.windowHeight = 960;
  options.vsync = false;
  auto created = CreateFrontEnd(options);
  if (!created) GTEST_SKIP() << "no dummy video driver in this SDL build";
  auto* window = dynamic_cast<SdlFrontEnd*>(created.get());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsHeadless());
  RectLayout::Reset();
  Engine engine(std::move(created));
  FrontEnd::Size size = window->WindowSize();
  ASSERT_GT(size.width, 0);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 200;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  SDL_PushEvent(&wheel);
  window->PollEvents();
  auto events = window->input().Take();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
  float scale = static_cast<float>(size.width) / 540.0f;  // drawable pixels per window point
  EXPECT_FLOAT_EQ(events[0].position.x, 100 * scale);
  EXPECT_FLOAT_EQ(events[0].position.y, static_cast<float>(size.height) - 200 * scale) << "y measured up";
  EXPECT_EQ(events[1].type, InputEvent::Type::PointerUp);
  EXPECT_EQ(events.back().type, InputEvent::Type::Scroll);
  EXPECT_FLOAT_EQ(events.back().scroll.y, 2);

  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  GameObject* box = GameObject::Create("Box", canvasObject->transform());
  box->transform()->SetIsRect(true);
  box->transform()->SetSizeDelta({1080, 960});
  box->transform()->SetAnchoredPosition({0, 480});  // the top half of the canvas
  box->AddComponent<Image>()->color = {0, 0, 1, 1};
  engine.Step(1.0 / 60);
  PngCodec::Image img;
  ASSERT_TRUE(window->renderer()->ReadPixels(img));
  auto px = [&](int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 2]; };
  EXPECT_EQ(px(img.width / 2, img.height / 4), 255);
  EXPECT_EQ(px(img.width / 2, img.height * 3 / 4), 0);

  // A still picture is drawn once; a change of colour, place or texture, a window that
  // must be repainted and a screenshot each draw the next frame.
  int shown = window->framesPresented();
  engine.StepFrames(3, 1.0 / 60);
  EXPECT_EQ(window->framesPresented(), shown) << "nothing changed: nothing drawn";
  box->GetComponent<Image>()->color = {0, 1, 0, 1};
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->framesPresented(), ++shown);
  ASSERT_TRUE(window->renderer()->ReadPixels(img));
  EXPECT_EQ(img.rgba[(static_cast<size_t>(img.height / 4) * img.width + img.width / 2) * 4 + 1], 255);
  for (int i = 0; i < 3; ++i) {
    box->transform()->SetAnchoredPosition({static_cast<float>(i + 1), 480});
    engine.Step(1.0 / 60);
    EXPECT_EQ(window->framesPresented(), ++shown) << "moving: drawn every frame";
  }
  // Drawn in software, a small move redraws only around the moved box, and what the
  // window shows is what drawing the whole frame again gives.
  ASSERT_TRUE(window->drawsInSoftware());
  auto* software = static_cast<SoftwareRenderer*>(window->renderer());
  GameObject* small = GameObject::Create("Small", canvasObject->transform());
  small->transform()->SetIsRect(true);
  small->transform()->SetSizeDelta({40, 40});
  small->transform()->SetAnchoredPosition({100, -300});
  small->AddComponent<Image>()->color = {1, 0, 0, 0.5f};
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->framesPresented(), ++shown);
  small->transform()->SetAnchoredPosition({110, -300});
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->framesPresented(), ++shown);
  const PixelRect area = software->lastFrameArea();
  EXPECT_GE(area.width, 25 * scale);
  EXPECT_LE(area.width, 28 * scale);
  EXPECT_GE(area.height, 20 * scale);
  EXPECT_LE(area.height, 22 * scale);
  SoftwareRenderer whole(size.width, size.height);
  whole.BeginFrame({0, 0, 0, 255});
  UiSystem::current()->Render(whole);
  EXPECT_TRUE(whole.pixels() == software->pixels()) << "the partly redrawn frame differs from a whole one";

  GameObject* picture = GameObject::Create("Picture", canvasObject->transform());
  picture->transform()->SetIsRect(true);
  auto* raw = picture->AddComponent<RawImage>();
  raw->texture = std::make_shared<Texture>(4, 4);
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->framesPresented(), ++shown);
  raw->texture->SetPixel(1, 1, {255, 255, 255, 255});
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->framesPresented(), ++shown) << "same geometry, new pixels";
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->framesPresented(), shown);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->framesPresented(), ++shown) << "exposed: painted again";
  const std::string shot = ::testing::TempDir() + "window-shot.png";
  window->RequestScreenshot(shot);
  engine.Step(1.0 / 60);
  EXPECT_EQ(window->framesPresented(), ++shown);
  EXPECT_TRUE(PngCodec::ReadFile(shot, img));
  std::remove(shot.c_str());

  // Resized: the next frame is drawn whole at the new size and read back at that size.
  {
    SDL_Window* sdlWindow = SDL_GetWindowFromID(1);
    ASSERT_NE(sdlWindow, nullptr);
    SDL_SetWindowSize(sdlWindow, 270, 600);
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    const FrontEnd::Size resized = window->WindowSize();
    EXPECT_EQ(resized.width, 270);
    EXPECT_EQ(resized.height, 600);
    EXPECT_EQ(software->lastFrameArea().width, 270);
    EXPECT_EQ(software->lastFrameArea().height, 600);
    ASSERT_TRUE(window->renderer()->ReadPixels(img));
    EXPECT_EQ(img.width, 270);
    EXPECT_EQ(img.height, 600);
    SoftwareRenderer fresh(270, 600);
    fresh.BeginFrame({0, 0, 0, 255});
    UiSystem::current()->Render(fresh);
    EXPECT_TRUE(fresh.pixels() == software->pixels()) << "the resized frame differs from a whole one";
  }

  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(engine.IsQuitRequested());
  RectLayout::Reset();
}

}  // namespace
}  // namespace engine
