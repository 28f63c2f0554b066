// The text-mesh effects (gradient, letter spacing), the count-up and the spin, on real
// widgets of a headless UI.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ViewTestFixture.h"
#include "client/ui/FontGradient.h"
#include "client/ui/IncrementText.h"
#include "client/ui/Spin.h"
#include "client/ui/UGUITextSpace.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"

namespace tesmaru::test {
namespace {

using engine::Color32;
using engine::UIVertex;
using engine::VertexHelper;

class TextEffectTest : public ViewTestFixture {
 protected:
  void SetUp() override {
    ViewTestFixture::SetUp();
    canvas = MakeCanvas();
  }
  engine::Text* MakeText(const std::string& content) {
    engine::GameObject* go = MakeRect("Label", canvas, {800, 300});
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = 40;
    text->text = content;
    return text;
  }
  // Left x of each character quad of the mesh's stream.
  static std::vector<float> QuadLefts(const VertexHelper& vh) {
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    std::vector<float> lefts;
    // The stream holds two triangles, six vertices, for each quad, and the first of the six is the
    // left corner. The q + 5 bound keeps the loop inside the stream when it is empty.
    for (std::size_t q = 0; q + 5 < stream.size(); q += 6) lefts.push_back(stream[q].x);
    return lefts;
  }
  engine::GameObject* canvas = nullptr;
};

TEST_F(TextEffectTest, FontGradientAtRateHalfFillsTheRightHalfWithTheRightColour) {
  engine::GameObject* go = MakeRect("Gradient", canvas, {100, 50});
  auto* gradient = go->AddComponent<FontGradient>();
  gradient->rate = 0.5f;
  const Color32 left = gradient->leftColor;
  const Color32 right = gradient->rightColor;
  // Two character quads side by side: x from 0 to 100.
  VertexHelper vh;
  for (float x0 : {0.0f, 50.0f}) {
    const UIVertex quad[4] = {{x0, 50, Color32(10, 10, 10, 100)},
                              {x0 + 50, 50, Color32(10, 10, 10, 100)},
                              {x0 + 50, 0, Color32(10, 10, 10, 100)},
                              {x0, 0, Color32(10, 10, 10, 100)}};
    vh.AddUIVertexQuad(quad);
  }
  gradient->ModifyMesh(vh);
  struct Case {
    float x;
    Color32 expected;
  };
  // The expected colours fit a blend of relative position plus rate, capped at 1: x = 0 gives 0 +
  // 0.5, the even mix; x = 50 gives 0.5 + 0.5 = 1, and x = 100 gives 1.5, held at 1, both the
  // right colour.
  for (const Case& c : {Case{0.0f, Color32::Lerp(left, right, 0.5f)}, Case{50.0f, right}, Case{100.0f, right}}) {
    for (const UIVertex& v : vh.vertices()) {
      if (v.x != c.x) continue;
      SCOPED_TRACE("x = " + std::to_string(c.x));
      EXPECT_EQ(v.color, c.expected) << "the widget's own colour and alpha are replaced";
    }
  }
  // Pins the default colours too: their midpoint is an opaque mid grey, well apart from the dark,
  // half-transparent quads put in.
  EXPECT_EQ(Color32::Lerp(left, right, 0.5f), Color32(128, 128, 128, 255));

  // A disabled gradient leaves the mesh alone.
  VertexHelper untouched;
  untouched.AddUIVertexQuad({{0, 1, Color32(1, 2, 3, 4)}, {1, 1, Color32(1, 2, 3, 4)},
                             {1, 0, Color32(1, 2, 3, 4)}, {0, 0, Color32(1, 2, 3, 4)}});
  gradient->SetEnabled(false);
  // ModifyMesh is called directly here, so the gradient itself has to check whether it is enabled.
  gradient->ModifyMesh(untouched);
  EXPECT_EQ(untouched.vertices()[0].color, Color32(1, 2, 3, 4));
}

TEST_F(TextEffectTest, FontGradientSweepsTwoSecondsThenStepsItsColourCycle) {
  engine::Text* text = MakeText("恭喜过关");
  auto* gradient = text->gameObject()->AddComponent<FontGradient>();
  const Color32 L = gradient->leftColorT, R = gradient->rightColorT, M = gradient->middleColorT;
  Frame();
  struct Step {
    Color32 left, right;
    int loopAfter;
  };
  // Each row holds the colours and loop number found after one sweep. A row's right colour is the
  // left colour of the row before, and the first row's that of the last, so the colour one sweep
  // ends in is the one the next begins with. Loop goes 1, 2, 3 and back to 0.
  const Step cycle[] = {{M, L, 1}, {R, M, 2}, {M, R, 3}, {L, M, 0}};
  for (const Step& step : cycle) {
    SCOPED_TRACE("loop " + std::to_string(step.loopAfter));
    int frames = 0;
    const int loopBefore = gradient->loop;
    // The limit of 200 frames ends the wait with a failed expectation, not a hang, if loop never
    // changes.
    while (gradient->loop == loopBefore && frames < 200) {
      Frame();
      ++frames;
    }
    // Rate falls by 2 in about 120 frames, roughly 1/60 a frame; one frame of tolerance absorbs
    // rounding in the summed steps.
    EXPECT_NEAR(frames, 120, 1) << "rate runs from 1 down past -1 in about two seconds";
    EXPECT_EQ(gradient->loop, step.loopAfter);
    EXPECT_EQ(gradient->rate, 1.0f);
    EXPECT_EQ(gradient->leftColor, step.left);
    EXPECT_EQ(gradient->rightColor, step.right);
    // At rate 1 the whole text carries the right colour.
    for (const UIVertex& v : text->mesh().vertices()) ASSERT_EQ(v.color, step.right);
  }
  frontEnd().SetDrawEveryFrame(true);
  // One frame runs with drawing switched on before the count is read, so the difference below
  // covers exactly the three frames that follow.
  Frame();
  const int builds = text->rebuildCount();
  Frame(3);
  EXPECT_EQ(text->rebuildCount(), builds + 3) << "the mesh is rebuilt every frame";
}

// The shift is the character's index in its line times the spacing, and the index starts again at
// 0 after a line break. With spacing 2, the second line of the last text, two characters and its
// break, moves by 0, 2 and 4, while the final line has no break and a single 0.
TEST_F(TextEffectTest, TextSpaceMovesTheKthCharacterOfEachLineByKTimesTheSpacing) {
  struct Case {
    std::string text;
    // Expected shift of each character quad (line breaks included).
    std::vector<float> shifts;
  };
  const Case cases[] = {
      {"成语题", {0, 2, 4}},
      {"ab\ncd", {0, 2, 4, 0, 2}},  // the break is the first line's third quad
      {"一\n二三\n四", {0, 2, 0, 2, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Text* text = MakeText(c.text);
    // The positions are measured before the component is added, and only differences are compared,
    // so the font's own advances and the label's alignment drop out of the result.
    const std::vector<float> plain = QuadLefts(text->mesh());
    ASSERT_EQ(plain.size(), c.shifts.size());
    auto* space = text->gameObject()->AddComponent<UGUITextSpace>();
    space->_textSpacing = 2.0f;
    // The spacing was set straight on the field, so the text is marked dirty to make the next
    // mesh() call build the quads again with it.
    text->SetVerticesDirty();
    const std::vector<float> spaced = QuadLefts(text->mesh());
    ASSERT_EQ(spaced.size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_NEAR(spaced[k] - plain[k], c.shifts[k], 1e-4) << "quad " << k;
    // Every corner of a quad moves together.
    std::vector<UIVertex> stream;
    text->mesh().GetUIVertexStream(stream);
    for (std::size_t q = 0; q + 5 < stream.size(); q += 6) {
      EXPECT_EQ(stream[q].x, stream[q + 5].x);  // corners 0 and 5 are one vertex
      // Places 2 and 3 of the six are both the third corner, where the first triangle ends and the
      // second begins.
      EXPECT_EQ(stream[q + 2].x, stream[q + 3].x);
    }
    engine::Object::DestroyImmediate(text->gameObject());
  }
}

TEST_F(TextEffectTest, TextSpaceWithoutATextLogsTheMissingComponent) {
  engine::GameObject* go = MakeRect("Picture", canvas, {100, 100});
  auto* image = go->AddComponent<engine::Image>();
  go->AddComponent<UGUITextSpace>();
  engine::LogCapture log;
  // Asking for the mesh is what runs the effect and logs the error, so the capture has to be in
  // place before this line. The expected 50 is half the width of the 100-wide rect, measured from
  // its centre.
  const float before = image->mesh().vertices()[1].x;
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Missing Text component"), 1);
  EXPECT_EQ(before, 50.0f) << "the image keeps its mesh";
}

TEST_F(TextEffectTest, IncrementTextCountsUpAsWholeNumbersOrWithTwoDecimals) {
  for (const ui::ShowType type : {ui::ShowType::Integer, ui::ShowType::Float}) {
    SCOPED_TRACE(type == ui::ShowType::Integer ? "Integer" : "Float");
    engine::GameObject* go = MakeRect("Count", canvas, {300, 100});
    // The object stays inactive while its components are added and showType is set, so the
    // count-up starts with the right format once the object is activated.
    go->SetActive(false);
    auto* text = go->AddComponent<engine::Text>();
    auto* count = go->AddComponent<ui::IncrementText>();
    count->showType = type;
    go->SetActive(true);
    ASSERT_EQ(count->m_Text.get(), text) << "the text on its own object";
    std::vector<std::string> shown;
    for (int f = 0; f < 130; ++f) {
      Frame();
      // Only changes are recorded, so the list holds the distinct values in the order shown, and
      // its length tells a gradual count from a jump to the end.
      if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
    }
    ASSERT_GE(shown.size(), 20u);
    double previous = -1;
    for (const std::string& s : shown) {
      // An empty label holds no number, and std::stod would throw on it.
      if (s.empty()) continue;
      const auto dot = s.find('.');
      if (type == ui::ShowType::Integer) {
        EXPECT_EQ(dot, std::string::npos) << s;
      } else {
        ASSERT_NE(dot, std::string::npos) << s;
        EXPECT_EQ(s.size() - dot - 1, 2u) << s;
      }
      const double value = std::stod(s);
      EXPECT_GE(value, previous) << s;
      previous = value;
    }
    EXPECT_EQ(shown.back(), type == ui::ShowType::Integer ? "100" : "100.00");
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(TextEffectTest, SpinTurnsOncePerFrameAndOncePerFixedStep) {
  engine::GameObject* go = MakeRect("Wheel", canvas, {100, 100});
  auto* spin = go->AddComponent<Spin>();
  spin->rotationsPerSecond = {0, 0, 0.125f};
  Frame();  // OnCreated, and the first turn
  const engine::Quaternion start = go->transform()->rotation();
  Frame(60);  // one second: 60 frame turns and 50 fixed-step turns of 1/8 turn per second
  // At 0.125 turns, or 45°, per second, one second of frame updates adds 45° and one second of
  // fixed steps another 45°, 90° in all. The first turn is left out because start is read after
  // it.
  EXPECT_NEAR(engine::Quaternion::Angle(start, go->transform()->rotation()), 90.0f, 1.0f);
}

}  // namespace
}  // namespace tesmaru::test
