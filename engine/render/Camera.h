#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its transform's forward (+z); screen right is its +x, screen up its +y.
// Screen points are pixels with the origin at the bottom left.
class Camera final : public Component {
  public:
    // The main camera: the first enabled one marked main, else the first enabled one.
    static Camera* Main();
    static const std::vector<Camera*>& AllCameras() { return s_cameras; }

    bool Orthographic() const { return m_orthographic; }
    void Orthographic(bool orthographic) { m_orthographic = orthographic; }
    float OrthographicSize() const { return m_orthographicSize; }
    void OrthographicSize(float size) { m_orthographicSize = size; }
    float FieldOfView() const { return m_fieldOfView; }
    void FieldOfView(float degrees) { m_fieldOfView = degrees; }
    float NearClipPlane() const { return m_near; }
    void NearClipPlane(float value) { m_near = value; }
    float FarClipPlane() const { return m_far; }
    void FarClipPlane(float value) { m_far = value; }
    // Width over height; follows the screen unless set.
    float Aspect() const { return m_aspect > 0 ? m_aspect : Screen::Aspect(); }
    void Aspect(float aspect) { m_aspect = aspect; }
    void ResetAspect() { m_aspect = 0; }
    bool IsMain() const { return m_isMain; }
    void IsMain(bool isMain) { m_isMain = isMain; }
    glm::vec4 BackgroundColor() const { return m_background; }
    void BackgroundColor(const glm::vec4& color) { m_background = color; }
    // Pixel size of what this camera renders into (the screen unless a target is set).
    glm::ivec2 PixelSize() const;
    void TargetSize(glm::ivec2 size) { m_targetSize = size; }

    Ray ScreenPointToRay(glm::vec2 screen) const;
    // x, y in pixels; z is the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // screen.z is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;

    // OpenGL matrices (right-handed view looking down -z).
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline std::vector<Camera*> s_cameras;

    bool m_orthographic = true;
    float m_orthographicSize = 5;
    float m_fieldOfView = 60;
    float m_near = 0.3f;
    float m_far = 1000;
    float m_aspect = 0;
    bool m_isMain = false;
    glm::vec4 m_background{0.2f, 0.25f, 0.3f, 1};
    glm::ivec2 m_targetSize{0};
};

} // namespace engine
