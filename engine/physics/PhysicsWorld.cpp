#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerContacts.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
// Rays longer than this lose precision in single-precision fractions.
constexpr float kMaxRayLength = 1000.0f;
// Bodies this close to a removed or moved obstacle wake up.
constexpr float kWakeMargin = 0.05f;

const PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return static_cast<const PhysicsProxy*>(object->getUserPointer());
}

// Which pairs of objects Bullet looks at: anything with a moving body; a kinematic body with a
// static or kinematic one only when a trigger is involved; never two statics, a body with itself
// or an object without shapes.
class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const PhysicsProxy* a = ProxyOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const PhysicsProxy* b = ProxyOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        if (!a || !b || a->colliders.empty() || b->colliders.empty())
            return false;
        if (a->body == b->body && a->body)
            return false;
        // Two things that hold still cannot meet; a frozen body looks for its pairs again on waking.
        if (a->Still() && b->Still())
            return false;
        if (a->Moving() || b->Moving())
            return true;
        if (!a->body && !b->body)
            return false;
        return a->trigger || b->trigger;
    }
};

// Wakes what moves (kinematic bodies too, so that a trigger switched on around one sees it);
// frozen bodies thaw.
class Waker final : public btBroadphaseAabbCallback {
  public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const PhysicsProxy* owner = ProxyOf(object);
        if (owner && owner->body && !owner->trigger && btRigidBody::upcast(object)) {
            bodies.push_back(owner->body);
        } else if (!object->isStaticObject()) {
            object->activate(true);
            woke = true;
        }
        return true;
    }
    bool woke = false;
    std::vector<Rigidbody*> bodies;
};

class RayCollector final : public btCollisionWorld::RayResultCallback {
  public:
    struct Found {
        Collider* collider;
        float fraction;
        btVector3 normal;
    };

    RayCollector(int layerMask, bool all) : m_layerMask(layerMask), m_all(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsProxy* proxyOf = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return proxyOf && !proxyOf->colliders.empty();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = ProxyOf(result.m_collisionObject)->At(child);
        if (!collider || !OnMask(collider->GetGameObject().Layer()))
            return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (m_all) {
            m_found.push_back({collider, result.m_hitFraction, normal});
            return m_closestHitFraction;
        }
        m_found.assign(1, {collider, result.m_hitFraction, normal});
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        return result.m_hitFraction;
    }

    std::vector<Found>& FoundHits() { return m_found; }

  private:
    bool OnMask(int layer) const {
        if (layer < 0 || layer > 31)
            return m_layerMask == Layers::AllMask;
        return (m_layerMask & Layers::Mask(layer)) != 0;
    }

    int m_layerMask;
    bool m_all;
    std::vector<Found> m_found;
};

// Tells a scene's world that the scene is being taken down, so that nobody hears exits then.
class UnloadWatch final : public EngineSystem {
  public:
    void OnSceneUnloading(Scene& scene) override {
        if (PhysicsWorld* world = scene.FindService<PhysicsWorld>())
            world->Unloading();
    }
};

// Drops the pairs of two things that hold still (frozen bodies, statics): Bullet would still walk
// them every step, and in a settling pile they soon are most pairs.
class StillPairs final : public btOverlapCallback {
  public:
    bool processOverlap(btBroadphasePair& pair) override {
        const PhysicsProxy* a =
            ProxyOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        const PhysicsProxy* b =
            ProxyOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        return a && b && a->Still() && b->Still();
    }
};

template <class T> void SwapRemove(std::vector<T*>& list, T* item, size_t index) {
    if (index < list.size() && list[index] == item) {
        list[index] = list.back();
        list.pop_back();
    }
}

btDefaultCollisionConstructionInfo ConfigurationInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = CoherentConvexAlgorithm::ElementSize();
    return info;
}

} // namespace

PhysicsWorld::PhysicsWorld()
    : m_configuration(std::make_unique<btDefaultCollisionConfiguration>(ConfigurationInfo())),
      m_dispatcher(std::make_unique<btCollisionDispatcher>(m_configuration.get())),
      m_broadphase(std::make_unique<btDbvtBroadphase>()),
      m_solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_filter(std::make_unique<PairFilter>()), m_ghostPairs(std::make_unique<btGhostPairCallback>()),
      m_world(std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                        m_solver.get(), m_configuration.get())) {
    CoherentConvexAlgorithm::Options pairs;
    pairs.warmStart = true;
    pairs.manifoldWhenNear = true;
    pairs.compoundHulls = true;
    m_coherentPairs = CoherentConvexAlgorithm::Install(*m_dispatcher, *m_configuration, pairs);
    m_world->getPairCache()->setOverlapFilterCallback(m_filter.get());
    m_world->getPairCache()->setInternalGhostPairCallback(m_ghostPairs.get());
    m_world->setGravity(ToBt(m_gravity));
    PhysicsTuning::ConfigureWorld(*m_world);
    if (Runtime::HasCurrent())
        Runtime::Current().System<UnloadWatch>();
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the scene (moved to another one) let go of this world.
    for (Rigidbody* body : std::vector<Rigidbody*>(m_bodies))
        RemoveBody(body);
    for (Collider* collider : std::vector<Collider*>(m_colliders))
        RemoveCollider(collider, false);
}

