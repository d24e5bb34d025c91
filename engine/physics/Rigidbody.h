#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsProxy.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class btCollisionShape;
class btCompoundShape;
class btPairCachingGhostObject;
class btRigidBody;
class btTransform;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,          // mass × acceleration over the next step
    Impulse,        // mass × velocity change, at once
    VelocityChange, // at once, whatever the mass
    Acceleration,   // over the next step, whatever the mass
};

// A simulated body made of the colliders on its object and on its children (one compound shape).
// A dynamic body writes its transform's world pose after each step; a kinematic one follows its
// transform (or MovePosition/MoveRotation) and pushes dynamic bodies on its way.
// Settings made before the body exists, or while it is being rebuilt, apply at the next step.
class Rigidbody final : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return m_mass; }
    void Mass(float mass);
    bool IsKinematic() const { return m_kinematic; }
    void IsKinematic(bool kinematic);
    bool UseGravity() const { return m_useGravity; }
    void UseGravity(bool useGravity);
    // Linear and angular drag per second, as velocity lost per second relative to itself.
    float Drag() const { return m_drag; }
    void Drag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void AngularDrag(float drag);
    bool FreezeRotation() const { return m_freezeRotation; }
    void FreezeRotation(bool freeze);

    glm::vec3 Velocity() const;
    void Velocity(const glm::vec3& velocity);
    // Radians per second about each world axis.
    glm::vec3 AngularVelocity() const;
    void AngularVelocity(const glm::vec3& velocity);

    // The body's pose (the transform's once the body is simulated); setting it teleports.
    glm::vec3 Position() const;
    void Position(const glm::vec3& position);
    glm::quat Rotation() const;
    void Rotation(const glm::quat& rotation);
    // Where the body goes at the next step: a kinematic body travels there (and pushes what is in
    // the way), a dynamic one is put there.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    void WakeUp();
    // Stops the body; it wakes again when something touches it.
    void Sleep();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;

    // The Bullet body matches the settings and colliders (not waiting for a rebuild).
    bool Live() const { return m_body != nullptr && !m_stale; }
    // Wakes the Bullet body (and the world, which skips steps while nothing is awake).
    void Activate();
    // A sleeping dynamic body is frozen: Bullet sees it as a fixed obstacle, so it neither joins
    // the islands of the bodies that lean on it nor wakes with them. Thawing gives back its mass.
    void Freeze();
    void Thaw();
    bool Frozen() const { return m_frozen; }
    // Holds the live velocities in the component so a rebuild starts from them.
    void MarkStale();
    void Rebuild();
    void RemoveFromWorld();
    void DetachCollider(Collider* collider);
    // Before the step: follows a moved transform or a MovePosition target; may mark stale.
    void PullTransform();
    // Follows a change of the object's scale alone by scaling the compound; false when the
    // change is more than that and the body must be rebuilt.
    bool FollowScale();
    // The transform and the colliders' transforms are as the body last left them.
    bool InSync() const;
    // Puts the body where its transform is, without speed.
    void Teleport(bool recordVersions);
    void ApplyMoveTarget();
    // After the step: writes the transform of a dynamic body or a moved kinematic one; reports
    // whether the body is awake.
    bool PushTransform();
    void RecordVersions();
    void SyncTriggerObject();
    btTransform BodyPoseFromTransform() const;
    void ApplyGravity();
    void ApplyDamping();

    float m_mass = 1;
    bool m_kinematic = false;
    bool m_useGravity = true;
    bool m_freezeRotation = false;
    float m_drag = 0;
    float m_angularDrag = 0.05f;

    // The state while the Bullet body is absent or stale.
    glm::vec3 m_velocity{0};
    glm::vec3 m_angularVelocity{0};
    glm::vec3 m_pendingForce{0};
    glm::vec3 m_pendingTorque{0};
    bool m_stale = true;
    bool m_sleepRequested = false;
    bool m_frozen = false;
    float m_calmTime = 0;          // seconds spent within kRestlessRadius of m_restAnchor
    glm::vec3 m_restAnchor{1e30f}; // centre of mass when the body last got somewhere
    glm::vec3 m_inertia{0};        // the live body's principal inertia, kept while it is frozen
    // As built, at scale factor 1; FollowScale grows them with the object.
    glm::vec3 m_builtScale{1};
    glm::vec3 m_builtInertia{0};
    glm::vec3 m_builtComPosition{0};
    float m_builtSmallestHalfSize = 0;
    float m_scaleFactor = 1;
    std::optional<glm::vec3> m_movePosition;
    std::optional<glm::quat> m_moveRotation;
    bool m_moved = false; // a kinematic body went to a move target this step

    PhysicsWorld* m_world = nullptr;
    std::vector<Collider*> m_colliders;
    std::unique_ptr<btRigidBody> m_body;
    std::unique_ptr<btCompoundShape> m_solidShape;
    btCollisionShape* m_bodyShape = nullptr; // what the body collides as: m_solidShape or its lone part
    std::unique_ptr<btCompoundShape> m_triggerShape;
    std::unique_ptr<btPairCachingGhostObject> m_triggerObject;
    PhysicsProxy m_solidProxy;
    PhysicsProxy m_triggerProxy;
    // The Bullet body sits at the centre of mass, on the principal axes: this pose in the frame of
    // the transform (position and rotation, no scale).
    glm::vec3 m_comPosition{0};
    glm::quat m_comRotation{1, 0, 0, 0};
    bool m_inWorld = false;
    uint64_t m_syncedVersion = ~uint64_t{0};

    size_t m_worldIndex = 0;
    bool m_queued = false;
};

} // namespace engine
