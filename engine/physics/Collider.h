#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ColliderBounds.h"
#include "engine/physics/PhysicsProxy.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A shape in the scene's physics world. Without a Rigidbody on its object or a parent it is a
// static obstacle that follows its transform; with one it is part of that body's compound shape.
// The object's lossy scale applies to the shape.
class Collider : public Component {
  public:
    ~Collider() override;

    // A trigger collides with nothing and reports overlaps through OnTriggerEnter/Exit instead.
    bool IsTrigger() const { return m_isTrigger; }
    void IsTrigger(bool trigger);
    // Offset of the shape in the object's local space.
    glm::vec3 Center() const { return m_center; }
    void Center(const glm::vec3& center);
    // The enabled Rigidbody on this object or its nearest parent with one; null when static.
    Rigidbody* AttachedRigidbody() const;
    // The world box around the shape at the transform's current pose and scale.
    ColliderBounds Bounds() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Shapes never get thinner than this (half size, world units).
    static constexpr float kMinHalfSize = 1e-3f;

    Collider();
    // The shape at this world scale around the collider's centre; null when it cannot be built.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    // Kinds call this when a size changes so the shape is rebuilt before the next step.
    void ShapeChanged();

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    // Rebuilds the cached shape when the scale or a size changed; null when there is none.
    btCollisionShape* CurrentShape();
    // The size or the object's scale changed since the shape was built.
    bool ShapeOutdated() const;
    // Pose of the shape relative to the unscaled frame of root; reports whether it changed.
    bool RefreshRelativePose(const Transform& root);
    // The collider is what it was when its body was built, only grown by factor with the body
    // (scale and place), so the body may scale its compound instead of rebuilding.
    bool ScaledWithBody(const Transform& root, float factor) const;
    // The pose relative to root differs from the one the body was built with.
    bool RelativePoseChanged(const Transform& root) const { return !ScaledWithBody(root, 1.0f, false); }
    bool ScaledWithBody(const Transform& root, float factor, bool checkScale) const;
    // Static collider object, created or rebuilt for the current shape and trigger flag.
    void RebuildStatic();
    // Follows the transform after it moved (same shape).
    void MoveStatic();
    void DestroyStatic();

    PhysicsWorld* m_world = nullptr;
    Rigidbody* m_owner = nullptr; // the body whose compound holds this shape
    bool m_isTrigger = false;
    glm::vec3 m_center{0};

    std::unique_ptr<btCollisionShape> m_shape;
    glm::vec3 m_shapeScale{0};
    bool m_shapeDirty = true;
    std::unique_ptr<btCollisionObject> m_staticObject;
    PhysicsProxy m_staticProxy;
    bool m_ghost = false; // m_staticObject is a trigger ghost
    glm::vec3 m_relativePosition{0};
    glm::quat m_relativeRotation{1, 0, 0, 0};
    uint64_t m_syncedVersion = ~uint64_t{0};

    // Bookkeeping of the world's lists.
    size_t m_worldIndex = 0;
    size_t m_staticIndex = SIZE_MAX;
    bool m_queued = false;
};

} // namespace engine