void PhysicsWorld::Gravity(const glm::vec3& gravity) {
    m_gravity = gravity;
    m_world->setGravity(ToBt(gravity));
    // Bullet only tells awake bodies; sleeping ones would wake with the old gravity.
    for (Rigidbody* body : m_bodies)
        if (body->Live())
            body->ApplyGravity();
}

void PhysicsWorld::FixedStep(float dt) {
    SyncTransforms();
    // With every body asleep a step changes nothing (the settled pile is the common case);
    // whatever wakes a body goes through Wake().
    if (m_idle)
        return;
    m_world->stepSimulation(dt, 0, dt);
    PushTransforms();
    UpdateSleep(dt);
    m_triggers.Update(*m_world->getPairCache());
}

// Bullet sleeps a whole island at once, and in a pile everything touches everything: a few slow
// creepers keep all of it awake, and one pick wakes all of it. Here every body sleeps on its own
// once it stayed slow for the time to sleep, and sleeping bodies are frozen into fixed obstacles
// that split the islands. A frozen body wakes when something touching it moves faster than a
// body may move and still fall asleep, or when something near it goes away (WakeAround).
void PhysicsWorld::UpdateSleep(float dt) {
    const int manifolds = m_dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = m_dispatcher->getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const PhysicsProxy* pa = ProxyOf(a);
        const PhysicsProxy* pb = ProxyOf(b);
        if (!pa || !pb || !pa->body || !pb->body || pa->trigger || pb->trigger)
            continue;
        const bool frozenA = pa->body->Frozen(), frozenB = pb->body->Frozen();
        if (frozenA == frozenB)
            continue;
        const btCollisionObject* mover = frozenA ? b : a;
        if (Disturbs(*mover, *manifold, frozenA ? 1 : 0))
            (frozenA ? pa : pb)->body->Activate();
    }
    bool awake = !m_idle;
    bool froze = false;
    for (Rigidbody* body : m_bodies) {
        if (!body->Live() || body->IsKinematic() || body->Frozen())
            continue;
        const btRigidBody& bt = *body->m_body;
        // A body wedged among sleeping ones may jitter or spin above the limits for ever without
        // getting anywhere: one that stays in a small ball long enough sleeps too.
        const btVector3& at = bt.getCenterOfMassPosition();
        const float radius = PhysicsTuning::kRestlessRadius;
        if ((at - ToBt(body->m_restAnchor)).length2() > radius * radius) {
            body->m_restAnchor = ToGlm(at);
            body->m_calmTime = 0;
        } else {
            body->m_calmTime += dt;
        }
        if (!bt.isActive() || bt.getDeactivationTime() > PhysicsTuning::kTimeToSleep ||
            body->m_calmTime > PhysicsTuning::kRestlessTime) {
            body->Freeze();
            body->SyncTriggerObject();
            froze = true;
        }
    }
    if (froze) {
        StillPairs still;
        m_world->getPairCache()->processAllOverlappingPairs(&still, m_dispatcher.get());
    }
    if (awake) {
        awake = false;
        for (const Rigidbody* body : m_bodies)
            if (body->Live() && body->m_body->isActive())
                awake = true;
        m_idle = !awake;
    }
}

// Whether a body's motion at its contact points with a frozen body is more than resting jitter.
bool PhysicsWorld::Disturbs(const btCollisionObject& mover, const btPersistentManifold& manifold,
                            int moverSide) {
    if (!mover.isActive())
        return false;
    if (mover.isKinematicObject())
        return true;
    const btRigidBody* body = btRigidBody::upcast(&mover);
    if (!body)
        return false;
    const float limit = PhysicsTuning::kDisturbSpeed;
    const btVector3 centre = body->getCenterOfMassPosition();
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        const btVector3& at = moverSide == 0 ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
        if (body->getVelocityInLocalPoint(at - centre).length2() > limit * limit)
            return true;
    }
    return false;
}

