#pragma once
// Shared by the look tests: every visible label fits its box, and screenshots written when
// TESMARU_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {

enum class Paragraphs {
  MustFitWidth,  // every label must fit its box's width on one line
  MayWrap,       // boxes two or more lines tall hold wrapped paragraphs: only their height counts
};

// Every visible, non-empty text under `root` fits its rect after one layout pass.
inline void ExpectTextsFit(engine::GameObject* root, const std::string& where,
                           Paragraphs paragraphs = Paragraphs::MustFitWidth) {
  engine::Canvas::ForceUpdateCanvases();
  std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
    if (!t->gameObject()->activeInHierarchy()) return;
    if (auto* text = t->gameObject()->GetComponent<engine::Text>(); text && !text->text.empty()) {
      const engine::Rect r = text->rect();
      const bool paragraph =
          paragraphs == Paragraphs::MayWrap && r.height >= 2.0f * static_cast<float>(text->fontSize);
      if (!paragraph) {
        EXPECT_LE(text->preferredWidth(), r.width + 0.5f)
            << where << ": \"" << text->text << "\" in " << t->gameObject()->name();
      }
      EXPECT_LE(text->preferredHeight(), r.height + 0.5f)
          << where << ": \"" << text->text << "\" in " << t->gameObject()->name();
    }
    for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
  };
  walk(root->transform());
}

// Asks for <TESMARU_SCREENSHOT_DIR>/<name>.png, written at the end of the next frame; false
// (and nothing asked) when the variable names no folder.
inline bool CaptureIfAsked(const std::string& name) {
  const char* dir = std::getenv("TESMARU_SCREENSHOT_DIR");
  if (!dir || !*dir) return false;
  std::filesystem::create_directories(dir);
  engine::ScreenCapture::CaptureScreenshot((std::filesystem::path(dir) / (name + ".png")).string());
  return true;
}

}  // namespace tesmaru::test
