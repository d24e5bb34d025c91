/*
 * Keeps the list of enabled cameras and converts between world, viewport and pixel coordinates.
 * The screen conversions scale by the pixel size and delegate to the viewport ones, which handle
 * both projections. The matrices describe the same view for OpenGL, so a change to the projection
 * maths must be made in both places.
 */
#include "engine/render/Camera.h"

#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Camera* Camera::Main() {
    for (Camera* camera : s_cameras)
        if (camera->m_isMain)
            return camera;
    return s_cameras.empty() ? nullptr : s_cameras.front();
}

void Camera::OnEnable() {
    s_cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(s_cameras, this);
}

glm::ivec2 Camera::PixelSize() const {
    if (m_targetSize.x > 0)
        return m_targetSize;
    return {Screen::Width(), Screen::Height()};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = GetTransform();
    // Maps 0..1 to -1..1: the viewport's centre, 0.5, becomes 0 and adds no sideways offset.
    const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    if (m_orthographic) {
        return t.Position() + t.Right() * (ndc.x * m_orthographicSize * Aspect()) +
               t.Up() * (ndc.y * m_orthographicSize) + t.Forward() * viewport.z;
    }
    // The field of view is vertical: 60 degrees at distance 10 gives a half height of about 5.77,
    // and the aspect widens it for x.
    const float halfHeight = std::tan(glm::radians(m_fieldOfView) / 2) * viewport.z;
    return t.Position() + t.Right() * (ndc.x * halfHeight * Aspect()) + t.Up() * (ndc.y * halfHeight) +
           t.Forward() * viewport.z;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = GetTransform();
    // Undoes position and rotation only, so the object's scale has no effect.
    const glm::vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    if (m_orthographic) {
        return {(local.x / (m_orthographicSize * Aspect()) + 1) / 2, (local.y / m_orthographicSize + 1) / 2,
                local.z};
    }
    const float halfHeight = std::tan(glm::radians(m_fieldOfView) / 2) * local.z;
    // In the camera's own plane the view has no height; the centre is returned instead of dividing
    // by zero. Behind the camera the half height is negative, which mirrors x and y, so callers
    // need to look at z.
    if (std::abs(halfHeight) < 1e-6f)
        return {0.5f, 0.5f, local.z};
    return {(local.x / (halfHeight * Aspect()) + 1) / 2, (local.y / halfHeight + 1) / 2, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 size = PixelSize();
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec2 size = PixelSize();
    const glm::vec3 viewport = WorldToViewportPoint(world);
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    // The ray starts on the near plane. Orthographic rays are all parallel to forward; perspective
    // ones fan out from the camera's position through this point.
    const glm::vec3 nearPoint = ScreenToWorldPoint({screen, m_near});
    if (m_orthographic)
        return {nearPoint, GetTransform().Forward()};
    return {nearPoint, glm::normalize(nearPoint - GetTransform().Position())};
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::mat4 pose = glm::translate(glm::mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our cameras look along +z; OpenGL's look along -z.
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (m_orthographic)
        return glm::ortho(-m_orthographicSize * aspect, m_orthographicSize * aspect, -m_orthographicSize,
                          m_orthographicSize, m_near, m_far);
    return glm::perspective(glm::radians(m_fieldOfView), aspect, m_near, m_far);
}

} // namespace engine
