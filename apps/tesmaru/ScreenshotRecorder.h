#pragma once
// Writes <dir>/<Name>.png the first time each view, notice window, login panel, stand-in
// overlay (TapTap window, WeChat share sheet, each kind of advert) or the loading screen is
// shown, the board's level screen as "LevelScreen", and final.png on request. Name is the
// object's name (the template's) or the overlay's.
//
// One picture a frame, of what lies on top, once it has been up a moment and the tips of
// the step before have faded (a view also waits for the requests it sent on showing), so
// each picture shows its own window; a picture that came out the same as an earlier one is
// taken again later. Used by the bot and by plain runs with --screenshot-dir.
#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace engine {
class Engine;
}

namespace tesmaru::launcher {

class ScreenshotRecorder {
 public:
  // A candidate is shot once it has been on screen this long (seconds of game time).
  static constexpr double kSettleSeconds = 0.25;
  // A window waits at most this long for tips to fade before it is shot anyway.
  static constexpr double kTipPatience = 4.0;

  explicit ScreenshotRecorder(std::string dir);

  // Looks for newly shown windows; call once per frame.
  void Frame();
  // Plugs Frame into the engine's late-update phase.
  void AttachTo(engine::Engine& engine);
  // Pictures the top-most window not yet pictured as it stands, and asks for final.png,
  // both written at the end of the next drawn frame.
  void CaptureFinal();
  // Something on screen is still to be pictured (settling, behind a tip, waiting for its
  // figures, or being drawn): whoever drives the game waits so that it is not missed.
  bool waiting() const;

 private:
  void Shot(const std::string& name);
  // Reads the pictures written since the last frame; one equal to an earlier picture is
  // removed and its name may be shot again.
  void CheckWritten();
  // Not waiting to be tried again after a picture that came out the same as another.
  bool Due(const std::string& name, double now) const;

  std::string m_dir;
  bool m_waiting = false;
  bool m_flushing = false;  // the last frame: the top window is pictured whatever its state
  std::set<std::string> m_shot;
  std::map<std::string, double> m_since;       // candidate → game time it was first seen up
  std::map<std::string, int> m_retries;        // pictures taken again after coming out the same
  std::map<std::string, double> m_retryAt;     // game time of the next try of such a picture
  std::map<std::string, std::string> m_shotOver;  // card or banner → the window it was pictured over
  std::set<std::string> m_keepSame;               // pictured at the end as it stood
  std::map<std::string, std::string> m_written;  // name → path, waiting to be read back
  std::map<std::size_t, std::string> m_digests;  // picture digest → name
};

}  // namespace tesmaru::launcher