void PhysicsWorld::SyncTransforms() {
    for (size_t i = 0; i < m_bodies.size(); ++i)
        m_bodies[i]->PullTransform();
    for (size_t i = 0; i < m_statics.size(); ++i) {
        Collider* collider = m_statics[i];
        if (!collider->m_staticObject || collider->GetTransform().Version() == collider->m_syncedVersion)
            continue;
        if (ResolveBody(collider) || collider->ShapeOutdated())
            QueueCollider(collider);
        else
            collider->MoveStatic();
    }
    SyncStructure();
    for (Rigidbody* body : m_bodies)
        body->ApplyMoveTarget();
}

void PhysicsWorld::PushTransforms() {
    bool awake = false;
    for (Rigidbody* body : m_bodies)
        awake = body->PushTransform() || awake;
    m_idle = !awake;
}

size_t PhysicsWorld::AwakeBodyCount() const {
    size_t awake = 0;
    for (const Rigidbody* body : m_bodies)
        if (!body->IsKinematic() && !body->IsSleeping())
            ++awake;
    return awake;
}

PhysicsWorld::ContactCounts PhysicsWorld::Contacts() const {
    ContactCounts counts;
    counts.pairs = static_cast<size_t>(m_world->getPairCache()->getNumOverlappingPairs());
    const int manifolds = m_dispatcher->getNumManifolds();
    counts.manifolds = static_cast<size_t>(manifolds);
    for (int i = 0; i < manifolds; ++i) {
        const int points = m_dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
        counts.touching += points > 0 ? 1 : 0;
        counts.points += static_cast<size_t>(points);
    }
    return counts;
}

// --- Registration -------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* collider) {
    collider->m_worldIndex = m_colliders.size();
    m_colliders.push_back(collider);
    QueueCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider* collider, bool report) {
    if (collider->m_owner) {
        collider->m_owner->DetachCollider(collider);
        collider->m_owner = nullptr;
    } else if (collider->m_staticIndex != SIZE_MAX) {
        RemoveStatic(collider);
    }
    SwapRemove(m_colliders, collider, collider->m_worldIndex);
    if (collider->m_worldIndex < m_colliders.size())
        m_colliders[collider->m_worldIndex]->m_worldIndex = collider->m_worldIndex;
    if (collider->m_queued)
        std::erase(m_colliderQueue, collider);
    collider->m_queued = false;
    collider->m_world = nullptr;
    // Last: the handlers may change the world again.
    m_triggers.Forget(collider, report && !m_unloading);
}

void PhysicsWorld::AddBody(Rigidbody* body) {
    body->m_worldIndex = m_bodies.size();
    m_bodies.push_back(body);
    body->m_stale = true;
    QueueBody(body);
    // Colliders below it that were static or belonged to a body further up now join it.
    for (Collider* collider : body->GetGameObject().GetComponentsInChildren<Collider>())
        if (collider->m_world == this)
            QueueCollider(collider);
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
    body->RemoveFromWorld();
    for (Collider* collider : body->m_colliders) {
        collider->m_owner = nullptr;
        QueueCollider(collider);
    }
    body->m_colliders.clear();
    SwapRemove(m_bodies, body, body->m_worldIndex);
    if (body->m_worldIndex < m_bodies.size())
        m_bodies[body->m_worldIndex]->m_worldIndex = body->m_worldIndex;
    if (body->m_queued)
        std::erase(m_bodyQueue, body);
    body->m_queued = false;
    body->m_world = nullptr;
    // A body switched back on starts from rest.
    body->m_body.reset();
    body->m_frozen = false;
    body->m_solidShape.reset();
    body->m_triggerShape.reset();
    body->m_stale = true;
    body->m_velocity = body->m_angularVelocity = glm::vec3(0);
    body->m_pendingForce = body->m_pendingTorque = glm::vec3(0);
    body->m_movePosition.reset();
    body->m_moveRotation.reset();
    body->m_moved = false;
}

void PhysicsWorld::QueueCollider(Collider* collider) {
    if (collider->m_queued)
        return;
    collider->m_queued = true;
    m_colliderQueue.push_back(collider);
}

void PhysicsWorld::QueueBody(Rigidbody* body) {
    if (body->m_queued)
        return;
    body->m_queued = true;
    m_bodyQueue.push_back(body);
}

void PhysicsWorld::AddStatic(Collider* collider) {
    if (collider->m_staticIndex == SIZE_MAX) {
        collider->m_staticIndex = m_statics.size();
        m_statics.push_back(collider);
    }
    collider->RebuildStatic();
}

void PhysicsWorld::RemoveStatic(Collider* collider) {
    collider->DestroyStatic();
    SwapRemove(m_statics, collider, collider->m_staticIndex);
    if (collider->m_staticIndex < m_statics.size())
        m_statics[collider->m_staticIndex]->m_staticIndex = collider->m_staticIndex;
    collider->m_staticIndex = SIZE_MAX;
}

