#pragma once

#include <vector>

namespace engine {

class Collider;
class Rigidbody;

// What one Bullet collision object stands for: the colliders behind its shapes, by compound child
// index, and how it takes part in contacts. Bullet objects carry a pointer to one as user pointer.
struct PhysicsProxy {
    Rigidbody* body = nullptr; // null for a static collider
    std::vector<Collider*> colliders;
    bool trigger = false;
    bool kinematic = false;
    bool frozen = false; // a sleeping dynamic body, held fixed

    bool Moving() const { return body != nullptr && !kinematic; }
    // Neither moves nor is moved: a static collider or a frozen body, and no trigger.
    bool Still() const { return !trigger && (body == nullptr || frozen); }
    Collider* At(int childIndex) const {
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < colliders.size())
            return colliders[static_cast<size_t>(childIndex)];
        return colliders.size() == 1 ? colliders.front() : nullptr;
    }
};

} // namespace engine
