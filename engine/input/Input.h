#pragma once

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace engine {

// What the window layer reports about one pointer.
enum class PointerPhase { Down, Move, Up, Cancel };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Screen pixels, origin bottom left.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0}; // moved this frame
    TouchPhase phase = TouchPhase::Began;
};

// The pointer state of one frame: fingers (including those lifted this frame) and mouse buttons.
struct InputState {
    std::vector<Touch> touches;
    glm::vec2 mousePosition{0};
    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mouseDown{}; // pressed this frame
    std::array<bool, 3> mouseUp{};   // released this frame

    // Drops fingers lifted last frame and clears this frame's presses and moves.
    void BeginFrame();
    // pointerId 0 and up is a finger; -1, -2, -3 are the left, right and middle mouse buttons.
    void Apply(PointerPhase phase, glm::vec2 screen, int pointerId);
};

// Pointer input as the game reads it. Events are fed in between frames and take effect at the start
// of the next one (the event system's early update), in the order they came.
class Input {
  public:
    // The window layer, the drive protocol or a test reports a pointer event. pointerId 0 and up is
    // a finger; -1 is the left mouse button (-2 right, -3 middle); a mouse move with no button held
    // is a Move of -1.
    static void FeedPointer(PointerPhase phase, glm::vec2 screen, int pointerId = 0);

    static int TouchCount();
    // Fingers in the order they touched down; a default touch when out of range.
    static Touch GetTouch(int index);
    static glm::vec2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // The first finger's position, or the mouse's when no finger is on the screen.
    static glm::vec2 PointerPosition();
    // A finger is on the screen (or lifted this frame) or the left mouse button is held.
    static bool PointerActive();

  private:
    static const InputState* State();
};

} // namespace engine