void PhysicsWorld::AddGhost(btPairCachingGhostObject* ghost) {
    m_triggers.AddGhost(ghost);
}

void PhysicsWorld::RemoveGhost(btPairCachingGhostObject* ghost) {
    m_triggers.RemoveGhost(ghost);
}

Rigidbody* PhysicsWorld::ResolveBody(const Collider* collider) const {
    for (Transform* t = &collider->GetTransform(); t; t = t->Parent())
        if (Rigidbody* body = t->GetGameObject().GetComponent<Rigidbody>(); body && body->m_world == this)
            return body;
    return nullptr;
}

void PhysicsWorld::SyncStructure() {
    while (!m_colliderQueue.empty()) {
        std::vector<Collider*> queue;
        queue.swap(m_colliderQueue);
        for (Collider* collider : queue) {
            collider->m_queued = false;
            Rigidbody* body = ResolveBody(collider);
            if (collider->m_owner != body) {
                if (collider->m_owner)
                    collider->m_owner->DetachCollider(collider);
                else if (collider->m_staticIndex != SIZE_MAX)
                    RemoveStatic(collider);
                collider->m_owner = body;
                if (body) {
                    body->m_colliders.push_back(collider);
                    body->MarkStale();
                } else {
                    AddStatic(collider);
                }
            } else if (body) {
                body->MarkStale();
            } else {
                AddStatic(collider);
            }
        }
    }
    std::vector<Rigidbody*> bodies;
    bodies.swap(m_bodyQueue);
    for (Rigidbody* body : bodies) {
        body->m_queued = false;
        if (body->m_world == this)
            body->Rebuild();
    }
}

// --- Bullet objects -----------------------------------------------------------------------------

void PhysicsWorld::Insert(btCollisionObject* object) {
    if (auto* body = btRigidBody::upcast(object)) {
        m_world->addRigidBody(body, kGroup, kMask);
    } else {
        m_world->addCollisionObject(object, kGroup, kMask);
        // Statics never move by themselves; asleep, Bullet skips their pairs with sleeping bodies.
        if (object->isStaticObject())
            object->forceActivationState(ISLAND_SLEEPING);
    }
    // Even among sleeping bodies a new object can start or end trigger contacts.
    Wake();
    WakeAround(object);
}

void PhysicsWorld::Erase(btCollisionObject* object) {
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!proxy)
        return;
    const btVector3 min = proxy->m_aabbMin;
    const btVector3 max = proxy->m_aabbMax;
    m_world->removeCollisionObject(object);
    Wake();
    // Whatever rested on it falls now.
    WakeAround(min, max);
}

void PhysicsWorld::WakeAround(const btVector3& min, const btVector3& max) {
    Waker waker;
    const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    m_broadphase->aabbTest(min - margin, max + margin, waker);
    for (Rigidbody* body : waker.bodies)
        if (body->Live())
            body->Activate();
    if (waker.woke)
        Wake();
}

void PhysicsWorld::WakeAround(btCollisionObject* object) {
    if (const btBroadphaseProxy* proxy = object->getBroadphaseHandle())
        WakeAround(proxy->m_aabbMin, proxy->m_aabbMax);
}

void PhysicsWorld::FindPairs(btCollisionObject* object) {
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle())
        static_cast<btDbvtBroadphase*>(m_broadphase.get())
            ->setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, m_dispatcher.get());
}

void PhysicsWorld::UpdateAabb(btCollisionObject* object) {
    if (object->getBroadphaseHandle())
        m_world->updateSingleAabb(object);
}

// --- Ray casts ----------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits = Cast(ray, maxDistance, layerMask, false);
    if (hits.empty())
        return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return Cast(ray, maxDistance, layerMask, true);
}

std::vector<RaycastHit> PhysicsWorld::Cast(const Ray& ray, float maxDistance, int layerMask, bool all) {
    std::vector<RaycastHit> hits;
    const float directionLength = glm::length(ray.direction);
    if (!(directionLength > 0) || !(maxDistance > 0) || std::isnan(maxDistance))
        return hits;
    SyncTransforms();
    const glm::vec3 direction = ray.direction / directionLength;
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + direction * length);
    RayCollector collector(layerMask, all);
    m_world->rayTest(from, to, collector);
    for (const RayCollector::Found& found : collector.FoundHits()) {
        RaycastHit hit;
        hit.collider = found.collider;
        hit.rigidbody = found.collider->m_owner;
        hit.distance = found.fraction * length;
        hit.point = ray.origin + direction * hit.distance;
        hit.normal = glm::normalize(ToGlm(found.normal));
        hit.transform = hit.rigidbody ? &hit.rigidbody->GetTransform() : &found.collider->GetTransform();
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

} // namespace engine
