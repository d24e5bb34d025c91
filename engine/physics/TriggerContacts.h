#pragma once

#include "engine/core/Object.h"

#include <vector>

class btOverlappingPairCache;
class btPairCachingGhostObject;

namespace engine {

class Collider;
class GameObject;

// The trigger contacts of one physics world and their reports. Trigger shapes sit in ghost
// objects, which know the pairs they overlap; after each step their contact points tell which
// collider pairs touch. Reports go to every component (enabled or not) of each collider's object
// and, when it is another object, of the collider's Rigidbody's object, as long as that object
// is active.
// Order: all exits of a step before all enters (an object passed from one zone to the next ends
// up entered), pairs in the order the colliders were created, within a pair the older collider's
// side first. Each side hears a pair's enter before its exit, and an exit only after an enter.
// A collider switched off or destroyed reports its exits at once, except while its scene is
// being taken down.
class TriggerContacts {
  public:
    void AddGhost(btPairCachingGhostObject* ghost);
    void RemoveGhost(btPairCachingGhostObject* ghost);
    bool Empty() const { return m_ghosts.empty() && m_pairs.empty(); }
    // After a step: the contacts now against those of the last step, differences reported.
    void Update(btOverlappingPairCache& worldPairs);
    // The collider's pairs end now (it is being switched off); report says whether anyone hears.
    void Forget(const Collider* collider, bool report);

  private:
    // Who heard a side's enter: its exit goes to the same objects, even if the collider's
    // Rigidbody changed since.
    struct Side {
        bool heard = false;
        Ref<GameObject> bodyObject; // the Rigidbody's object when it is not the collider's
    };
    struct Pair {
        Collider* first; // the older collider
        Collider* second;
        Side firstSide;
        Side secondSide;
    };

    static bool Before(const Pair& a, const Pair& b);
    static bool Same(const Pair& a, const Pair& b) { return a.first == b.first && a.second == b.second; }
    void Collect(btOverlappingPairCache& worldPairs);
    Pair* Find(const Pair& pair);
    void Enter(const Pair& pair);
    static void Exit(const Pair& pair);
    static void ReportEnter(Collider& self, Collider& other, Side& side);
    static void ReportExit(Collider& self, Collider& other, const Side& side);

    std::vector<btPairCachingGhostObject*> m_ghosts;
    std::vector<Pair> m_pairs; // sorted by Before
    std::vector<Pair> m_current;
};

} // namespace engine
