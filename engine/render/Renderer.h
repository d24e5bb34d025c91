#pragma once

#include "engine/render/Billboard.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine {

class Camera;
class GameObject;

// One directional light plus a sky/ground ambient, with a soft highlight and rim.
struct LightSettings {
    glm::vec3 direction = glm::normalize(glm::vec3(-0.35f, 1.0f, 0.45f)); // towards the light
    glm::vec3 color{0.62f, 0.60f, 0.57f};
    glm::vec3 skyAmbient{0.50f, 0.52f, 0.58f};
    glm::vec3 groundAmbient{0.34f, 0.32f, 0.34f};
    float specular = 0.18f;
    float shininess = 28.0f;
    float rim = 0.22f; // brightens edges seen edge-on
};

// What one Render call drew.
struct RenderStats {
    int drawCalls = 0;
    int meshDrawCalls = 0;
    int billboardDrawCalls = 0;
    int uiDrawCalls = 0;
    int meshInstances = 0;
    int uiQuads = 0;
};

// Pixels in RGBA order, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Everything one frame shows.
struct RenderFrame {
    // Drawn in this order over the whole screen: the first clears to its background colour,
    // later ones only clear depth. Usually Camera::AllCameras().
    std::span<Camera* const> cameras;
    // Drawn over the cameras' pictures, in screen pixels.
    const UiDrawList* ui = nullptr;
    // Billboards besides the particles of the enabled particle systems (which are drawn anyway),
    // after each camera's meshes.
    std::span<const Billboard> billboards;
};

// Draws frames and owns the pictures the UI refers to by TextureId. Texture coordinates:
// v = 0 is the bottom row of a picture, v = 1 its top, for every texture including the font atlas.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // The renderer set last, or a do-nothing one. Not owned.
    static Renderer& Instance();
    static void SetInstance(Renderer* renderer);

    // Draws every MeshRenderer enabled on an active object through each camera, then the
    // particles and billboards, then the UI. Screen::Width/Height is the size drawn.
    virtual void Render(const RenderFrame& frame) = 0;
    virtual RenderStats LastStats() const = 0;

    // A picture from straight-alpha RGBA pixels, top row first (as image files store them).
    // 0 (the plain white picture) when the pixels do not match the size.
    virtual TextureId RegisterTexture(std::span<const uint8_t> rgba, int width, int height) = 0;
    virtual void ReleaseTexture(TextureId texture) = 0;
    // {0, 0} for an unknown texture.
    virtual glm::ivec2 TextureSize(TextureId texture) const = 0;
    // Draws the object and its children alone, from PortraitAngles(), fitted into a square
    // texture of size pixels with a transparent background.
    virtual TextureId RenderPortrait(GameObject& templateInstance, int size) = 0;

    // The last frame drawn (call before the window swaps buffers); empty when there is none.
    virtual RgbaImage CaptureFrame() = 0;
    // CaptureFrame as a PNG; false, with the reason logged, when it cannot be written.
    bool SaveScreenshot(const std::filesystem::path& path);

    // Replaces out with frame.billboards followed by the live particles of every enabled
    // particle system.
    static void GatherBillboards(const RenderFrame& frame, std::vector<Billboard>& out);

    // Multisampled edges where the surface has them (on by default; off saves power).
    bool Antialiasing() const { return m_antialiasing; }
    void Antialiasing(bool on) { m_antialiasing = on; }

    const LightSettings& Lighting() const { return m_lighting; }
    void Lighting(const LightSettings& lighting) { m_lighting = lighting; }
    // Euler angles in degrees of the portrait camera, which looks along its forward (+z).
    glm::vec3 PortraitAngles() const { return m_portraitAngles; }
    void PortraitAngles(const glm::vec3& degrees) { m_portraitAngles = degrees; }

  private:
    LightSettings m_lighting;
    bool m_antialiasing = true;
    glm::vec3 m_portraitAngles{55, -20, 0};
};

} // namespace engine
