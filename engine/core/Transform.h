#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace engine {

// Position, rotation and scale of a GameObject, and its place in the hierarchy.
// Euler angles are in degrees, applied z, then x, then y (the convention the design's numbers use).
class Transform final : public Component {
  public:
    Transform* Parent() const { return m_parent; }
    // Reparents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const { return m_children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by name or by a "a/b/c" path below this one; null when missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform* Root();

    glm::vec3 LocalPosition() const { return m_localPosition; }
    void LocalPosition(const glm::vec3& position);
    glm::quat LocalRotation() const { return m_localRotation; }
    void LocalRotation(const glm::quat& rotation);
    glm::vec3 LocalScale() const { return m_localScale; }
    void LocalScale(const glm::vec3& scale);
    glm::vec3 LocalEulerAngles() const;
    void LocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void Position(const glm::vec3& position);
    glm::quat Rotation() const;
    void Rotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const;
    void EulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    void Translate(const glm::vec3& delta) { Position(Position() + delta); }
    void Rotate(const glm::vec3& eulerDegrees); // in local space

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const { return Rotation() * direction; }
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;

    // Bumped whenever this transform's world pose may have changed.
    uint64_t Version() const { return m_version; }

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& rotation);

  private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();

    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    glm::vec3 m_localPosition{0};
    glm::quat m_localRotation{1, 0, 0, 0};
    glm::vec3 m_localScale{1};
    mutable glm::mat4 m_world{1};
    mutable bool m_worldDirty = true;
    uint64_t m_version = 0;
};

} // namespace engine
