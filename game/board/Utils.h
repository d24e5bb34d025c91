#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

// Geometry and input helpers shared by the board, plus the play flag.
class Utils {
  public:
    // False while the magnet's items fly; then a "Content" element under the pointer blocks picking.
    static inline bool IsPlay = true;

    // Whether a blocking interface element is under the pointer ("FreezeTimeOVerLay" never blocks,
    // "Content" blocks only while IsPlay is false).
    static bool IsPointerOverUIObject();
    // The same rule at any screen point.
    static bool IsScreenPointOverUIObject(glm::vec2 screen);

    // Where the main camera's ray through the first touch meets the plane through point with normal.
    // False (position (0, 0, 0)) with no active touch or when the plane lies behind the camera.
    static bool GetRaycastInertsectionPoint(glm::vec3& position, const glm::vec3& point,
                                            const glm::vec3& normal);
    // Where the line from the main camera through position meets the plane through point with normal.
    static glm::vec3 GetCameraRayIntersection(const glm::vec3& position, const glm::vec3& point,
                                              const glm::vec3& normal);
    // Where start + t * direction meets the plane through point with normal (no sign test).
    static glm::vec3 GetRayIntersectionPlane(const glm::vec3& start, const glm::vec3& direction,
                                             const glm::vec3& point, const glm::vec3& normal);

    // Size of the object's mesh in its parent's units; with rotator the size is turned by the mesh
    // object's local rotation (absolute per axis).
    static glm::vec3 Bounds(const engine::GameObject& gameObject, bool rotator);
    // Size of the object's flat face (x, y) in its parent's units, z = 0.
    static glm::vec3 SpriteBounds(const engine::GameObject& gameObject);

    // Share 0 ... 1 of the current reward pack that level stage completes.
    static float GetfillAmount(int stage);
};

} // namespace game
