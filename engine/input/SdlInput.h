#pragma once

#include <cstdint>
#include <map>

union SDL_Event;

namespace engine {

// Turns SDL mouse, finger and application events into Input::FeedPointer calls and application
// pause/resume. Mouse coordinates (window points, top-left origin) and finger coordinates
// (normalised, top-left origin) both become screen pixels with the origin at the bottom left.
class SdlInput {
  public:
    // Reports whether the event was one of ours.
    bool HandleEvent(const SDL_Event& event);
    bool Paused() const { return m_paused; }

  private:
    int FingerIndex(int64_t fingerId, bool allocate);
    void Pause(bool paused);

    std::map<int64_t, int> m_fingers; // SDL finger id -> our finger index (lowest free first)
    bool m_paused = false;
};

} // namespace engine
