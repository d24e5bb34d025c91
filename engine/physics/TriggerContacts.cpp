#include "engine/physics/TriggerContacts.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

namespace {
const PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return static_cast<const PhysicsProxy*>(object->getUserPointer());
}

void Notify(GameObject& object, Collider& other, bool enter) {
    if (!object.ActiveInHierarchy())
        return;
    for (Component* component : object.GetComponents<Component>()) {
        // A handler may switch the object off; the rest of it no longer hears about contacts.
        if (!object.ActiveInHierarchy())
            return;
        if (enter)
            component->OnTriggerEnter(other);
        else
            component->OnTriggerExit(other);
    }
}
} // namespace

void TriggerContacts::AddGhost(btPairCachingGhostObject* ghost) {
    m_ghosts.push_back(ghost);
}

void TriggerContacts::RemoveGhost(btPairCachingGhostObject* ghost) {
    std::erase(m_ghosts, ghost);
}

bool TriggerContacts::Before(const Pair& a, const Pair& b) {
    const uint64_t a1 = a.first->InstanceId(), b1 = b.first->InstanceId();
    if (a1 != b1)
        return a1 < b1;
    return a.second->InstanceId() < b.second->InstanceId();
}

TriggerContacts::Pair* TriggerContacts::Find(const Pair& pair) {
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), pair, Before);
    return it != m_pairs.end() && Same(*it, pair) ? &*it : nullptr;
}

void TriggerContacts::Collect(btOverlappingPairCache& worldPairs) {
    m_current.clear();
    // Kept from step to step so that gathering allocates nothing (physics runs on one thread).
    static btManifoldArray manifolds;
    for (btPairCachingGhostObject* ghost : m_ghosts) {
        btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair* pair = worldPairs.findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
            if (!pair || !pair->m_algorithm)
                continue;
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                const btPersistentManifold* manifold = manifolds[m];
                const PhysicsProxy* proxy0 = ProxyOf(manifold->getBody0());
                const PhysicsProxy* proxy1 = ProxyOf(manifold->getBody1());
                for (int c = 0; c < manifold->getNumContacts(); ++c) {
                    const btManifoldPoint& point = manifold->getContactPoint(c);
                    // Points a little apart are kept by Bullet for the next steps; only touching counts.
                    if (point.getDistance() > 0)
                        continue;
                    // Compound points name their child shape: the part's own collider.
                    Collider* a = proxy0->At(point.m_index0);
                    Collider* b = proxy1->At(point.m_index1);
                    if (!a || !b || a == b)
                        continue;
                    if (b->InstanceId() < a->InstanceId())
                        std::swap(a, b);
                    m_current.push_back({a, b, {}, {}});
                }
            }
        }
    }
    std::sort(m_current.begin(), m_current.end(), Before);
    m_current.erase(std::unique(m_current.begin(), m_current.end(), Same), m_current.end());
}

void TriggerContacts::Update(btOverlappingPairCache& worldPairs) {
    if (Empty())
        return;
    Collect(worldPairs);
    // Walk both sorted lists: pairs that stay keep what their sides heard.
    std::vector<Pair> exits, enters;
    auto old = m_pairs.begin();
    for (Pair& pair : m_current) {
        while (old != m_pairs.end() && Before(*old, pair))
            exits.push_back(*old++);
        if (old != m_pairs.end() && Same(*old, pair)) {
            pair.firstSide = old->firstSide;
            pair.secondSide = old->secondSide;
            ++old;
        } else {
            enters.push_back(pair);
        }
    }
    exits.insert(exits.end(), old, m_pairs.end());
    m_pairs.swap(m_current);

    // Handlers may switch colliders on or off (Forget reports those exits at once), so every
    // enter looks its pair up again; colliders are only freed at the end of the frame.
    for (const Pair& pair : exits)
        Exit(pair);
    for (const Pair& pair : enters)
        Enter(pair);
}

void TriggerContacts::Enter(const Pair& pair) {
    Pair* stored = Find(pair);
    if (!stored)
        return;
    ReportEnter(*pair.first, *pair.second, stored->firstSide);
    // The handlers may have ended the pair (and reported its exit to the first side).
    if ((stored = Find(pair)) != nullptr)
        ReportEnter(*pair.second, *pair.first, stored->secondSide);
}

void TriggerContacts::Exit(const Pair& pair) {
    ReportExit(*pair.first, *pair.second, pair.firstSide);
    ReportExit(*pair.second, *pair.first, pair.secondSide);
}

void TriggerContacts::Forget(const Collider* collider, bool report) {
    std::vector<Pair> gone;
    std::erase_if(m_pairs, [&](const Pair& pair) {
        const bool involved = pair.first == collider || pair.second == collider;
        if (involved)
            gone.push_back(pair);
        return involved;
    });
    if (report)
        for (const Pair& pair : gone)
            Exit(pair);
}

void TriggerContacts::ReportEnter(Collider& self, Collider& other, Side& side) {
    GameObject& object = self.GetGameObject();
    Rigidbody* body = self.AttachedRigidbody();
    side.heard = true;
    side.bodyObject = body && &body->GetGameObject() != &object ? &body->GetGameObject() : nullptr;
    // Copied before the handlers run: they may end the pair and free its storage.
    const Ref<GameObject> bodyObject = side.bodyObject;
    Notify(object, other, true);
    if (GameObject* bodyGameObject = bodyObject.Get())
        Notify(*bodyGameObject, other, true);
}

void TriggerContacts::ReportExit(Collider& self, Collider& other, const Side& side) {
    if (!side.heard)
        return;
    const Ref<GameObject> bodyObject = side.bodyObject;
    Notify(self.GetGameObject(), other, false);
    if (GameObject* bodyGameObject = bodyObject.Get())
        Notify(*bodyGameObject, other, false);
}

} // namespace engine
