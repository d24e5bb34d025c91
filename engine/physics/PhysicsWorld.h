#pragma once

#include "engine/core/Scene.h"
#include "engine/physics/CoherentConvexAlgorithm.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriggerContacts.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
class btOverlapFilterCallback;
class btPersistentManifold;
class btPairCachingGhostObject;
class btSequentialImpulseConstraintSolver;
class btVector3;

namespace engine {

class Collider;
class Rigidbody;

// The physics of one scene: a Bullet world holding the enabled colliders and bodies of the
// scene's objects, stepped by the runtime at the fixed step.
//
// Each step: components' changes reach Bullet (new, removed or rebuilt bodies, moved transforms),
// Bullet steps, dynamic bodies write their transforms, then trigger contacts are reported (see
// TriggerContacts for who hears what, in which order). A pair counts when at least one collider
// is a trigger and at least one belongs to a Rigidbody; kinematic and static colliders only meet
// when one of them is a trigger.
class PhysicsWorld final : public SceneService {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;

    glm::vec3 Gravity() const { return m_gravity; }
    void Gravity(const glm::vec3& gravity);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Physics::Infinity,
                 int layerMask = Physics::DefaultRaycastLayers);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Physics::Infinity,
                                       int layerMask = Physics::DefaultRaycastLayers);

    // Brings Bullet up to date with the components without stepping; steps and ray casts do it.
    void SyncTransforms();
    size_t BodyCount() const { return m_bodies.size(); }
    // Dynamic bodies not asleep (one still to be built counts as awake).
    size_t AwakeBodyCount() const;
    // What the last step's narrow phase looked at: pairs whose boxes overlap, their contact
    // manifolds (a compound keeps one per part it meets), those with touching points, the points.
    struct ContactCounts {
        size_t pairs = 0;
        size_t manifolds = 0;
        size_t touching = 0;
        size_t points = 0;
    };
    ContactCounts Contacts() const;
    // The scene is being taken down: its objects go without trigger exits.
    void Unloading() { m_unloading = true; }

  private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider, bool report);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void QueueCollider(Collider* collider);
    void QueueBody(Rigidbody* body);
    void AddStatic(Collider* collider);
    void RemoveStatic(Collider* collider);
    void AddGhost(btPairCachingGhostObject* ghost);
    void RemoveGhost(btPairCachingGhostObject* ghost);
    // Adds or removes a Bullet object; removal wakes the bodies that rested on it.
    void Insert(btCollisionObject* object);
    void Erase(btCollisionObject* object);
    // Something may move again: the next step runs.
    void Wake() { m_idle = false; }
    void WakeAround(const btVector3& min, const btVector3& max);
    void WakeAround(btCollisionObject* object);
    void UpdateAabb(btCollisionObject* object);
    // Looks again for every object whose box overlaps this one's (pairs of still things are dropped).
    void FindPairs(btCollisionObject* object);
    Rigidbody* ResolveBody(const Collider* collider) const;
    std::vector<RaycastHit> Cast(const Ray& ray, float maxDistance, int layerMask, bool all);

    void SyncStructure();
    void PushTransforms();
    void UpdateSleep(float dt);
    static bool Disturbs(const btCollisionObject& mover, const btPersistentManifold& manifold, int moverSide);

    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<CoherentConvexAlgorithm::Installation> m_coherentPairs; // outlives the dispatcher
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btOverlapFilterCallback> m_filter;
    std::unique_ptr<btGhostPairCallback> m_ghostPairs;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    glm::vec3 m_gravity{0, -9.81f, 0};
    bool m_idle = false; // no body was awake after the last step
    bool m_unloading = false;

    std::vector<Collider*> m_colliders;
    std::vector<Collider*> m_statics;
    std::vector<Rigidbody*> m_bodies;
    std::vector<Collider*> m_colliderQueue;
    std::vector<Rigidbody*> m_bodyQueue;
    TriggerContacts m_triggers;
};

} // namespace engine
