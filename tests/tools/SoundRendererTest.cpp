/*
 * Renders the sound recipes of the content folder and measures the results, partly through the
 * sound command with sox reading the WAV file, partly on the samples in memory. The first way
 * checks length, loudness, clipping and offset; the second checks that loops close on themselves
 * and that rendering is repeatable. The last test covers the text side: note names, sequences and
 * the messages for bad recipes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <variant>

#include "tools/cli/ContentTool.h"
#include "tools/common/FileIo.h"
#include "tools/process/Subprocess.h"
#include "tools/sound/SoundRecipe.h"
#include "tools/sound/SoundRenderer.h"

using tools::sound::SoundRecipe;
using tools::sound::SoundRenderer;

namespace {

const std::string kMusic = std::string(TESMARU_SOURCE_DIR) + "/content/Common/Music/";

SoundRecipe LoadRecipe(const std::string& relative) {
  auto recipe = SoundRecipe::Parse(tools::ReadFile(kMusic + relative).value_or(""));
  EXPECT_TRUE(std::holds_alternative<SoundRecipe>(recipe)) << relative;
  return std::get<SoundRecipe>(recipe);
}

// The figures `sox FILE -n stat` prints, by label ("Length (seconds)", "RMS amplitude").
std::map<std::string, double> SoxStat(const std::string& file) {
  const auto run = tools::Subprocess::Run({"sox", file, "-n", "stat"});
  EXPECT_TRUE(run.started && run.exitCode == 0) << run.output;
  std::map<std::string, double> figures;
  std::istringstream lines(run.output);
  std::string line;
  // Takes lines such as "Length (seconds):  25.000000" apart into label and number; lines of
  // another shape are passed over.
  const std::regex pattern(R"(^([A-Za-z][A-Za-z ()]*?)\s*:\s*(-?[0-9.]+)\s*$)");
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_match(line, match, pattern)) {
      // sox pads some labels with several spaces to line up its columns. Squeezing each run to one
      // space lets the tests look up "RMS amplitude" as written.
      figures[std::regex_replace(match[1].str(), std::regex(" +"), " ")] = std::stod(match[2]);
    }
  }
  return figures;
}

}  // namespace

TEST(SoundRenderer, EveryRecipeRendersToTheRightLengthWithoutClipping) {
  struct Want {
    const char* recipe;
    double minSeconds, maxSeconds;
  };
  const Want wants[] = {
      {"Ui/ui_Sound_Bg.sound.json", 20, 30},       {"Scenes/Bg.sound.json", 20, 30},
      {"Ui/ui_Sound_Win.sound.json", 1, 3.5},      {"Ui/ui_Sound_Faild.sound.json", 1.5, 4},
      {"Ui/ui_Sound_CommonClick.sound.json", 0.02, 0.2}, {"Ui/ui_Sound_CommonWarning.sound.json", 0.2, 1},
  };
  const std::string out = std::string(TESMARU_BINARY_DIR) + "/tests-tools-tmp/sounds/";
  std::filesystem::create_directories(out);
  std::ostringstream stdout_, stderr_;
  tools::ContentTool tool(stdout_, stderr_);
  for (const Want& want : wants) {
    // One stem() turns "ui_Sound_Win.sound.json" into "ui_Sound_Win.sound", the second into
    // "ui_Sound_Win".
    const std::string wav = out + std::filesystem::path(want.recipe).stem().stem().string() + ".wav";
    ASSERT_EQ(tool.Run({"sound", kMusic + want.recipe, wav}), 0) << stderr_.str();
    // Not const because operator[] inserts 0 for an absent label. Such a 0 fails the minimum
    // length and the RMS floor, but would pass the peak and mean checks.
    auto stat = SoxStat(wav);
    EXPECT_GE(stat["Length (seconds)"], want.minSeconds) << want.recipe;
    EXPECT_LE(stat["Length (seconds)"], want.maxSeconds) << want.recipe;
    EXPECT_LT(stat["Maximum amplitude"], 0.99) << want.recipe;
    EXPECT_GT(stat["Minimum amplitude"], -0.99) << want.recipe;
    EXPECT_GT(stat["RMS amplitude"], 0.05) << want.recipe << " is nearly silent";
    EXPECT_LT(stat["RMS amplitude"], 0.45) << want.recipe << " is harsh";
    EXPECT_LT(std::abs(stat["Mean amplitude"]), 0.01) << want.recipe << " carries a DC offset";
  }
}

TEST(SoundRenderer, LoopsJoinWithoutASeamAndRenderTheSameTwice) {
  for (const char* name : {"Ui/ui_Sound_Bg.sound.json", "Scenes/Bg.sound.json"}) {
    const SoundRecipe recipe = LoadRecipe(name);
    ASSERT_TRUE(recipe.loop) << name;
    const auto samples = SoundRenderer::Render(recipe);
    // Beats times 60 / tempo gives seconds: 8 beats at tempo 120 last 4 seconds, which is 176400
    // samples at a rate of 44100.
    const auto expected = static_cast<std::size_t>(std::llround(recipe.lengthBeats * 60.0 / recipe.tempo * recipe.sampleRate));
    ASSERT_EQ(samples.size(), expected) << name;
    // The step from the last sample back to the first is no bigger than steps inside.
    float largestStep = 0;
    // The largest jump between neighbours inside the loop is the yardstick for the jump where
    // playback wraps round; a click at the seam would stand out above it.
    for (std::size_t i = 1; i < samples.size(); ++i) largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep) << name;
    EXPECT_GT(std::abs(samples.front()), 1e-4f) << name << ": tails should carry over into the start";
    // Samples are compared exactly, so any state carried from one render to the next would show.
    EXPECT_EQ(samples, SoundRenderer::Render(recipe)) << name;
  }
}

TEST(SoundRecipe, ReadsNotesAndRejectsBadRecipes) {
  EXPECT_DOUBLE_EQ(SoundRecipe::NoteFrequency("A4"), 440.0);
  // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.6256.
  EXPECT_NEAR(SoundRecipe::NoteFrequency("C4"), 261.6256, 1e-3);
  // B flat and A sharp are two names for one pitch in equal temperament.
  EXPECT_NEAR(SoundRecipe::NoteFrequency("Bb3"), SoundRecipe::NoteFrequency("A#3"), 1e-9);
  // "+" stacks notes on one start, "-" is a rest and "@" sets the velocity. C4 and E4 both start
  // at beat 0 and last 1 beat, the rest adds 0.5, so G4 starts at 1.5. The rest moves time on but
  // yields no note, hence three notes.
  auto notes = std::get<std::vector<tools::sound::Note>>(SoundRecipe::ParseSequence("C4+E4:1 -:0.5 G4:2@0.5"));
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_DOUBLE_EQ(notes[1].startBeat, 0.0);
  EXPECT_DOUBLE_EQ(notes[2].startBeat, 1.5);
  EXPECT_DOUBLE_EQ(notes[2].velocity, 0.5);

  const std::string instruments = R"("instruments":{"a":{"wave":"sine"}})";
  struct Case {
    std::string json;
    const char* expected;
  };
  // The first four cases share a valid instrument block so that only the track or the loop setting
  // is at fault; the last two break the instrument itself.
  const Case cases[] = {
      {"{" + instruments + R"(,"tracks":[{"instrument":"b","sequence":"C4:1"}]})", "no instrument \"b\""},
      {"{" + instruments + R"(,"tracks":[{"instrument":"a","sequence":"H4:1"}]})", "unknown pitch"},
      {"{" + instruments + R"(,"tracks":[{"instrument":"a","sequence":"C4:0"}]})", "beats must be"},
      {"{" + instruments + R"(,"loop":true,"tracks":[{"instrument":"a","sequence":"C4:1"}]})", "needs \"lengthBeats\""},
      {R"({"instruments":{"a":{"wave":"organ"}},"tracks":[]})", "\"wave\" must be"},
      {R"({"instruments":{"a":{"sustain":2}},"tracks":[]})", "\"sustain\" must be"},
  };
  for (const Case& c : cases) {
    auto parsed = SoundRecipe::Parse(c.json);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.json;
    EXPECT_NE(std::get<std::string>(parsed).find(c.expected), std::string::npos) << std::get<std::string>(parsed);
  }
}
