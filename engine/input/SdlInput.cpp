/*
 * Translates SDL events into pointer events and pause changes. HandleEvent sorts them by type,
 * converts positions to the game's screen pixels and passes them to Input::FeedPointer, which
 * queues them for the next frame. Fingers get small indices from m_fingers, held from touch-down
 * to lift. Window and application events meet in Pause, which forwards only real changes.
 */
#include "engine/input/SdlInput.h"

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// A drawable pixel (origin top left) to the game's screen (origin bottom left), which may sit
// letterboxed inside the drawable.
glm::vec2 DrawableToScreen(float x, float y) {
    const glm::vec2 origin(Screen::Origin());
    const float drawableHeight = static_cast<float>(Screen::WindowSize().y);
    // The origin is taken off after the flip, so it counts from the bottom left. With a height of
    // 1000 and origin (50, 20), pixel (150, 300) becomes (100, 680). Nothing is clamped: points in
    // the bars fall outside the screen.
    return {x - origin.x, drawableHeight - y - origin.y};
}

// Window points to screen pixels; the drawable may be larger than the window on high-density displays.
glm::vec2 WindowToScreen(Uint32 windowId, int x, int y) {
    const glm::ivec2 drawable = Screen::WindowSize();
    // Starts from the drawable size, so an unknown window id gives a scale of 1. A drawable 2000
    // wide in a window 1000 wide gives 2.
    int width = drawable.x;
    int height = drawable.y;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId))
        SDL_GetWindowSize(window, &width, &height);
    const float sx = width > 0 ? static_cast<float>(drawable.x) / static_cast<float>(width) : 1.0f;
    const float sy = height > 0 ? static_cast<float>(drawable.y) / static_cast<float>(height) : 1.0f;
    return DrawableToScreen(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
}

glm::vec2 FingerToScreen(float x, float y) {
    const glm::vec2 drawable(Screen::WindowSize());
    return DrawableToScreen(x * drawable.x, y * drawable.y);
}

int MousePointer(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return -1;
    case SDL_BUTTON_RIGHT:
        return -2;
    case SDL_BUTTON_MIDDLE:
        return -3;
    default:
        // Zero is also the first finger's id, so the caller must drop it instead of feeding it on.
        return 0; // not a button we track
    }
}

} // namespace

// Without allocate an unknown finger gives -1. That is the left mouse button's pointer id, so the
// caller must not feed it.
int SdlInput::FingerIndex(int64_t fingerId, bool allocate) {
    if (auto it = m_fingers.find(fingerId); it != m_fingers.end())
        return it->second;
    if (!allocate)
        return -1;
    // With indices 0 and 1 in use, lifting 0 makes 0 free again for the next finger, while the
    // other keeps 1.
    int index = 0;
    while (std::any_of(m_fingers.begin(), m_fingers.end(),
                       [index](const auto& entry) { return entry.second == index; }))
        ++index;
    m_fingers[fingerId] = index;
    return index;
}

void SdlInput::Pause(bool paused) {
    // Minimising can bring both a minimised and a focus-lost event; the second finds the state
    // unchanged and sends nothing.
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (Runtime::HasCurrent())
        Runtime::Current().SendApplicationPause(paused);
}

bool SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Fingers come as finger events; SDL's mouse copies of them would press twice.
        if (event.button.which == SDL_TOUCH_MOUSEID)
            return true;
        const int pointer = MousePointer(event.button.button);
        if (pointer == 0)
            return true;
        Input::FeedPointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                           WindowToScreen(event.button.windowID, event.button.x, event.button.y), pointer);
        return true;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return true;
        // Motion is reported as -1 whichever button is held. With no left press open it only
        // updates the mouse position.
        Input::FeedPointer(PointerPhase::Move,
                           WindowToScreen(event.motion.windowID, event.motion.x, event.motion.y), -1);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
            return true; // the mouse, already reported as the mouse
        // Only a touch-down may allocate, so a motion or lift of an unknown finger is swallowed.
        const int index = FingerIndex(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (index < 0)
            return true;
        const PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                                : PointerPhase::Move;
        Input::FeedPointer(phase, FingerToScreen(event.tfinger.x, event.tfinger.y), index);
        // Erased only after the lift is queued under its index. A new finger may then reuse that
        // index, and the queue order keeps the two apart.
        if (event.type == SDL_FINGERUP)
            m_fingers.erase(event.tfinger.fingerId);
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Pause(true);
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Pause(false);
            return true;
        default:
            return false;
        }
    case SDL_APP_WILLENTERBACKGROUND:
        Pause(true);
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        Pause(false);
        return true;
    default:
        return false;
    }
}

} // namespace engine
