#pragma once
// Input events waiting for the next dispatch, in arrival order. Front ends fill it while
// polling; scripted input (tests, the bot) adds to the same queue.
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputQueue {
 public:
  void Push(InputEvent e) { m_events.push_back(std::move(e)); }
  // A move right after another move replaces it.
  void PushMove(Vec2 position) {
    if (!m_events.empty() && m_events.back().type == InputEvent::Type::PointerMove)
      m_events.back().position = position;
    else
      m_events.push_back(InputEvent::Move(position));
  }
  // Hands over everything queued so far and empties the queue.
  std::vector<InputEvent> Take() {
    std::vector<InputEvent> out;
    out.swap(m_events);
    return out;
  }
  bool empty() const { return m_events.empty(); }
  size_t size() const { return m_events.size(); }

 private:
  std::vector<InputEvent> m_events;
};

}  // namespace engine
