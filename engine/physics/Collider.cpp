/*
 * Builds a collider's Bullet shape at its world scale, caches it, and places it in the world
 * either as a static object of its own or as a part posed relative to a root transform. Edits to
 * the trigger flag, centre or shape don't touch Bullet directly: they update fields and queue the
 * collider with the world, which OnEnable looks up. CurrentShape brings the cache up to date, and
 * the static object borrows that shape, so the object has to go before the shape is replaced.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CoherentConvexAlgorithm.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cmath>

namespace engine {

namespace {
// Compares per axis with a tolerance relative to the larger value: at scale 2 a difference up to
// about 0.00002 counts as equal. The small constant keeps axes near zero comparable.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    const glm::vec3 tolerance = glm::max(glm::abs(a), glm::abs(b)) * 1e-5f + 1e-7f;
    return d.x <= tolerance.x && d.y <= tolerance.y && d.z <= tolerance.z;
}
} // namespace

Collider::Collider() = default;

Collider::~Collider() {
    if (m_world)
        m_world->RemoveCollider(this, false);
}

void Collider::OnEnable() {
    m_world = &GetGameObject().GetScene()->Service<PhysicsWorld>();
    m_world->AddCollider(this);
}

void Collider::OnDisable() {
    if (m_world)
        m_world->RemoveCollider(this, true);
}

void Collider::IsTrigger(bool trigger) {
    if (m_isTrigger == trigger)
        return;
    m_isTrigger = trigger;
    if (m_world)
        m_world->QueueCollider(this);
}

void Collider::Center(const glm::vec3& center) {
    if (m_center == center)
        return;
    m_center = center;
    if (m_world)
        m_world->QueueCollider(this);
}

// The dirty flag is set even without a world, so the next CurrentShape call rebuilds the shape.
void Collider::ShapeChanged() {
    m_shapeDirty = true;
    if (m_world)
        m_world->QueueCollider(this);
}

// The search starts at the collider's own object and passes over inactive or disabled bodies, so
// the nearest active one wins.
Rigidbody* Collider::AttachedRigidbody() const {
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (Rigidbody* body = t->GetGameObject().GetComponent<Rigidbody>();
            body && body->IsActiveAndEnabled())
            return body;
    return nullptr;
}

ColliderBounds Collider::Bounds() const {
    const Transform& transform = GetTransform();
    const glm::vec3 center = transform.TransformPoint(m_center);
    const glm::vec3 scale = glm::abs(transform.LossyScale());
    std::unique_ptr<btCollisionShape> temporary;
    const btCollisionShape* shape = m_shape.get();
    // A stale cache is left alone here, since live objects may still point at it; a temporary
    // shape is measured instead.
    if (!shape || m_shapeDirty || !SameScale(scale, m_shapeScale)) {
        temporary = CreateShape(scale);
        shape = temporary.get();
    }
    if (!shape)
        return {center, glm::vec3(0)};
    btVector3 min, max;
    shape->getAabb(ToBt(center, transform.Rotation()), min, max);
    return {ToGlm((min + max) * 0.5f), ToGlm((max - min) * 0.5f)};
}

btCollisionShape* Collider::CurrentShape() {
    const glm::vec3 scale = glm::abs(GetTransform().LossyScale());
    if (!m_shape || m_shapeDirty || !SameScale(scale, m_shapeScale)) {
        m_shape = CreateShape(scale);
        m_shapeScale = scale;
        m_shapeDirty = false;
    } else if (m_shape->getLocalScaling() != btVector3(1, 1, 1)) {
        m_shape->setLocalScaling(btVector3(1, 1, 1)); // a body scaled it while it was part of one
        // The shape keeps its address, so pairs comparing pointers would go on trusting gaps and
        // radii measured at the old size.
        CoherentConvexAlgorithm::ShapesResized();
    }
    return m_shape.get();
}

bool Collider::ShapeOutdated() const {
    return m_shapeDirty || !SameScale(glm::abs(GetTransform().LossyScale()), m_shapeScale);
}

// The root's scale is not divided out, so the position is in world units along the root's axes.
// Each call stores the new pose, and the next one compares against it.
bool Collider::RefreshRelativePose(const Transform& root) {
    const Transform& transform = GetTransform();
    const glm::quat inverseRoot = glm::inverse(root.Rotation());
    const glm::vec3 position = inverseRoot * (transform.TransformPoint(m_center) - root.Position());
    const glm::quat rotation = glm::normalize(inverseRoot * transform.Rotation());
    // World poses carry rounding noise; only a real change of the part counts.
    const bool changed =
        glm::any(glm::greaterThan(glm::abs(position - m_relativePosition), glm::vec3(1e-4f))) ||
        std::abs(glm::dot(rotation, m_relativeRotation)) < 1.0f - 1e-6f;
    m_relativePosition = position;
    m_relativeRotation = rotation;
    return changed;
}

bool Collider::ScaledWithBody(const Transform& root, float factor) const {
    return ScaledWithBody(root, factor, true);
}

// Checks that the part moved exactly as a uniform scaling of the body would move it, without
// storing anything. With factor 2, a part stored at (1, 0, 0) must now be at (2, 0, 0) within
// 0.0002, its rotation unchanged.
bool Collider::ScaledWithBody(const Transform& root, float factor, bool checkScale) const {
    if (checkScale && (m_shapeDirty || !m_shape ||
                       !SameScale(glm::abs(GetTransform().LossyScale()), m_shapeScale * factor)))
        return false;
    const Transform& transform = GetTransform();
    const glm::quat inverseRoot = glm::inverse(root.Rotation());
    const glm::vec3 position = inverseRoot * (transform.TransformPoint(m_center) - root.Position());
    const glm::quat rotation = glm::normalize(inverseRoot * transform.Rotation());
    const float tolerance = 1e-4f * std::max(1.0f, factor);
    return !glm::any(
               glm::greaterThan(glm::abs(position - m_relativePosition * factor), glm::vec3(tolerance))) &&
           std::abs(glm::dot(rotation, m_relativeRotation)) >= 1.0f - 1e-6f;
}

void Collider::RebuildStatic() {
    // Must come before CurrentShape, which may free the shape the old object still uses.
    DestroyStatic();
    btCollisionShape* shape = CurrentShape();
    if (!shape)
        return;
    std::unique_ptr<btCollisionObject> object;
    // Remembered apart from m_isTrigger, which can change before DestroyStatic has to undo what
    // was registered here.
    m_ghost = m_isTrigger;
    if (m_ghost)
        object = std::make_unique<btPairCachingGhostObject>();
    else
        object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    const Transform& transform = GetTransform();
    object->setWorldTransform(ToBt(transform.TransformPoint(m_center), transform.Rotation()));
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (m_isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    PhysicsTuning::ConfigureStatic(*object);
    m_staticProxy = PhysicsProxy{nullptr, {this}, m_isTrigger, false};
    object->setUserPointer(&m_staticProxy);
    m_staticObject = std::move(object);
    m_world->Insert(m_staticObject.get());
    if (m_ghost)
        m_world->AddGhost(static_cast<btPairCachingGhostObject*>(m_staticObject.get()));
    m_syncedVersion = transform.Version();
}

void Collider::MoveStatic() {
    const Transform& transform = GetTransform();
    // Needs an existing static object. Waking happens at the old place and, once the box is
    // updated, again at the new one, so bodies that lose support and bodies now touched both
    // react.
    m_world->WakeAround(m_staticObject.get());
    m_staticObject->setWorldTransform(ToBt(transform.TransformPoint(m_center), transform.Rotation()));
    m_world->UpdateAabb(m_staticObject.get());
    m_world->WakeAround(m_staticObject.get());
    m_syncedVersion = transform.Version();
}

// Does nothing when there is no object. The object is freed last because both removals still use
// it.
void Collider::DestroyStatic() {
    if (!m_staticObject)
        return;
    if (m_ghost)
        m_world->RemoveGhost(static_cast<btPairCachingGhostObject*>(m_staticObject.get()));
    m_world->Erase(m_staticObject.get());
    m_staticObject.reset();
    m_staticProxy.colliders.clear();
    m_ghost = false;
}

} // namespace engine
