/*
 * Forwards gravity and raycast calls to the PhysicsWorld service of the active scene. World()
 * looks the scene up on every call and nothing is cached here, so each call acts on whichever
 * scene is active at that moment.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld& Physics::World() {
    return Runtime::Current().ActiveScene().Service<PhysicsWorld>();
}

glm::vec3 Physics::Gravity() {
    return World().Gravity();
}

void Physics::Gravity(const glm::vec3& gravity) {
    World().Gravity(gravity);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return World().Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    // Both single-hit forms end in the same world query.
    return World().Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return World().RaycastAll(ray, maxDistance, layerMask);
}

} // namespace engine
