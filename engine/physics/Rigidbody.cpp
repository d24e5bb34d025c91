/*
 * Keeps a Bullet body in step with a component's settings, its colliders and its object's
 * transform. While the body is live, setters write straight to Bullet; while it is absent or
 * stale, values wait in members until Rebuild applies them. Changes to mass, kinematic state or
 * colliders mark the body stale and queue it with the world. PullTransform and ApplyMoveTarget
 * carry poses into Bullet, PushTransform carries them back, and recorded transform versions tell
 * outside moves from the body's own writes. Sleeping dynamic bodies hold zero mass until Thaw, and
 * trigger colliders live in a separate ghost object that copies the body's pose.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CoherentConvexAlgorithm.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinMass = 1e-4f;

// Drag as velocity lost per second relative to itself becomes Bullet's per-second factor.
float ToBulletDamping(float drag) {
    // Bullet multiplies velocity by (1 - damping) to the power of the step time, so this leaves
    // exp(-drag) of it after one second. A drag of 1 gives a damping of about 0.632, and large
    // drags approach 1 without passing it.
    return 1.0f - std::exp(-std::max(0.0f, drag));
}

// The volume of the shape's bounding box, by which the parts share the mass.
float BoxVolume(const btCollisionShape& shape) {
    btVector3 min, max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 size = max - min;
    return size.x() * size.y() * size.z();
}
} // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Null until the first OnEnable; a component that was never enabled has nothing to take out.
    if (m_world)
        m_world->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    m_world = &GetGameObject().GetScene()->Service<PhysicsWorld>();
    m_world->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (m_world)
        m_world->RemoveBody(this);
}

void Rigidbody::Mass(float mass) {
    // Clamped before the comparison, so setting 0 twice queues one rebuild. The floor also keeps
    // the division by mass in AddForce finite, and Bullet would take a mass of 0 as static.
    mass = std::max(mass, kMinMass);
    if (mass == m_mass)
        return;
    m_mass = mass;
    // Without a body there is nothing to mark: m_stale starts out true and the first Rebuild reads
    // the new value.
    if (m_body)
        MarkStale();
}

void Rigidbody::IsKinematic(bool kinematic) {
    if (m_kinematic == kinematic)
        return;
    m_kinematic = kinematic;
    if (m_body)
        MarkStale();
}

void Rigidbody::UseGravity(bool useGravity) {
    if (m_useGravity == useGravity)
        return;
    m_useGravity = useGravity;
    if (Live()) {
        ApplyGravity();
        // A sleeping body would otherwise stay where it hangs or lies after the change.
        Activate();
    }
}

void Rigidbody::Drag(float drag) {
    m_drag = std::max(0.0f, drag);
    if (Live())
        ApplyDamping();
}

void Rigidbody::AngularDrag(float drag) {
    m_angularDrag = std::max(0.0f, drag);
    if (Live())
        ApplyDamping();
}

void Rigidbody::FreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    if (!Live())
        return;
    // The angular factor stops torques and contacts from adding spin but leaves the present spin
    // alone, so that is cleared separately.
    m_body->setAngularFactor(freeze ? 0.0f : 1.0f);
    if (freeze)
        m_body->setAngularVelocity(btVector3(0, 0, 0));
}

glm::vec3 Rigidbody::Velocity() const {
    return Live() ? ToGlm(m_body->getLinearVelocity()) : m_velocity;
}

void Rigidbody::Velocity(const glm::vec3& velocity) {
    // A kinematic body moves by its transform or move target, so Bullet isn't given this value
    // while the body is kinematic.
    if (!Live() || m_kinematic) {
        m_velocity = velocity;
        return;
    }
    m_body->setLinearVelocity(ToBt(velocity));
    // Setting zero must not wake a sleeping body.
    if (velocity != glm::vec3(0))
        Activate();
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return Live() ? ToGlm(m_body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::AngularVelocity(const glm::vec3& velocity) {
    if (!Live() || m_kinematic) {
        m_angularVelocity = velocity;
        return;
    }
    m_body->setAngularVelocity(m_freezeRotation ? btVector3(0, 0, 0) : ToBt(velocity));
    if (velocity != glm::vec3(0))
        Activate();
}

glm::vec3 Rigidbody::Position() const {
    if (!Live())
        return GetTransform().Position();
    // Undoes BodyPoseFromTransform, since Bullet's pose is that of the centre of mass. With no
    // rotation, a body at (0, 3, 0) whose centre offset is (0, 1, 0) gives a transform position of
    // (0, 2, 0).
    const btTransform& pose = m_body->getWorldTransform();
    const glm::quat rotation = ToGlm(pose.getRotation()) * glm::inverse(m_comRotation);
    return ToGlm(pose.getOrigin()) - rotation * m_comPosition;
}

glm::quat Rigidbody::Rotation() const {
    if (!Live())
        return GetTransform().Rotation();
    return glm::normalize(ToGlm(m_body->getWorldTransform().getRotation()) * glm::inverse(m_comRotation));
}

void Rigidbody::Position(const glm::vec3& position) {
    // Read before the write below, which changes the transform's version. If something else had
    // already moved, the versions must stay unrecorded so that PullTransform still notices it.
    const bool synced = InSync();
    GetTransform().Position(position);
    if (Live())
        Teleport(synced);
}

void Rigidbody::Rotation(const glm::quat& rotation) {
    const bool synced = InSync();
    GetTransform().Rotation(rotation);
    if (Live())
        Teleport(synced);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    m_movePosition = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    // Only stored here, so the last target set before ApplyMoveTarget wins.
    m_moveRotation = glm::normalize(rotation);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (m_kinematic)
        return;
    const float dt = PhysicsTuning::kFixedStep;
    switch (mode) {
    // Bullet gathers forces until it steps. Without a live body they gather in m_pendingForce,
    // which Rebuild hands over once.
    case ForceMode::Force:
        if (Live())
            m_body->applyCentralForce(ToBt(force));
        else
            m_pendingForce += force;
        break;
    case ForceMode::Acceleration:
        // Acceleration over one fixed step is a velocity change of force * dt. The nested call
        // also wakes the body, hence the early return.
        AddForce(force * dt, ForceMode::VelocityChange);
        return;
    case ForceMode::Impulse:
        // An impulse of 10 on a mass of 2 changes the velocity by 5.
        AddForce(force / m_mass, ForceMode::VelocityChange);
        return;
    case ForceMode::VelocityChange:
        if (Live())
            m_body->setLinearVelocity(m_body->getLinearVelocity() + ToBt(force));
        else
            m_velocity += force;
        break;
    }
    if (Live())
        Activate();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (m_kinematic || m_freezeRotation)
        return;
    const float dt = PhysicsTuning::kFixedStep;
    switch (mode) {
    case ForceMode::Force:
        if (Live())
            m_body->applyTorque(ToBt(torque));
        else
            m_pendingTorque += torque;
        break;
    case ForceMode::Impulse:
        // Turning an angular impulse into spin takes the inertia, which a pending rebuild may
        // still change, so without a live body it waits as a torque.
        if (Live())
            m_body->applyTorqueImpulse(ToBt(torque));
        else
            m_pendingTorque += torque / dt; // the same push spread over the next step
        break;
    case ForceMode::Acceleration:
        AddTorque(torque * dt, ForceMode::VelocityChange);
        return;
    case ForceMode::VelocityChange:
        if (Live())
            m_body->setAngularVelocity(m_body->getAngularVelocity() + ToBt(torque));
        else
            m_angularVelocity += torque;
        break;
    }
    if (Live())
        Activate();
}

void Rigidbody::WakeUp() {
    // Cancels a Sleep asked for while the body was not live, which Rebuild would otherwise carry
    // out.
    m_sleepRequested = false;
    if (Live())
        Activate();
}

void Rigidbody::Sleep() {
    if (!Live()) {
        // Remembered for the end of Rebuild, when there is a body to put to sleep.
        m_sleepRequested = true;
        m_velocity = m_angularVelocity = glm::vec3(0);
        return;
    }
    // Freeze ignores kinematic bodies: their mass is already zero, so stopping them and setting
    // the sleep state is enough.
    if (m_kinematic) {
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
        m_body->forceActivationState(ISLAND_SLEEPING);
    } else {
        Freeze();
    }
    SyncTriggerObject();
}

bool Rigidbody::IsSleeping() const {
    return Live() && !m_body->isActive();
}

void Rigidbody::Activate() {
    // The mass has to be back before the body wakes, or Bullet would go on treating it as fixed.
    // Callers must make sure that the body and the world exist.
    if (m_frozen)
        Thaw();
    // The true argument matters for kinematic bodies, which Bullet's plain activate() leaves
    // asleep.
    m_body->activate(true);
    m_world->Wake();
}

void Rigidbody::Freeze() {
    // A second Freeze changes nothing. m_inertia is left untouched below because Thaw restores the
    // body from it.
    if (m_frozen || m_kinematic || !m_body)
        return;
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    m_body->clearForces();
    // Mass 0 makes Bullet treat it as static: no island merges through it, a fixed solver body.
    m_body->setMassProps(0, btVector3(0, 0, 0));
    m_body->updateInertiaTensor();
    m_body->forceActivationState(ISLAND_SLEEPING);
    m_frozen = true;
    m_solidProxy.frozen = true;
}

void Rigidbody::Thaw() {
    m_frozen = false;
    m_solidProxy.frozen = false;
    m_calmTime = 0;
    // No real position is near this anchor, so the calm time starts over from wherever the body is
    // now.
    m_restAnchor = glm::vec3(1e30f);
    m_body->setMassProps(m_mass, ToBt(m_inertia));
    m_body->updateInertiaTensor();
    ApplyGravity(); // Bullet keeps gravity as a force, which a zero mass lost
    m_body->forceActivationState(ACTIVE_TAG);
    m_body->setDeactivationTime(0);
    m_world->FindPairs(m_body.get());
}

void Rigidbody::MarkStale() {
    // The proxy holds the kinematic state the body was built with; m_kinematic may already have
    // the new one, as when IsKinematic calls this. Once stale, Live() is false, so a repeated call
    // keeps the velocities held here, including those set since.
    if (Live() && !m_solidProxy.kinematic) {
        m_velocity = ToGlm(m_body->getLinearVelocity());
        m_angularVelocity = ToGlm(m_body->getAngularVelocity());
    } else if (Live()) {
        // A kinematic body's speed was only its motion; it starts from rest when it turns dynamic.
        m_velocity = m_angularVelocity = glm::vec3(0);
    }
    m_stale = true;
    if (m_world)
        m_world->QueueBody(this);
}

void Rigidbody::RemoveFromWorld() {
    // The world holds plain pointers to the ghost, so both entries must go before the object is
    // destroyed.
    if (m_triggerObject) {
        m_world->RemoveGhost(m_triggerObject.get());
        m_world->Erase(m_triggerObject.get());
        m_triggerObject.reset();
    }
    // m_body outlives its removal and is reused by Rebuild, so this flag, not the pointer, tells
    // whether the world has it.
    if (m_inWorld)
        m_world->Erase(m_body.get());
    m_inWorld = false;
    m_solidProxy.colliders.clear();
    m_triggerProxy.colliders.clear();
}

void Rigidbody::DetachCollider(Collider* collider) {
    // Taken off the list first, so that the rebuild queued next no longer includes it.
    std::erase(m_colliders, collider);
    MarkStale();
    // Bullet must not touch the collider's shape again: the body stays out until its rebuild.
    RemoveFromWorld();
}

// Gathers the collider shapes, finds their common centre of mass, sets the parts around it in a
// solid and a trigger compound, then applies the held settings, velocities and forces. Needs
// m_world to be set. The body leaves the world first because the old compounds it collides with
// are destroyed here.
void Rigidbody::Rebuild() {
    RemoveFromWorld();
    m_frozen = false;
    m_calmTime = 0;
    m_restAnchor = glm::vec3(1e30f);
    m_solidShape.reset();
    m_triggerShape.reset();
    const Transform& root = GetTransform();

    struct Part {
        Collider* collider;
        btCollisionShape* shape;
        btTransform pose; // in the transform's unscaled frame
    };
    std::vector<Part> parts;
    parts.reserve(m_colliders.size());
    for (Collider* collider : m_colliders) {
        btCollisionShape* shape = collider->CurrentShape();
        // Colliders without a shape are left out. If none has one, the body still exists, with an
        // empty compound and the default inertia below.
        if (!shape)
            continue;
        collider->RefreshRelativePose(root);
        parts.push_back({collider, shape, ToBt(collider->m_relativePosition, collider->m_relativeRotation)});
    }

    // Mass spreads over the parts by their size, so the body turns about its true centre.
    btTransform principal = btTransform::getIdentity();
    // Used when there are no parts: a mass of 10 gets an inertia of 1 about each axis.
    btVector3 inertia(0.1f * m_mass, 0.1f * m_mass, 0.1f * m_mass);
    if (!parts.empty()) {
        // A throwaway compound used to compute the mass properties. It holds trigger parts too, so
        // they count towards the centre of mass and inertia.
        btCompoundShape all(false, static_cast<int>(parts.size()));
        std::vector<btScalar> masses;
        float totalVolume = 0;
        for (const Part& part : parts) {
            all.addChildShape(part.pose, part.shape);
            masses.push_back(BoxVolume(*part.shape));
            totalVolume += masses.back();
        }
        // Box volumes of 3 and 1 with a mass of 8 give parts of 6 and 2. When the total volume is
        // practically zero, equal shares avoid dividing by it.
        for (btScalar& mass : masses)
            mass = totalVolume > 1e-12f ? mass / totalVolume * m_mass
                                        : m_mass / static_cast<float>(parts.size());
        all.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // Bullet inverts each component, and a tiny one would let slight torques spin the body
        // wildly. A mass of 10 gets a floor of 0.001.
        const float floor = 1e-4f * m_mass;
        inertia.setValue(std::max(inertia.x(), floor), std::max(inertia.y(), floor),
                         std::max(inertia.z(), floor));
    }
    m_inertia = m_builtInertia = ToGlm(inertia);
    // The scale, inertia and centre as built are the baseline from which FollowScale works out
    // later sizes.
    m_builtScale = glm::abs(root.LossyScale());
    m_scaleFactor = 1;
    m_comPosition = m_builtComPosition = ToGlm(principal.getOrigin());
    m_comRotation = glm::normalize(ToGlm(principal.getRotation()));

    const int childCount = static_cast<int>(parts.size());
    m_solidShape = std::make_unique<btCompoundShape>(PhysicsTuning::kCompoundAabbTree, childCount);
    m_triggerShape = std::make_unique<btCompoundShape>(PhysicsTuning::kCompoundAabbTree, childCount);
    m_solidProxy = PhysicsProxy{this, {}, false, m_kinematic};
    m_triggerProxy = PhysicsProxy{this, {}, true, m_kinematic};
    // Moves the parts so that the centre of mass is at the origin. A lone box centred at (0, 1, 0)
    // ends up at the origin, and BodyPoseFromTransform adds the offset back.
    const btTransform toBody = principal.inverse();
    for (const Part& part : parts) {
        const bool trigger = part.collider->IsTrigger();
        (trigger ? m_triggerShape : m_solidShape)->addChildShape(toBody * part.pose, part.shape);
        (trigger ? m_triggerProxy : m_solidProxy).colliders.push_back(part.collider);
    }
    float smallestHalfSize = 0;
    if (!parts.empty()) {
        btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), max = -min;
        for (const btCompoundShape* shape : {m_solidShape.get(), m_triggerShape.get()}) {
            if (shape->getNumChildShapes() == 0)
                continue;
            btVector3 shapeMin, shapeMax;
            shape->getAabb(btTransform::getIdentity(), shapeMin, shapeMax);
            min.setMin(shapeMin);
            max.setMax(shapeMax);
        }
        const btVector3 half = (max - min) * 0.5f;
        // Combined bounds of 2 x 1 x 0.2 give 0.1, the thinnest half extent.
        smallestHalfSize = std::min({half.x(), half.y(), half.z()});
    }

    // A lone part that sits at the centre of mass on the principal axes collides as itself:
    // Bullet's compound pairs cost far more than convex ones.
    m_bodyShape = m_solidShape.get();
    if (m_solidShape->getNumChildShapes() == 1 && m_solidShape->getChildShape(0)->isConvex()) {
        const btTransform& child = m_solidShape->getChildTransform(0);
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation, so w near -1 is also no rotation.
        if (child.getOrigin().length2() < 1e-10f && std::abs(child.getRotation().getW()) > 1.0f - 1e-6f)
            m_bodyShape = m_solidShape->getChildShape(0);
    }
    // Created once; later rebuilds give the same body a new shape and settings.
    if (!m_body) {
        btRigidBody::btRigidBodyConstructionInfo info(m_mass, nullptr, m_bodyShape, inertia);
        m_body = std::make_unique<btRigidBody>(info);
    }
    m_body->setCollisionShape(m_bodyShape);
    if (m_kinematic) {
        // Comes before the flags because a zero mass makes Bullet set the static flag, which the
        // next statement clears.
        m_body->setMassProps(0, btVector3(0, 0, 0));
        // Kinematic, not static: it stays in Bullet's moving set and can fall asleep and wake.
        m_body->setCollisionFlags((m_body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        m_body->setCollisionFlags(m_body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        m_body->setMassProps(m_mass, inertia);
    }
    m_body->updateInertiaTensor();
    m_builtSmallestHalfSize = smallestHalfSize;
    PhysicsTuning::ConfigureBody(*m_body, m_kinematic ? 0.0f : smallestHalfSize);
    const btTransform pose = BodyPoseFromTransform();
    m_body->setWorldTransform(pose);
    // Bullet derives a kinematic body's speed from the difference between this pose and the world
    // pose. Setting both keeps the rebuild from looking like a sudden move.
    m_body->setInterpolationWorldTransform(pose);
    m_body->clearForces();
    const glm::vec3 angular = m_freezeRotation ? glm::vec3(0) : m_angularVelocity;
    m_body->setLinearVelocity(m_kinematic ? btVector3(0, 0, 0) : ToBt(m_velocity));
    m_body->setAngularVelocity(m_kinematic ? btVector3(0, 0, 0) : ToBt(angular));
    m_body->setInterpolationLinearVelocity(m_body->getLinearVelocity());
    m_body->setInterpolationAngularVelocity(m_body->getAngularVelocity());
    m_body->setAngularFactor(m_freezeRotation ? 0.0f : 1.0f);
    ApplyDamping();
    m_body->setUserPointer(&m_solidProxy);
    m_world->Insert(m_body.get());
    ApplyGravity(); // after insertion: adding a body resets its gravity to the world's
    // Kinematic bodies drop the gathered forces. They are cleared either way, so a later rebuild
    // can't apply them twice.
    if (!m_kinematic) {
        m_body->applyCentralForce(ToBt(m_pendingForce));
        m_body->applyTorque(ToBt(m_pendingTorque));
    }
    m_pendingForce = m_pendingTorque = glm::vec3(0);
    m_inWorld = true;

    // Triggers get their own object because they need overlaps without contact response, while the
    // solid parts must still collide.
    if (!m_triggerProxy.colliders.empty()) {
        m_triggerObject = std::make_unique<btPairCachingGhostObject>();
        m_triggerObject->setCollisionShape(m_triggerShape.get());
        m_triggerObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
        m_triggerObject->setWorldTransform(pose);
        m_triggerObject->setUserPointer(&m_triggerProxy);
        m_world->Insert(m_triggerObject.get());
        m_world->AddGhost(m_triggerObject.get());
    }
    // A requested sleep is carried out now that the body is in the world; otherwise the body
    // starts awake.
    if (m_sleepRequested && !m_kinematic) {
        Freeze();
    } else if (m_sleepRequested) {
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
        m_body->forceActivationState(ISLAND_SLEEPING);
    } else {
        Activate();
    }
    m_sleepRequested = false;
    m_stale = false;
    SyncTriggerObject();
    // The pose just used counts as seen, so the next PullTransform doesn't take it for an outside
    // move.
    RecordVersions();
}

// Accepts a scale change only when it is equal on all axes. Built at (2, 2, 2), a scale of (3, 3,
// 3) gives a factor of 1.5; (3, 3, 2) gives ratios of 1.5 and 1, so it returns false. The negated
// comparisons also turn away NaN.
bool Rigidbody::FollowScale() {
    const glm::vec3 scale = glm::abs(GetTransform().LossyScale());
    if (!(m_builtScale.x > 0) || !(m_builtScale.y > 0) || !(m_builtScale.z > 0))
        return false;
    const glm::vec3 ratio = scale / m_builtScale;
    const float factor = ratio.x;
    if (!(factor > 1e-3f) || std::abs(ratio.y - factor) > 1e-4f * factor ||
        std::abs(ratio.z - factor) > 1e-4f * factor)
        return false;
    for (Collider* collider : m_colliders)
        if (collider->m_shape && !collider->ScaledWithBody(GetTransform(), factor))
            return false;
    // Grows the same shapes: no new body, so its neighbours see one that changed size, not a new one.
    const bool grew = factor > m_scaleFactor;
    m_scaleFactor = factor;
    const btVector3 scaling(factor, factor, factor);
    CoherentConvexAlgorithm::ShapesResized();
    // Scaling a compound scales its children and their offsets. A lone part used directly is
    // scaled itself, since the body doesn't go through the compound.
    if (m_bodyShape == m_solidShape.get())
        m_solidShape->setLocalScaling(scaling);
    else
        m_bodyShape->setLocalScaling(scaling);
    m_triggerShape->setLocalScaling(scaling);
    // Offsets grow with the factor and inertia with its square, because the mass stays the same:
    // doubling the size gives four times the inertia. Starting from the built values keeps
    // rounding from piling up over many changes.
    m_comPosition = m_builtComPosition * factor;
    m_inertia = m_builtInertia * (factor * factor);
    // A frozen body must keep its zero mass here; the Activate call below thaws it with the new
    // m_inertia.
    if (!m_kinematic && !m_frozen) {
        m_body->setMassProps(m_mass, ToBt(m_inertia));
        m_body->updateInertiaTensor();
    }
    if (!m_kinematic && m_builtSmallestHalfSize > 0) {
        m_body->setCcdMotionThreshold(m_builtSmallestHalfSize * factor);
        m_body->setCcdSweptSphereRadius(m_builtSmallestHalfSize * factor * PhysicsTuning::kCcdRadiusFraction);
    }
    const btTransform pose = BodyPoseFromTransform();
    m_body->setWorldTransform(pose);
    m_body->setInterpolationWorldTransform(pose);
    Activate();
    m_world->UpdateAabb(m_body.get());
    // Sleeping neighbours are fixed: one grown into must wake to make room.
    if (grew && m_solidShape->getNumChildShapes() > 0)
        m_world->WakeAround(m_body.get());
    SyncTriggerObject();
    RecordVersions();
    return true;
}

btTransform Rigidbody::BodyPoseFromTransform() const {
    const Transform& transform = GetTransform();
    // The order matters: the centre of mass offset is in the transform's frame, so the transform's
    // pose is applied on the left.
    return ToBt(transform.Position(), transform.Rotation()) * ToBt(m_comPosition, m_comRotation);
}

bool Rigidbody::InSync() const {
    if (GetTransform().Version() != m_syncedVersion)
        return false;
    for (const Collider* collider : m_colliders)
        if (collider->GetTransform().Version() != collider->m_syncedVersion)
            return false;
    return true;
}

void Rigidbody::Teleport(bool recordVersions) {
    const btTransform pose = BodyPoseFromTransform();
    m_body->setWorldTransform(pose);
    m_body->setInterpolationWorldTransform(pose);
    Activate();
    m_world->UpdateAabb(m_body.get());
    SyncTriggerObject();
    // Left unrecorded when another change was pending, so that the next PullTransform still finds
    // it.
    if (recordVersions)
        RecordVersions();
}

// Compares versions first, so an untouched body costs no more than that check. A changed collider
// asks for a rebuild if it now belongs elsewhere, or if its shape or relative pose changed;
// FollowScale gets the chance to avoid it.
void Rigidbody::PullTransform() {
    if (!Live() || InSync())
        return;
    const Transform& root = GetTransform();
    bool rebuild = false;
    for (Collider* collider : m_colliders) {
        if (collider->GetTransform().Version() == collider->m_syncedVersion)
            continue;
        if (m_world->ResolveBody(collider) != this) {
            m_world->QueueCollider(collider);
            rebuild = true;
        } else if (collider->ShapeOutdated() || collider->RelativePoseChanged(root)) {
            rebuild = true;
        }
    }
    if (rebuild && !FollowScale()) {
        MarkStale();
        return;
    }
    // Reached after a successful FollowScale, which has already moved the body, or when collider
    // versions changed without altering shape or relative pose. Nothing is left to move.
    if (root.Version() == m_syncedVersion) {
        RecordVersions();
        return;
    }
    if (m_solidProxy.kinematic) {
        // Only the pose moves: Bullet derives the push speed from the last pose it stepped from.
        m_body->setWorldTransform(BodyPoseFromTransform());
        Activate();
        m_world->UpdateAabb(m_body.get());
        SyncTriggerObject();
        RecordVersions();
    } else {
        Teleport(true);
    }
}

void Rigidbody::ApplyMoveTarget() {
    if (!m_movePosition && !m_moveRotation)
        return;
    // A missing half of the target is filled in from the current pose, so MovePosition alone keeps
    // the rotation. Both are read before the targets are cleared.
    const glm::vec3 position = m_movePosition.value_or(Position());
    const glm::quat rotation = m_moveRotation.value_or(Rotation());
    m_movePosition.reset();
    m_moveRotation.reset();
    // The targets are already used up at this point, so one set for a body that is not live is
    // dropped.
    if (!Live())
        return;
    const btTransform pose = ToBt(position, rotation) * ToBt(m_comPosition, m_comRotation);
    m_body->setWorldTransform(pose);
    // The interpolation pose stays behind for a kinematic body, so Bullet sees travel and can
    // push. A dynamic body gets both poses and is simply placed. m_moved tells PushTransform to
    // write this pose to the transform.
    if (m_solidProxy.kinematic)
        m_moved = true;
    else
        m_body->setInterpolationWorldTransform(pose);
    Activate();
    m_world->UpdateAabb(m_body.get());
    SyncTriggerObject();
}

bool Rigidbody::PushTransform() {
    if (!Live())
        return false;
    if (m_triggerObject)
        SyncTriggerObject();
    const bool awake = m_body->isActive();
    // A kinematic body normally takes its pose from the transform, so it writes back only after a
    // move target. A sleeping dynamic body has nothing new to write.
    if (m_solidProxy.kinematic ? !m_moved : !awake)
        return awake;
    m_moved = false;
    const btTransform& pose = m_body->getWorldTransform();
    const glm::quat rotation = glm::normalize(ToGlm(pose.getRotation()) * glm::inverse(m_comRotation));
    GetTransform().SetPositionAndRotation(ToGlm(pose.getOrigin()) - rotation * m_comPosition, rotation);
    // Without this, the write above would look like an outside move and the next PullTransform
    // would teleport the body.
    RecordVersions();
    return awake;
}

void Rigidbody::RecordVersions() {
    m_syncedVersion = GetTransform().Version();
    for (Collider* collider : m_colliders)
        collider->m_syncedVersion = collider->GetTransform().Version();
}

void Rigidbody::SyncTriggerObject() {
    if (!m_triggerObject)
        return;
    m_triggerObject->setWorldTransform(m_body->getWorldTransform());
    // The ghost isn't simulated, so its sleep state has to be copied from the body along with the
    // pose.
    m_triggerObject->forceActivationState(m_body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
    m_world->UpdateAabb(m_triggerObject.get());
}

void Rigidbody::ApplyGravity() {
    const int flags = m_body->getFlags();
    if (m_useGravity) {
        // The flag keeps the world from handing its own gravity to this body. It doesn't change
        // the gravity already stored there, so both branches set that too.
        m_body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        m_body->setGravity(ToBt(m_world->Gravity()));
    } else {
        m_body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        m_body->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::ApplyDamping() {
    m_body->setDamping(ToBulletDamping(m_drag), ToBulletDamping(m_angularDrag));
}

} // namespace engine
