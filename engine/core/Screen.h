#pragma once

#include <glm/glm.hpp>

namespace engine {

// A rectangle in screen pixels, origin at the bottom left.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Center() const { return {x + width / 2, y + height / 2}; }
};

// The window (or the headless pretend screen): size in pixels, density and the safe area. The
// game's screen may be a part of the window (a portrait game letterboxed in a landscape window):
// Origin is where it starts inside the window's drawable, WindowSize the drawable's size.
class Screen {
  public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static float Dpi() { return s_dpi; }
    static Rect SafeArea() {
        return s_safeArea.width > 0 ? s_safeArea : Rect{0, 0, float(s_width), float(s_height)};
    }
    static float Aspect() { return s_height > 0 ? float(s_width) / float(s_height) : 1.0f; }

    // The window layer calls these; headless runs keep the 1080 x 1920 portrait default.
    static void SetSize(int width, int height) {
        s_width = width;
        s_height = height;
        s_origin = {0, 0};
        s_window = {width, height};
    }
    // The game's screen of size inside a drawable of window pixels, starting at origin.
    static void SetFrame(glm::ivec2 origin, glm::ivec2 size, glm::ivec2 window) {
        s_width = size.x;
        s_height = size.y;
        s_origin = origin;
        s_window = window;
    }
    static glm::ivec2 Origin() { return s_origin; }
    static glm::ivec2 WindowSize() { return s_window; }
    static void SetDpi(float dpi) { s_dpi = dpi; }
    static void SetSafeArea(const Rect& area) { s_safeArea = area; }

  private:
    static inline int s_width = 1080;
    static inline int s_height = 1920;
    static inline float s_dpi = 160;
    static inline Rect s_safeArea{};
    static inline glm::ivec2 s_origin{0, 0};
    static inline glm::ivec2 s_window{1080, 1920};
};

} // namespace engine
