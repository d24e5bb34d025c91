#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Camera;
class RectTransform;

enum class CanvasRenderMode {
    ScreenSpaceCamera,  // a plane PlaneDistance in front of the camera, covering its view
    ScreenSpaceOverlay, // world units are screen pixels
};

// The root of a UI tree. A root canvas lays itself over the whole screen, sized in canvas units by
// the CanvasScaler on its object (one unit per pixel without one). In camera mode with no camera
// about it behaves as an overlay. A nested canvas is laid out by its RectTransform like any other
// element and draws with its parent unless it overrides the sorting.
class Canvas final : public Component {
  public:
    CanvasRenderMode RenderMode() const { return m_renderMode; }
    void RenderMode(CanvasRenderMode mode) { m_renderMode = mode; }
    // The camera set for this canvas; the main camera when none is set.
    Camera* WorldCamera() const;
    void WorldCamera(Camera* camera);
    float PlaneDistance() const { return m_planeDistance; }
    void PlaneDistance(float distance) { m_planeDistance = distance; }
    int SortingOrder() const { return m_sortingOrder; }
    void SortingOrder(int order) { m_sortingOrder = order; }
    bool OverrideSorting() const { return m_overrideSorting; }
    void OverrideSorting(bool value) { m_overrideSorting = value; }
    // Whether the pointer can hit this canvas's graphics at all.
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void BlocksRaycasts(bool value) { m_blocksRaycasts = value; }

    // No canvas above this one.
    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    const Canvas& RootCanvas() const;
    // A root sorts by its own order, a nested canvas by its own only when it overrides.
    int EffectiveSortingOrder() const;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The root canvas's size in canvas units (the screen's pixel size over the scale factor).
    glm::vec2 CanvasSize() const;
    // The camera the canvas is drawn by; null when it is an overlay.
    const Camera* RenderCamera() const;

    // A world point as screen pixels (origin bottom left), through the root canvas's camera.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;
    // The point on the root canvas's plane under a screen point.
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;

    // Puts a root canvas over the screen now (the UI system also does it every frame).
    void SyncPose() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    CanvasRenderMode m_renderMode = CanvasRenderMode::ScreenSpaceCamera;
    Ref<Camera> m_camera;
    float m_planeDistance = 10;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    bool m_blocksRaycasts = true;
};

} // namespace engine
