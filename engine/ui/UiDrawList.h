#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// A picture the renderer knows by number (0: plain white). Item portraits rendered to
// textures and pictures loaded from files get ids from the renderer.
using TextureId = uint32_t;

enum class UiShape : uint8_t {
    Rect,
    RoundedRect,
    Circle,
    Ring,
    Star,
    Heart,
    Triangle, // point up
    Diamond,
    Cross,        // a plus sign
    Hexagon,      // flat top and bottom
    Moon,         // a crescent opening to the right
    TriangleDown, // point down
    Saltire,      // an X
};
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

// One UI quad ready to draw, in screen pixels with the origin at the bottom left.
struct UiQuad {
    glm::vec2 corners[4]{};   // bottom-left, bottom-right, top-right, top-left (may be rotated)
    glm::vec4 uv{0, 0, 1, 1}; // u0, v0, u1, v1 in the texture
    glm::vec4 color{1};       // straight alpha, canvas-group alpha already applied
    TextureId texture = 0;
    bool fromFontAtlas = false; // texture is the glyph atlas: its alpha masks the colour
    UiShape shape = UiShape::Rect;
    float cornerRadius = 0;     // pixels, for RoundedRect
    float ringThickness = 0.2f; // fraction of the radius, for Ring
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin =
        0; // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    // Only the part inside this screen box is drawn: x0, y0, x1, y1 (a scrolling list's window).
    glm::vec4 clip{-kNoClip, -kNoClip, kNoClip, kNoClip};
    static constexpr float kNoClip = 1e9f;
};

// Glyphs rasterised so far, as one alpha bitmap; version grows when glyphs are added.
struct FontAtlas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha; // width * height, row 0 at the top
    uint64_t version = 0;
};

// Everything the UI draws in one frame, back to front.
struct UiDrawList {
    std::vector<UiQuad> quads;
    const FontAtlas* fontAtlas = nullptr;
    void Clear() {
        quads.clear();
        fontAtlas = nullptr;
    }
};

} // namespace engine
